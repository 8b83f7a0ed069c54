#include "core/state/provider_container.h"
#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_otp_field.h"
#include "shared/fields/common_phone_field.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/overlay/hover_popover.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "ui_kit_fixture.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::watch;

struct RenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class RenderGallery
    : public test::UiKitTest
    , public ::testing::WithParamInterface<RenderCase> {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        scope = new LocalizationScope(qApp);
        scope->setLanguageCode(QString::fromLatin1(GetParam().language));
        themeController().setMode(GetParam().mode);
        window->resize(1100, 760);
    }
    void TearDown() override
    {
        delete scope;
        themeController().setMode(ThemeMode::Light);
        UiKitTest::TearDown();
    }
    void save(const QString &what)
    {
        flush();
        const QString file = test::renderOutputDir(u"ui_kit"_s) +
                             u"/%1_%2.png"_s.arg(what, QString::fromLatin1(GetParam().name));
        ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
    }
    LocalizationScope *scope = nullptr;
};

QWidget *gallery(const AppLocalizations &l10n)
{
    const AppTheme &t = theme();
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, t.colors.pageBackground);
    pal.setColor(QPalette::WindowText, t.scheme.onSurface);
    page->setPalette(pal);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);

    CommonButton::Options save;
    save.label = l10n.pick(u"Save changes"_s, u"ပြောင်းလဲမှုများ သိမ်းရန်"_s);
    grid->addWidget(new CommonButton(save, syncAction([] {})), 0, 0);
    CommonButton::Options disabled = save;
    disabled.label = l10n.uiKitConfirm();
    grid->addWidget(new CommonButton(disabled), 0, 1);
    CommonButton::Options loading = save;
    loading.loading = true;
    loading.width = 140;
    loading.height = 44;
    grid->addWidget(new CommonButton(loading, syncAction([] {})), 0, 2);
    auto *row = new QHBoxLayout;
    row->addWidget(CommonButton::square(u"assets/svgs/plus_icon.svg"_s, syncAction([] {}), 42));
    CommonOutlinedButton::Options out;
    out.label = l10n.cancel();
    out.width = 120;
    row->addWidget(new CommonOutlinedButton(out, [] {}));
    row->addStretch();
    grid->addLayout(row, 0, 3);

    grid->addWidget(new CommonCheckBox(
                        true, [] {}, new QLabel(l10n.uiKitIUnderstand())),
                    1, 0);
    grid->addWidget(new CommonCheckBox(
                        false, [] {}, new QLabel(l10n.uiKitIUnderstand())),
                    1, 1);
    grid->addWidget(new AppLoadingIndicator(35), 1, 2);

    CommonTextField::Options titled;
    titled.title = l10n.name();
    titled.hintText = l10n.pick(u"Your name"_s, u"သင့်အမည်"_s);
    titled.fixedHeight = 44;
    grid->addWidget(new CommonTextField(titled), 2, 0, 1, 2);
    CommonTextField::Options failing = titled;
    failing.initialValue = u"x"_s;
    auto *errorField = new CommonTextField(failing);
    errorField->setError(true, l10n.pick(u"Name is too short"_s, u"အမည် တိုလွန်းသည်"_s));
    grid->addWidget(errorField, 2, 2, 1, 2);

    CommonSearchField::Options search;
    search.onClear = [] {};
    grid->addWidget(new CommonSearchField(search), 3, 0, 1, 2);
    grid->addWidget(new CommonPhoneField(DialCountry::myanmar(), u"9123456789"_s), 3, 2, 1, 2);
    auto *otp = new CommonOtpField({});
    otp->setText(u"4821"_s);
    grid->addWidget(otp, 4, 0, 1, 2);
    grid->addWidget(new ListErrorView(
                        Failure{u"Unexpected error occurred"_s}, [] {}, true),
                    4, 2, 1, 2);
    grid->addWidget(new DisconnectedView([] {}), 5, 0, 1, 4);
    return page;
}

TEST_P(RenderGallery, ControlsToPng)
{
    const AppLocalizations &l10n = scope->localizations();
    watch(window->push(gallery(l10n)));
    AppToast::Options ok;
    ok.isSuccess = true;
    ok.subtitle = l10n.pick(u"Your changes are saved"_s, u"သင့်ပြောင်းလဲမှုများကို သိမ်းဆည်းပြီးပါပြီ"_s);
    AppToast::show(l10n.pick(u"Saved"_s, u"သိမ်းပြီး"_s), ok);
    save(u"controls"_s);
    SUCCEED();
}

TEST_P(RenderGallery, SheetAndDialogToPng)
{
    const AppLocalizations &l10n = scope->localizations();
    auto *page = gallery(l10n);
    watch(window->push(page));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(kitLabel(l10n.pick(u"Edit profile"_s, u"ပရိုဖိုင် ပြင်ဆင်ရန်"_s), 20, QFont::Bold,
                               theme().colors.primaryText));
    CommonTextField::Options f;
    f.title = l10n.name();
    f.fixedHeight = 44;
    column->addWidget(new CommonTextField(f));
    column->addStretch();
    watch(AppSideSheet::right(content, page, 420));
    save(u"side_sheet"_s);
    window->pop();
    flush();
    ConfirmDialogOptions o;
    QCoro::Task<std::optional<bool>> dialog = showCommonConfirmDialogOrNull(
        page, l10n.pick(u"Delete note?"_s, u"မှတ်စုကို ဖျက်မလား။"_s),
        l10n.pick(u"This cannot be undone."_s, u"ဤလုပ်ဆောင်ချက်ကို ပြန်ပြင်၍ မရပါ။"_s), l10n.uiKitConfirm(),
        o);
    save(u"confirm_dialog"_s);
    window->pop();
    flush();
    // The narrow form: a small page, and the same call opens from the bottom.
    auto *narrow = new QWidget;
    watch(window->pushAndRemoveAll(narrow));
    window->resize(700, 760);
    flush();
    auto *sheetBody = new QWidget;
    auto *sheetColumn = new QVBoxLayout(sheetBody);
    sheetColumn->setContentsMargins(24, 8, 24, 24);
    sheetColumn->addWidget(kitLabel(l10n.pick(u"Choose a tag"_s, u"တဂ်တစ်ခု ရွေးပါ"_s), 16,
                                    QFont::DemiBold, theme().colors.primaryText));
    CommonSearchField::Options search;
    sheetColumn->addWidget(new CommonSearchField(search));
    sheetColumn->addStretch();
    watch(AppSideSheet::adaptive(sheetBody, narrow));
    save(u"bottom_sheet"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, RenderGallery,
                         ::testing::Values(RenderCase{"light_en", ThemeMode::Light, "en"},
                                           RenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           RenderCase{"light_my", ThemeMode::Light, "my"},
                                           RenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
