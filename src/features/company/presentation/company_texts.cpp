#include "features/company/presentation/company_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

AppToast::Options companyErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

AppToast::Options companySuccessToast()
{
    AppToast::Options options;
    options.isSuccess = true;
    return options;
}

QString CompanyTexts::createACompany(const AppLocalizations &l10n)
{
    return l10n.pick(u"Create a Company"_s, u"ကုမ္ပဏီတစ်ခု ဖန်တီးရန်"_s);
}

QString CompanyTexts::logout(const AppLocalizations &l10n)
{
    return l10n.authLogoutAction();
}

QString CompanyTexts::companyName(const AppLocalizations &l10n)
{
    return l10n.pick(u"Company Name"_s, u"ကုမ္ပဏီအမည်"_s);
}

QString CompanyTexts::companyNameHint(const AppLocalizations &l10n)
{
    return l10n.pick(u"Enter your company name"_s, u"သင့်ကုမ္ပဏီအမည်ကို ထည့်ပါ"_s);
}

QString CompanyTexts::confirm(const AppLocalizations &l10n)
{
    return l10n.pick(u"Confirm"_s, u"အတည်ပြုရန်"_s);
}

QString CompanyTexts::back(const AppLocalizations &l10n)
{
    return l10n.pick(u"Back"_s, u"နောက်သို့"_s);
}

QString CompanyTexts::enterCompanyName(const AppLocalizations &l10n)
{
    return l10n.pick(u"Please enter company name"_s, u"ကုမ္ပဏီအမည်ကို ထည့်ပါ"_s);
}

QString CompanyTexts::companyCreated(const AppLocalizations &l10n, const QString &name)
{
    return l10n
        .pick(u"Company \"%1\" created successfully!"_s, u"ကုမ္ပဏီ \"%1\" ကို အောင်မြင်စွာ ဖန်တီးပြီးပါပြီ!"_s)
        .arg(name);
}

QString CompanyTexts::companyList(const AppLocalizations &l10n)
{
    return l10n.pick(u"Company List"_s, u"ကုမ္ပဏီစာရင်း"_s);
}

QString CompanyTexts::chooseCompany(const AppLocalizations &l10n)
{
    return l10n.pick(u"Choose a company to continue."_s, u"ဆက်လက်ရန် ကုမ္ပဏီတစ်ခုကို ရွေးချယ်ပါ။"_s);
}

QString CompanyTexts::cancelRegistration(const AppLocalizations &l10n)
{
    return l10n.pick(u"Cancel Registration"_s, u"မှတ်ပုံတင်ခြင်းကို ပယ်ဖျက်ရန်"_s);
}

QString CompanyTexts::cancelRegistrationQuestion(const AppLocalizations &l10n, const QString &name)
{
    return l10n
        .pick(u"Are you sure you want to cancel your registration in \"%1\"? This action "
              u"cannot be undone."_s,
              u"\"%1\" တွင် သင့်မှတ်ပုံတင်ခြင်းကို ပယ်ဖျက်လိုသည်မှာ သေချာပါသလား? "
              u"ဤလုပ်ဆောင်ချက်ကို ပြန်ပြင်၍ မရပါ။"_s)
        .arg(name);
}

QString CompanyTexts::registrationCancelled(const AppLocalizations &l10n)
{
    return l10n.pick(u"Registration cancelled successfully"_s,
                     u"မှတ်ပုံတင်ခြင်းကို အောင်မြင်စွာ ပယ်ဖျက်ပြီးပါပြီ"_s);
}

QString CompanyTexts::cancel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Cancel"_s, u"မလုပ်တော့ပါ"_s);
}

QString CompanyTexts::selectImageFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"Failed to select image"_s, u"ပုံကို ရွေးချယ်၍ မရပါ"_s);
}

QString CompanyTexts::logoUpdated(const AppLocalizations &l10n)
{
    return l10n.pick(u"Company logo updated successfully"_s, u"ကုမ္ပဏီလိုဂိုကို အောင်မြင်စွာ ပြောင်းလဲပြီးပါပြီ"_s);
}

} // namespace tavrin
