/*
 * Holds the fixed data of the guided tours: which steps a scope has, in what order, and the
 * English and Burmese text of a step. A scope id goes into stepsOf, which gives the ordered step
 * ids; tourKeysFor turns the same list into a lookup of keys, and TourCopy::forStep finds the
 * texts for one id. The step ids are the link between the two halves, so an id listed in stepsOf
 * needs an entry with the same spelling in kTourSteps. Nothing here changes at run time.
 */
#include "app/root/tour_ids.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// These scope ids also become part of the key strings built in tourKeysFor, so changing one
// changes the keys of its steps.
const QString TourIds::kMainNav = u"main_nav"_s;
const QString TourIds::kCreateConversation = u"create_conversation"_s;
const QString TourIds::kBusinessInfra = u"business_infra"_s;

// The list order is the order of the steps. Scopes are compared exactly, including case.
QStringList TourIds::stepsOf(const QString &scope)
{
    if (scope == kMainNav)
        return {u"core_memory"_s, u"chat"_s, u"ask"_s, u"note"_s, u"event_calendar"_s};
    if (scope == kCreateConversation)
        return {u"conversation_name"_s, u"external_member"_s, u"include_conversations"_s,
                u"create_submit"_s};
    if (scope == kBusinessInfra)
        return {u"add_business"_s, u"connect"_s,     u"import_md"_s, u"export_md"_s,
                u"card_header"_s,  u"card_manage"_s, u"card_note"_s, u"zoom_controls"_s};
    // An unknown scope has no steps, which makes tourKeysFor return an empty hash for it as well.
    return {};
}

namespace {

// One row of the table below, made of pointers to string literals, so the table itself owns
// nothing. The rows are filled by position and the five fields share one type: swapping a title
// with a body, or English with Burmese, still compiles and shows up only on screen.
struct TourStepCopy {
    const char16_t *id;
    const char16_t *titleEn;
    const char16_t *bodyEn;
    const char16_t *titleMy;
    const char16_t *bodyMy;
};

// The step texts belong to the tour, not to the shared catalogue.
const TourStepCopy kTourSteps[] = {
    {u"core_memory", u"My Core Memory",
     u"Your AI's long-term memory — save key facts here so the assistant remembers them across "
     u"chats.",
     u"အဓိကမှတ်တမ်းများ",
     u"သင့် AI ရဲ့ ရေရှည်မှတ်ဉာဏ် — အရေးကြီးအချက်များကို ဒီမှာ သိမ်းထားရင် chat တွေအားလုံးမှာ "
     u"assistant က မှတ်မိနေပါမယ်။"},
    {u"chat", u"Chat",
     u"Message your team here — send text, files and voice, react, and pin what matters.",
     u"စကားပြောခန်း",
     u"သင့်အဖွဲ့ကို ဒီမှာ စာပို့ပါ — စာသား၊ ဖိုင်နှင့် အသံ ပို့နိုင်ပြီး တုံ့ပြန်ကာ အရေးကြီးတာကို "
     u"ပင်ထိုးထားနိုင်ပါတယ်။"},
    {u"ask", u"AI Assistant",
     u"Your built-in assistant. Ask questions, attach images, and switch between AI models.",
     u"AI အကူအညီ",
     u"အသင့်ပါဝင်သော assistant ဖြစ်ပါတယ်။ မေးခွန်းမေးပါ၊ ပုံများ ပူးတွဲပါ၊ AI model များကြား "
     u"ပြောင်းနိုင်ပါတယ်။"},
    {u"note", u"Note",
     u"Capture rich-text notes, tag and pin them, and lock private ones behind a PIN.", u"မှတ်စု",
     u"ပုံစံစုံ မှတ်စုများ ရေးမှတ်ပါ၊ tag တပ်ပြီး ပင်ထိုးပါ၊ ကိုယ်ပိုင်မှတ်စုများကို PIN ဖြင့် "
     u"သော့ခတ်ထားနိုင်ပါတယ်။"},
    {u"event_calendar", u"Calendar",
     u"Schedule meetings and events, invite guests, and record meeting minutes.", u"ပြက္ခဒိန်",
     u"အစည်းအဝေးနှင့် ပွဲများ စီစဉ်ပါ၊ ဧည့်သည်များ ဖိတ်ပါ၊ အစည်းအဝေး မှတ်တမ်းများ "
     u"မှတ်တမ်းတင်ပါ။"},
    {u"conversation_name", u"Conversation Name",
     u"Name it after the team or topic — this is what everyone sees in their chat list.",
     u"စကားဝိုင်း အမည်",
     u"အဖွဲ့ သို့မဟုတ် အကြောင်းအရာအလိုက် အမည်ပေးပါ — လူတိုင်း၏ chat စာရင်းတွင် ဒီအမည်ကို "
     u"မြင်ရပါမယ်။"},
    {u"external_member", u"Allow external members to be invited",
     u"Turn this on to let people outside your company join this conversation.",
     u"ပြင်ပအဖွဲ့ဝင်များကို ဖိတ်ခွင့်ပြုရန်", u"သင့်ကုမ္ပဏီပြင်ပမှ လူများ ဤစကားဝိုင်းသို့ ဝင်ရောက်နိုင်ရန် ဒါကို ဖွင့်ပါ။"},
    {u"include_conversations", u"Select Conversations to Include",
     u"Pick the conversations the assistant should read as context for its answers.",
     u"ထည့်သွင်းမည့် စကားဝိုင်းများ ရွေးရန်", u"assistant က အဖြေပေးရာတွင် နောက်ခံအဖြစ် ဖတ်ရမည့် စကားဝိုင်းများကို ရွေးပါ။"},
    {u"create_submit", u"Create",
     u"Creates the conversation. Stays disabled until you've entered a name.", u"ဖန်တီးရန်",
     u"စကားဝိုင်းအသစ် ဖန်တီးပါမယ်။ နာမည်မထည့်မချင်း နှိပ်၍မရပါ။"},
    {u"add_business", u"Add Business",
     u"Creates a new business card at the centre of your current view — fill in the owner, "
     u"contract and entities in the side sheet.",
     u"လုပ်ငန်း ထည့်ရန်",
     u"လက်ရှိမြင်ကွင်း၏ အလယ်တွင် လုပ်ငန်းကတ်အသစ် ဖန်တီးပါမယ် — ပိုင်ရှင်၊ စာချုပ်နှင့် "
     u"အဖွဲ့အစည်းများကို ဘေးဘက် sheet တွင် ဖြည့်ပါ။"},
    {u"connect", u"Connect",
     u"Links two related businesses: tap this, then tap the first card and the second. Tap a "
     u"line on the canvas to remove it.",
     u"ချိတ်ဆက်ရန်",
     u"ဆက်စပ်သော လုပ်ငန်းနှစ်ခုကို ချိတ်ပါ — ဒါကို နှိပ်ပြီး ပထမကတ်နှင့် ဒုတိယကတ်ကို နှိပ်ပါ။ "
     u"ဖယ်ရှားရန် canvas ပေါ်ရှိ မျဉ်းကို နှိပ်ပါ။"},
    {u"import_md", u"Import .md",
     u"Loads a previously exported .md board — it replaces everything currently on the canvas.",
     u".md ထည့်သွင်းရန်",
     u"ယခင်က ထုတ်ထားသော .md board ကို ဖွင့်ပါမယ် — canvas ပေါ်ရှိ အရာအားလုံးကို "
     u"အစားထိုးပါမယ်။"},
    {u"export_md", u"Export .md",
     u"Saves the whole board — cards, connections and your current view — as a .md file in "
     u"Downloads.",
     u".md ထုတ်ရန်",
     u"board တစ်ခုလုံးကို — ကတ်များ၊ ချိတ်ဆက်မှုများနှင့် လက်ရှိမြင်ကွင်းကို — Downloads ထဲတွင် "
     u".md ဖိုင်အဖြစ် သိမ်းပါမယ်။"},
    {u"card_header", u"Move card",
     u"Drag a card by its header to rearrange the map. Select several with Cmd/Ctrl+A and they "
     u"move together.",
     u"ကတ် ရွှေ့ရန်",
     u"မြေပုံကို ပြန်စီရန် ကတ်၏ ခေါင်းစီးကို ဆွဲပါ။ Cmd/Ctrl+A ဖြင့် အများအပြား ရွေးလျှင် "
     u"အတူတကွ ရွေ့ပါမယ်။"},
    {u"card_manage", u"Manage card",
     u"Edit the card's details here, or delete it — deleting also removes its connections.",
     u"ကတ် စီမံရန်",
     u"ကတ်၏ အသေးစိတ်ကို ဒီမှာ ပြင်ပါ သို့မဟုတ် ဖျက်ပါ — ဖျက်လျှင် ၎င်း၏ ချိတ်ဆက်မှုများပါ "
     u"ပျက်ပါမယ်။"},
    {u"card_note", u"Ownership note",
     u"Shows the ownership note — the agreement details behind this business.", u"ပိုင်ဆိုင်မှု မှတ်စု",
     u"ပိုင်ဆိုင်မှု မှတ်စုကို ပြပါမယ် — ဤလုပ်ငန်း၏ နောက်ကွယ်ရှိ သဘောတူညီချက် အသေးစိတ်။"},
    {u"zoom_controls", u"Zoom controls",
     u"Zoom with these buttons or the mouse wheel, and drag to pan. Cmd/Ctrl+A selects every "
     u"card, Shift+1 fits the whole board.",
     u"ချဲ့/ချုံ့ ခလုတ်များ",
     u"ဒီခလုတ်များ သို့မဟုတ် mouse wheel ဖြင့် ချဲ့ချုံ့ပြီး ဆွဲ၍ ရွှေ့ပါ။ Cmd/Ctrl+A က ကတ်အားလုံး "
     u"ရွေးပြီး Shift+1 က board တစ်ခုလုံးကို အံကိုက်ပြပါမယ်။"},
};

} // namespace

// Searches the table from the top and returns the first row with this id. The scope is not part of
// the search, so a step id has to be unique across the scopes: a second "chat" row added for
// another scope would never be reached.
std::optional<TourStepText> TourCopy::forStep(const AppLocalizations &l10n, const QString &stepId)
{
    for (const TourStepCopy &step : kTourSteps) {
        // The view wraps the literal up to its terminating zero, so the comparison is by content
        // and builds no QString for the rows that are passed over.
        if (stepId != QStringView(step.id))
            continue;
        // Burmese is the special case and any other language gets the English pair. fromUtf16 is
        // given no length, so it reads up to the terminating zero and copies the text into the
        // result.
        return l10n.isBurmese()
                   ? TourStepText{QString::fromUtf16(step.titleMy), QString::fromUtf16(step.bodyMy)}
                   : TourStepText{QString::fromUtf16(step.titleEn),
                                  QString::fromUtf16(step.bodyEn)};
    }
    // An id without a row gives no text rather than an empty one, so a caller can tell the two
    // apart.
    return std::nullopt;
}

// Builds one key per step, indexed by step id. The hash does not keep the order of the steps; take
// that from TourIds::stepsOf.
QHash<QString, TourStepKey> tourKeysFor(const QString &scope)
{
    QHash<QString, TourStepKey> keys;
    // The scope in the name keeps keys of different scopes apart: scope "main_nav" with step
    // "chat" gives "tour_main_nav_chat".
    for (const QString &step : TourIds::stepsOf(scope))
        keys.insert(step, TourStepKey{u"tour_"_s + scope + u"_"_s + step});
    return keys;
}

} // namespace tavrin
