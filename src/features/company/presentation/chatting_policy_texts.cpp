#include "features/company/presentation/chatting_policy_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString logicLead(const AppLocalizations &l10n)
{
    return l10n.pick(u"Logic:"_s, u"ယုတ္တိ:"_s);
}

QString bestForLead(const AppLocalizations &l10n)
{
    return l10n.pick(u"Best For:"_s, u"အသင့်တော်ဆုံး:"_s);
}

} // namespace

QString ChattingPolicyTexts::title(const AppLocalizations &l10n)
{
    return l10n.pick(u"Chatting Policy"_s, u"စကားပြောမူဝါဒ"_s);
}

QString ChattingPolicyTexts::description(const AppLocalizations &l10n)
{
    return l10n.pick(u"Define your company's chat usage policies here. Manage options to control "
                     u"communication patterns among employees."_s,
                     u"သင့်ကုမ္ပဏီ၏ စကားပြောအသုံးပြုမှုမူဝါဒများကို ဤနေရာတွင် သတ်မှတ်ပါ။ "
                     u"ဝန်ထမ်းများအကြား ဆက်သွယ်ပုံများကို ထိန်းချုပ်ရန် ရွေးချယ်စရာများကို စီမံပါ။"_s);
}

QString ChattingPolicyTexts::nonRestrictTitle()
{
    return u"Non-Restrict (Open Communication)"_s;
}

QString ChattingPolicyTexts::restrictTitle()
{
    return u"Restrict (Upward Communication)"_s;
}

QList<PolicyBullet> ChattingPolicyTexts::nonRestrictBullets(const AppLocalizations &l10n)
{
    return {{logicLead(l10n),
             l10n.pick(u"Employees can directly chat with anyone at any level within the "
                       u"organization."_s,
                       u"ဝန်ထမ်းများသည် အဖွဲ့အစည်းအတွင်း မည်သည့်အဆင့်ရှိ မည်သူနှင့်မဆို "
                       u"တိုက်ရိုက်စကားပြောနိုင်သည်။"_s)},
            {l10n.pick(u"Access:"_s, u"ဝင်ရောက်ခွင့်:"_s),
             l10n.pick(u"Anyone can freely chat with any other employee within the organization."_s,
                       u"မည်သူမဆို အဖွဲ့အစည်းအတွင်းရှိ အခြားဝန်ထမ်းမည်သူနှင့်မဆို "
                       u"လွတ်လပ်စွာ စကားပြောနိုင်သည်။"_s)},
            {bestForLead(l10n),
             l10n.pick(u"Best for companies that want to foster open communication and "
                       u"collaboration."_s,
                       u"ပွင့်လင်းသော ဆက်သွယ်မှုနှင့် ပူးပေါင်းဆောင်ရွက်မှုကို "
                       u"အားပေးလိုသော ကုမ္ပဏီများအတွက် အကောင်းဆုံး။"_s)}};
}

QList<PolicyBullet> ChattingPolicyTexts::restrictBullets(const AppLocalizations &l10n)
{
    return {{logicLead(l10n),
             l10n.pick(u"Employees are restricted from directly chatting with higher-level "
                       u"management, except for their direct supervisors"_s,
                       u"ဝန်ထမ်းများသည် ၎င်းတို့၏ တိုက်ရိုက်ကြီးကြပ်သူများမှလွဲ၍ "
                       u"အဆင့်မြင့်စီမံခန့်ခွဲသူများနှင့် တိုက်ရိုက်စကားပြောခွင့် ကန့်သတ်ထားသည်"_s)},
            {l10n.pick(u"Access:"_s, u"ဝင်ရောက်ခွင့်:"_s),
             l10n.pick(u"Employees can only chat with their direct supervisors (e.g., Supervisor). "
                       u"Supervisors can chat with any of their subordinates."_s,
                       u"ဝန်ထမ်းများသည် ၎င်းတို့၏ တိုက်ရိုက်ကြီးကြပ်သူများ (ဥပမာ Supervisor) "
                       u"နှင့်သာ စကားပြောနိုင်သည်။ ကြီးကြပ်သူများသည် ၎င်းတို့၏ "
                       u"လက်အောက်ငယ်သားမည်သူနှင့်မဆို စကားပြောနိုင်သည်။"_s)},
            {bestForLead(l10n),
             l10n.pick(u"Best for companies that want to clearly define communication channels "
                       u"within the organization."_s,
                       u"အဖွဲ့အစည်းအတွင်း ဆက်သွယ်ရေးလမ်းကြောင်းများကို ရှင်းလင်းစွာ "
                       u"သတ်မှတ်လိုသော ကုမ္ပဏီများအတွက် အကောင်းဆုံး။"_s)}};
}

QString ChattingPolicyTexts::transparencyMode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Transparency Mode"_s, u"ပွင့်လင်းမြင်သာမှုမုဒ်"_s);
}

QString ChattingPolicyTexts::privacyMode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Privacy Mode"_s, u"ကိုယ်ရေးလုံခြုံမှုမုဒ်"_s);
}

QString ChattingPolicyTexts::transparencyDescription(const AppLocalizations &l10n)
{
    return l10n.pick(u"Owners join chats by invitation, encouraging open team collaboration."_s,
                     u"ပိုင်ရှင်များသည် ဖိတ်ကြားချက်ဖြင့် စကားဝိုင်းများသို့ ဝင်ရောက်ပြီး "
                     u"ပွင့်လင်းသော အဖွဲ့လိုက်ပူးပေါင်းမှုကို အားပေးသည်။"_s);
}

QString ChattingPolicyTexts::privacyDescription(const AppLocalizations &l10n)
{
    return l10n.pick(u"Peer-to-peer chat ensures privacy by excluding company owner access."_s,
                     u"ကုမ္ပဏီပိုင်ရှင်၏ ဝင်ရောက်ခွင့်ကို ဖယ်ထားခြင်းဖြင့် "
                     u"လုပ်ဖော်ကိုင်ဖက်အချင်းချင်း စကားပြောမှု၏ ကိုယ်ရေးလုံခြုံမှုကို သေချာစေသည်။"_s);
}

QList<PolicyBullet> ChattingPolicyTexts::transparencyBullets(const AppLocalizations &l10n)
{
    return {{logicLead(l10n),
             l10n.pick(u"Open communication is essential. Company Owners aren't automatically part "
                       u"of chat groups and discussions."_s,
                       u"ပွင့်လင်းသော ဆက်သွယ်မှုသည် မရှိမဖြစ်လိုအပ်သည်။ ကုမ္ပဏီပိုင်ရှင်များသည် "
                       u"စကားဝိုင်းများနှင့် ဆွေးနွေးမှုများတွင် အလိုအလျောက် မပါဝင်ပါ။"_s)},
            {l10n.pick(u"Access & Control:"_s, u"ဝင်ရောက်ခွင့်နှင့် ထိန်းချုပ်မှု:"_s),
             l10n.pick(u"The “Owner” checkbox is off by default when creating or editing a chat "
                       u"group, but employees can add the owner if necessary."_s,
                       u"စကားဝိုင်းဖန်တီးခြင်း သို့မဟုတ် ပြင်ဆင်ခြင်းတွင် “Owner” အကွက်ကို "
                       u"မူလအားဖြင့် ပိတ်ထားသော်လည်း လိုအပ်ပါက ဝန်ထမ်းများက ပိုင်ရှင်ကို "
                       u"ထည့်နိုင်သည်။"_s)},
            {bestForLead(l10n),
             l10n.pick(u"Companies that encourage open collaboration while permitting management "
                       u"oversight by invitation."_s,
                       u"ဖိတ်ကြားချက်ဖြင့် စီမံခန့်ခွဲမှုကြီးကြပ်ခွင့်ပြုရင်း ပွင့်လင်းသော "
                       u"ပူးပေါင်းမှုကို အားပေးသော ကုမ္ပဏီများ။"_s)}};
}

QList<PolicyBullet> ChattingPolicyTexts::privacyBullets(const AppLocalizations &l10n)
{
    return {{logicLead(l10n),
             l10n.pick(u"A strict peer-to-peer communication model ensures that chat groups are "
                       u"confidential among assigned team members."_s,
                       u"တင်းကျပ်သော လုပ်ဖော်ကိုင်ဖက်ဆက်သွယ်မှုပုံစံသည် စကားဝိုင်းများကို "
                       u"တာဝန်ပေးထားသော အဖွဲ့ဝင်များအကြား လျှို့ဝှက်ထားကြောင်း သေချာစေသည်။"_s)},
            {l10n.pick(u"Access & Control:"_s, u"ဝင်ရောက်ခွင့်နှင့် ထိန်းချုပ်မှု:"_s),
             l10n.pick(u"The option to include the Company Owner is hidden during chat group "
                       u"creation, prohibiting their participation to enhance privacy."_s,
                       u"စကားဝိုင်းဖန်တီးစဉ် ကုမ္ပဏီပိုင်ရှင်ကို ထည့်သွင်းရန် ရွေးချယ်စရာကို "
                       u"ဖျောက်ထားပြီး ကိုယ်ရေးလုံခြုံမှုအတွက် ၎င်းတို့၏ ပါဝင်မှုကို တားမြစ်သည်။"_s)},
            {bestForLead(l10n),
             l10n.pick(u"Organizations that prioritize chat privacy, confidential discussions, and "
                       u"separation from executive oversight."_s,
                       u"စကားပြောကိုယ်ရေးလုံခြုံမှု၊ လျှို့ဝှက်ဆွေးနွေးမှုများနှင့် "
                       u"အမှုဆောင်ကြီးကြပ်မှုမှ ခွဲခြားထားမှုကို ဦးစားပေးသော အဖွဲ့အစည်းများ။"_s)}};
}

QString ChattingPolicyTexts::saveChange(const AppLocalizations &l10n)
{
    return l10n.pick(u"Save Change"_s, u"ပြောင်းလဲမှုကို သိမ်းရန်"_s);
}

QString ChattingPolicyTexts::saved(const AppLocalizations &l10n)
{
    return l10n.pick(u"Chatting Policy updated successfully"_s,
                     u"စကားပြောမူဝါဒကို အောင်မြင်စွာ ပြင်ဆင်ပြီးပါပြီ"_s);
}

QString ChattingPolicyTexts::error(const AppLocalizations &l10n)
{
    return l10n.pick(u"Error"_s, u"အမှား"_s);
}

QString ChattingPolicyTexts::loadFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"The company's chatting policy could not be loaded."_s,
                     u"ကုမ္ပဏီ၏ စကားပြောမူဝါဒကို ဖွင့်၍ မရပါ။"_s);
}

QString ChattingPolicyTexts::retry(const AppLocalizations &l10n)
{
    return l10n.pick(u"Retry"_s, u"ထပ်စမ်းရန်"_s);
}

} // namespace tavrin
