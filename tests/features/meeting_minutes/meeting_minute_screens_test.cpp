/*
 * Drives the calendar page, its day list, filter sheet and template library as real widgets over
 * the fake service, with mouse and key events. The main fixture runs each of its tests in four
 * looks, and many steps also save a picture for viewing. A test seeds the store, opens the page
 * inside a navigator, then waits on visible state or on the container's providers before it acts,
 * since loads finish later than the click that starts them. The container is shared between page
 * and test, so a test can read what a click chose or change the selection directly. A second,
 * smaller fixture checks the open list's updates over the socket at desktop width.
 */
#include "features/meeting_minutes/domain/meeting_minute_range.h"
#include "features/meeting_minutes/presentation/day_timeline_view.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_filter_sheet.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_timezone_label.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_view.h"
#include "features/meeting_minutes/presentation/templates/meeting_minute_template_document.h"
#include "features/meeting_minutes/presentation/templates/meeting_minute_template_page.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"

#include "core/async/detached_task.h"
#include "fake_service/fake_gate.h"
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "meeting_minute_list_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/common_app_bar.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::waitUntil;

// One look to run the tests in. The name also ends the file names of the saved pictures, so it
// must be unique and fit for a file name. The width decides which form of the page is expected:
// 1024 and up is the desktop form.
struct PageLook {
    const char *name;
    ThemeMode mode;
    const char *language;
    int width;
};

// The tab's page offscreen over the fake service, in each theme, language and width.
class MeetingMinuteScreens
    : public test::MeetingMinuteListFixture
    , public ::testing::WithParamInterface<PageLook> {
protected:
    void SetUp() override
    {
        // Motion, theme and language are set before the fixture is set up and before a widget
        // exists, so pages are built in their final look.
        themeController().setMotionEnabled(false);
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
        MeetingMinuteListFixture::SetUp();
        // With the socket refused, these tests see what the page loads by itself; live updates
        // have their own fixture below.
        m_service.pusher().setRefuseConnections(true);
    }

    void TearDown() override
    {
        // The page was built over the container the base fixture provides, so the widgets must go
        // before that fixture is taken down. The theme controller is shared by the whole process,
        // hence the return to the light mode afterwards.
        m_navigator.reset();
        MeetingMinuteListFixture::TearDown();
        themeController().setMode(ThemeMode::Light);
    }

    [[nodiscard]] bool desktop() const { return GetParam().width >= 1024; }

    // Shows the page in a window of the look's width and selects the test day. It returns without
    // waiting for the day's minutes, so callers wait for what they need. The returned pointer is
    // good only while the navigator keeps the page.
    MeetingMinuteCalendarPage *open()
    {
        m_navigator = std::make_unique<Navigator>();
        m_page = new MeetingMinuteCalendarPage(*m_container);
        (void)m_navigator->push(m_page);
        m_navigator->resize(GetParam().width, 760);
        m_navigator->show();
        calendar().selectDate(test::kMinuteDay);
        return m_page;
    }

    // The test day gets three meetings close together in the morning and one in the afternoon. The
    // stand-ups fall on 1, 4, 7 and so on to 28 March, which misses the test day, so that day has
    // exactly four minutes.
    void seedMarch()
    {
        m_store->add(test::localMeetingTime(test::kMinuteDay, 9, 0),
                     {{u"title"_s, u"Budget review"_s}, {u"has_summary"_s, true}});
        m_store->add(test::localMeetingTime(test::kMinuteDay, 9, 15),
                     {{u"title"_s, u"Design sync"_s}, {u"has_recording"_s, true}});
        m_store->add(test::localMeetingTime(test::kMinuteDay, 9, 20), {{u"title"_s, u"Hiring"_s}});
        m_store->add(test::localMeetingTime(test::kMinuteDay, 14, 0),
                     {{u"title"_s, u"Weekly planning"_s},
                      {u"has_transcript"_s, true},
                      {u"location"_s, u"Yangon office"_s}});
        for (int day = 1; day <= 28; day += 3)
            m_store->add(test::localMeetingTime(QDate(2026, 3, day), 11),
                         {{u"title"_s, u"Stand-up %1"_s.arg(day)}});
    }

    /// Whether a control of that name is shown (a list closed a moment ago
    /// may still be on its way out, hidden).
    bool shows(const QString &name) const
    {
        const QList<QWidget *> found = m_navigator->findChildren<QWidget *>(name);
        return std::any_of(found.begin(), found.end(),
                           [](const QWidget *widget) { return widget->isVisible(); });
    }

    // The toggle is clicked by position: it has three equal parts, and the middle of part i lies
    // at (2i + 1) / 6 of the width, so 1/6 is the day, 3/6 the week and 5/6 the month. A failed
    // assertion here leaves only this helper, not the calling test.
    void pickView(int index)
    {
        auto *toggle = m_navigator->findChild<QWidget *>(u"meetingMinuteViewToggle"_s);
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier,
                          QPoint(toggle->width() * (2 * index + 1) / 6, toggle->height() / 2));
    }

    void save(const QString &screen)
    {
        // Pending layout and paint events run first, so the picture shows the settled page. A day
        // view in the first look is saved as calendar_day_light_en_desktop.png.
        QCoreApplication::processEvents();
        const QString path = test::renderOutputDir(u"meeting_minutes"_s) + u"/"_s + screen +
                             u"_"_s + QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_navigator->grab().save(path)) << path.toStdString();
    }

    /// Whether `widget` sits inside the viewport of a scroll area on the page,
    /// where being wider than the window scrolls rather than cuts.
    bool scrolls(const QWidget *widget) const
    {
        // Climbs from the widget towards the page and stops there, so a scroll area around the
        // page itself would not count. A viewport counts as scrolling too, while the scroll area
        // that owns it is still measured.
        for (const QWidget *at = widget; at && at != m_page; at = at->parentWidget()) {
            const auto *area = qobject_cast<const QAbstractScrollArea *>(at->parentWidget());
            if (area && area->viewport() == at)
                return true;
        }
        return false;
    }

    /// The page and every control it shows fit the window's width: nothing
    /// holds the page wider than the window, so nothing is cut at its edge.
    void expectFitsTheWindow()
    {
        // Layout requests wait in the event queue; delivering them now lets the sizes below be the
        // final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The window grows to what its page asks for at least: measure
        // against the width it was given.
        const int window = GetParam().width;
        EXPECT_EQ(m_navigator->width(), window);
        EXPECT_LE(m_page->minimumSizeHint().width(), window);
        EXPECT_LE(m_page->width(), window);
        for (const QWidget *widget : m_page->findChildren<QWidget *>()) {
            if (!widget->isVisible() || scrolls(widget))
                continue;
            // Positions are taken relative to the window. QRect's right edge is the last pixel
            // inside, so in a window 420 wide a control may reach 419 at most.
            const QRect at(widget->mapTo(m_navigator.get(), QPoint(0, 0)), widget->size());
            EXPECT_TRUE(at.left() >= 0 && at.right() < window)
                << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                << " spans " << at.left() << " to " << at.right() << " in a window " << window
                << " wide";
        }
    }

    // Starts in English and is switched by SetUp. As it is declared before the navigator, it is
    // destroyed after it, and widgets do not outlive their texts.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<Navigator> m_navigator;
    MeetingMinuteCalendarPage *m_page = nullptr;
};

// One page goes through the whole tour, and each list that opens is closed again before the next
// step. The steps depend on the view and the date the one before them left behind.
TEST_P(MeetingMinuteScreens, TheCalendarShowsADayAWeekAndAMonthAndOpensADaysList)
{
    seedMarch();
    MeetingMinuteCalendarPage *page = open();
    ASSERT_TRUE(waitUntil([&] { return page->timeline()->entries().size() == 4; }));
    const QList<DayTimelineBox> boxes = page->timeline()->boxes();
    EXPECT_EQ(boxes.at(0).columns, 3) << "the three morning meetings overlap";
    EXPECT_EQ(page->miniMonth()->isVisible(), desktop());
    save(u"calendar_day"_s);
    expectFitsTheWindow();

    // A minute of the day's timeline opens the day's list with it picked.
    const DayTimelineBox afternoon = page->timeline()->boxes().at(3);
    // A box gives columns and an entry index, not pixels; tileRect turns it into the place to
    // click. Its entry index is used again below to find the id that must have been picked.
    QTest::mouseClick(page->timeline(), Qt::LeftButton, Qt::NoModifier,
                      page->timeline()->tileRect(afternoon).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return page->showsList(); }));
    EXPECT_EQ(m_container->read(meetingMinuteSelectedIdProvider),
              page->timeline()->entries().at(afternoon.entry).id);
    page->listPage()->onBack();
    ASSERT_FALSE(page->showsList());
    // Closed, the list loads no more: the calendar's steps load only ranges.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.advance(std::chrono::milliseconds(0));
    EXPECT_FALSE(m_container->exists(meetingMinuteListProvider));

    pickView(1);
    ASSERT_TRUE(waitUntil([&] { return page->weekGrid()->isVisible(); }));
    // The grid is visible before its minutes have arrived, so the wait is on the range the
    // calendar now shows, read anew each time.
    ASSERT_TRUE(waitUntil([&] {
        return !m_container
                    ->read(meetingMinuteRangeProvider(
                        m_container->read(meetingMinuteCalendarProvider).visibleRange()))
                    .isLoading();
    }));
    // The test day is Tuesday 3 March 2026, and weeks run from Monday to Sunday.
    EXPECT_EQ(m_container->read(meetingMinuteCalendarProvider).visibleRange(),
              (MeetingMinuteRange{QDate(2026, 3, 2), QDate(2026, 3, 8)}));
    save(u"calendar_week"_s);
    expectFitsTheWindow();

    // The keyboard moves the toggle on to the month.
    auto *toggle = m_navigator->findChild<QWidget *>(u"meetingMinuteViewToggle"_s);
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return page->agenda()->isVisible(); }));
    // Being visible does not mean being laid out: the picture and the width check wait until the
    // agenda has been given its height.
    ASSERT_TRUE(waitUntil([&] { return page->agenda()->height() > 300; }));
    save(u"calendar_month"_s);
    expectFitsTheWindow();

    // A day of the agenda opens its list.
    QTest::mouseClick(page->agenda(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    ASSERT_TRUE(waitUntil([&] { return page->showsList(); }));
    // The click near the top lands on the agenda's first day, 1 March, which has a stand-up and so
    // has a row.
    EXPECT_EQ(m_container->read(meetingMinuteCalendarProvider).selectedDate, QDate(2026, 3, 1));
    page->listPage()->onBack();
    ASSERT_FALSE(page->showsList());
    // 1 March is a Sunday and belongs to the week before. Without going back to the test day, the
    // week grid would show other dates and heading 1 would not be 3 March.
    calendar().selectDate(test::kMinuteDay);

    // The week grid opens the day whose heading is clicked.
    pickView(1);
    ASSERT_TRUE(waitUntil([&] { return page->weekGrid()->isVisible(); }));
    QTest::mouseClick(page->weekGrid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      page->weekGrid()->headingRect(1).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return page->showsList(); }));
    EXPECT_EQ(m_container->read(meetingMinuteCalendarProvider).selectedDate, test::kMinuteDay);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 4; }));
    // The desktop form keeps the detail panel beside the list; the narrow form has none on show.
    EXPECT_EQ(shows(u"meetingMinuteDetailPanel"_s), desktop());
    QTest::mouseClick(page->listPage()->cards().at(2), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().at(2)->isSelected(); }));
    save(u"list"_s);
}

/// The titles of a week column, top to bottom.
QStringList columnTitles(const MeetingMinuteWeekGrid *grid, int column)
{
    QStringList titles;
    for (const MeetingMinute &minute : grid->columnMinutes(column))
        titles.append(minute.title);
    return titles;
}

// Checks the grid against the seeded week: which minute stands in which column, the geometry of
// cards and headings, and which clicks open a list. Columns count from 0 for Monday, so column 1
// is the test day.
TEST_P(MeetingMinuteScreens, TheWeekGridShowsEachDaysMinutesInItsColumnAndOpensOne)
{
    seedMarch();
    MeetingMinuteCalendarPage *page = open();
    pickView(1);
    MeetingMinuteWeekGrid *grid = page->weekGrid();
    // An empty column could also mean a load still under way, so the wait asks for the test day's
    // minutes as well as for the grid.
    ASSERT_TRUE(waitUntil([&] { return grid->isVisible() && !grid->columnMinutes(1).isEmpty(); }));
    const AppLocalizations &l10n = AppLocalizations::of(page);
    // Expected dates and times are written with the page's own locale, so the same checks hold in
    // both languages.
    const QLocale locale(l10n.localeName());
    EXPECT_EQ(page->weekView()->title(),
              l10n.minutesWeekOf(locale.toString(QDate(2026, 3, 2), u"MMM yyyy"_s)));
    EXPECT_EQ(page->weekView()->subtitle(), l10n.minutesWeekSubtitle());
    EXPECT_EQ(page->weekView()->timezoneLabel()->text(),
              meetingMinuteAllTimesText(l10n, m_clock.now()));
    EXPECT_FALSE(shows(u"meetingMinuteTimezoneLabel"_s)) << "the week's header says the zone";

    // Monday 2 March to Sunday 8 March; the stand-ups fall on the 4th and the 7th.
    const std::array<QStringList, 7> expected{
        QStringList{},
        QStringList{u"Budget review"_s, u"Design sync"_s, u"Hiring"_s, u"Weekly planning"_s},
        QStringList{u"Stand-up 4"_s},
        QStringList{},
        QStringList{},
        QStringList{u"Stand-up 7"_s},
        QStringList{}};
    // Column n is the day 2 + n March. The empty lists are compared too, so a minute in the wrong
    // column fails twice: once where it is missing and once where it turned up.
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(columnTitles(grid, column), expected.at(std::size_t(column))) << column;
        EXPECT_EQ(grid->headingText(column),
                  locale.toString(QDate(2026, 3, 2 + column), u"ddd d"_s));
    }
    EXPECT_EQ(grid->cardTime(1, 0), locale.toString(QTime(9, 0), u"h:mm AP"_s));
    EXPECT_EQ(grid->cardTime(1, 3), locale.toString(QTime(14, 0), u"h:mm AP"_s));
    // Cards stack from the top in meeting order, 7.5 pixels apart, within their column.
    for (int i = 1; i < 4; ++i)
        EXPECT_DOUBLE_EQ(grid->cardRect(1, i).top() - grid->cardRect(1, i - 1).bottom(), 7.5);
    EXPECT_GE(grid->cardRect(1, 0).left(), grid->headingRect(1).left());
    EXPECT_LE(grid->cardRect(1, 0).right(), grid->headingRect(1).right());
    EXPECT_DOUBLE_EQ(grid->cardRect(1, 0).top(), MeetingMinuteWeekGrid::kHeadingHeight + 6.0);

    // Seven columns fill a wide view; below 770 pixels they keep 110 and scroll sideways.
    if (grid->viewport()->width() >= 770) {
        // 770 is seven columns of 110. A viewport 420 wide, for example, would leave 770 - 420 =
        // 350 pixels to scroll.
        EXPECT_DOUBLE_EQ(grid->columnWidth(), grid->viewport()->width() / 7.0);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    } else {
        EXPECT_DOUBLE_EQ(grid->columnWidth(), 110.0);
        EXPECT_EQ(grid->contentWidth(), 770);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 770 - grid->viewport()->width());
    }
    save(u"calendar_week_grid"_s);

    // Saturday's card, scrolled to where a narrow view must, opens its minute on its day.
    grid->revealCard(5, 0);
    // The card's rectangle moves with the scroll position, so it must be read after revealCard,
    // not before.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->cardRect(5, 0).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return page->showsList(); }));
    // Opening a card also moves the calendar to that card's day, here from Tuesday to Saturday.
    EXPECT_EQ(calendar().state().selectedDate, QDate(2026, 3, 7));
    EXPECT_EQ(m_container->read(meetingMinuteSelectedIdProvider), grid->columnMinutes(5).at(0).id);
    page->listPage()->onBack();
    ASSERT_FALSE(page->showsList());

    // Back on the week: Saturday is the selected column now; the afternoon
    // meeting of Tuesday opens from its card.
    ASSERT_TRUE(waitUntil([&] { return grid->isVisible(); }));
    grid->revealCard(1, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->cardRect(1, 3).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return page->showsList(); }));
    EXPECT_EQ(calendar().state().selectedDate, test::kMinuteDay);
    EXPECT_EQ(m_container->read(meetingMinuteSelectedIdProvider), grid->columnMinutes(1).at(3).id);
    // A click between cards opens nothing.
    page->listPage()->onBack();
    ASSERT_FALSE(page->showsList());
    ASSERT_TRUE(waitUntil([&] { return grid->isVisible(); }));
    grid->revealCard(1, 1);
    // Three pixels below the first card, cut to a whole pixel, is inside the gap of 7.5 before the
    // second one.
    const QRectF first = grid->cardRect(1, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(first.center().x()), int(first.bottom() + 3)));
    // Gives a wrongly opened list the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->showsList());
}

TEST_P(MeetingMinuteScreens, AFullWeekScrollsItsCardsUnderHeadingsThatStay)
{
    // Four meetings an hour from 7:00 to 16:45, with a long title on each fifth one. Forty minutes
    // take more than one page of 30, so the grid must also follow the paging.
    for (int i = 0; i < 40; ++i)
        m_store->add(test::localMeetingTime(test::kMinuteDay, 7 + i / 4, (i % 4) * 15),
                     {{u"title"_s, i % 5 == 0 ? u"Quarterly budget review with the regional "
                                                u"office and the finance team %1"_s.arg(i)
                                              : u"Sync %1"_s.arg(i)}});
    MeetingMinuteCalendarPage *page = open();
    pickView(1);
    MeetingMinuteWeekGrid *grid = page->weekGrid();
    ASSERT_TRUE(waitUntil([&] { return grid->columnMinutes(1).size() == 40; }));
    ASSERT_TRUE(waitUntil([&] { return grid->verticalScrollBar()->maximum() > 0; }));
    // A long title keeps three lines, the last cut; a short one keeps one.
    const QStringList longTitle = grid->cardLines(1, 0);
    ASSERT_EQ(longTitle.size(), 3);
    EXPECT_TRUE(longTitle.last().endsWith(u"…"_s)) << longTitle.last().toStdString();
    EXPECT_EQ(grid->cardLines(1, 1), QStringList{u"Sync 1"_s});
    EXPECT_GT(grid->cardRect(1, 0).height(), grid->cardRect(1, 1).height());
    // The scroll range ends at the last card and its margin.
    EXPECT_EQ(grid->contentHeight(), int(std::ceil(grid->cardRect(1, 39).bottom() + 6 -
                                                   MeetingMinuteWeekGrid::kHeadingHeight)));

    // Both values are taken before scrolling: afterwards the heading must be unchanged, and the
    // card must have moved up by exactly the scroll value.
    const QRectF heading = grid->headingRect(1);
    const qreal top = grid->cardRect(1, 20).top();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->headingRect(1), heading);
    EXPECT_DOUBLE_EQ(grid->cardRect(1, 20).top(), top - grid->verticalScrollBar()->maximum());
    EXPECT_LE(grid->cardRect(1, 39).bottom(), grid->viewport()->height());
    save(u"calendar_week_scrolled"_s);

    // The last card, scrolled to, opens its minute.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->cardRect(1, 39).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return page->showsList(); }));
    EXPECT_EQ(m_container->read(meetingMinuteSelectedIdProvider), grid->columnMinutes(1).at(39).id);
}

TEST_P(MeetingMinuteScreens, AWeekThatFailsShowsItsErrorAndNoEmptyColumnsUntilRetried)
{
    m_store->add(test::localMeetingTime(test::kMinuteDay, 9), {{u"title"_s, u"Budget review"_s}});
    // Set before the page opens, because opening it already starts the first load.
    m_store->failingPage = 1;
    MeetingMinuteCalendarPage *page = open();
    pickView(1);
    ASSERT_TRUE(waitUntil([&] { return shows(u"meetingMinuteRangeRetry"_s); }));
    EXPECT_TRUE(page->weekView()->isVisible()) << "the header stays";
    EXPECT_FALSE(page->weekGrid()->isVisible()) << "no columns claiming days without minutes";
    // The failure must be off before the click, or the retry would meet it again.
    m_store->failingPage = 0;
    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteRangeRetry"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->weekGrid()->isVisible(); }));
    EXPECT_EQ(columnTitles(page->weekGrid(), 1), QStringList{u"Budget review"_s});
    EXPECT_FALSE(shows(u"meetingMinuteRangeState"_s));
}

TEST_P(MeetingMinuteScreens, TheMiniMonthBrowsesAndPicksDaysByMouseAndKeyboard)
{
    MeetingMinuteCalendarPage *page = open();
    MeetingMinuteMiniMonth *mini = page->miniMonth();
    if (!desktop()) {
        // Narrow windows step with the bar's arrows: no month beside the day.
        EXPECT_FALSE(mini->isVisibleTo(page));
        return;
    }
    QTest::mouseClick(mini, Qt::LeftButton, Qt::NoModifier, mini->nextRect().center().toPoint());
    // Browsing to April changes the month on show and leaves the selected day in March, as the
    // next check confirms.
    ASSERT_TRUE(waitUntil([&] { return mini->month() == QDate(2026, 4, 1); }));
    EXPECT_EQ(calendar().state().selectedDate, test::kMinuteDay);
    QTest::mouseClick(mini, Qt::LeftButton, Qt::NoModifier,
                      mini->dayRect(QDate(2026, 4, 15)).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return calendar().state().selectedDate == QDate(2026, 4, 15); }));
    mini->setFocus();
    // Down moves the selection by one week, from 15 to 22 April. The widget needs the focus first
    // to receive the key.
    QTest::keyClick(mini, Qt::Key_Down);
    EXPECT_EQ(calendar().state().selectedDate, QDate(2026, 4, 22));
    // Page Down browses to May without moving the selected day. The step below proves it: in the
    // day view the bar's arrow goes from 22 to 23 April, not to a day in May.
    QTest::keyClick(mini, Qt::Key_PageDown);
    EXPECT_EQ(calendar().state().visibleMonth, QDate(2026, 5, 1));
    // The bar's arrows step by the view.
    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteNext"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return calendar().state().selectedDate == QDate(2026, 4, 23); }));
}

TEST_P(MeetingMinuteScreens, AMonthWhoseThirdPageFailsShowsTheErrorAndItsRetryLoadsIt)
{
    // Seventy minutes make pages of 30, 30 and 10, so the failure strikes after 60 have been read.
    for (int i = 0; i < 70; ++i)
        m_store->add(test::localMeetingTime(QDate(2026, 3, 1 + i % 28), 8, i % 60));
    m_store->failingPage = 3;
    MeetingMinuteCalendarPage *page = open();
    pickView(2);
    ASSERT_TRUE(waitUntil([&] { return shows(u"meetingMinuteRangeRetry"_s); }));
    EXPECT_FALSE(m_navigator->findChild<QLabel *>(u"meetingMinuteRangeState"_s)->text().isEmpty());
    EXPECT_EQ(page->agenda()->dayAt(0), QDate()) << "none of the 60 minutes already read";
    save(u"calendar_month_error"_s);

    m_store->failingPage = 0;
    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteRangeRetry"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !shows(u"meetingMinuteRangeState"_s); }));
    EXPECT_EQ(page->agenda()->dayAt(0), QDate(2026, 3, 1));
    const QList<test::FakeRequest> sent = m_service.requests("GET", u"/meeting-minutes"_s);
    // Requests are counted by their start date, which leaves out those for other ranges, such as
    // the single day the page opens on.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const test::FakeRequest &request) {
                                return request.query.queryItemValue(u"start_date"_s) ==
                                       u"2026-03-01"_s;
                            }),
              3 + 3)
        << "two good pages and the failed one; then all three again";
}

// Takes one list through its states in turn: a failed load, a load held open, an answer of the
// wrong shape, an empty day, and a day of two pages. Each retry starts from the state the step
// before it left.
TEST_P(MeetingMinuteScreens, TheListShowsLoadingErrorWithRetryEmptyAndPagesFortyByScrolling)
{
    m_store->failingPage = 1;
    MeetingMinuteCalendarPage *page = open();
    page->openDay(test::kMinuteDay);
    ASSERT_TRUE(waitUntil([&] { return shows(u"meetingMinuteListRetry"_s); }));
    EXPECT_FALSE(m_navigator->findChild<QLabel *>(u"meetingMinuteListState"_s)->text().isEmpty());
    save(u"list_error"_s);

    // The retry waits on the service, then meets an answer without its list.
    m_store->failingPage = 0;
    test::FakeGate gate;
    // The scripted answer is held back by the gate, which keeps the list in its loading state for
    // as long as the test needs. Once released it carries text where the list of minutes should
    // be, so the retry fails with a message of its own.
    m_service.script("GET", u"/meeting-minutes"_s,
                     test::FakeAnswer::stallBeforeHeaders(
                         &gate, test::FakeResponse::json(QJsonObject{{u"data"_s, u"x"_s}})));
    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteListRetry"_s),
                      Qt::LeftButton);
    // Waiting for the held request as well as the loading flag makes sure the service has been
    // reached before the picture is taken and the gate released.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1 && list().isLoading; }));
    save(u"list_loading"_s);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return shows(u"meetingMinuteListRetry"_s); }));
    EXPECT_EQ(m_navigator->findChild<QLabel *>(u"meetingMinuteListState"_s)->text(),
              u"Failed to load meeting minutes"_s);

    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteListRetry"_s),
                      Qt::LeftButton);
    // The script is used up and the store has no minutes yet, so this retry succeeds with nothing.
    // The empty state uses the same label as the error but offers no retry.
    ASSERT_TRUE(waitUntil([&] {
        return shows(u"meetingMinuteListState"_s) && !shows(u"meetingMinuteListRetry"_s) &&
               !list().isLoading;
    }));
    save(u"list_empty"_s);

    for (int i = 0; i < 40; ++i)
        m_store->add(test::localMeetingTime(test::kMinuteDay, 8, i));
    // The minutes were added behind the page's back, so the list is loaded again by hand. Its
    // first page holds 30 of the 40.
    test::runTask(notifier().load());
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 30; }));
    QScrollBar *bar = page->listPage()->scrollArea()->verticalScrollBar();
    // The bar has no range until the cards are laid out, and setting it to a maximum of 0 would
    // not scroll or ask for the second page.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 40; }));
}

TEST_P(MeetingMinuteScreens, TheFilterSheetNarrowsTheDayAndResetsIt)
{
    seedMarch();
    MeetingMinuteCalendarPage *page = open();
    page->openDay(test::kMinuteDay);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 4; }));
    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteFilterButton"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->filterSheet() != nullptr; }));
    auto *sheet = static_cast<MeetingMinuteFilterSheet *>(page->listPage()->filterSheet());
    // The picture shows the keywords' list, not the moment it is still on its way.
    ASSERT_TRUE(waitUntil([&] {
        return sheet->isVisible() &&
               !m_container->read(meetingMinuteProjectOptionsProvider).isLoading();
    }));
    save(u"filter_sheet"_s);
    // The search field wraps a plain line edit, and the keys must go to that inner widget.
    QLineEdit *edit = sheet->searchField()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, u"budget"_s);
    EXPECT_EQ(page->listPage()->cards().size(), 4) << "the draft changes nothing yet";
    QTest::mouseClick(sheet->findChild<QWidget *>(u"meetingMinuteFilterApply"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 1; }));
    // Looks at the request itself, so the narrowing is known to be asked of the service and not
    // just done on the page.
    EXPECT_EQ(
        m_service.lastRequest("GET", u"/meeting-minutes"_s)->query.queryItemValue(u"search"_s),
        u"budget"_s);
    save(u"list_filtered"_s);

    // Reset through the filter's state and not through the sheet. The four cards coming back show
    // that the day stayed selected while the search went.
    filter().reset();
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 4; }));
}

// The template library from the calendar's template action: browsing, the
// document of the one browsed, and "Use Template" on both forms of the page.
TEST_P(MeetingMinuteScreens, TheTemplateLibraryBrowsesTemplatesAndUseTemplateChoosesOne)
{
    // The three templates differ on purpose: the first has inline bold text, the second a separate
    // narrow body with one heading where its desktop body has two, and the third no body at all.
    // The second is the one chosen later, under the id tpl2.
    m_store->addTemplate({{u"name"_s, u"Board meeting"_s},
                          {u"content"_s, u"## 1. Key Decisions (note)\n\n**Budget:** approved"_s}});
    m_store->addTemplate({{u"name"_s, u"Daily standup"_s},
                          {u"content"_s, u"## 1. Yesterday\n\n## 2. Today"_s},
                          {u"mobile_content"_s, u"## Today only"_s}});
    m_store->addTemplate({{u"name"_s, u"Retrospective"_s}});
    MeetingMinuteCalendarPage *calendarPage = open();
    QTest::mouseClick(calendarPage->templateAction(), Qt::LeftButton);
    MeetingMinuteTemplatePage *library = nullptr;
    // The page is pushed by the click, so the lambda looks up the top route on each try and sets
    // library as a side effect. It stays null while another route is on top.
    ASSERT_TRUE(waitUntil([&] {
        library = qobject_cast<MeetingMinuteTemplatePage *>(m_navigator->topRoute());
        return library && library->cards().size() == 3;
    }));
    const auto current = [&] { return m_container->read(currentMeetingMinuteTemplateIdProvider); };
    // Any control of that name shown (a page holds the forms it does not use, hidden).
    const auto visible = [](QWidget *root, const QString &name) {
        const QList<QWidget *> found = root->findChildren<QWidget *>(name);
        // Visibility is asked relative to the given root, so a control counts as shown even if
        // something above that root is hidden. This differs from the fixture's shows, which asks
        // about the whole window.
        return std::any_of(found.begin(), found.end(),
                           [root](QWidget *widget) { return widget->isVisibleTo(root); });
    };

    // From here the two forms part: the desktop branch ends with its own return, and what follows
    // it is for narrow windows.
    if (desktop()) {
        // The first template is browsed until another is picked.
        EXPECT_TRUE(library->cards().at(0)->isSelected());
        ASSERT_TRUE(waitUntil([&] { return library->document() != nullptr; }));
        EXPECT_EQ(library->document()->entry().name, u"Board meeting"_s);
        save(u"template_library"_s);

        QTest::mouseClick(library->cards().at(1), Qt::LeftButton);
        // The document is looked up again on each try, and its name is checked, because the one
        // for the first template may still be there just after the click.
        ASSERT_TRUE(waitUntil([&] {
            return library->document() && library->document()->entry().name == u"Daily standup"_s;
        }));
        EXPECT_FALSE(library->cards().at(0)->isSelected());
        EXPECT_TRUE(library->cards().at(1)->isSelected());
        // The desktop shows the desktop body.
        EXPECT_EQ(library->document()->view()->blocks().size(), 2);

        MeetingMinuteTemplateDocument *document = library->document();
        ASSERT_TRUE(waitUntil([&] { return visible(document, u"useTemplateButton"_s); }));
        QTest::mouseClick(document->findChild<QWidget *>(u"useTemplateButton"_s), Qt::LeftButton);
        // The choice is stored at once by the click, so it is read without waiting; only the
        // change from button to pill needs a wait.
        EXPECT_EQ(current(), u"tpl2"_s);
        ASSERT_TRUE(waitUntil([&] {
            return !visible(document, u"useTemplateButton"_s) &&
                   visible(document, u"currentTemplatePill"_s);
        }));
        save(u"template_library_current"_s);

        // Another template offers its button again; the choice stays.
        library->cards().at(2)->setFocus();
        // Return on a focused card browses it just as a click does. Browsing is not choosing, so
        // the current id stays as it was.
        QTest::keyClick(library->cards().at(2), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return library->document() && library->document()->entry().name == u"Retrospective"_s &&
                   visible(library->document(), u"useTemplateButton"_s);
        }));
        EXPECT_EQ(current(), u"tpl2"_s);
        return;
    }

    // Narrow windows never highlight a card; a card opens its own page.
    for (MeetingMinuteTemplateCard *card : library->cards())
        EXPECT_FALSE(card->isSelected());
    EXPECT_TRUE(visible(library, u"meetingMinuteTemplateAppBar"_s));
    save(u"template_library"_s);
    QTest::mouseClick(library->cards().at(1), Qt::LeftButton);
    MeetingMinuteTemplateDetailPage *detail = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // A narrow window opens the template as a route of its own on top of the library, which
        // stays below it and is used again after the pop.
        detail = qobject_cast<MeetingMinuteTemplateDetailPage *>(m_navigator->topRoute());
        return detail != nullptr;
    }));
    auto *bar = detail->findChild<CommonAppBar *>(u"meetingMinuteTemplateDetailBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(bar->titleWidget())->text(), u"Daily standup"_s);
    ASSERT_TRUE(waitUntil([&] { return detail->document()->view()->blocks().size() == 1; }))
        << "the narrow body";
    ASSERT_TRUE(waitUntil([&] { return visible(detail, u"useTemplateButton"_s); }));
    EXPECT_FALSE(visible(detail, u"currentTemplatePill"_s));
    save(u"template_detail"_s);

    const QList<QWidget *> useButtons = detail->findChildren<QWidget *>(u"useTemplateButton"_s);
    QWidget *shown = nullptr;
    // The page may hold a second, hidden button of the same name, and findChild could return that
    // one. The loop picks the button that is on show.
    for (QWidget *button : useButtons) {
        if (button->isVisibleTo(detail))
            shown = button;
    }
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown, Qt::LeftButton);
    EXPECT_EQ(current(), u"tpl2"_s);
    ASSERT_TRUE(waitUntil([&] {
        return !visible(detail, u"useTemplateButton"_s) &&
               visible(detail, u"currentTemplatePill"_s);
    }));
    save(u"template_detail_current"_s);

    ASSERT_TRUE(m_navigator->pop());
    // The board meeting is not the chosen template, so its page must offer the button and no pill
    // even though a choice exists.
    QTest::mouseClick(library->cards().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        detail = qobject_cast<MeetingMinuteTemplateDetailPage *>(m_navigator->topRoute());
        return detail && visible(detail, u"useTemplateButton"_s);
    }));
    EXPECT_FALSE(visible(detail, u"currentTemplatePill"_s));
}

TEST_P(MeetingMinuteScreens, AFailedLibraryShowsItsErrorWithRetryAndAnEmptyOneNoData)
{
    // The first page comes back in the wrong shape, which must be reported as a failure and not
    // taken for an empty library.
    m_store->misshapenTemplatePage = 1;
    MeetingMinuteCalendarPage *calendarPage = open();
    QTest::mouseClick(calendarPage->templateAction(), Qt::LeftButton);
    MeetingMinuteTemplatePage *library = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        library = qobject_cast<MeetingMinuteTemplatePage *>(m_navigator->topRoute());
        return library && shows(u"meetingMinuteTemplateRetry"_s);
    }));
    EXPECT_EQ(library->findChild<QLabel *>(u"meetingMinuteTemplateError"_s)->text(),
              u"Failed to load templates"_s);
    // The no-data panel fills the place of the document beside the list, so it is expected in the
    // desktop form alone, both after the error and for an empty library.
    EXPECT_EQ(shows(u"meetingMinuteTemplateNoData"_s), desktop());
    save(u"template_library_error"_s);

    // The retry meets an empty library: an empty list, and no document.
    m_store->misshapenTemplatePage = 0;
    // No templates were added to the store, so with the fault off the retry succeeds with an empty
    // list.
    QTest::mouseClick(m_navigator->findChild<QWidget *>(u"meetingMinuteTemplateRetry"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shows(u"meetingMinuteTemplateList"_s); }));
    EXPECT_TRUE(library->cards().isEmpty());
    EXPECT_EQ(shows(u"meetingMinuteTemplateNoData"_s), desktop());
    EXPECT_EQ(library->document(), nullptr);
}

// The open day's list over the socket: the check's whisper, answered, brings a
// minute added on the service; unanswered, the HTTP check 5 s later does.
class MeetingMinuteLiveList : public test::MeetingMinuteListFixture {
protected:
    void TearDown() override
    {
        m_navigator.reset();
        MeetingMinuteListFixture::TearDown();
    }
    std::unique_ptr<Navigator> m_navigator;
};

TEST_F(MeetingMinuteLiveList, AMinuteAddedOnTheServiceShowsAfterTheWhisperOrTheFallback)
{
    using namespace std::chrono_literals;
    themeController().setMotionEnabled(false);
    m_store->add(test::localMeetingTime(test::kMinuteDay, 9), {{u"title"_s, u"Standup"_s}});
    m_store->add(test::localMeetingTime(test::kMinuteDay, 10), {{u"title"_s, u"Review"_s}});
    // The socket is connected before the page is built, so the list finds it ready when the day
    // opens.
    connectWithRouter();
    m_navigator = std::make_unique<Navigator>();
    auto *page = new MeetingMinuteCalendarPage(*m_container);
    (void)m_navigator->push(page);
    m_navigator->resize(1280, 760);
    m_navigator->show();
    page->openDay(test::kMinuteDay);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 2; }));
    // The check compares the service's latest change with what is cached. The two first minutes
    // must be cached before a third is added, or there would be no cursor to measure it against.
    ASSERT_TRUE(waitUntil([&] { return cachedCount() == 2; })) << "the check's cursor";

    m_store->add(test::localMeetingTime(test::kMinuteDay, 15), {{u"title"_s, u"Whispered"_s}});
    test::runTask(m_container->read(meetingMinuteSocketCheckProvider)->requestCheck());
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 3; }));
    EXPECT_EQ(m_service.pusher().clientEvents().last().event, u"client-meeting-minute-check"_s);

    // From now on the whisper gets no reply, and the new minute can arrive only through the HTTP
    // check.
    m_feed->answerWhispers = false;
    m_store->add(test::localMeetingTime(test::kMinuteDay, 16), {{u"title"_s, u"Fallback"_s}});
    test::runTask(m_container->read(meetingMinuteSocketCheckProvider)->requestCheck());
    // The fixture's clock is moved by hand, so no real time passes. At 4.9 seconds the list must
    // still have three cards; the next 100 ms reach the 5 second limit exactly.
    m_clock.advance(4900ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->listPage()->cards().size(), 3);
    m_clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return page->listPage()->cards().size() == 4; }));
    const QList<MeetingMinuteCard *> cards = page->listPage()->cards();
    // A count of four could come from a repeated card, so the new minute is also looked for by its
    // title.
    EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [](const MeetingMinuteCard *card) {
        return card->minute().title == u"Fallback"_s;
    }));
}

// Four looks stand for the eight possible ones: each theme and each language appears once at each
// width, though not in all combinations.
INSTANTIATE_TEST_SUITE_P(Looks, MeetingMinuteScreens,
                         ::testing::Values(PageLook{"light_en_desktop", ThemeMode::Light, "en",
                                                    1280},
                                           PageLook{"dark_my_desktop", ThemeMode::Dark, "my", 1280},
                                           PageLook{"light_my_narrow", ThemeMode::Light, "my", 420},
                                           PageLook{"dark_en_narrow", ThemeMode::Dark, "en", 420}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
