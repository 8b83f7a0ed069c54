/*
 * Saves pictures of the picker and menu widgets as PNG files, once per render case. The fixture
 * fixes the clock and the window size and prepares a page with a column; a test adds its widgets
 * to the column, calls showPage once, brings the widgets into the wanted state and calls save.
 * Dialogs open over the same page, and one is popped before the next is shown. The few assertions
 * guard that the wanted state was reached, and the pictures themselves are not compared with
 * anything here.
 */
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "picker_test_support.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/pickers/calendar_util.h"
#include "shared/pickers/common_date_picker.h"
#include "shared/pickers/common_time_picker.h"
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/pickers/show_custom_date_picker.h"
#include "shared/pickers/time_dial.h"
#include "shared/theme/app_colors.h"
#include "shared/typeahead/common_type_ahead.h"
#include "shared/ui_kit_render_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using namespace std::chrono_literals;

class PickersRender : public test::UiKitRenderTest {
protected:
    void SetUp() override
    {
        UiKitRenderTest::SetUp();
        // A fixed moment keeps the pictures the same from day to day. From 09:10 the schedule
        // dialog, for example, opens on 09:30, the next half hour.
        clock.setNow(
            *Instant::fromDateTime(QDateTime(QDate(2024, 5, 10), QTime(9, 10), Qt::LocalTime)));
        window->resize(1100, 720);
        page = new QWidget;
        // A plain child QWidget does not paint its palette's window colour unless this is on.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme().colors.pageBackground);
        page->setPalette(pal);
        column = new QVBoxLayout(page);
        column->setContentsMargins(32, 32, 32, 32);
        column->setSpacing(16);
    }
    // The stretch goes in last so that it takes the spare height and the widgets stay at the top;
    // anything added to the column after this call would land below it.
    void showPage()
    {
        column->addStretch(1);
        test::watch(window->push(page));
        flush();
    }
    // The flush comes first so that the grab shows the finished layout. The case name is part of
    // the file name, since otherwise each case would overwrite the picture of the one before. A
    // failed ASSERT leaves only this helper, and the test goes on.
    void save(QWidget *what, const QString &name)
    {
        flush();
        const QString file =
            test::renderOutputDir(u"ui_kit"_s) +
            u"/pickers_%1_%2.png"_s.arg(name, QString::fromLatin1(GetParam().name));
        ASSERT_TRUE(what->grab().save(file)) << file.toStdString();
    }
    const AppLocalizations &l10n() const { return *AppLocalizations::find(window.get()); }

    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
};

TEST_P(PickersRender, SelectDropdownAndPopupMenu)
{
    CommonSelectDropdown::Options o;
    o.hint = l10n().pickersRoleHint();
    o.options = {{u"1"_s, u"Owner"_s, {}}, {u"2"_s, u"Manager"_s, {}}, {u"3"_s, u"Staff"_s, {}}};
    o.selectedLabel = u"Manager"_s;
    o.searchHint = l10n().pick(u"Search"_s, u"ရှာဖွေရန်"_s);
    o.width = 360;
    auto *select = new CommonSelectDropdown(o);
    column->addWidget(select);
    // No options and no selection: this one shows how the control looks with just its hint.
    CommonSelectDropdown::Options empty;
    empty.hint = l10n().pickersRoleHint();
    empty.width = 360;
    column->addWidget(new CommonSelectDropdown(empty));
    CommonPopupMenuButton::Options po;
    po.entries = {{QVariant(1), l10n().pick(u"Rename"_s, u"အမည်ပြောင်းရန်"_s),
                   u"assets/svgs/copy_icon.svg"_s, std::nullopt},
                  {QVariant(2), l10n().pick(u"Delete"_s, u"ဖျက်ရန်"_s),
                   u"assets/svgs/trash_icon.svg"_s, AppColors::dangerRed()}};
    po.menuRadius = 12;
    auto *popup = new CommonPopupMenuButton(po);
    column->addWidget(popup);
    showPage();
    test::click(select->dropdown()->trigger());
    save(window.get(), u"select"_s);
    // Closed before the next step so that two menus are not open together.
    select->dropdown()->close();
    test::click(popup);
    ASSERT_NE(popup->menu(), nullptr);
    // The menu is grabbed itself, not the window, so the picture holds the menu alone.
    save(popup->menu(), u"popup_menu"_s);
    popup->menu()->close();
}

TEST_P(PickersRender, TypeAheadWithSuggestions)
{
    CommonTypeAhead::Options o;
    o.label = l10n().pickersChooseAiBehavior();
    o.onClear = [] {};
    o.itemBuilder = [](const QVariant &item) -> QWidget * {
        auto *l = new QLabel(item.toString());
        l->setContentsMargins(16, 12, 16, 12);
        return l;
    };
    // Ignores the typed text and answers without suspending, so the rows need no real search or
    // wait.
    o.suggestions = [](QString) -> QCoro::Task<Result<CommonTypeAhead::Suggestions>> {
        co_return Result<CommonTypeAhead::Suggestions>::success(
            QList<QVariant>{u"Sales Coach"_s, u"Support"_s, u"Tone Keeper"_s});
    };
    auto *field = new CommonTypeAhead(o);
    field->setMaximumWidth(420);
    column->addWidget(field);
    showPage();
    field->field()->lineEdit()->setFocus();
    // The test clock moves by nothing, so the list has to appear without any delay having passed.
    clock.advance(0ms);
    flush();
    ASSERT_EQ(field->listState(), CommonTypeAhead::ListState::Rows);
    ASSERT_NE(field->listWidget(), nullptr);
    EXPECT_GT(field->listWidget()->height(), 100);
    save(window.get(), u"type_ahead"_s);
}

TEST_P(PickersRender, ScheduleDialog)
{
    showPage();
    // The dialog is left open, so the task does not finish before the picture is taken.
    auto task = test::watchTask(SchedulePickerDialog::show(window.get()));
    save(window.get(), u"schedule"_s);
}

TEST_P(PickersRender, DateAndTimeDialogs)
{
    CommonDatePicker::Options d;
    d.hint = l10n().pick(u"Due date"_s, u"နောက်ဆုံးရက်"_s);
    column->addWidget(new CommonDatePicker(d));
    // The same options build an empty field first and a filled one second; the order of these
    // lines makes the difference.
    d.value = QDate(2024, 5, 12);
    column->addWidget(new CommonDatePicker(d));
    CommonTimePicker::Options t;
    t.hint = l10n().pick(u"Start Time"_s, u"စတင်ချိန်"_s);
    column->addWidget(new CommonTimePicker(t));
    t.value = QTime(14, 5);
    column->addWidget(new CommonTimePicker(t));
    showPage();
    save(window.get(), u"fields"_s);
    auto date = test::watchTask(showCustomDatePicker(window.get()));
    save(window.get(), u"date_dialog"_s);
    // Closes the dialog, and the flush lets it go before the next one opens; otherwise they would
    // pile up in the picture.
    Navigator::root()->pop();
    flush();
    auto time = test::watchTask(CalendarUtil::showCustomTimePicker(
        window.get(), QTime(14, 5), TimePickerEntryMode::Dial, std::nullopt, false));
    save(window.get(), u"time_dialog"_s);
    Navigator::root()->pop();
    flush();
    // The 24-hour face, turned to its minutes, with the hand between labels.
    auto minutes = test::watchTask(CalendarUtil::showCustomTimePicker(
        window.get(), QTime(18, 37), TimePickerEntryMode::Dial, std::nullopt, true));
    flush();
    TimeDial *dial = nullptr;
    // The earlier 12-hour dialog may have left a dial among the children, so both visibility and
    // format are checked.
    for (TimeDial *each : window->findChildren<TimeDial *>()) {
        if (each->isVisible() && each->uses24HourFormat())
            dial = each;
    }
    ASSERT_NE(dial, nullptr);
    save(window.get(), u"time_dial_24h_hours"_s);
    // Turning the face by code leaves the time at 18:37, so this picture has the hand on minute
    // 37.
    dial->setMode(TimeDial::Mode::Minute);
    save(window.get(), u"time_dial_24h_minutes"_s);
    Navigator::root()->pop();
    flush();
    auto typed = test::watchTask(CalendarUtil::showCustomTimePicker(
        window.get(), QTime(9, 5), TimePickerEntryMode::Input, std::nullopt, false));
    save(window.get(), u"time_dialog_input"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, PickersRender, test::uiKitRenderCases(), test::CaseName{});

} // namespace
} // namespace tavrin
