/*
 * Builds pages that hold the shared controls in many of their states and saves them as PNG files,
 * one set for each look in the parameter list. Two builder functions, gallery and moreControls,
 * fill a grid and return a page; the tests push it on the fixture's window, let the layout settle
 * and grab the whole window. Two of the tests also check that the controls on the page really show
 * something against its background, so a control that draws nothing fails the run even if nobody
 * opens the pictures. One test also opens a side sheet, a dialog and a bottom sheet in turn,
 * closing each of the first two before the next.
 */
#include "core/state/provider_container.h"
#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/action_chip_button.h"
#include "shared/controls/app_floating_close_button.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_floating_action_button.h"
#include "shared/controls/common_radio.h"
#include "shared/controls/common_split_outlined_button.h"
#include "shared/controls/common_switch.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/copy_action_button.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/controls/row_action_disc.h"
#include "shared/controls/search_close_button.h"
#include "shared/controls/tab_controller.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_otp_field.h"
#include "shared/fields/common_phone_field.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/common_scaffold.h"
#include "shared/overlay/hover_popover.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/ai_robot_loader.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/states/empty_list_placeholder.h"
#include "shared/theme/app_colors.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "ui_kit_render_fixture.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::watch;

// Each test runs once per look; the row's name ends up in the file names, so two rows with the
// same name would overwrite each other's pictures.
class RenderGallery : public test::UiKitRenderTest {
protected:
    void SetUp() override
    {
        UiKitRenderTest::SetUp();
        // The pages are laid out for this size: four columns side by side need the width. Only the
        // bottom sheet picture changes it.
        window->resize(1100, 760);
    }
    // Flushes first, so that the grab doesn't catch a page whose layout is still pending. A failed
    // assertion here leaves only this helper; the calling test goes on.
    void save(const QString &what)
    {
        flush();
        // The two-argument form of arg fills both places in one pass, so a percent sign in the
        // first text is never taken for a place.
        const QString file = test::renderOutputDir(u"ui_kit"_s) +
                             u"/%1_%2.png"_s.arg(what, QString::fromLatin1(GetParam().name));
        ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
    }

    /// Every control laid out on `page` is shown inside the window with ink of
    /// its own on the page's background.
    void expectEveryControlShows(QWidget *page, const QColor &background)
    {
        flush();
        int looked = 0;
        EXPECT_EQ(test::controlsShowingNothing(window.get(), page, background, &looked),
                  QStringList());
        // Guards the check above: with no controls found, the list of blank ones would be empty as
        // well and the test would pass.
        EXPECT_GT(looked, 5);
    }
};

// Builds a page of four columns. Layouts hand their widgets to the page, so whoever takes the
// returned page owns everything on it.
QWidget *gallery(const AppLocalizations &l10n)
{
    const AppTheme &t = theme();
    auto *page = new QWidget;
    // A plain QWidget paints no background of its own. With this flag it fills itself with the
    // palette's window colour, the same colour that expectEveryControlShows is told to look past.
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
    // A copy of the first options with another label; the button is built without an action,
    // unlike the one before it.
    CommonButton::Options disabled = save;
    disabled.label = l10n.uiKitConfirm();
    grid->addWidget(new CommonButton(disabled), 0, 1);
    CommonButton::Options loading = save;
    loading.loading = true;
    // Width and height are fixed here, so the size doesn't have to follow from the label.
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

    // The same control and label twice, once checked and once not, so the two states can be
    // compared side by side.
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
    // The error is set from outside after construction; the text "x" isn't judged by any rule
    // here, so the message shows in every run.
    errorField->setError(true, l10n.pick(u"Name is too short"_s, u"အမည် တိုလွန်းသည်"_s));
    grid->addWidget(errorField, 2, 2, 1, 2);

    CommonSearchField::Options search;
    search.onClear = [] {};
    grid->addWidget(new CommonSearchField(search), 3, 0, 1, 2);
    grid->addWidget(new CommonPhoneField(DialCountry::myanmar(), u"9123456789"_s), 3, 2, 1, 2);
    auto *otp = new CommonOtpField({});
    // Filled with four digits through setText, so that the picture shows digits instead of an
    // untouched field.
    otp->setText(u"4821"_s);
    grid->addWidget(otp, 4, 0, 1, 2);
    grid->addWidget(new ListErrorView(
                        Failure{u"Unexpected error occurred"_s}, [] {}, true),
                    4, 2, 1, 2);
    // Takes the whole width of the last row, under the columns of the other controls.
    grid->addWidget(new DisconnectedView([] {}), 5, 0, 1, 4);
    return page;
}

TEST_P(RenderGallery, ControlsToPng)
{
    const AppLocalizations &l10n = scope->localizations();
    QWidget *page = gallery(l10n);
    watch(window->push(page));
    // Runs before the toast is shown, so the toast can't cover a control or add ink of its own.
    expectEveryControlShows(page, theme().colors.pageBackground);
    AppToast::Options ok;
    ok.isSuccess = true;
    ok.subtitle = l10n.pick(u"Your changes are saved"_s, u"သင့်ပြောင်းလဲမှုများကို သိမ်းဆည်းပြီးပါပြီ"_s);
    // Saved right after showing it, so the picture has both the controls and the toast on top.
    AppToast::show(l10n.pick(u"Saved"_s, u"သိမ်းပြီး"_s), ok);
    save(u"controls"_s);
}

TEST_P(RenderGallery, SheetAndDialogToPng)
{
    const AppLocalizations &l10n = scope->localizations();
    // The page is kept in a variable because the sheet and the dialog below are both opened from
    // it.
    auto *page = gallery(l10n);
    watch(window->push(page));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(kitLabel(l10n.pick(u"Edit profile"_s, u"ပရိုဖိုင် ပြင်ဆင်ရန်"_s),
                               theme().text.heading.withWeight(QFont::Bold),
                               theme().colors.primaryText));
    CommonTextField::Options f;
    f.title = l10n.name();
    f.fixedHeight = 44;
    column->addWidget(new CommonTextField(f));
    column->addStretch();
    watch(AppSideSheet::right(content, page, 420));
    save(u"side_sheet"_s);
    // Takes the side sheet away again; without this the dialog would be drawn over it.
    window->pop();
    flush();
    ConfirmDialogOptions o;
    // The task is held but its answer is never read: nobody presses a button here. The test needs
    // only the open dialog, and the pop after the picture ends it.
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
    // The width has to change before adaptive is called, and flush lets the page take its new
    // size, because the form of the sheet depends on it.
    window->resize(700, 760);
    flush();
    auto *sheetBody = new QWidget;
    auto *sheetColumn = new QVBoxLayout(sheetBody);
    sheetColumn->setContentsMargins(24, 8, 24, 24);
    sheetColumn->addWidget(kitLabel(l10n.pick(u"Choose a tag"_s, u"တဂ်တစ်ခု ရွေးပါ"_s),
                                    theme().text.bodyLarge.withWeight(QFont::DemiBold),
                                    theme().colors.primaryText));
    CommonSearchField::Options search;
    sheetColumn->addWidget(new CommonSearchField(search));
    sheetColumn->addStretch();
    // Opened from the narrow page, not from the first one, which pushAndRemoveAll has taken out of
    // the window.
    watch(AppSideSheet::adaptive(sheetBody, narrow));
    save(u"bottom_sheet"_s);
}

// Builds the second page: a scaffold with an app bar, a floating button and a grid as its body.
// The tab controller belongs to the caller and is only passed on to the tab bar.
QWidget *moreControls(const AppLocalizations &l10n, TabController *tabs)
{
    const AppTheme &t = theme();
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);

    CommonTabBar::Options tabOptions;
    tabOptions.fontSize = 15;
    grid->addWidget(
        new CommonTabBar(tabs,
                         {l10n.pick(u"Chats"_s, u"စကားပြောများ"_s),
                          l10n.pick(u"Files"_s, u"ဖိုင်များ"_s), l10n.pick(u"Links"_s, u"လင့်ခ်များ"_s)},
                         tabOptions),
        0, 0, 1, 4);

    grid->addWidget(new CommonSplitOutlinedButton(
                        {l10n.pick(u"Create ticket"_s, u"လက်မှတ် ဖန်တီးရန်"_s),
                         u"assets/svgs/chevron_down_icon.svg"_s, std::nullopt},
                        [] {}, [] {}),
                    1, 0, 1, 2);
    auto *icons = new QHBoxLayout;
    icons->setSpacing(12);
    icons->addWidget(new ActionChipButton(
        u"assets/svgs/plus_icon.svg"_s, l10n.pick(u"Edit"_s, u"ပြင်ဆင်ရန်"_s), [] {},
        AppColors::fromArgb(0xFF235BFF), AppColors::fromArgb(0xFFE2EAFF)));
    icons->addWidget(new ActionChipButton(
        u"assets/svgs/trash_icon.svg"_s, l10n.pick(u"Delete"_s, u"ဖျက်ရန်"_s), [] {},
        AppColors::fromArgb(0xFFFA2B0F), AppColors::fromArgb(0xFFFFE4E2)));
    // The two colours come in the other order than for the chips above: the pale one first, then
    // the strong one.
    icons->addWidget(
        new HoverableTableIcon({u"assets/svgs/trash_icon.svg"_s, AppColors::fromArgb(0xFFFFE4E2),
                                AppColors::fromArgb(0xFFFA2B0F), false, std::nullopt},
                               [] {}));
    // Differs from the icon before it in its colours and in the flag, which is true here, so both
    // values of the flag are in the picture.
    icons->addWidget(
        new HoverableTableIcon({u"assets/svgs/archive_icon.svg"_s, AppColors::fromArgb(0xFFE2EAFF),
                                AppColors::fromArgb(0xFF235BFF), true, std::nullopt},
                               [] {}));
    RowActionDisc::Options disc;
    disc.iconAsset = u"assets/svgs/archive_icon.svg"_s;
    disc.iconColor = AppColors::fromArgb(0xFF235BFF);
    disc.fillColor = AppColors::fromArgb(0xFFE2EAFF);
    icons->addWidget(new RowActionDisc(disc, [] {}));
    // An empty action in place of the lambda shows the disc when there is nothing to run.
    icons->addWidget(new RowActionDisc(disc, {}));
    // The third disc has an action again but is busy, so the row holds the same icon in three
    // states.
    disc.busy = true;
    icons->addWidget(new RowActionDisc(disc, [] {}));
    icons->addWidget(new AppFloatingCloseButton([] {}));
    icons->addWidget(new SearchCloseButton([] {}));
    icons->addWidget(new CopyActionButton([] {}, l10n.uiKitCopy()));
    grid->addLayout(icons, 1, 2, 1, 2);

    auto *radios = new QHBoxLayout;
    radios->setSpacing(16);
    const QString daily = l10n.pick(u"Daily"_s, u"နေ့စဉ်"_s);
    const QString weekly = l10n.pick(u"Weekly"_s, u"အပတ်စဉ်"_s);
    // The first two values are equal here and differ in the next radio, so the page has one pair
    // that matches and one that doesn't.
    radios->addWidget(
        new CommonRadio({daily, daily, std::nullopt, daily, 14, nullptr}, [](const QVariant &) {}));
    radios->addWidget(new CommonRadio({weekly, daily, std::nullopt, weekly, 14, nullptr},
                                      [](const QVariant &) {}));
    radios->addStretch();
    grid->addLayout(radios, 2, 0, 1, 2);
    auto *switches = new QHBoxLayout;
    switches->setSpacing(16);
    CommonSwitch::Options labelled;
    labelled.onLabel = l10n.pick(u"Enabled"_s, u"ဖွင့်ထားသည်"_s);
    labelled.offLabel = l10n.pick(u"Disabled"_s, u"ပိတ်ထားသည်"_s);
    switches->addWidget(new CommonSwitch(
        true, [](bool) {}, labelled));
    // Keeps both labels and changes only the scale. It is also switched off, so the second label
    // gets its turn.
    CommonSwitch::Options small = labelled;
    small.scale = 0.8;
    switches->addWidget(new CommonSwitch(
        false, [](bool) {}, small));
    // No labels and an empty callback: the barest form of the switch.
    switches->addWidget(new CommonSwitch(true, {}));
    switches->addStretch();
    grid->addLayout(switches, 2, 2, 1, 2);

    // This field has a label and a starting value, the one beside it a label alone, so the label
    // can be compared over a filled and an empty field.
    CommonTextField::Options floating;
    floating.labelText = l10n.pick(u"Email"_s, u"အီးမေးလ်"_s);
    floating.initialValue = u"aye.chan@company.com"_s;
    grid->addWidget(new CommonTextField(floating), 3, 0, 1, 2);
    CommonTextField::Options resting;
    resting.labelText = l10n.pick(u"Company name"_s, u"ကုမ္ပဏီ အမည်"_s);
    grid->addWidget(new CommonTextField(resting), 3, 2, 1, 2);
    CommonTextField::Options notes;
    // Three lines at least and four at most make this a field of several lines, unlike the fields
    // above.
    notes.maxLines = 4;
    notes.minLines = 3;
    notes.hintText = l10n.pick(u"Write a description"_s, u"ဖော်ပြချက် ရေးပါ"_s);
    grid->addWidget(new CommonTextField(notes), 4, 0, 1, 2);
    auto *loader = new QHBoxLayout;
    loader->addWidget(new AiRobotLoader);
    // The stretch takes the spare width, so the loader stays at the left of its cells.
    loader->addStretch();
    grid->addLayout(loader, 4, 2, 1, 2);

    CommonButton::Options create;
    create.label = l10n.pick(u"New task"_s, u"တာဝန်အသစ်"_s);
    grid->addWidget(new EmptyListPlaceholder(l10n.pick(u"No tasks yet"_s, u"တာဝန်များ မရှိသေးပါ"_s),
                                             new CommonButton(create, syncAction([] {}))),
                    5, 0, 1, 4);
    // Row 5 is the only one with a stretch factor, so it takes the spare height and the rows above
    // aren't pulled apart.
    grid->setRowStretch(5, 1);

    CommonAppBar::Options bar;
    bar.title = l10n.pick(u"Tasks"_s, u"တာဝန်များ"_s);
    bar.drawer = true;
    bar.actions = {CommonButton::square(u"assets/svgs/plus_icon.svg"_s, syncAction([] {}), 36)};
    CommonScaffold::Options frame;
    frame.appBar = new CommonAppBar(bar);
    // The body gets no background of its own; the scaffold's colour lies behind it and is the one
    // the test compares against.
    frame.body = body;
    frame.floatingActionButton = new CommonFloatingActionButton([] {});
    frame.background = t.colors.pageBackground;
    return new CommonScaffold(frame);
}

TEST_P(RenderGallery, MoreControlsToPng)
{
    const AppLocalizations &l10n = scope->localizations();
    // The first number matches the three labels that moreControls gives the tab bar; change them
    // together.
    TabController tabs(3, 1);
    QWidget *page = moreControls(l10n, &tabs);
    watch(window->push(page));
    save(u"more_controls"_s);
    // The builder returns the scaffold, so the body has to be found through its grid. The search
    // takes the first grid it meets, which is the right one as long as the scaffold and its bar
    // use no grid themselves.
    auto *grid = page->findChild<QGridLayout *>();
    ASSERT_NE(grid, nullptr);
    // Looks only at the body, so the app bar and the floating button take no part in this check.
    expectEveryControlShows(grid->parentWidget(), theme().colors.pageBackground);
}

INSTANTIATE_TEST_SUITE_P(Looks, RenderGallery, test::uiKitRenderCases(), test::CaseName{});

} // namespace
} // namespace tavrin
