/*
 * Drives the notification widgets inside a real window against a fake service, and checks what
 * they show, which requests they send and where a click leads. A test fills the store, opens a
 * page, sheet or card, and pumps events until the expected state appears. Time comes from a fake
 * clock that the widgets share, so timers fire only when a test advances it. Navigation ends in
 * recorded strings and links end in a recorder, so nothing leaves the process. The parameterized
 * render tests walk the same screens in each theme and language and save pictures of them.
 */
#include "features/notification/notification_fixture.h"

#include "features/notification/domain/notification_sound_preview.h"
#include "features/notification/presentation/external_invitation_sheet.h"
#include "features/notification/presentation/notification_filter_side_sheet.h"
#include "features/notification/presentation/notification_list_page.h"
#include "features/notification/presentation/notification_popup_overlay.h"
#include "features/notification/presentation/notification_router.h"
#include "features/notification/presentation/notification_setting_icon.h"
#include "features/notification/presentation/notification_sound_side_sheet.h"
#include "features/notification/presentation/notification_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "utils/notifications/sound_preview_player.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QPainter>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

// A fixed time in UTC, so that day headings do not depend on when or where the tests run: items of
// 5 January 2026 fall under "Today" and those of the 4th under their date.
const QDateTime kNow(QDate(2026, 1, 5), QTime(12, 30), QTimeZone::utc());

// Records every URL the program asks the desktop to open.
class UrlRecorder final : public QObject {
    Q_OBJECT
public:
    // Qt finds the handler slot by its name, so "open" must match the slot below, and the class
    // needs its meta-object, which the moc include at the end of the file brings in. Handlers
    // apply to the whole process; the destructor has to remove them, or later links would go to a
    // destroyed object.
    UrlRecorder()
    {
        for (const char *scheme : {"https", "http", "file", "smb", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        for (const char *scheme : {"https", "http", "file", "smb", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

struct RecordedPorts {
    // One list for all ports, so that a test can compare the order of calls across them and not
    // just their number.
    QStringList calls;
};

// A preview that plays until it is stopped, so that its waveform shows.
class HeldPreview final : public SoundPreviewPlayer {
public:
    // The finish callback is dropped without being called, so a preview never reports its end by
    // itself.
    bool play(const QString &, std::function<void()>) override { return true; }
    void stop() override {}
};

class NotificationScreens : public test::NotificationFixture {
protected:
    std::vector<Override> moreOverrides() override
    {
        // Each port only writes down its name and arguments, such as "open(ops)". The lambdas hold
        // a pointer to the fixture, so they must not be called after it is gone.
        return {notificationPortsProvider.overrideWith([this](Ref &) {
                    NotificationPorts ports;
                    ports.openConversation = [this](QPointer<QObject>, QString slug,
                                                    std::optional<bool>) {
                        m_ports.calls << u"open(%1)"_s.arg(slug);
                    };
                    ports.scrollToMessage = [this](QString messageId, QString slug) {
                        m_ports.calls << u"scroll(%1,%2)"_s.arg(messageId, slug);
                    };
                    ports.showCalendar = [this] { m_ports.calls << u"calendar"_s; };
                    return ports;
                }),
                notificationServiceOriginProvider.overrideWithValue(
                    QUrl(u"https://app.example.test"_s)),
                notificationSoundPreviewPlayerProvider.overrideWithValue(
                    std::shared_ptr<SoundPreviewPlayer>(std::make_shared<HeldPreview>()))};
    }

    void SetUp() override
    {
        // The clock, motion and theme are set before any widget exists, so that the window and all
        // it creates start with them. The language is English from the member below, which matters
        // because many tests compare visible texts.
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        NotificationFixture::SetUp();
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void TearDown() override
    {
        // The window goes before the base fixture does, since its pages refer to the container.
        // The pump between them handles events left over from closing while that container still
        // exists. The kit clock is cleared after that, so that no global pointer to this fixture's
        // clock remains for the next test.
        AppToast::reset();
        m_window.reset();
        pump();
        NotificationFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // Lets queued work finish without moving the time. Handling one event may post another or
    // resume a coroutine that posts more, so a single round would often stop halfway; four rounds
    // cover short chains, and longer ones are left to waitUntil, which pumps again on each try.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(0ms);
        }
    }

    NotificationListPage *openPage()
    {
        auto *page = new NotificationListPage(*m_container, nullptr, [] { return kNow; });
        // The task that push returns is kept for the life of the fixture, although no test reads
        // its result.
        m_routes.push_back(m_window->push(page));
        pump();
        return page;
    }

    // Rows of the shown tab once the list has loaded and the rows settled.
    int itemRows(NotificationListPage *page)
    {
        // Headings are rows of the model too, so rowCount() would be too high: three items under
        // "Today" take at least four rows but count as 3 here.
        int items = 0;
        for (int i = 0; i < page->rows().rowCount(); ++i)
            items += page->rows().row(i).kind == NotificationRowsModel::Kind::item;
        return items;
    }

    // Waits for an exact count, so it proves a change only if the count before was different.
    // After a switch between two tabs with equally many items it could return at once with the old
    // rows; the tests choose their data so that the counts differ.
    bool waitItems(NotificationListPage *page, int count)
    {
        return waitUntil([&] {
            pump();
            return itemRows(page) == count;
        });
    }

    // Finds the first visible widget of the given type and name. A hidden widget counts as absent,
    // so a null result means "not on screen" and not "never created". Callers that pass QString()
    // search by type alone.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    std::unique_ptr<Navigator> m_window;
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    RecordedPorts m_ports;
};

TEST_F(NotificationScreens, TabsAreViewsOfOneListAndMarkAllShowsOnlyWithUnread)
{
    seed(3);
    // One read item beside three unread ones gives the tabs 3, 1 and 4 rows, so each wait below
    // can succeed only on the right tab. Its date, a day earlier, gives the read tab a heading of
    // its own.
    m_store->add(u"message_buzzed"_s, u"2026-01-04T09:00:00Z"_s, {{u"is_read"_s, true}});
    NotificationListPage *page = openPage();
    ASSERT_TRUE(waitItems(page, 3));
    EXPECT_EQ(page->rows().row(0).heading, u"Today"_s);
    auto *markAll = page->findChild<QWidget *>(u"notificationMarkAll"_s);
    EXPECT_TRUE(markAll->isVisible());
    page->selectTab(1);
    ASSERT_TRUE(waitItems(page, 1));
    EXPECT_EQ(page->rows().row(0).heading, u"04 Jan 2026"_s);
    EXPECT_FALSE(markAll->isVisible());
    page->selectTab(2);
    ASSERT_TRUE(waitItems(page, 4));

    // Marking one from its read icon waits for the service, then moves it.
    page->selectTab(0);
    ASSERT_TRUE(waitItems(page, 3));
    // Row 0 is the "Today" heading, so row 1 is the first item.
    page->activateRow(1, true);
    ASSERT_TRUE(waitItems(page, 2));
    EXPECT_TRUE(m_ports.calls.isEmpty()); // the read icon opens nothing
}

TEST_F(NotificationScreens, AnEmptyFilteredListHasNoInvitingSubtitle)
{
    // The filter is set before the page opens and the store is empty, so the page goes straight to
    // its empty state with a filter active.
    m_container->read(notificationFilterProvider.notifier()).apply({u"calendar_reminder"_s});
    NotificationListPage *page = openPage();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"notificationEmptyTitle"_s) != nullptr;
    }));
    EXPECT_EQ(shown(u"notificationEmptySubtitle"_s), nullptr);
    (void)page;
}

TEST_F(NotificationScreens, TheFilterSheetAppliesItsDraftOnlyOnConfirm)
{
    seed(2);
    // The events are loaded before the sheet is built, so that toggling one works on the complete
    // set.
    ASSERT_TRUE(runTask(m_container->future(notificationAvailableEventsProvider)).isSuccess());
    auto *sheet = new NotificationFilterSideSheet(*m_container);
    sheet->toggle(u"user_mentioned"_s);
    EXPECT_FALSE(sheet->draft().isEmpty());
    sheet->dismiss();
    delete sheet;
    EXPECT_TRUE(m_container->read(notificationFilterProvider).isEmpty());
    // No list request after dismissing shows that the draft never reached the filter, since a
    // changed filter makes the list load again, as the confirm below does.
    EXPECT_TRUE(m_service.requests("GET", u"/notification/list"_s).isEmpty());

    sheet = new NotificationFilterSideSheet(*m_container);
    sheet->toggle(u"user_mentioned"_s);
    sheet->confirm();
    delete sheet;
    ASSERT_TRUE(
        waitUntil([&] { return !m_service.requests("GET", u"/notification/list"_s).isEmpty(); }));
    const auto sent = m_service.lastRequest("GET", u"/notification/list"_s);
    QStringList events;
    for (const auto &[name, value] : sent->query.queryItems(QUrl::FullyDecoded)) {
        if (name == u"event[]"_s)
            events << value;
    }
    // An empty filter stands for all events, so the first toggle takes one event out instead of
    // picking it. The request then names every event but user_mentioned: with N known events it
    // carries N - 1 values.
    EXPECT_FALSE(events.contains(u"user_mentioned"_s));
    EXPECT_EQ(events.size(), test::FakeNotificationStore::everyGroupsEvents().size() - 1);
    EXPECT_EQ(sent->query.queryItemValue(u"page"_s), u"1"_s);

    sheet = new NotificationFilterSideSheet(*m_container);
    // Unlike a toggle, a reset needs no confirm: the stored filter is empty although the sheet is
    // deleted right after.
    sheet->reset();
    delete sheet;
    EXPECT_TRUE(m_container->read(notificationFilterProvider).isEmpty());
}

TEST_F(NotificationScreens, RoutingLeadsWhereTheNotificationIsAbout)
{
    NotificationItem reply;
    reply.id = u"r1"_s;
    reply.type = NotificationType::messageReplied;
    reply.conversationSlug = u"ops"_s;
    reply.mentionableType = u"message"_s;
    reply.mentionableId = u"m9"_s;
    NotificationRouter::open(*m_container, m_window.get(), reply);
    // The target message is handed over before the conversation opens, and the list compares that
    // order as well.
    EXPECT_EQ(m_ports.calls, (QStringList{u"scroll(m9,ops)"_s, u"open(ops)"_s}));

    m_ports.calls.clear();
    NotificationItem reminder;
    reminder.id = u"c1"_s;
    reminder.type = NotificationType::calendarReminder;
    reminder.eventId = u"e1"_s;
    NotificationRouter::open(*m_container, m_window.get(), reminder);
    EXPECT_EQ(m_ports.calls, QStringList{u"calendar"_s});
    EXPECT_FALSE(m_container->read(pendingCalendarEventProvider).has_value());

    NotificationItem ticket;
    ticket.id = u"t1"_s;
    ticket.type = NotificationType::workRequestDecided;
    ticket.workRequestId = u"w1"_s;
    NotificationRouter::open(*m_container, m_window.get(), ticket);
    pump();
    // The ticket page is not in this version: the user is told so.
    EXPECT_EQ(AppToast::liveMessage(), u"Tickets cannot be opened in this version."_s);
    // The calls were not cleared after the reminder, so the one "calendar" entry is the earlier
    // one and the ticket has reached no port.
    EXPECT_EQ(m_ports.calls, QStringList{u"calendar"_s});
}

struct LinkOpening {
    const char *name;
    QString link;
    // True when the link opens with no question asked; false covers both a link that waits for an
    // answer and one that is refused.
    bool opensAtOnce;
};

class InvitationLinkOpening
    : public NotificationScreens
    , public ::testing::WithParamInterface<LinkOpening> {};

TEST_P(InvitationLinkOpening, OpensOnlyWhatTheUserExpects)
{
    UrlRecorder recorder;
    NotificationItem invitation;
    invitation.id = u"i1"_s;
    invitation.type = NotificationType::conversationExternalInvitation;
    invitation.conversationName = u"Partners"_s;
    invitation.actionUrl = GetParam().link;
    ExternalInvitationSheet sheet(invitation, QUrl(u"https://app.example.test"_s));
    // Started without waiting for its end, because the foreign host stops at a question that
    // nobody answers here, and waiting for the task would not finish.
    startDetached(sheet.openInvitationLink());
    pump();
    EXPECT_EQ(recorder.opened.size(), GetParam().opensAtOnce ? 1 : 0);
}

// The plainHttp row has the same host and path as ownOrigin and differs only in its scheme, so it
// shows that a matching host alone does not open a link. The file and smb rows have schemes that
// the recorder also catches, so an attempt to open them would be counted.
INSTANTIATE_TEST_SUITE_P(
    Links, InvitationLinkOpening,
    ::testing::Values(LinkOpening{"ownOrigin", u"https://app.example.test/invite/1"_s, true},
                      LinkOpening{"foreignHostAsksFirst", u"https://other.test/join"_s, false},
                      LinkOpening{"plainHttp", u"http://app.example.test/invite/1"_s, false},
                      LinkOpening{"file", u"file:///etc/passwd"_s, false},
                      LinkOpening{"smb", u"smb://host/share"_s, false}),
    test::CaseName{});

TEST_F(NotificationScreens, AForeignHostOpensOnlyAfterTheUserAgrees)
{
    UrlRecorder recorder;
    NotificationItem invitation;
    invitation.id = u"i1"_s;
    invitation.type = NotificationType::directChatExternalInvitation;
    invitation.inviterName = u"Nu"_s;
    invitation.actionUrl = u"https://other.test/join"_s;
    auto *sheet = new ExternalInvitationSheet(invitation, QUrl(u"https://app.example.test"_s));
    // Here the sheet is pushed on the window, unlike in the test above, so that the confirmation
    // appears among the window's children, where the search below looks for its button.
    m_routes.push_back(m_window->push(sheet));
    pump();
    startDetached(sheet->openInvitationLink());
    pump();
    EXPECT_TRUE(recorder.opened.isEmpty());
    // The confirmation dialog is up: agreeing opens the link.
    QWidget *confirm = nullptr;
    // The button is found by its accessible name, which is the English text, so this depends on
    // the language of the fixture.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        for (auto *button : m_window->findChildren<CommonButton *>())
            if (button->isVisible() && button->accessibleName() == u"Open"_s)
                confirm = button;
        return confirm != nullptr;
    }));
    QTest::mouseClick(confirm, Qt::LeftButton, Qt::NoModifier, confirm->rect().center());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return recorder.opened.size() == 1;
    }));
    EXPECT_EQ(recorder.opened.first().host(), u"other.test"_s);
}

TEST_F(NotificationScreens, ThePopupCardClosesWithARead)
{
    seed(1);
    runTask(list().load());
    Subscription binding = bindNotificationPopup(*m_container);
    // A new one after the list loaded.
    const QJsonObject fresh = m_store->add(u"message_replied"_s, u"2026-01-05T12:20:00Z"_s);
    // Both steps are needed. The store must know the item, or the read could not be recorded on it
    // later; the call announces it to the list, which is what makes the card appear.
    list().handleNotificationCreated(QJsonObject{{u"notification"_s, fresh}});
    pump();
    NotificationPopupCard *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        card = m_window->findChild<NotificationPopupCard *>();
        return card && card->isVisible();
    }));
    // Bottom left of the window, at most 420 px wide.
    EXPECT_EQ(card->width(), 420);
    // Both geometries are in screen coordinates because the card is a window of its own, so the 20
    // px margin is measured from the window's left edge.
    EXPECT_EQ(card->geometry().left(), m_window->geometry().left() + 20);
    // The close mark is an area inside the card and not a child widget, so the click goes to the
    // card at that position. The empty call list at the end shows that closing does not also open
    // the notification.
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->closeRect().center());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return m_store->isRead(fresh.value(u"id"_s).toString());
    }));
    EXPECT_FALSE(popup().has_value());
    EXPECT_TRUE(m_ports.calls.isEmpty());
}

TEST(NotificationTexts, AgesDaysAndCounts)
{
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const QDateTime now(QDate(2026, 1, 5), QTime(12, 0));
    // Ages round down: 3540 s is 59 minutes, 3600 s is 1 hour, and 86,340 s, one minute short of a
    // day, is still 23 hours. From a full day on the date is shown. A time 120 s ahead, as from a
    // clock that runs differently, gives 0 minutes and not a negative age.
    EXPECT_EQ(notificationTimeText(now.addSecs(-59 * 60), now, en), u"59 Min Ago"_s);
    EXPECT_EQ(notificationTimeText(now.addSecs(-60 * 60), now, en), u"1 Hr Ago"_s);
    EXPECT_EQ(notificationTimeText(now.addSecs(-(23 * 60 + 59) * 60), now, en), u"23 Hr Ago"_s);
    EXPECT_EQ(notificationTimeText(now.addDays(-1), now, en), u"Jan 4"_s);
    EXPECT_EQ(notificationTimeText(now.addSecs(120), now, en), u"0 Min Ago"_s);
    // Zero gives an empty text, so there is no "0" to show; 99 is the last exact number and 100 is
    // the first to be cut to "99+".
    EXPECT_EQ(notificationCountText(0), QString());
    EXPECT_EQ(notificationCountText(99), u"99"_s);
    EXPECT_EQ(notificationCountText(100), u"99+"_s);

    NotificationItem a, b, c;
    a.createdAt = now;
    b.createdAt = now.addDays(-1);
    // This is 11:59 on the same day as a, but it comes after yesterday's b in the list, so
    // grouping only neighbours would give three groups instead of two.
    c.createdAt = now.addSecs(-60);
    const QList<NotificationDayGroup> groups = groupNotificationsByDay({a, b, c}, now, en);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).heading, u"Today"_s);
    EXPECT_EQ(groups.at(0).items.size(), 2); // a later item of a listed day joins it
    EXPECT_EQ(groups.at(1).heading, u"04 Jan 2026"_s);

    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    EXPECT_EQ(notificationFilterLabel(u"message_buzzed"_s, {}, my), u"Buzz"_s);
    // An event with no label of its own falls back to its key, with spaces for underscores and a
    // capital first letter.
    EXPECT_EQ(notificationFilterLabel(u"some_new_event"_s, {}, my), u"Some new event"_s);
    NotificationItem badged;
    badged.type = NotificationType::companyMemory;
    badged.badgeLabel = u"Urgent"_s;
    // The label that came with the item is used as it is.
    EXPECT_EQ(notificationBadgeText(badged, en), u"Urgent"_s);
}

struct RenderLook {
    // Also the ending of each picture's file name and of the test's name, so it must be unique and
    // hold only letters, digits and underscores.
    const char *name;
    ThemeMode mode;
    const char *language;
};

class NotificationRenders
    : public NotificationScreens
    , public ::testing::WithParamInterface<RenderLook> {
protected:
    // Saves a picture of one widget and checks that something was drawn. The top left pixel is
    // given as the background colour, so a picture in one flat colour does not pass.
    void save(QWidget *what, const QString &screen)
    {
        pump();
        const QString path = test::renderOutputDir(u"notifications"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        const QImage shot = what->grab().toImage();
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        EXPECT_GT(test::inkWithin(shot, shot.rect(), shot.pixelColor(0, 0)), 0)
            << screen.toStdString();
    }

    // Takes a finished picture, for shots composed from several windows by screenOf; the caller
    // must have pumped before.
    void saveImage(const QImage &shot, const QString &screen)
    {
        const QString path = test::renderOutputDir(u"notifications"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
    }

    void applyLook()
    {
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    }
};

TEST_P(NotificationRenders, EveryNotificationScreen)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    // Four unread items and the read reminder below give 4, 1 and 5 rows on the three tabs.
    seed(4);
    m_store->add(
        u"calendar_reminder"_s, u"2026-01-03T08:00:00Z"_s,
        {{u"meta"_s, QJsonObject{{u"title"_s, u"Stand-up"_s}, {u"location"_s, u"Room 2"_s}}},
         {u"is_read"_s, true}});
    NotificationListPage *page = openPage();
    ASSERT_TRUE(waitItems(page, 4));
    save(m_window.get(), u"centre_unread"_s);
    page->selectTab(1);
    ASSERT_TRUE(waitItems(page, 1));
    save(m_window.get(), u"centre_read"_s);
    page->selectTab(2);
    ASSERT_TRUE(waitItems(page, 5));
    save(m_window.get(), u"centre_all"_s);
    auto *speaker = page->findChild<NotificationSettingIcon *>();
    ASSERT_NE(speaker, nullptr);
    speaker->open();
    pump();
    ASSERT_NE(speaker->menu(), nullptr);
    save(m_window.get(), u"sound_menu"_s);
    speaker->open();
    pump();
    m_window->resize(600, 800);
    pump();
    save(m_window.get(), u"centre_narrow"_s);
    // The window is now 600 px wide, where the same call gives a bottom sheet instead of the menu.
    // The sheet is a route, so it is closed by popping the top route.
    speaker->open();
    pump();
    save(m_window.get(), u"sound_bottom_sheet"_s);
    m_window->popRoute(m_window->topRoute());
    // Ten steps of 100 ms give a closing route one second of fake time. Pumping after each step
    // lets a timer that starts another be followed by it, which one jump of a second might not do.
    for (int i = 0; i < 10; ++i) {
        m_clock.advance(100ms);
        pump();
    }
    m_window->resize(1280, 800);

    auto *filter = new NotificationFilterSideSheet(*m_container);
    filter->resize(412, 800);
    // The class has a static show() of its own that opens it as a route and hides the one from
    // QWidget. The qualified call shows the bare sheet as a window, with no page behind it.
    filter->QWidget::show();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return filter->findChild<NotificationFilterOptionRow *>() != nullptr;
    }));
    save(filter, u"filter_sheet"_s);
    delete filter;

    auto *sound = new NotificationSoundSettingSideSheet(*m_container);
    sound->resize(428, 800);
    sound->QWidget::show();
    save(sound, u"sound_sheet"_s);
    // Choosing a sound starts its preview, and the held player never ends it, so the second
    // picture is certain to be taken while it plays.
    sound->chooseSound(NotificationSound::crystalChime);
    save(sound, u"sound_sheet_preview"_s);
    delete sound;

    for (const auto type : {NotificationType::conversationExternalInvitation,
                            NotificationType::directChatExternalInvitation}) {
        NotificationItem invitation;
        invitation.type = type;
        invitation.conversationName = u"Partners"_s;
        invitation.inviterName = u"Nu"_s;
        invitation.companyName = u"Acme"_s;
        invitation.actionUrl = u"https://app.example.test/i"_s;
        auto *sheet = new ExternalInvitationSheet(invitation, QUrl(u"https://app.example.test"_s));
        sheet->resize(448, 600);
        sheet->QWidget::show();
        save(sheet, type == NotificationType::directChatExternalInvitation ? u"invitation_direct"_s
                                                                           : u"invitation_room"_s);
        delete sheet;
    }

    // The two ends of the store are a seeded message and the reminder added after it, one card of
    // each kind. The file name follows the card's own kind, so the order of the two does not
    // matter.
    for (const auto &json : {m_store->notifications.first(), m_store->notifications.last()}) {
        const NotificationItem item = NotificationModel::fromJson(json, kNow).toEntity();
        NotificationPopupCard card(
            item, [] {}, [] {});
        card.resize(card.sizeHint());
        card.show();
        save(&card, card.isReminder() ? u"popup_reminder"_s : u"popup_card"_s);
    }
}

TEST_P(NotificationRenders, TheCentreEmptyAndFailed)
{
    applyLook();
    NotificationListPage *page = openPage();
    // The subtitle appears here because no filter is set; with a filter the same empty list goes
    // without it.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"notificationEmptySubtitle"_s) != nullptr;
    }));
    save(m_window.get(), u"centre_empty"_s);

    // A first page that fails shows its error and a retry, never "No
    // notifications"; the retry reads the page again.
    m_service.script("GET", u"/notification/list"_s, test::FakeResponse::message(500, u"down"_s));
    runTask(list().load());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"asyncErrorView"_s) != nullptr;
    }));
    EXPECT_EQ(shown(u"notificationEmptyTitle"_s), nullptr);
    save(m_window.get(), u"centre_error"_s);
    // The items are added only after the failure, so the two rows awaited below can come from
    // nothing but the retry.
    seed(2);
    QWidget *retry = shown(u"notificationRetry"_s);
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton, Qt::NoModifier, retry->rect().center());
    ASSERT_TRUE(waitItems(page, 2));
    EXPECT_EQ(shown(u"asyncErrorView"_s), nullptr);
}

// The screen as a window manager stacks it: the main window, the other shown
// windows above it, and the stay-on-top ones above those.
QImage screenOf(QWidget *main)
{
    QImage shot = main->grab().toImage();
    QPainter painter(&shot);
    QList<QWidget *> above;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != main && top->isVisible())
            above << top;
    // Later widgets are painted over earlier ones, and topLevelWidgets() promises no order. Moving
    // the stay-on-top windows to the back of the list paints them last: a card listed before a
    // dialog still ends up above it.
    std::stable_partition(above.begin(), above.end(), [](const QWidget *top) {
        return !top->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    // Window positions are on the screen, while the picture starts at the main window's corner, so
    // that corner is subtracted: a card 20 px right of the window's left edge is drawn at x = 20.
    for (QWidget *top : std::as_const(above))
        painter.drawPixmap(top->geometry().topLeft() - main->geometry().topLeft(), top->grab());
    return shot;
}

TEST_P(NotificationRenders, BothPopupCardsOverAPageASideSheetAndADialog)
{
    applyLook();
    seed(3);
    NotificationListPage *page = openPage();
    ASSERT_TRUE(waitItems(page, 3));
    Subscription binding = bindNotificationPopup(*m_container);
    int arrivals = 0;
    // A new arrival of either kind, and its card once it shows.
    const auto arrive = [&](bool reminder) -> NotificationPopupCard * {
        // Each arrival is one second newer than the last and still before kNow: the first is at
        // 12:29:01, the second at 12:29:02.
        const QString at = kNow.addSecs(-60 + ++arrivals).toString(Qt::ISODate);
        const QJsonObject json =
            reminder
                ? m_store->add(u"calendar_reminder"_s, at,
                               {{u"meta"_s, QJsonObject{{u"title"_s, u"Stand-up"_s},
                                                        {u"location"_s, u"Room 2"_s}}}})
                : m_store->add(u"message_replied"_s, at,
                               {{u"meta"_s, QJsonObject{{u"replied_by"_s,
                                                         QJsonObject{{u"name"_s, u"Ko"_s}}}}}});
        list().handleNotificationCreated(QJsonObject{{u"notification"_s, json}});
        NotificationPopupCard *card = nullptr;
        // The id is compared because a card from an earlier arrival may still be visible. If the
        // wait runs out, the result is null and the caller reports it; an ASSERT cannot be used in
        // a lambda that returns a value.
        waitUntil([&] {
            pump();
            for (auto *each : m_window->findChildren<NotificationPopupCard *>())
                if (each->isVisible() && each->item().id == json.value(u"id"_s).toString())
                    card = each;
            return card != nullptr;
        });
        return card;
    };
    // Must return nothing, because a failed ASSERT leaves by a plain return. That ends this lambda
    // only, and the test goes on after it.
    const auto bothCards = [&](const QString &over) {
        for (const bool reminder : {false, true}) {
            NotificationPopupCard *card = arrive(reminder);
            ASSERT_NE(card, nullptr) << over.toStdString();
            saveImage(screenOf(m_window.get()),
                      (reminder ? u"popup_reminder_over_"_s : u"popup_card_over_"_s) + over);
        }
    };
    const auto settleRoutes = [&] {
        for (int i = 0; i < 10; ++i) {
            m_clock.advance(100ms);
            pump();
        }
    };

    bothCards(u"page"_s);

    NotificationFilterSideSheet::show(*m_container, page);
    settleRoutes();
    ASSERT_NE(shown<NotificationFilterSideSheet>(QString()), nullptr);
    bothCards(u"side_sheet"_s);
    // The sheet is popped and settled before the dialog opens, so that each picture has one kind
    // of layer beneath the card.
    m_window->popRoute(m_window->topRoute());
    settleRoutes();

    startDetached(showCommonConfirmDialog(page, u"Leave the room?"_s,
                                          u"You will stop getting its messages."_s, u"Leave"_s),
                  page, [](bool) {});
    settleRoutes();
    bothCards(u"dialog"_s);
    m_window->popRoute(m_window->topRoute());
    settleRoutes();
}

// Dialogs of the program are drawn inside the main window and a dialog of
// the toolkit is a window of its own: the card is a window above both. Over
// the program's dialog it still closes; a modal window of the toolkit holds
// the input of the windows beneath it, the card's too.
TEST_F(NotificationScreens, ThePopupCardStaysAboveAnOpenDialog)
{
    seed(1);
    runTask(list().load());
    Subscription binding = bindNotificationPopup(*m_container);
    const auto arrive = [&](const QString &at) -> std::pair<QString, NotificationPopupCard *> {
        const QJsonObject json = m_store->add(u"message_replied"_s, at);
        list().handleNotificationCreated(QJsonObject{{u"notification"_s, json}});
        const QString id = json.value(u"id"_s).toString();
        NotificationPopupCard *card = nullptr;
        waitUntil([&] {
            pump();
            for (auto *each : m_window->findChildren<NotificationPopupCard *>())
                if (each->isVisible() && each->item().id == id)
                    card = each;
            return card != nullptr;
        });
        return {id, card};
    };
    // Checks that the card lies above the dialog, first by window flags and then by pixels, and
    // closes it if asked. The card's centre, moved into the main window's coordinates, must have
    // the same colour in the composed screen as in a picture of the card alone.
    const auto onTop = [&](const QString &id, NotificationPopupCard *card, QWidget *dialog,
                           bool closes) {
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isWindow());
        EXPECT_TRUE(card->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(dialog->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Where the card is, the screen shows the card, not the dialog.
        const QImage screen = screenOf(m_window.get());
        const QPoint inCard = card->geometry().center() - m_window->geometry().topLeft();
        const QImage own = card->grab().toImage();
        EXPECT_EQ(screen.pixelColor(inCard), own.pixelColor(own.rect().center()));
        if (!closes)
            return;
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->closeRect().center());
        EXPECT_TRUE(waitUntil([&] {
            pump();
            return m_store->isRead(id);
        }));
        EXPECT_FALSE(popup().has_value());
    };

    // The program's own dialog, over the whole window with its barrier.
    startDetached(showCommonConfirmDialog(m_window.get(), u"Leave the room?"_s,
                                          u"You will stop getting its messages."_s, u"Leave"_s),
                  m_window.get(), [](bool) {});
    for (int i = 0; i < 10; ++i) {
        m_clock.advance(100ms);
        pump();
    }
    auto *route = shown<ModalRoute>(QString());
    ASSERT_NE(route, nullptr);
    // The route shares the main window, so it is drawn inside it and cannot rise above a separate
    // window.
    EXPECT_EQ(route->window(), m_window.get());
    {
        const auto [id, card] = arrive(u"2026-01-05T12:20:00Z"_s);
        onTop(id, card, route, true);
    }
    m_window->popRoute(m_window->topRoute());
    pump();

    // A dialog window of its own, shown before the card and after it.
    QDialog dialog(m_window.get());
    // Covers the bottom left corner, 500 px wide and 300 px high, so that it overlaps the card,
    // which spans from 20 to 440 px. Without the overlap the pixel check would prove nothing about
    // stacking.
    dialog.setGeometry(QRect(m_window->geometry().bottomLeft() - QPoint(0, 300), QSize(500, 300)));
    // open() returns at once and leaves the dialog modal, whereas exec() would block the test in a
    // loop of its own.
    dialog.open();
    pump();
    NotificationPopupCard *shownBefore = nullptr;
    {
        const auto [id, card] = arrive(u"2026-01-05T12:21:00Z"_s);
        onTop(id, card, &dialog, false);
        shownBefore = card;
    }
    const auto [id, card] = arrive(u"2026-01-05T12:22:00Z"_s);
    // A new one of the same kind takes the shown card's place: one window,
    // with the newest content, not a window per arrival.
    EXPECT_EQ(card, shownBefore);
    const QList<NotificationPopupCard *> cards = m_window->findChildren<NotificationPopupCard *>();
    EXPECT_EQ(std::count_if(cards.cbegin(), cards.cend(),
                            [](const NotificationPopupCard *each) { return each->isVisible(); }),
              1);
    QDialog later(m_window.get());
    later.setGeometry(dialog.geometry());
    later.open();
    // Raised after the card was shown and with no new arrival in between, so only the stay-on-top
    // flag can keep the card above it.
    later.raise();
    pump();
    EXPECT_TRUE(card->isVisible());
    onTop(id, card, &later, false);
}

// Both themes in both languages, so each screen is saved four times under different names.
INSTANTIATE_TEST_SUITE_P(Looks, NotificationRenders,
                         ::testing::Values(RenderLook{"light_en", ThemeMode::Light, "en"},
                                           RenderLook{"dark_en", ThemeMode::Dark, "en"},
                                           RenderLook{"light_my", ThemeMode::Light, "my"},
                                           RenderLook{"dark_my", ThemeMode::Dark, "my"}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace tavrin

#include "notification_screens_test.moc"
