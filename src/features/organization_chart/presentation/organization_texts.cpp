#include "features/organization_chart/presentation/organization_texts.h"

#include "l10n/app_localizations.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

const AppLocalizations &OrganizationTexts::of(const QWidget *view)
{
    const AppLocalizations *l10n =
        AppLocalizations::of(view ? static_cast<const QObject *>(view) : qApp);
    return l10n ? *l10n : AppLocalizations::forLanguageCode(u"en"_s);
}

QString OrganizationTexts::topLevel(const AppLocalizations &l10n)
{
    return l10n.pick(u"TOP-LEVEL"_s, u"ထိပ်ဆုံးအဆင့်"_s);
}

QString OrganizationTexts::subDepartment(const AppLocalizations &l10n)
{
    return l10n.pick(u"SUB-DEPARTMENT"_s, u"ဌာနခွဲ"_s);
}

QString OrganizationTexts::members(const AppLocalizations &l10n, int count)
{
    // Burmese puts the count between a leading and a trailing word.
    return l10n.pick(u"%1 members"_s, u"အဖွဲ့ဝင် %1 ဦး"_s).arg(count);
}

QString OrganizationTexts::sub(const AppLocalizations &l10n, int count)
{
    return l10n.pick(u"%1 sub"_s, u"ဌာနခွဲ %1 ခု"_s).arg(count);
}

QString OrganizationTexts::viewDetails(const AppLocalizations &l10n)
{
    return l10n.pick(u"View details"_s, u"အသေးစိတ် ကြည့်ရန်"_s);
}

QString OrganizationTexts::editDepartment(const AppLocalizations &l10n)
{
    return l10n.pick(u"Edit department"_s, u"ဌာန ပြင်ဆင်ရန်"_s);
}

QString OrganizationTexts::deleteAction(const AppLocalizations &l10n)
{
    return l10n.pick(u"Delete"_s, u"ဖျက်ရန်"_s);
}

QString OrganizationTexts::addDepartmentHeading(const AppLocalizations &l10n)
{
    return l10n.pick(u"ADD DEPARTMENT"_s, u"ဌာန ထည့်ရန်"_s);
}

QString OrganizationTexts::addSubDepartment(const AppLocalizations &l10n)
{
    return l10n.pick(u"Add Sub-department"_s, u"ဌာနခွဲ ထည့်ရန်"_s);
}

QString OrganizationTexts::addSameLevel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Add Same-level"_s, u"အဆင့်တူ ဌာန ထည့်ရန်"_s);
}

QString OrganizationTexts::emptyTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Map out your company structure"_s, u"သင့်ကုမ္ပဏီ၏ ဖွဲ့စည်းပုံကို ရေးဆွဲပါ"_s);
}

QString OrganizationTexts::emptyBody(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"Visualize departments, sub-teams and members in one interactive canvas. Start by creating your first top-level department."_s,
        u"ဌာနများ၊ အဖွဲ့ခွဲများနှင့် အဖွဲ့ဝင်များကို ကားချပ်တစ်ခုတည်းတွင် မြင်နိုင်ပါသည်။ ပထမဆုံး ထိပ်ဆုံးအဆင့် ဌာနကို ဖန်တီးခြင်းဖြင့် စတင်ပါ။"_s);
}

QString OrganizationTexts::createFirstDepartment(const AppLocalizations &l10n)
{
    return l10n.pick(u"Create First Department"_s, u"ပထမဆုံး ဌာန ဖန်တီးရန်"_s);
}

QString OrganizationTexts::toolbarHint(const AppLocalizations &l10n)
{
    return l10n.pick(u"Drag to pan · scroll to zoom"_s, u"ရွှေ့ရန် ဆွဲပါ · ချဲ့ရန် လှိမ့်ပါ"_s);
}

QString OrganizationTexts::zoomIn(const AppLocalizations &l10n)
{
    return l10n.pick(u"Zoom in"_s, u"ချဲ့ရန်"_s);
}

QString OrganizationTexts::zoomOut(const AppLocalizations &l10n)
{
    return l10n.pick(u"Zoom out"_s, u"ချုံ့ရန်"_s);
}

QString OrganizationTexts::resetView(const AppLocalizations &l10n)
{
    return l10n.pick(u"Reset view"_s, u"မူလအတိုင်း ပြန်ထားရန်"_s);
}

QString OrganizationTexts::deleteTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Are you sure to Delete?"_s, u"ဖျက်ရန် သေချာပါသလား?"_s);
}

QString OrganizationTexts::deleteMessage(const AppLocalizations &l10n, int descendants)
{
    return l10n
        .pick(
            u"This will also remove %1 sub-departments nested under it. This action cannot be undone."_s,
            u"၎င်းအောက်ရှိ ဌာနခွဲ %1 ခုကိုလည်း ဖယ်ရှားပါမည်။ ဤလုပ်ဆောင်ချက်ကို ပြန်ပြင်၍ မရပါ။"_s)
        .arg(descendants);
}

QString OrganizationTexts::cancel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Cancel"_s, u"ပယ်ဖျက်ရန်"_s);
}

QString OrganizationTexts::loadFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"The organization chart could not be loaded."_s, u"အဖွဲ့အစည်း ဇယားကို ဖွင့်၍ မရပါ။"_s);
}

QString OrganizationTexts::staleChart(const AppLocalizations &l10n)
{
    return l10n.pick(u"Saved, but the chart could not be refreshed. It may be out of date."_s,
                     u"သိမ်းပြီးပါပြီ၊ သို့သော် ဇယားကို ပြန်မဖွင့်နိုင်ပါ။ နောက်ဆုံးအခြေအနေ မဟုတ်နိုင်ပါ။"_s);
}

QString OrganizationTexts::retry(const AppLocalizations &l10n)
{
    return l10n.pick(u"Retry"_s, u"ထပ်စမ်းရန်"_s);
}

QString OrganizationTexts::changeFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"The department could not be saved."_s, u"ဌာနကို သိမ်း၍ မရပါ။"_s);
}

QString OrganizationTexts::membersNotApplied(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"The department was saved, but its staff did not change. Assign at least one member, or try again."_s,
        u"ဌာနကို သိမ်းပြီးပါပြီ၊ သို့သော် ဝန်ထမ်းများ မပြောင်းလဲပါ။ အနည်းဆုံး တစ်ဦးကို သတ်မှတ်ပါ သို့မဟုတ် ထပ်စမ်းပါ။"_s);
}

QString OrganizationTexts::chartTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Organization Chart"_s, u"အဖွဲ့အစည်း ဇယား"_s);
}

QString OrganizationTexts::badgeTopLevel(const AppLocalizations &l10n)
{
    return l10n.pick(u"STEP 1 · TOP-LEVEL"_s, u"အဆင့် ၁ · ထိပ်ဆုံးအဆင့်"_s);
}

QString OrganizationTexts::badgeSubOf(const AppLocalizations &l10n, const QString &name)
{
    return l10n.pick(u"SUB-DEPARTMENT OF %1"_s, u"%1 ၏ ဌာနခွဲ"_s).arg(name.toUpper());
}

QString OrganizationTexts::badgeSameLevelAs(const AppLocalizations &l10n, const QString &name)
{
    return l10n.pick(u"SAME LEVEL AS SIBLINGS OF %1"_s, u"%1 ၏ ညီအစ်ကိုဌာနများနှင့် အဆင့်တူ"_s)
        .arg(name.toUpper());
}

QString OrganizationTexts::badgeEdit(const AppLocalizations &l10n)
{
    return l10n.pick(u"EDIT"_s, u"ပြင်ဆင်ရန်"_s);
}

QString OrganizationTexts::titleCreateFirst(const AppLocalizations &l10n)
{
    return l10n.pick(u"Create your first department"_s, u"သင့်ပထမဆုံး ဌာနကို ဖန်တီးပါ"_s);
}

QString OrganizationTexts::titleAddSub(const AppLocalizations &l10n)
{
    return l10n.pick(u"Add sub-department"_s, u"ဌာနခွဲ ထည့်ရန်"_s);
}

QString OrganizationTexts::titleAddSameLevel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Add same-level department"_s, u"အဆင့်တူ ဌာန ထည့်ရန်"_s);
}

QString OrganizationTexts::titleEdit(const AppLocalizations &l10n)
{
    return l10n.pick(u"Edit department"_s, u"ဌာန ပြင်ဆင်ရန်"_s);
}

QString OrganizationTexts::subtitleCreateFirst(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"This will be the root of your organization chart. You can add sub-departments and reorganize later."_s,
        u"၎င်းသည် သင့်အဖွဲ့အစည်း ဇယား၏ အမြစ် ဖြစ်ပါမည်။ ဌာနခွဲများကို နောက်မှ ထည့်ပြီး ပြန်လည်စီစဉ်နိုင်ပါသည်။"_s);
}

QString OrganizationTexts::subtitleAddSub(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"Create a team that reports into the selected department. You can move it elsewhere later."_s,
        u"ရွေးထားသော ဌာနသို့ အစီရင်ခံမည့် အဖွဲ့ကို ဖန်တီးပါ။ နောက်မှ အခြားနေရာသို့ ရွှေ့နိုင်ပါသည်။"_s);
}

QString OrganizationTexts::subtitleEdit(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"Update the department name and adjust who is assigned. Sub-departments and links remain unchanged."_s,
        u"ဌာနအမည်ကို ပြင်ပြီး တာဝန်ပေးထားသူများကို ချိန်ညှိပါ။ ဌာနခွဲများနှင့် ချိတ်ဆက်မှုများ မပြောင်းလဲပါ။"_s);
}

QString OrganizationTexts::departmentName(const AppLocalizations &l10n)
{
    return l10n.pick(u"DEPARTMENT NAME"_s, u"ဌာနအမည်"_s);
}

QString OrganizationTexts::nameHint(const AppLocalizations &l10n)
{
    return l10n.pick(u"eg. BOD"_s, u"ဥပမာ - BOD"_s);
}

QString OrganizationTexts::shareInformation(const AppLocalizations &l10n)
{
    return l10n.pick(u"Share Information"_s, u"အချက်အလက် မျှဝေရန်"_s);
}

QString OrganizationTexts::assignStaff(const AppLocalizations &l10n)
{
    return l10n.pick(u"ASSIGN STAFF"_s, u"ဝန်ထမ်း သတ်မှတ်ရန်"_s);
}

QString OrganizationTexts::optional(const AppLocalizations &l10n)
{
    return l10n.pick(u"(optional)"_s, u"(မဖြစ်မနေ မဟုတ်)"_s);
}

QString OrganizationTexts::chooseColor(const AppLocalizations &l10n)
{
    return l10n.pick(u"CHOOSE HIGHLIGHT COLOR"_s, u"အရောင် ရွေးရန်"_s);
}

QString OrganizationTexts::resetColor(const AppLocalizations &l10n)
{
    return l10n.pick(u"Reset"_s, u"ပြန်ထားရန်"_s);
}

QString OrganizationTexts::update(const AppLocalizations &l10n)
{
    return l10n.pick(u"Update"_s, u"ပြင်ဆင်ရန်"_s);
}

QString OrganizationTexts::createDepartment(const AppLocalizations &l10n)
{
    return l10n.pick(u"Create Department"_s, u"ဌာန ဖန်တီးရန်"_s);
}

QString OrganizationTexts::close(const AppLocalizations &l10n)
{
    return l10n.pick(u"Close"_s, u"ပိတ်ရန်"_s);
}

QString OrganizationTexts::membersHeading(const AppLocalizations &l10n)
{
    return l10n.pick(u"MEMBERS"_s, u"အဖွဲ့ဝင်များ"_s);
}

QString OrganizationTexts::noMembers(const AppLocalizations &l10n)
{
    return l10n.pick(u"No members assigned"_s, u"သတ်မှတ်ထားသော အဖွဲ့ဝင် မရှိပါ"_s);
}

} // namespace tavrin
