/*
 * Drives the report page of the messaging home in the program's own window and checks the widgets,
 * the session's state and what the service received. The base fixture serves one conversation of
 * 45 reports, and its helpers open the Report tab, find reports on screen and reach their menus
 * and comment threads. A derived fixture adds the steps of the report editor: opening, writing,
 * dropping files, closing and reopening a draft. Each test calls start() first, with its role,
 * permissions and choice of clock. Waits call pump() where progress may hang on the session clock,
 * because a fake clock fires no timer by itself. Two further suites save pictures of the sheets
 * per theme and language.
 */
#include "bubble_points.h"
#include "composition_fixture.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/core_memory_routes.h"
#include "fake_service/draft_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/upload_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"
#include "features/chat/presentation/report/report_providers.h"
#include "features/chat/presentation/report_page/report_comment_side_sheet.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/chat/presentation/report_page/report_side_sheets.h"
#include "features/chat/presentation/report_page/sub_report_side_sheet.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "fresh_machine.h"
#include "render_looks.h"
#include "shared/controls/common_button.h"
#include "shared/drafts/pending_list_card.h"
#include "shared/drafts/pending_list_side_sheet.h"
#include "shared/layout/screen_size_util.h"
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kReportReaderEmail = u"ei@example.test"_s;
const QString kReportReaderId = u"61"_s;
const QString kReporterId = u"62"_s;
const QString kReportCompanyId = u"601"_s;
const QString kReportSlug = u"weekly-61"_s;
// Three pages of 15: the first holds reports 30 to 44, the next brings the room to 30 reports and
// the last to 45. The waits on 30 and on 45 rest on this.
constexpr int kReportCount = 45;
// The report the service holds as the reader's last seen one. The page opens with it on the bottom
// edge, so reports 31 to 44 wait below.
constexpr int kLastSeenReport = 30;
// Lies below the last seen report on purpose of the numbers: 28, 29 and 30 are the colleague's and
// unseen, so there is something to mark as soon as the page opens at report 30.
constexpr int kFirstUnseenReport = 28;

// The "Report N:" part is read back by shownReports and searched for by pointOnBubble, so the
// word, the number and the colon have to stay in this form.
QString reportBody(int i)
{
    return u"[{\"insert\":\"Report %1: stock counted and shelves filled\\n\"}]"_s.arg(i);
}

// Report i is filed on day 1 + i / 10 of March, hourly from nine; every
// seventh is the reader's own.
QJsonObject reportRow(int i)
{
    // Gives 3, 10, 17, 24, 31 and 38 as the reader's own among 0 to 44. colleagueReportShown
    // repeats this rule, and the editor tests list its numbers, so they change together.
    const bool own = i % 7 == 3;
    // The time rises with i, which keeps number order and time order the same: report 9 is at
    // 18:00 on March 1, report 10 at 09:00 on March 2 and report 44 at 13:00 on March 5.
    const QString at = u"2024-03-%1T%2:00:00.000000Z"_s.arg(1 + i / 10, 2, 10, QChar(u'0'))
                           .arg(9 + i % 10, 2, 10, QChar(u'0'));
    return QJsonObject{{u"sender_id"_s, own ? kReportReaderId : kReporterId},
                       {u"sender"_s, own ? u"Ei"_s : u"Zaw"_s},
                       {u"message"_s, reportBody(i)},
                       {u"message_type"_s, u"text"_s},
                       {u"type"_s, own ? u"send"_s : u"receive"_s},
                       {u"is_seen"_s, own || i < kFirstUnseenReport},
                       {u"created_at"_s, at},
                       {u"updated_at"_s, at}};
}

// The program's own window over the fake service: the Report tab of the
// messaging home opens the reader's report conversation beside the lists.
class ReportPageEndToEnd : public test::CompositionFixture {
protected:
    // Called by the test and not by SetUp, so a test can choose its role and put entries into
    // m_rowExtras first. The report ids exist only after this call, and anything keyed by them has
    // to wait until then.
    void start(const QString &systemType, bool fakeSessionClock = false,
               QStringList permissions = {u"view_message_draft"_s, u"create_message_draft"_s,
                                          u"edit_message_draft"_s})
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kReporterId, u"token-62"_s, {{u"name"_s, u"Zaw"_s}}});
        m_roles = test::installRoleRoutes(m_service);
        const QString role =
            m_roles->addRole(kReportCompanyId, systemType, systemType, permissions);
        // The role is assigned in the role store and also written into the account's company
        // below, so both sources name the same role to the program.
        m_roles->assign(kReportReaderId, kReportCompanyId, role);
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{QJsonObject{{u"id"_s, kReportReaderId},
                                           {u"name"_s, u"Ei"_s},
                                           {u"email"_s, kReportReaderEmail}},
                               u"token-61"_s,
                               QJsonArray{QJsonObject{{u"id"_s, kReportCompanyId},
                                                      {u"name"_s, u"Ei Foods"_s},
                                                      {u"role_name"_s, systemType},
                                                      {u"role"_s, test::FakeRoleStore::companyRole(
                                                                      *m_roles->role(role))}}}}});
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-61"_s},
                                            {u"slug"_s, kReportSlug},
                                            {u"name"_s, u"Weekly reports"_s},
                                            {u"company_id"_s, kReportCompanyId},
                                            {u"ai_action"_s, u"feed"_s},
                                            {u"is_external_enabled"_s, false},
                                            {u"is_chat_role_participant"_s, true},
                                            {u"reporter_id"_s, kReporterId}},
                                {kReportReaderId, kReporterId});
        // Reports are stored from the oldest on, and the id of report i lands at index i. The
        // helpers and tests turn numbers into ids, and back, through that list.
        for (int i = 0; i < kReportCount; ++i) {
            QJsonObject row = reportRow(i);
            const QJsonObject extras = m_rowExtras.value(i);
            // insert replaces a field of the same name, so an extra "message" takes the place of
            // the usual body while the other fields stay.
            for (auto it = extras.constBegin(); it != extras.constEnd(); ++it)
                row.insert(it.key(), it.value());
            m_reportIds.append(m_chat->putMessage(kReportSlug, row).value(u"id"_s).toString());
        }
        m_chat->lastSeen.insert(kReportSlug + u'|' + kReportReaderId, m_reportIds[kLastSeenReport]);
        // The names are chosen for the queries typed later: "An" fits two of the three members,
        // and an empty query lists all three.
        m_chat->mentionCandidates[kReportSlug] = {
            QJsonObject{{u"id"_s, u"u3"_s}, {u"name"_s, u"Ann"_s}, {u"email"_s, u"ann@ei.test"_s}},
            QJsonObject{
                {u"id"_s, u"u4"_s}, {u"name"_s, u"Ann Lee"_s}, {u"email"_s, u"lee@ei.test"_s}},
            QJsonObject{{u"id"_s, u"u9"_s}, {u"name"_s, u"Bob"_s}, {u"email"_s, u"bob@ei.test"_s}}};
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        m_drafts = test::installDraftRoutes(m_service, m_chat);
        test::installCoreMemoryRoutes(m_service, m_memories);
        m_uploads = test::installUploadRoutes(m_service);
        m_keywords = test::installAiKeywordRoutes(m_service);
        // The keyword that "#st" finds in the editor test.
        m_keywords->add(u"stock"_s);
        // The clock is chosen before startProgram, since the session that will use it is built
        // after that.
        if (fakeSessionClock)
            m_sessionClock = &m_clock;
        startProgram(m_service);
        // Wide enough for the page to stand beside the lists and for a report to show its hover
        // row. Tests of the small layout call narrowWindow afterwards.
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
        QApplication::setActiveWindow(m_app->window());
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        signInWithCode(m_service, kReportReaderEmail);
    }

    void TearDown() override { stopProgram(); }

    /// Posted work, and the session clock's timers due now.
    void pump()
    {
        // Handling one event can post another, and a timer can post work too, so several rounds
        // are run. advance(0ms) fires what is due without moving time on, so the test alone
        // decides when 300 ms have passed.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            if (m_sessionClock)
                m_clock.advance(0ms);
        }
    }

    /// The Report tab, as the reader clicks it: the home picks the reader's
    /// own report conversation and shows its page beside the lists.
    ReportDetailPage *openReportTab()
    {
        auto *home = waitForShown<ChatReportPage>(u"chatReportPage"_s);
        if (!home) {
            ADD_FAILURE() << "no home";
            return nullptr;
        }
        // The Report tab has index 2; openPushedReport takes the list of the same index.
        QTest::mouseClick(home->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          home->tabBar()->tabRect(2).center());
        ReportDetailPage *page = nullptr;
        ProviderContainer *session = currentSessionContainer();
        // Waits past the first appearance of the page: the messages must have loaded and rows must
        // exist, because the helpers that follow read row positions.
        test::waitUntil([&] {
            pump();
            page = shown<ReportDetailPage>(u"reportDetailPage"_s);
            return page && !session->read(messageListProvider(kReportSlug)).isLoading &&
                   page->pane()->list()->displayCount() > 0;
        });
        return page;
    }

    /// Waits until the room holds `count` reports and loads nothing more.
    bool roomSettlesAt(qsizetype count)
    {
        // Both parts are needed: the count alone could be right while the load is still marked as
        // running, and an idle room may still lack a page.
        ProviderContainer *session = currentSessionContainer();
        return test::waitUntil([&] {
            pump();
            const MessageState &room = session->read(messageListProvider(kReportSlug));
            return room.messages.size() == count && !room.isLoading;
        });
    }

    /// Below the desktop width: the home puts its lists in front.
    void narrowWindow()
    {
        // The minimum size is lifted first, because a resize below it would be held at the minimum
        // and the layout would stay wide.
        m_app->window()->setMinimumSize(0, 0);
        m_app->window()->resize(420, 860);
        pump();
    }

    /// On a narrow window: the report conversation's row of the Report
    /// tab's list, tapped; the page it pushes.
    ReportDetailPage *openPushedReport()
    {
        auto *home = waitForShown<ChatReportPage>(u"chatReportPage"_s);
        ConversationListView *list = home ? home->listView(2) : nullptr;
        int row = -1;
        // The rows are searched again on each round, since the list fills in its own time. A
        // hidden list is skipped, so the home must already have brought the Report tab's list to
        // the front.
        if (!list || !test::waitUntil([&] {
                pump();
                for (int i = 0; list->isVisible() && i < list->rowCount(); ++i)
                    if (list->row(i).conversation.slug == kReportSlug)
                        row = i;
                return row >= 0;
            })) {
            ADD_FAILURE() << "no row of the report conversation";
            return nullptr;
        }
        // Row rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->rowRect(row).center());
        ReportDetailPage *page = nullptr;
        test::waitUntil([&] {
            pump();
            page = shown<ReportDetailPage>(u"reportDetailPage"_s);
            return page && page->pane()->list()->displayCount() > 0;
        });
        return page;
    }

    /// The rows on screen as report numbers, bottom first.
    static QList<int> shownReports(MessageListView *list)
    {
        QList<int> out;
        // Positions can also belong to items that are not messages; only message items carry a
        // report number, and the others are left out.
        for (const ChatItemPosition &p : list->itemPositions())
            if (const auto *m = std::get_if<ChatMessageItem>(list->itemAtIndex(p.index))) {
                const QString &body = m->message.message;
                // The search for the colon starts at the word, past the one after "insert" in the
                // stored JSON. For "Report 30:" seven characters are skipped, the two up to the
                // colon remain, and the result is 30.
                const qsizetype at = body.indexOf(u"Report "_s);
                out.append(body.mid(at + 7, body.indexOf(u':', at) - at - 7).toInt());
            }
        return out;
    }

    /// A colleague's report on screen, away from the edges (none when none is).
    static int colleagueReportShown(MessageListView *list)
    {
        const QList<int> shown = shownReports(list);
        // The first and the last row are left out, since an edge may cut them and the pointer
        // could miss the bubble. Of five rows on screen, the middle three are tried.
        for (qsizetype k = 1; k + 1 < shown.size(); ++k)
            if (shown[k] % 7 != 3)
                return shown[k];
        return -1;
    }

    /// One of `among` on screen away from the edges, brought there by the
    /// keyboard toward older reports while none is; -1 when none comes.
    int reportBroughtIntoView(MessageListView *list, const QList<int> &among)
    {
        int found = -1;
        // The list needs the focus to scroll on the arrow key.
        list->setFocus();
        test::waitUntil([&] {
            pump();
            const QList<int> shown = shownReports(list);
            // The test on found stops the loop at the first match, the lowest one on screen,
            // because the rows come bottom first.
            for (qsizetype k = 1; found < 0 && k + 1 < shown.size(); ++k)
                if (among.contains(shown[k]))
                    found = shown[k];
            // One key press per round, and only toward older reports. The page opens at report 30,
            // so among has to hold a number that lies above it, as 24 does in {24, 31, 38}.
            if (found < 0)
                QTest::keyClick(list, Qt::Key_Up);
            return found >= 0;
        });
        return found;
    }

    /// Rests the pointer on report `i`'s bubble; its hover row.
    QWidget *hoverReport(ReportDetailPage *page, int i)
    {
        MessageListView *list = page->pane()->list();
        // The colon belongs to the search text: without it, "Report 3" would also be found in
        // report 30.
        const std::optional<QPoint> on =
            test::pointOnBubble(list, u"Report %1:"_s.arg(i), BubblePart::Bubble);
        if (!on) {
            ADD_FAILURE() << "report " << i << " is not on screen";
            return nullptr;
        }
        // The hover row is asked for only after the move, as it is the pointer on the bubble that
        // brings it up.
        moveThroughWindow(list->viewport(), *on);
        return page->hoverActions();
    }

    /// The entries of the hover row's menu, by name.
    QStringList menuEntries(QWidget *hover)
    {
        // Takes null, so the result of hoverReport can be passed on unchecked. The menu stays open
        // afterwards, and callers rely on that when they go on to click one of its entries.
        QWidget *more = hover ? hover->findChild<QWidget *>(u"moreButton"_s) : nullptr;
        if (!more)
            return {};
        moveThroughWindow(more, more->rect().center());
        clickThroughWindow(more, more->rect().center());
        // The cast is unchecked, so the widget must be the hover row that hoverReport returns.
        QWidget *menu = static_cast<MessageHoverActions *>(hover)->menuPanel();
        QStringList names;
        if (!menu)
            return names;
        for (const QAbstractButton *b : menu->findChildren<QAbstractButton *>())
            if (b->objectName().startsWith(u"menuEntry"_s))
                names.append(b->objectName());
        return names;
    }

    // The name ends in the enum's number, so the tests build it from the enum and keep working
    // when entries change their place.
    static QString entry(MessageMenuEntry e) { return u"menuEntry%1"_s.arg(int(e)); }

    /// The Report tab, then the comment thread of a colleague's report on
    /// screen, opened from its hover row; `report` is set to its number.
    ReportCommentSideSheet *openComments(int &report)
    {
        ReportDetailPage *page = openReportTab();
        if (!page) {
            ADD_FAILURE() << "no report page";
            return nullptr;
        }
        // The condition assigns report on each round, so it holds -1 while no colleague's report
        // is away from the edges and a number from 0 on once the wait succeeds.
        if (!test::waitUntil(
                [&] { return (report = colleagueReportShown(page->pane()->list())) >= 0; })) {
            ADD_FAILURE() << "no colleague's report on screen";
            return nullptr;
        }
        // The report is known by now and its thread is not open yet. This is the one moment at
        // which a test can store comments for it that the thread will load.
        m_onCommentsOpen(m_reportIds[report]);
        QWidget *hover = hoverReport(page, report);
        QWidget *comment = hover ? hover->findChild<QWidget *>(u"commentButton"_s) : nullptr;
        if (!comment) {
            ADD_FAILURE() << "no comment button";
            return nullptr;
        }
        moveThroughWindow(comment, comment->rect().center());
        clickThroughWindow(comment, comment->rect().center());
        auto *sheet = waitForShown<ReportCommentSideSheet>(u"reportCommentSheet"_s);
        if (!sheet)
            ADD_FAILURE() << "no comment sheet";
        return sheet;
    }

    /// openComments, for a report without comments: the thread says so and
    /// the field has the keys.
    ReportCommentSideSheet *openEmptyComments(int &report)
    {
        ReportCommentSideSheet *sheet = openComments(report);
        if (!sheet || !waitForShown(u"reportCommentEmpty"_s)) {
            ADD_FAILURE() << "no empty thread";
            return nullptr;
        }
        sheet->input()->setFocus();
        return sheet;
    }

    /// Types "@" + `query` into the comment field; true once the member
    /// list shows `rows` members.
    bool typeMention(ReportCommentSideSheet *sheet, const QString &query, int rows)
    {
        // Typed as keys and not set as text, because the member list opens in answer to typing.
        QTest::keyClicks(sheet->input(), u'@' + query);
        auto *list = static_cast<MentionPickerOverlayView *>(sheet->memberList());
        // A visible list may be showing something other than rows, so its state is checked before
        // its rows are counted.
        return test::waitUntil([&] {
            return list->isVisible() && list->shown() == MentionPickerOverlayView::Shown::Rows &&
                   list->rows().size() == rows;
        });
    }

    /// The content of the last comment the service was sent.
    QString lastCommentSent(const QString &route)
    {
        // With no request yet the result is an empty string, so a comparison fails with a message
        // instead of reading a missing request.
        const std::optional<test::FakeRequest> sent = m_service.lastRequest("POST", route);
        return sent ? sent->json().value(u"content"_s).toString() : QString();
    }

    test::FakeService m_service;
    // This store and those for drafts, uploads and keywords are made by start() and are null
    // before it. The chat model and the memories exist from construction.
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeDraftStore> m_drafts;
    std::shared_ptr<test::FakeUploadStore> m_uploads;
    std::shared_ptr<test::FakeAiKeywordStore> m_keywords;
    std::shared_ptr<test::FakeCoreMemoryStore> m_memories =
        std::make_shared<test::FakeCoreMemoryStore>();
    // The index is the report's number. A test that adds reports has to keep this so, even when it
    // skips a number.
    QStringList m_reportIds;
    /// Fields put over report i's row before the service holds it.
    QHash<int, QJsonObject> m_rowExtras;
    /// Run with the report's id just before its thread opens.
    std::function<void(const QString &)> m_onCommentsOpen = [](const QString &) {};
    // In use only when start() was asked for the fake session clock; otherwise moving it has no
    // effect on the program.
    FakeClock m_clock;
};

// Holds what a role should see: forward stands for both the Forward entry and the invite button,
// share for Share information. Management has the first without the second, so the two are told
// apart.
struct ReportRoleCase {
    const char *name;
    const char *systemType;
    bool forward;
    bool share;
};

class ReportPageRoles
    : public ReportPageEndToEnd
    , public ::testing::WithParamInterface<ReportRoleCase> {};

// On a hover window a colleague's report shows its buttons beside the
// bubble and the rest in the menu, by the reader's role.
TEST_P(ReportPageRoles, TheHoverMenuOffersWhatTheRoleAllows)
{
    const ReportRoleCase &c = GetParam();
    start(QString::fromLatin1(c.systemType));
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    int shownReport = -1;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (shownReport = colleagueReportShown(page->pane()->list())) >= 0; }));
    QWidget *hover = hoverReport(page, shownReport);
    ASSERT_NE(hover, nullptr);
    EXPECT_NE(hover->findChild<QWidget *>(u"emojiButton"_s), nullptr) << "React";
    EXPECT_NE(hover->findChild<QWidget *>(u"translateButton"_s), nullptr) << "Translate";
    // Reading the entries opens the menu. The two quick buttons are checked before that, on the
    // hover row itself.
    const QStringList entries = menuEntries(hover);
    EXPECT_EQ(entries.contains(entry(MessageMenuEntry::Forward)), c.forward);
    EXPECT_EQ(entries.contains(entry(MessageMenuEntry::ShareInformation)), c.share);
    EXPECT_TRUE(entries.contains(entry(MessageMenuEntry::EditHistory)));
    EXPECT_TRUE(entries.contains(entry(MessageMenuEntry::ExportMarkdown)));
    EXPECT_FALSE(entries.contains(entry(MessageMenuEntry::Delete))) << "not the reader's report";
    // The button is in the page for each role and only its visibility changes, so the lookup is
    // dereferenced and then asked whether it shows.
    EXPECT_EQ(page->findChild<QWidget *>(u"reportInviteButton"_s)->isVisible(), c.forward);
}

INSTANTIATE_TEST_SUITE_P(Roles, ReportPageRoles,
                         ::testing::Values(ReportRoleCase{"owner", "owner", true, true},
                                           ReportRoleCase{"management", "management", true, false},
                                           ReportRoleCase{"member", "member", false, false}),
                         [](const ::testing::TestParamInfo<ReportPageRoles::ParamType> &row) {
                             // Puts the role into the test's name, so a failure names the role and
                             // not an index.
                             return std::string(row.param.name);
                         });

// A colleague's report on screen counts as seen only once it has been
// shown for 300 ms with the conversation in front, each once; going to the
// background first cancels the mark until the conversation is in front again.
TEST_F(ReportPageEndToEnd, AReportShownFor300msInFrontIsMarkedSeenOnce)
{
    // The fake clock makes the 300 ms exact: time passes only where this test calls advance.
    start(u"member"_s, true);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    ProviderContainer *session = currentSessionContainer();
    // Rows are looked at for their marks once the room ends its loads: the
    // older page the top of the first one asks for, here.
    ASSERT_TRUE(roomSettlesAt(30));
    // The colleagues' reports the room holds as seen that were not at the start.
    const auto newlySeen = [&] {
        // Built from the room's state and not from the rows, so a mark on a report that is off
        // screen would be found too.
        QList<int> out;
        for (const ChatMessage &m : session->read(messageListProvider(kReportSlug)).messages) {
            // An id that is not in the list gives -1, which the lower bound of 28 shuts out along
            // with the reports that were seen from the start.
            const int report = int(m_reportIds.indexOf(m.id));
            if (!m.isMe && m.isSeen && report >= kFirstUnseenReport)
                out.append(report);
        }
        return out;
    };
    // Lets the page take note of its rows before the clock moves. The 300 ms are then tried on
    // both sides of the limit: 299 marks nothing, one more marks.
    pump();
    m_clock.advance(299ms);
    pump();
    EXPECT_TRUE(newlySeen().isEmpty()) << "not yet 300 ms";
    m_clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !newlySeen().isEmpty();
    }));
    // Seen up to the newest report on screen, and nothing past it.
    const QList<int> shown = shownReports(list);
    ASSERT_FALSE(shown.isEmpty());
    const int newestShown = *std::max_element(shown.cbegin(), shown.cend());
    for (int report : newlySeen())
        EXPECT_LE(report, newestShown) << report << " was never on screen";

    // The newest reports come on screen while the program is in the background.
    const qsizetype before = newlySeen().size();
    // Index 0 is the newest report, so this brings report 44 on screen.
    list->jumpTo(0, 0);
    pump();
    ASSERT_TRUE(shownReports(list).contains(kReportCount - 1));
    // The clock has not moved since the jump, so none of the 300 ms has passed for the newest
    // report when the program leaves the front.
    session->read(appResumedProvider.notifier()).setState(false);
    // More than three times the needed span, so a timer that went on in the background would have
    // fired.
    m_clock.advance(1s);
    pump();
    EXPECT_EQ(newlySeen().size(), before) << "nothing marked while in the background";

    session->read(appResumedProvider.notifier()).setState(true);
    pump();
    EXPECT_EQ(newlySeen().size(), before) << "in front again, the 300 ms start over";
    // A full 300 ms again, counted from the return to the front; the second spent in the
    // background does not count toward it.
    m_clock.advance(300ms);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return newlySeen().contains(kReportCount - 1);
    }));
}

// The page opens with the last report the reader saw on the list's bottom
// edge, the newer ones waiting below it, though the first page starts there;
// older pages coming in as the reader nears the top leave every row where it
// was, and so does a colleague's report arriving live at the tail, which
// raises the count on the scroll-to-latest button.
TEST_F(ReportPageEndToEnd, OpensAtTheLastSeenReportAndKeepsThePlaceAsReportsArrive)
{
    start(u"member"_s, true);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    ProviderContainer *session = currentSessionContainer();
    // Returns a copy of the state, so each call is a snapshot and has to be made anew inside a
    // wait.
    const auto room = [&] { return session->read(messageListProvider(kReportSlug)); };
    // Looks the row up by the message's id, because a report added at the newest end shifts the
    // indices. It returns an empty rectangle when the report has no row.
    const auto rowOf = [&](int report) -> QRect {
        for (const ChatItemPosition &p : list->itemPositions())
            if (const auto *m = std::get_if<ChatMessageItem>(list->itemAtIndex(p.index));
                m && m->message.id == m_reportIds.value(report))
                return list->rowRect(p.index);
        return {};
    };
    // The first page holds reports 30 to 44; the older page the top asks for
    // comes in at once, under the report still on the bottom edge.
    ASSERT_TRUE(roomSettlesAt(30));
    // The sum y + height is used because QRect::bottom() is one less: a row that ends flush in a
    // viewport 600 high gives 600 here and 599 there.
    const int bottom = list->viewport()->height();
    const QRect seen = rowOf(kLastSeenReport);
    ASSERT_FALSE(seen.isEmpty()) << "shown: " << shownReports(list).size();
    EXPECT_EQ(seen.y() + seen.height(), bottom) << "the last seen report sits on the bottom edge";
    for (int report : shownReports(list))
        EXPECT_LE(report, kLastSeenReport) << "newer reports wait below it";
    ASSERT_TRUE(page->pane()->latestButtonCount().has_value()) << "newer ones are below";

    // The reader pages up near the oldest loaded report; the last page comes
    // in above without moving what is shown.
    list->setFocus();
    // Pages up until a load starts or has already brought more than the 30 reports. Stopping there
    // lets the positions be noted close to the moment the older page comes in.
    ASSERT_TRUE(test::waitUntil([&] {
        QTest::keyClick(list, Qt::Key_PageUp);
        pump();
        return room().isLoading || room().messages.size() > 30;
    }));
    const QList<int> beforeOlder = shownReports(list);
    ASSERT_FALSE(beforeOlder.isEmpty());
    // Whole rectangles are kept, so a change of height would be noticed as well as a shift.
    QHash<int, QRect> rowsBefore;
    for (int report : beforeOlder)
        rowsBefore.insert(report, rowOf(report));
    ASSERT_TRUE(roomSettlesAt(kReportCount));
    for (int report : beforeOlder)
        EXPECT_EQ(rowOf(report), rowsBefore.value(report)) << "report " << report << " moved";
    // Rows are listed bottom first, so the last one is the topmost on screen.
    const int kept = beforeOlder.last();
    const QRect keptRow = rowOf(kept);

    // A colleague's report arrives live at the tail while the reader is up here.
    const std::shared_ptr<ReverbService> reverb = session->read(reverbServiceProvider);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return reverb->isChannelConfirmed(u"presence-chat."_s + kReportSlug);
    }));
    const std::optional<int> countBefore = page->pane()->latestButtonCount();
    ASSERT_TRUE(countBefore.has_value());
    // Number 45 is skipped because 45 % 7 is 3, which would make it the reader's own report; 46 %
    // 7 is 4, a colleague's.
    const int fresh = kReportCount + 1;
    const QJsonObject row = m_chat->putMessage(kReportSlug, reportRow(fresh));
    // An empty id fills index 45, so that the new report's id lands at index 46 and rowOf still
    // finds numbers by index.
    m_reportIds.append(QString());
    m_reportIds.append(row.value(u"id"_s).toString());
    // Storing the row does not tell the client. The event carries the stored row, as the service
    // would send it, and it can arrive only because the channel was confirmed above.
    m_service.pusher().trigger(u"presence-chat."_s + kReportSlug, u"NewMessage"_s,
                               QJsonObject{{u"data"_s, row}});
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return room().messages.size() == kReportCount + 1;
    }));
    pump();
    EXPECT_EQ(rowOf(kept), keptRow) << "the reader's place is kept";
    EXPECT_EQ(page->pane()->latestButtonCount(), *countBefore + 1);
}

// Sharing a report sends the memories only its type, title, stored body and
// audience; the edit history lists what the report said before.
TEST_F(ReportPageEndToEnd, ShareSendsTheFourFieldsAndTheHistoryListsEarlierText)
{
    start(u"owner"_s);
    // The same history is given to each report, because it is not known yet which one will be on
    // screen.
    for (const QString &id : m_reportIds)
        m_chat->editLogs.insert(
            id, {QJsonObject{
                    {u"id"_s, u"e1"_s},
                    {u"edited_by"_s, QJsonObject{{u"id"_s, kReporterId}, {u"name"_s, u"Zaw"_s}}},
                    {u"from"_s, u"[{\"insert\":\"First count\\n\"}]"_s},
                    {u"created_at"_s, u"2024-03-03T18:00:00.000000Z"_s}}});
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    int r = -1;
    ASSERT_TRUE(
        test::waitUntil([&] { return (r = colleagueReportShown(page->pane()->list())) >= 0; }));

    QWidget *hover = hoverReport(page, r);
    // This check also opens the menu; the button looked up next is found in the open panel.
    ASSERT_TRUE(menuEntries(hover).contains(entry(MessageMenuEntry::ShareInformation)));
    auto *share =
        static_cast<MessageHoverActions *>(hover)->menuPanel()->findChild<QAbstractButton *>(
            entry(MessageMenuEntry::ShareInformation));
    ASSERT_NE(share, nullptr);
    QTest::mouseClick(share, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_memories->bodies.size() == 1; }));
    const QJsonObject sent = m_memories->bodies.first();
    // keys() returns the names sorted, so the expected list is in alphabetical order, and a fifth
    // field would make the comparison fail.
    EXPECT_EQ(sent.keys(), (QStringList{u"audience_mode"_s, u"content"_s, u"title"_s, u"type"_s}));
    EXPECT_EQ(sent.value(u"type"_s).toString(), u"memory"_s);
    // The title is the plain text of the report without its JSON and line end, while the content
    // is the body exactly as stored.
    EXPECT_EQ(sent.value(u"title"_s).toString(),
              u"Report %1: stock counted and shelves filled"_s.arg(r));
    EXPECT_EQ(sent.value(u"content"_s).toString(), reportBody(r));
    EXPECT_EQ(sent.value(u"audience_mode"_s).toString(), u"all"_s);

    // The pointer is put on the report again to get a current hover row; the earlier pointer is
    // not used after its menu entry was clicked.
    hover = hoverReport(page, r);
    ASSERT_TRUE(menuEntries(hover).contains(entry(MessageMenuEntry::EditHistory)));
    QTest::mouseClick(
        static_cast<MessageHoverActions *>(hover)->menuPanel()->findChild<QAbstractButton *>(
            entry(MessageMenuEntry::EditHistory)),
        Qt::LeftButton);
    auto *history = waitForShown<ReportEditHistorySideSheet>(u"reportEditHistorySheet"_s);
    ASSERT_NE(history, nullptr);
    // The sheet is there before its entries are, so its labels are read only once it shows the
    // list.
    ASSERT_TRUE(
        test::waitUntil([&] { return history->body() == ReportEditHistorySideSheet::Body::List; }));
    auto *editor = history->findChild<QLabel *>(u"reportHistoryEditor"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"Zaw edited at"_s);
    EXPECT_NE(history->findChild<QWidget *>(u"reportHistoryBody"_s), nullptr);
}

// The header's pending button lists the reader's saved drafts; deleting one
// asks first and removes it on the service.
TEST_F(ReportPageEndToEnd, ThePendingSheetListsAndDeletesTheSavedDrafts)
{
    start(u"member"_s);
    // Both drafts are stored before the page opens, under the reader's id, so the sheet has two
    // cards to show.
    m_drafts->put(kReportSlug, kReportReaderId, u"[{\"insert\":\"Plain draft\\n\"}]"_s);
    m_drafts->put(kReportSlug, kReportReaderId, u"[{\"insert\":\"Later draft\\n\"}]"_s);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    auto *pending = page->findChild<QAbstractButton *>(u"reportPendingButton"_s);
    ASSERT_NE(pending, nullptr);
    QTest::mouseClick(pending, Qt::LeftButton);
    auto *sheet = waitForShown<SubReportPendingListSideSheet>(u"reportPendingSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QList<PendingListCard *> cards;
    // The cards are collected anew on each round, and the pointers are used right after the wait,
    // while the list still shows the same two.
    ASSERT_TRUE(test::waitUntil([&] {
        cards = sheet->findChildren<PendingListCard *>(u"reportPendingCard"_s);
        return cards.size() == 2;
    }));
    EXPECT_NE(cards.first()->editButton(), nullptr) << "the reader may edit drafts";
    QTest::mouseClick(cards.first()->deleteButton(), Qt::LeftButton);
    auto *confirm = waitForShown<QAbstractButton>(u"confirmButton"_s);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The request shows that the service was asked, the single card that the sheet followed;
    // either alone would leave the other half open.
    ASSERT_TRUE(test::waitUntil([&] {
        return m_service.requests("DELETE", u"/message-drafts/{id}"_s).size() == 1 &&
               sheet->findChildren<PendingListCard *>(u"reportPendingCard"_s).size() == 1;
    }));
}

// A comment the service refuses stays in the field for another try; typed
// text that looks like a mention, or holds an address, is sent as text.
TEST_F(ReportPageEndToEnd, ARefusedCommentKeepsItsTextAndTypedTokensStayText)
{
    start(u"member"_s);
    int r = -1;
    auto *sheet = openEmptyComments(r);
    ASSERT_NE(sheet, nullptr);

    // Two traps in one text: the address contains "@" followed by a member's name, and the
    // bracketed part has the very form in which a mention is sent.
    const QString typed = u"x@Annco.com asked @[Bob](u9) to check"_s;
    // The last argument limits the refusal to one answer, so the second Enter reaches the normal
    // route with the same text.
    m_service.script("POST", u"/message/{id}/comments"_s,
                     test::FakeResponse::message(500, u"Server error"_s), 1);
    sheet->input()->setFocus();
    QTest::keyClicks(sheet->input(), typed);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_service.requests("POST", u"/message/{id}/comments"_s).size() == 1; }));
    ProviderContainer *session = currentSessionContainer();
    const CommentThreadKey thread{m_reportIds[r], kReportSlug};
    // The request is logged before its answer is back. Only when sending has ended can the field
    // show whether the refused text was kept.
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(commentListProvider(thread)).isSending; }));
    EXPECT_EQ(sheet->input()->text(), typed) << "the refused text is still there";
    EXPECT_TRUE(m_chat->comments.value(m_reportIds[r]).isEmpty());

    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(
        test::waitUntil([&] { return m_chat->comments.value(m_reportIds[r]).size() == 1; }));
    // The stored text is compared in parts: the beginning must be as typed, while something has to
    // stand between "@" and the bracket so that it no longer reads as a token.
    const QString stored =
        m_chat->comments.value(m_reportIds[r]).first().value(u"content"_s).toString();
    EXPECT_TRUE(stored.startsWith(u"x@Annco.com asked @"_s)) << "the address is not a mention";
    EXPECT_FALSE(stored.contains(u"@[Bob](u9)"_s)) << "a typed token is not a mention";
    EXPECT_TRUE(test::waitUntil([&] { return sheet->input()->text().isEmpty(); }));
}

// "@" offers the conversation's members; the ones picked by keyboard are sent
// as their tokens, while an address, a longer word and a typed token stay text.
TEST_F(ReportPageEndToEnd, MembersPickedByKeyboardAreSentAsMentionsAndLookAlikesAsText)
{
    start(u"member"_s);
    int r = -1;
    auto *sheet = openEmptyComments(r);
    ASSERT_NE(sheet, nullptr);

    // The list lists the most recently changed member first: Ann Lee, then Ann.
    ASSERT_TRUE(typeMention(sheet, u"An"_s, 2));
    // The first row is marked when the list opens, so one step down goes from Ann Lee to Ann, and
    // Enter then picks instead of sending.
    QTest::keyClick(sheet->input(), Qt::Key_Down);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    EXPECT_EQ(sheet->input()->text(), u"@Ann "_s);
    EXPECT_FALSE(sheet->memberList()->isVisible());
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/comments"_s).isEmpty())
        << "Enter picked a member and sent nothing";
    QTest::keyClicks(sheet->input(), u"and "_s);
    // A lower-case query finds the same two members. Tab picks the marked first row this time, so
    // both keys and both rows are tried.
    ASSERT_TRUE(typeMention(sheet, u"an"_s, 2));
    QTest::keyClick(sheet->input(), Qt::Key_Tab);
    EXPECT_EQ(sheet->input()->text(), u"@Ann and @Ann Lee "_s);
    EXPECT_EQ(sheet->pickedMentions(),
              (QList<ReportCommentMention>{{u"u3"_s, u"Ann"_s}, {u"u4"_s, u"Ann Lee"_s}}));

    // None of these three opens a list that would take the Enter below, so that key sends the
    // comment.
    QTest::keyClicks(sheet->input(), u"saw x@Annco.com, @Annco and @[Bob](u9)"_s);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(
        test::waitUntil([&] { return m_chat->comments.value(m_reportIds[r]).size() == 1; }));
    // The picked names become tokens with their ids. The longer word and the address stay as
    // typed, and the typed token gets a zero-width space after "@", which keeps it from being read
    // as a mention.
    EXPECT_EQ(lastCommentSent(u"/message/{id}/comments"_s),
              u"@[Ann](u3) and @[Ann Lee](u4) saw x@Annco.com, @Annco and @\u200B[Bob](u9)"_s);
    EXPECT_TRUE(test::waitUntil([&] { return sheet->input()->text().isEmpty(); }));
    EXPECT_TRUE(sheet->pickedMentions().isEmpty()) << "the picks went with the comment";
}

// An edit the service refuses keeps its text and stays an edit; saved again,
// it keeps the mention it was written with.
TEST_F(ReportPageEndToEnd, ARefusedEditKeepsItsTextAndItsEditAndTheSaveKeepsTheMention)
{
    start(u"member"_s);
    // Stores one comment by the reader, who needs to be its author to be offered the edit. The
    // text holds a token, so the test can follow a mention through showing, editing and saving.
    m_onCommentsOpen = [this](const QString &reportId) {
        const QString at = u"2024-03-05T10:00:00.000000Z"_s;
        m_chat->comments[reportId] = {QJsonObject{{u"id"_s, u"9001"_s},
                                                  {u"user_id"_s, kReportReaderId},
                                                  {u"user_name"_s, u"Ei"_s},
                                                  {u"content"_s, u"@[Ann](u3) counted"_s},
                                                  {u"reacts"_s, QJsonArray{}},
                                                  {u"created_at"_s, at},
                                                  {u"updated_at"_s, at}}};
    };
    int r = -1;
    auto *sheet = openComments(r);
    ASSERT_NE(sheet, nullptr);
    auto *edit = waitForShown<QAbstractButton>(u"reportCommentEdit"_s);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(sheet->editingId(), std::optional<QString>(u"9001"_s));
    // The field shows the mention by its name alone, while the stored text has the token with the
    // id.
    EXPECT_EQ(sheet->input()->text(), u"@Ann counted"_s);

    const QString route = u"/message/{id}/comments/{comment}"_s;
    m_service.script("POST", route, test::FakeResponse::message(500, u"Server error"_s), 1);
    // Moves the cursor to the end without selecting, so the typed words are added and replace
    // nothing.
    sheet->input()->end(false);
    QTest::keyClicks(sheet->input(), u" twice"_s);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("POST", route).size() == 1; }));
    ProviderContainer *session = currentSessionContainer();
    const CommentThreadKey thread{m_reportIds[r], kReportSlug};
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(commentListProvider(thread)).isEditing; }));
    // The sheet reacts to the end of the edit in the event loop; reading the field before that
    // would not show a wrongly emptied one.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->input()->text(), u"@Ann counted twice"_s) << "the refused edit is kept";
    EXPECT_EQ(sheet->editingId(), std::optional<QString>(u"9001"_s)) << "still an edit";
    EXPECT_EQ(m_chat->comments.value(m_reportIds[r]).first().value(u"content"_s).toString(),
              u"@[Ann](u3) counted"_s);

    // Nothing is typed in between: the kept text alone has to lead to the full edit, with the
    // mention's id still known.
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("POST", route).size() == 2; }));
    EXPECT_EQ(lastCommentSent(route), u"@[Ann](u3) counted twice"_s);
    EXPECT_TRUE(
        test::waitUntil([&] { return !sheet->editingId() && sheet->input()->text().isEmpty(); }));
}

// The report editor through the page: the "Write your report..." bar, the
// report action "Edit", the pending drafts and a drop of files.
class ReportEditorEndToEnd : public ReportPageEndToEnd {
protected:
    /// The editor on screen once it has seeded itself.
    SubReportSideSheet *shownEditor()
    {
        // Finds the composer sheet by its name first, since the editor is its child, and pumps
        // once more so that the editor has put in its text before a test reads it.
        ComposerSideSheet *sheet = nullptr;
        if (!test::waitUntil([&] {
                pump();
                sheet = shown<ComposerSideSheet>(u"subReportSideSheet"_s);
                return sheet != nullptr;
            })) {
            ADD_FAILURE() << "no report editor";
            return nullptr;
        }
        auto *editor = sheet->findChild<SubReportSideSheet *>();
        pump();
        return editor;
    }

    /// "Edit" in the hover menu of report `i`, clicked; the editor it opens.
    SubReportSideSheet *editFromHoverMenu(ReportDetailPage *page, int i)
    {
        // The order in the condition matters: the row is checked for null, then menuEntries opens
        // the menu in which the Edit button is looked up below.
        auto *hover = static_cast<MessageHoverActions *>(hoverReport(page, i));
        if (!hover || !menuEntries(hover).contains(entry(MessageMenuEntry::Edit))) {
            ADD_FAILURE() << "no Edit in the menu of report " << i;
            return nullptr;
        }
        QWidget *edit = hover->menuPanel()->findChild<QWidget *>(entry(MessageMenuEntry::Edit));
        moveThroughWindow(edit, edit->rect().center());
        clickThroughWindow(edit, edit->rect().center());
        return shownEditor();
    }

    // Accepts a null page and reports a hidden bar as a failure, so a caller needs to check only
    // the returned editor.
    SubReportSideSheet *openFromBar(ReportDetailPage *page)
    {
        auto *bar = page ? page->findChild<QAbstractButton *>(u"reportWriteBar"_s) : nullptr;
        if (!bar || !bar->isVisible()) {
            ADD_FAILURE() << "no write bar";
            return nullptr;
        }
        QTest::mouseClick(bar, Qt::LeftButton);
        return shownEditor();
    }

    // Waits for the sheet to go and does not close it; false means that it was still there at the
    // end of the wait.
    bool editorClosed()
    {
        return test::waitUntil([&] {
            pump();
            return shown<ComposerSideSheet>(u"subReportSideSheet"_s) == nullptr;
        });
    }

    // The text field and the buttons belong to the composer sheet around the editor, so this
    // helper and action() both go through sheet().
    static QuillTextEdit *field(SubReportSideSheet *editor) { return editor->sheet()->editor(); }

    // Returns null when the sheet has no button of that name; a button that is there may still be
    // hidden or switched off.
    static CommonButton *action(SubReportSideSheet *editor, const QString &name)
    {
        return editor->sheet()->findChild<CommonButton *>(name);
    }

    /// Clicks a kit button once it is shown and runs; false when it never does.
    bool press(SubReportSideSheet *editor, const QString &name)
    {
        // The button is looked up on each round because it can appear or change with the editor's
        // state. A click on a disabled button would do nothing, so a true result also tells that
        // the button was on.
        CommonButton *button = nullptr;
        if (!test::waitUntil([&] {
                pump();
                button = action(editor, name);
                return button && button->isVisible() && button->isEnabled();
            }))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
        return true;
    }

    /// Pastes `text` as the keyboard does.
    void pasteText(QWidget *into, const QString &text)
    {
        // Long texts are pasted because typing hundreds of words key by key would be slow. The
        // clipboard's former content is replaced.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
        test::waitUntil([&] {
            pump();
            // The last eight characters show that the whole text has arrived: after words(1, 796)
            // they are "795 w796". The field has to be a QTextEdit, as the cast is not checked.
            return static_cast<QTextEdit *>(into)->toPlainText().contains(text.right(8));
        });
    }

    /// The pending list from the header; its only draft reopened in the editor.
    bool reopenOnlyDraft(ReportDetailPage *page)
    {
        // Works only with exactly one card in the list, so a test must not leave a second draft on
        // the service before it calls this.
        QTest::mouseClick(page->findChild<QAbstractButton *>(u"reportPendingButton"_s),
                          Qt::LeftButton);
        auto *sheet = waitForShown<SubReportPendingListSideSheet>(u"reportPendingSheet"_s);
        PendingListCard *card = nullptr;
        if (!sheet || !test::waitUntil([&] {
                pump();
                const auto cards = sheet->findChildren<PendingListCard *>(u"reportPendingCard"_s);
                card = cards.size() == 1 ? cards.first() : nullptr;
                return card && card->editButton();
            }))
            return false;
        QTest::mouseClick(card->editButton(), Qt::LeftButton);
        return true;
    }

    /// Answers the close prompt with the button named `button`.
    bool answerPrompt(const QString &button)
    {
        // The same button names serve different prompts. For a text being written, "cancelButton"
        // is Not Now; for a body that could not be loaded, "confirmButton" is Close anyway.
        auto *b = waitForShown<QAbstractButton>(button);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        pump();
        return true;
    }

    /// The multipart fields of the last request to `route`, in order.
    QList<QPair<QString, QString>> formOf(const char *method, const QString &route)
    {
        // A list of pairs and not a map, because a form may repeat a name, as "upload_ids[]" does,
        // and because some checks read fields by position.
        QList<QPair<QString, QString>> out;
        const std::optional<test::FakeRequest> sent = m_service.lastRequest(method, route);
        if (sent)
            for (const test::FakeFormPart &part : sent->formParts())
                out.append({QString::fromUtf8(part.name), QString::fromUtf8(part.content)});
        return out;
    }

    /// Drops `paths` on the page as the window system delivers a drop.
    void dropFiles(ReportDetailPage *page, const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime.setUrls(urls);
        const QPointF at = page->rect().center();
        // The enter event comes first, as in a real drag, so the page can accept it. sendEvent
        // returns only when the event is handled, so the mime data may live on the stack.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(page, &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(page, &drop);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is written out and closed when the function returns, so the path can be dropped
        // and read right away.
        const QString path = m_files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Both ends count: words(1, 3) gives "w1 w2 w3". The number in each word lets a test say which
    // one is still there.
    static QString words(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out.append(u"w%1"_s.arg(i));
        return out.join(u' ');
    }

    // One directory for each test, removed with the fixture, so dropped files have to be read
    // before the test ends.
    QTemporaryDir m_files;
};

// A new report: "@" and "#" pick a member and a keyword by keyboard, 801
// words keep the rewrite off until one goes, the device draft follows the
// text, the rewrite brings "Send Now" and the report goes out with its
// mentions as tokens; the device draft goes with it.
TEST_F(ReportEditorEndToEnd, ANewReportWithMentionsIsRewrittenWithinTheWordLimitAndSent)
{
    start(u"member"_s);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    SubReportSideSheet *editor = openFromBar(page);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mode(), SubReportMode::NewReport);
    QuillTextEdit *edit = field(editor);
    edit->setFocus();
    EXPECT_FALSE(action(editor, u"subReportSendNow"_s)->isVisible()) << "no send before a rewrite";

    // Ends in "@An", which two members fit. One step down and Enter take Ann, as in the comment
    // field.
    QTest::keyClicks(edit, u"Counted with @An"_s);
    auto *members = static_cast<MentionPickerOverlayView *>(
        editor->sheet()->findChild<QWidget *>(u"subReportMemberList"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return members->isVisible() && members->rows().size() == 2;
    }));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    // No space is typed first, because the pick has already put one after the mention. "#st" then
    // finds the single keyword "stock".
    QTest::keyClicks(edit, u"and #st"_s);
    auto *keywordList = editor->sheet()->findChild<QWidget *>(u"subReportKeywordList"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return keywordList->isVisible();
    }));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(keywordList->isVisible());
    // Five words so far (each chip counts as one); 796 more make 801.
    pasteText(edit, u" "_s + words(1, 796));
    ProviderContainer *session = currentSessionContainer();
    EXPECT_TRUE(test::waitUntil([&] { return editor->state().overWordLimit; }));
    EXPECT_FALSE(action(editor, u"subReportAi"_s)->isEnabled()) << "801 words";
    // The last word, "w796", has four characters, so four Backspaces take away exactly one word
    // and leave 800, the highest count that is allowed.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !editor->state().overWordLimit && action(editor, u"subReportAi"_s)->isEnabled();
    })) << "800 words";
    // Read from the session and not from the field. It has to hold "w795", the last word left
    // after the deletion.
    const std::optional<QString> deviceDraft =
        session->read(subReportSideSheetProvider(kReportSlug).notifier()).loadDraftBody();
    ASSERT_TRUE(deviceDraft.has_value());
    EXPECT_TRUE(deviceDraft->contains(u"w795"_s)) << "the device draft follows the text";

    const QString keywordId = m_keywords->keywords.first().id;
    const QString rewritten =
        u"[{\"insert\":\"Counted with @[Ann](u3) and #[stock](%1) in the store\\n\"}]"_s.arg(
            keywordId);
    // Sets what the service will answer to the rewrite. The answer carries both tokens, so the
    // editor has to turn them into chips again.
    m_chat->rewrites = {rewritten};
    ASSERT_TRUE(press(editor, u"subReportAi"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return editor->actions().rewritten && action(editor, u"subReportSendNow"_s)->isVisible();
    }));
    // Looks at what was sent for rewriting: the chips must have gone out as tokens with their ids,
    // not as the placeholder characters of the document.
    const QString asked = m_service.lastRequest("POST", u"/message/refactor"_s)
                              ->json()
                              .value(u"message"_s)
                              .toString();
    EXPECT_TRUE(asked.contains(u"@[Ann](u3)"_s)) << asked.left(200).toStdString();
    EXPECT_TRUE(asked.contains(u"#[stock](%1)"_s.arg(keywordId)));
    EXPECT_EQ(action(editor, u"subReportAi"_s)->options().label, u"Regenerate"_s);
    // Qt keeps an embedded object as one replacement character in the plain text, so two of them
    // mean two chips.
    EXPECT_EQ(edit->toPlainText().count(QChar::ObjectReplacementCharacter), 2)
        << "the rewrite's tokens are chips again";

    ASSERT_TRUE(press(editor, u"subReportSendNow"_s));
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_service.requests("POST", u"/message/send"_s).size() == 1; }));
    const QJsonObject sent = m_service.lastRequest("POST", u"/message/send"_s)->json();
    EXPECT_EQ(sent.value(u"type"_s).toString(), u"text"_s);
    // The message is a list of inserts written as JSON inside a string. Joining the inserts makes
    // the check independent of how the text is split among them.
    QString sentText;
    for (const QJsonValue &op :
         QJsonDocument::fromJson(sent.value(u"message"_s).toString().toUtf8()).array())
        sentText += op.toObject().value(u"insert"_s).toString();
    EXPECT_EQ(sentText,
              u"Counted with @[Ann](u3) and #[stock](%1) in the store\n"_s.arg(keywordId));
    ASSERT_TRUE(editorClosed());
    EXPECT_EQ(session->read(subReportSideSheetProvider(kReportSlug).notifier()).loadDraftBody(),
              std::nullopt)
        << "the sent report's device draft is gone";
}

// Three dropped files upload at once as "report" files of the conversation;
// one fails, which refuses the send until it is retried; "Not Now" keeps
// text and files on the device and the bar brings both back.
TEST_F(ReportEditorEndToEnd, DroppedFilesUploadAndComeBackWithTheTextAfterNotNow)
{
    start(u"member"_s);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(m_files.isValid());
    // One failure is scripted, so it falls on the first upload alone; the expected states below
    // are Failed, Completed, Completed in the order of the drop.
    test::scriptUploadFailure(m_service, 415, QJsonObject{{u"failed_reason"_s, u"mime_blocked"_s}});
    dropFiles(page,
              {writeFile(u"count.pdf"_s, "%PDF-1.4 count"),
               writeFile(u"shelf.jpg"_s, QByteArray(64, 'j')), writeFile(u"notes.txt"_s, "notes")});
    SubReportSideSheet *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    // Gives the states in the order of the sheet's files, which makes one comparison enough for
    // both the count and the order.
    const auto statuses = [&] {
        QList<UploadStatus> out;
        for (const UploadedFile &f : editor->state().selectedFiles)
            out.append(f.uploadStatus);
        return out;
    };
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return statuses() == QList<UploadStatus>{UploadStatus::Failed, UploadStatus::Completed,
                                                 UploadStatus::Completed};
    }));
    // The refused upload is counted as well. The retry adds a fourth, and the count of four at the
    // end proves that reopening uploads nothing.
    ASSERT_EQ(m_uploads->uploads.size(), 3);
    for (const test::FakeUpload &upload : m_uploads->uploads) {
        EXPECT_EQ(upload.type, u"report"_s);
        EXPECT_EQ(upload.payload,
                  std::optional<QJsonObject>(QJsonObject{{u"conversation_id"_s, u"c-61"_s}}));
    }
    QuillTextEdit *edit = field(editor);
    edit->setFocus();
    QTest::keyClicks(edit, u"Shelves filled"_s);
    // The rewrite makes "Send Now" visible, so that the failed file is the one reason left for the
    // button to be off.
    ASSERT_TRUE(press(editor, u"subReportAi"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return action(editor, u"subReportSendNow"_s)->isVisible();
    }));
    EXPECT_FALSE(action(editor, u"subReportSendNow"_s)->isEnabled())
        << "a failed upload keeps the send off";

    auto *retry = waitForShown<QWidget>(u"composerFileRetry"_s);
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return statuses() == QList<UploadStatus>(3, UploadStatus::Completed);
    }));
    // Taken after the rewrite, so the text that comes back later must be the rewritten one and not
    // the typed one.
    const QString text = edit->toPlainText();

    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(answerPrompt(u"cancelButton"_s)) << "Not Now";
    ASSERT_TRUE(editorClosed());
    // "Not Now" saves no draft on the service; text and files are kept on the device alone.
    EXPECT_TRUE(m_service.requests("POST", u"/message-drafts"_s).isEmpty());

    SubReportSideSheet *again = openFromBar(page);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(field(again)->toPlainText(), text);
    // The text is read as soon as the editor is there, while the files are waited for.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return again->state().selectedFiles.size() == 3;
    }));
    QStringList names;
    for (const UploadedFile &f : again->state().selectedFiles) {
        names.append(f.fileName.value_or(QString()));
        EXPECT_EQ(f.uploadStatus, UploadStatus::Completed);
    }
    EXPECT_EQ(names, (QStringList{u"count.pdf"_s, u"shelf.jpg"_s, u"notes.txt"_s}));
    EXPECT_EQ(m_uploads->uploads.size(), 4) << "completed files are not uploaded again";
}

// Ties a form field to its position; the name only labels a failure.
struct ReportDraftFieldCase {
    const char *name;
    qsizetype index;
    QString field;
};

// "Send Later" with a chosen time saves a draft whose multipart form carries
// the time in UTC; the draft reopens from the pending list and is sent
// without a rewrite, with its time.
TEST_F(ReportEditorEndToEnd, AScheduledDraftIsSavedInUtcAndSentFromThePendingList)
{
    // Yangon is six and a half hours ahead of UTC, so a time sent without conversion would differ
    // in hours and minutes: 09:00 there is 02:30Z. The zone is set before the program starts, so
    // that the program and this test share it.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Yangon");
    // Makes the C library read the changed variable; setting the variable alone need not change
    // local time.
    tzset();
    // Runs when the test is left by a failed assertion too, so later tests do not inherit the
    // zone.
    const auto restoreZone = qScopeGuard([&] {
        qputenv("TZ", oldZone);
        tzset();
    });
    start(u"member"_s);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    SubReportSideSheet *editor = openFromBar(page);
    ASSERT_NE(editor, nullptr);
    field(editor)->setFocus();
    QTest::keyClicks(field(editor), u"Weekly count done"_s);
    ASSERT_TRUE(press(editor, u"subReportAi"_s));
    ASSERT_TRUE(press(editor, u"subReportSchedule"_s));
    auto *dialog = waitForShown<SchedulePickerDialog>(u"schedulePickerDialog"_s);
    ASSERT_NE(dialog, nullptr);
    // Turns the 12-hour reading into 24 hours: 12 % 12 is 0, so 12 AM gives 0 and 12 PM gives 12,
    // while 3 PM gives 15.
    const int hour = dialog->hour12() % 12 + (dialog->isAm() ? 0 : 12);
    const QDateTime chosenLocal(dialog->selectedDate(), QTime(hour, dialog->minute()),
                                Qt::LocalTime);
    click(u"setButton"_s);
    // Waits for both the state and the label: the same button saves with or without a time, and
    // its label tells which it will do.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return editor->state().scheduledAt.has_value() &&
               action(editor, u"subReportSendLater"_s)->options().label == u"Schedule Send"_s;
    }));
    ASSERT_TRUE(press(editor, u"subReportSendLater"_s));
    ASSERT_TRUE(test::waitUntil([&] { return m_drafts->drafts.size() == 1; }));
    // The time the picker showed, read as local time and written in UTC. It is compared twice:
    // when the draft is saved and when it is sent from the pending list.
    const QString expectedAt = Instant::fromDateTime(chosenLocal)->toIsoString();
    const QList<QPair<QString, QString>> form = formOf("POST", u"/message-drafts"_s);
    ASSERT_EQ(form.size(), 3) << "no upload ids, no reply";
    const QList<ReportDraftFieldCase> fields = {{"slug", 0, u"slug"_s},
                                                {"message", 1, u"message"_s},
                                                {"scheduled_at", 2, u"scheduled_at"_s}};
    for (const ReportDraftFieldCase &c : fields)
        EXPECT_EQ(form[c.index].first, c.field) << c.name;
    EXPECT_EQ(form[0].second, kReportSlug);
    EXPECT_TRUE(form[1].second.contains(u"Weekly count done"_s));
    EXPECT_EQ(form[2].second, expectedAt);
    EXPECT_TRUE(form[2].second.endsWith(u'Z')) << "sent in UTC";
    ASSERT_TRUE(editorClosed());

    ASSERT_TRUE(reopenOnlyDraft(page));
    SubReportSideSheet *draft = shownEditor();
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->mode(), SubReportMode::ServerDraft);
    EXPECT_TRUE(field(draft)->toPlainText().contains(u"Weekly count done"_s));
    ASSERT_TRUE(press(draft, u"subReportSendNow"_s)) << "a draft is sent without a rewrite";
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_service.requests("POST", u"/message-drafts/{id}/send"_s).size() == 1; }));
    const QList<QPair<QString, QString>> sent = formOf("POST", u"/message-drafts/{id}/send"_s);
    ASSERT_FALSE(sent.isEmpty());
    // The time must have come back with the draft, since nobody picks it a second time.
    EXPECT_EQ(sent.last(), (QPair<QString, QString>{u"scheduled_at"_s, expectedAt}));
    EXPECT_TRUE(editorClosed());
}

// "Edit" in the hover menu of the reader's own cut report fetches its whole
// body first (the editor waits under its cover), then updates it; a refused
// update keeps the sheet open with the text and the next one closes it.
TEST_F(ReportEditorEndToEnd, ACutReportIsEditedFromItsWholeBodyAndARefusedUpdateKeepsTheText)
{
    // The reader's own reports near the last seen one are all cut: the test
    // edits whichever of them it brings on screen first.
    const QList<int> cut{24, 31, 38};
    // Differs from both the usual body and the cut one, so the text in the editor shows where it
    // came from.
    const auto whole = [](int i) {
        return u"[{\"insert\":\"Report %1: the whole count of the store\\n\"}]"_s.arg(i);
    };
    // Has to come before start(), which merges these fields into the stored rows.
    for (int i : cut)
        m_rowExtras.insert(
            i, QJsonObject{{u"see_more"_s, true},
                           {u"message"_s, u"[{\"insert\":\"Report %1: cut\\n\"}]"_s.arg(i)}});
    start(u"member"_s);
    // The whole bodies are keyed by report id, which start() has only just given out, and they
    // must be there before an editor asks for them.
    for (int i : cut)
        m_chat->fullBodies.insert(m_reportIds[i], whole(i));
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    const int edited = reportBroughtIntoView(page->pane()->list(), cut);
    ASSERT_GE(edited, 0);
    SubReportSideSheet *editor = editFromHoverMenu(page, edited);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mode(), SubReportMode::SentReport);
    // Until the whole body is in, the editor holds only the cut one; an update saved from that
    // would drop the rest of the report.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !editor->state().editAwaitingFullContent;
    }));
    EXPECT_EQ(m_service.requests("GET", u"/message/{id}/see-more"_s).size(), 1);
    QuillTextEdit *text = field(editor);
    EXPECT_EQ(text->toPlainText(), u"Report %1: the whole count of the store"_s.arg(edited));
    EXPECT_FALSE(action(editor, u"subReportUpdate"_s)->isEnabled()) << "nothing changed yet";

    text->setFocus();
    // The typed words have to follow the body, so that the update carries the old text and the
    // addition together.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, u" twice"_s);
    const QString route = u"/message/{id}/edit"_s;
    // One refusal only, so the second press of the same button goes through.
    m_service.script("POST", route, test::FakeResponse::message(422, u"Refused"_s), 1);
    ASSERT_TRUE(press(editor, u"subReportUpdate"_s));
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("POST", route).size() == 1; }));
    // Wait for the answer and not just for the request: the sheet could still close on the answer.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !editor->state().isSending;
    }));
    EXPECT_NE(shown<ComposerSideSheet>(u"subReportSideSheet"_s), nullptr) << "still open";
    EXPECT_EQ(text->toPlainText(), u"Report %1: the whole count of the store twice"_s.arg(edited));

    // The text was not touched after the refusal, so the button can be pressed only if the editor
    // still counts it as changed.
    ASSERT_TRUE(press(editor, u"subReportUpdate"_s));
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("POST", route).size() == 2; }));
    EXPECT_TRUE(m_service.lastRequest("POST", route)
                    ->json()
                    .value(u"message"_s)
                    .toString()
                    .contains(u"whole count of the store twice"_s));
    EXPECT_TRUE(editorClosed());
}

// A refused send leaves the editor following its text: emptying it turns
// the flags over and the device draft follows.
TEST_F(ReportEditorEndToEnd, AfterARefusedSendTheEditorStillFollowsItsText)
{
    start(u"member"_s);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    SubReportSideSheet *editor = openFromBar(page);
    ASSERT_NE(editor, nullptr);
    QuillTextEdit *edit = field(editor);
    edit->setFocus();
    QTest::keyClicks(edit, u"Stock short"_s);
    ASSERT_TRUE(press(editor, u"subReportAi"_s));
    // Refuses each send until the scripts are cleared at the end, so the outcome does not depend
    // on how often the editor tries.
    m_service.script("POST", u"/message/send"_s, test::FakeResponse::message(422, u"Refused"_s),
                     test::FakeHttpServer::kAlways);
    ASSERT_TRUE(press(editor, u"subReportSendNow"_s));
    ASSERT_TRUE(
        test::waitUntil([&] { return !m_service.requests("POST", u"/message/send"_s).isEmpty(); }));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !editor->state().isSending;
    }));
    EXPECT_NE(shown<ComposerSideSheet>(u"subReportSideSheet"_s), nullptr);
    // The editor must be listening to its document again after the failed send; the typing and the
    // deletion below show that it is.
    EXPECT_TRUE(editor->followsDocument());
    QTest::keyClicks(edit, u" again"_s);
    ProviderContainer *session = currentSessionContainer();
    EXPECT_TRUE(session->read(subReportSideSheetProvider(kReportSlug).notifier())
                    .loadDraftBody()
                    .value_or(QString())
                    .contains(u"again"_s));
    // Emptying goes through the selection and the Delete key, so the flag has to change from the
    // document's own signal.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_TRUE(test::waitUntil([&] { return editor->state().isEmpty; }));
    m_service.api().clearScripts();
}

// Saving a draft after one of its attachments was removed sends the ids of
// the files in the sheet alone, each once.
TEST_F(ReportEditorEndToEnd, ASavedDraftCarriesTheIdsOfItsFilesNowEachOnce)
{
    start(u"member"_s);
    QJsonObject stored =
        m_drafts->put(kReportSlug, kReportReaderId, u"[{\"insert\":\"Two files\\n\"}]"_s);
    // The files have service ids already and need no upload. Their order matters, since the test
    // removes the first one.
    const QJsonArray attachments{
        QJsonObject{{u"id"_s, u"up-1"_s},
                    {u"type"_s, u"file"_s},
                    {u"file_name"_s, u"one.pdf"_s},
                    {u"file_url"_s, m_service.contentUrl().toString() + u"/one.pdf"_s}},
        QJsonObject{{u"id"_s, u"up-2"_s},
                    {u"type"_s, u"file"_s},
                    {u"file_name"_s, u"two.pdf"_s},
                    {u"file_url"_s, m_service.contentUrl().toString() + u"/two.pdf"_s}}};
    // put takes only a body, so the attachments are written into the stored row. The ids stand
    // there twice, in the attachments and in upload_ids, which is where a doubled or outdated id
    // could come from.
    m_drafts->drafts.last().insert(u"attachments"_s, attachments);
    m_drafts->drafts.last().insert(u"upload_ids"_s, QJsonArray{u"up-1"_s, u"up-2"_s});
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(reopenOnlyDraft(page));
    SubReportSideSheet *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return editor->sheet()->findChildren<QWidget *>(u"composerFileRemove"_s).size() == 2;
    }));
    // The first remove button belongs to the first file, "up-1", so "up-2" is the one id expected
    // in the saved form.
    QWidget *remove = editor->sheet()->findChildren<QWidget *>(u"composerFileRemove"_s).first();
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return editor->state().selectedFiles.size() == 1; }));
    ASSERT_TRUE(press(editor, u"subReportSendLater"_s));
    // The route with an id shows that the reopened draft is updated and no second one is made.
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_service.requests("POST", u"/message-drafts/{id}"_s).size() == 1; }));
    QStringList ids;
    for (const auto &part : formOf("POST", u"/message-drafts/{id}"_s))
        if (part.first == u"upload_ids[]"_s)
            ids.append(part.second);
    EXPECT_EQ(ids, QStringList{u"up-2"_s});
    EXPECT_TRUE(editorClosed());
}

using ReportCommentRenders = test::LookRenders<ReportPageEndToEnd>;

// The thread with the member list open under "@", for a person to look at.
TEST_P(ReportCommentRenders, TheMemberListOpenInTheCommentField)
{
    // start() comes before applyLook(), because the language is set on the window, which exists
    // only once the program runs.
    start(u"member"_s);
    ASSERT_TRUE(applyLook());
    int r = -1;
    auto *sheet = openEmptyComments(r);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->input(), u"Counted with "_s);
    // A bare "@" lists all three members, which gives the picture its longest list.
    ASSERT_TRUE(typeMention(sheet, QString(), 3));
    QTest::keyClick(sheet->input(), Qt::Key_Down);
    QCoreApplication::processEvents();
    // The look's name is added to the file name, so this writes
    // "comment_sheet_mentions_light_en.png" and the same for "dark_my".
    save(sheet, u"report"_s, u"comment_sheet_mentions"_s);
}

// A member who may not file reports gets neither the bar nor the drop: the
// drag is refused, no overlay shows and no editor opens.
TEST_F(ReportEditorEndToEnd, WithoutTheRightToWriteReportsThereIsNoBarAndNoDrop)
{
    // The permission to view drafts stays and those to create and edit them go, so what is missing
    // below follows from the right to write.
    start(u"member"_s, false, {u"view_message_draft"_s});
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(m_files.isValid());
    auto *bar = page->findChild<QAbstractButton *>(u"reportWriteBar"_s);
    // The bar is part of the page and merely hidden, so it must be found first; a missing bar
    // would make the check on visibility meaningless.
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    QMimeData mime;
    // A real file is dragged, so the refusal cannot be put down to a path that does not exist.
    mime.setUrls({QUrl::fromLocalFile(writeFile(u"count.pdf"_s, "%PDF-1.4"))});
    QDragEnterEvent enter(page->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(page, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(page->findChild<QWidget *>(u"reportDropOverlay"_s)->isVisible());
    // The drop is delivered although the drag was refused, which a window system would not do.
    // Even then no editor may open and no upload may start.
    dropFiles(page, {m_files.filePath(u"count.pdf"_s)});
    pump();
    EXPECT_EQ(shown<ComposerSideSheet>(u"subReportSideSheet"_s), nullptr);
    EXPECT_TRUE(m_uploads->uploads.isEmpty());
}

// On a narrow window the page is pushed over the list and the editor takes
// the window's whole width; a draft there keeps its rewrite, as a square icon
// beside the sending controls, where a desktop window has none.
TEST_F(ReportEditorEndToEnd, OnANarrowWindowTheEditorTakesTheWholeWidth)
{
    start(u"member"_s);
    m_drafts->put(kReportSlug, kReportReaderId,
                  u"[{\"insert\":\"Draft: shelves half filled\\n\"}]"_s);
    // The tab is chosen while the window is still wide, so that after narrowing the Report tab's
    // list is the one in front, where openPushedReport looks for the row.
    ASSERT_NE(openReportTab(), nullptr);
    narrowWindow();
    ReportDetailPage *page = openPushedReport();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(reopenOnlyDraft(page));
    SubReportSideSheet *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    QWidget *window = m_app->window();
    EXPECT_FALSE(ScreenSizeUtil::isDesktopSize(window));
    // The sheet's corner is mapped into the window, so equal rectangles mean that it starts at the
    // corner and covers the full width and height.
    EXPECT_EQ(QRect(editor->sheet()->mapTo(window, QPoint(0, 0)), editor->sheet()->size()),
              window->rect());
    CommonButton *ai = action(editor, u"subReportAi"_s);
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->isVisible());
    EXPECT_EQ(ai->width(), ai->height()) << "an icon, no label";
    const QImage face = ai->grab().toImage();
    // Only the middle is examined, ten pixels in from each edge, against the button's own colour
    // taken near the top at half its width. A border or a plain face thus does not pass for an
    // icon.
    EXPECT_GT(test::inkWithin(face, ai->rect().adjusted(10, 10, -10, -10),
                              face.pixelColor(face.width() / 2, 4)),
              20)
        << "the icon is drawn";
    EXPECT_TRUE(action(editor, u"subReportSendNow"_s)->isVisible());
    EXPECT_EQ(field(editor)->toPlainText().trimmed(), u"Draft: shelves half filled"_s);
}

// On a narrow window there is no hover row: a long press (a secondary
// click) on the reader's own sent report opens the action sheet at its
// bubble, and its "Edit" opens the report editor over that report, seeded
// with its body.
TEST_F(ReportEditorEndToEnd, OnANarrowWindowTheActionSheetsEditOpensTheEditorOnTheReport)
{
    start(u"member"_s);
    ASSERT_NE(openReportTab(), nullptr);
    narrowWindow();
    ReportDetailPage *page = openPushedReport();
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    // The reader's own reports nearest to the place where the page opens. Only these have Edit and
    // Delete in the sheet that the test expects.
    const int own = reportBroughtIntoView(list, {17, 24, 31, 38});
    ASSERT_GE(own, 0);
    EXPECT_EQ(page->hoverActions(), nullptr);
    const std::optional<QPoint> on =
        test::pointOnBubble(list, u"Report %1:"_s.arg(own), BubblePart::Bubble);
    ASSERT_TRUE(on.has_value());
    // A context menu event is what a secondary click ends in. It takes the point twice, in the
    // viewport's coordinates and on the screen.
    QContextMenuEvent press(QContextMenuEvent::Mouse, *on, list->viewport()->mapToGlobal(*on));
    QCoreApplication::sendEvent(list->viewport(), &press);
    auto *sheet = waitForShown<MessageActionBottomSheet>(u"messageActionSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowNames(),
              (QStringList{u"sheetComment"_s, u"sheetTranslate"_s, u"sheetEdit"_s,
                           u"sheetEditHistory"_s, u"sheetExportMarkdown"_s, u"sheetDelete"_s}))
        << "a member's own report";
    QWidget *edit = waitForShown(u"sheetEdit"_s);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    SubReportSideSheet *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mode(), SubReportMode::SentReport);
    // Trimmed because a stored body ends with a line break that may show in the plain text.
    EXPECT_EQ(field(editor)->toPlainText().trimmed(),
              u"Report %1: stock counted and shelves filled"_s.arg(own));
    EXPECT_FALSE(action(editor, u"subReportUpdate"_s)->isEnabled()) << "nothing changed yet";
    EXPECT_EQ(shown(u"subReportSeedFailed"_s), nullptr);
}

// A sent report whose stored body the editor cannot hold opens in "Edit"
// empty, under the notice that it could not be loaded: "Update" stays off
// even once something is typed, nothing goes to the service and the report
// there keeps its body. A saved draft of that kind keeps "Send Now" and
// "Send Later" off the same way.
TEST_F(ReportEditorEndToEnd, ABodyTheEditorCannotHoldIsNeverSavedOverTheReport)
{
    // The JSON itself can be parsed, but attributes is a list where the delta format has an
    // object, so the editor cannot turn it into a document.
    const auto unreadable = [](const QString &text) {
        return u"[{\"insert\":\"%1\\n\",\"attributes\":[1]}]"_s.arg(text);
    };
    const QList<int> own{17, 24, 31, 38};
    // Each of the reader's candidate reports gets such a body, since scrolling decides which one
    // is edited. This has to come before start().
    for (int i : own)
        m_rowExtras.insert(i,
                           QJsonObject{{u"message"_s, unreadable(u"Report %1: counted"_s.arg(i))}});
    start(u"member"_s);
    m_drafts->put(kReportSlug, kReportReaderId, unreadable(u"Draft: half filled"_s));
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    const QString notice = u"This content could not be loaded for editing. Saving is disabled "
                           u"so the original is not overwritten."_s;
    // Compares the whole sentence, so a box with another message does not pass.
    const auto noticeShown = [&] {
        QWidget *box = waitForShown(u"subReportSeedFailed"_s);
        const QList<QLabel *> labels = box ? box->findChildren<QLabel *>() : QList<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(),
                           [&](const QLabel *l) { return l->text() == notice; });
    };
    // Typing changes the text, which would normally switch the save buttons on. The checks after
    // it show that the failed load outweighs the change.
    const auto typeInto = [&](SubReportSideSheet *editor) {
        field(editor)->setFocus();
        QTest::keyClicks(field(editor), u"new words"_s);
        pump();
    };

    const int edited = reportBroughtIntoView(page->pane()->list(), own);
    ASSERT_GE(edited, 0);
    SubReportSideSheet *editor = editFromHoverMenu(page, edited);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(field(editor)->toPlainText().trimmed().isEmpty()) << "not the JSON text";
    EXPECT_TRUE(noticeShown());
    typeInto(editor);
    CommonButton *update = action(editor, u"subReportUpdate"_s);
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isVisible());
    EXPECT_FALSE(update->isEnabled());
    // A click on the disabled button is tried as well, and the service must see no request from
    // it.
    QTest::mouseClick(update, Qt::LeftButton);
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/edit"_s).isEmpty());
    for (const QJsonObject &row : m_chat->messages(kReportSlug)) {
        if (row.value(u"id"_s).toString() == m_reportIds[edited]) {
            EXPECT_EQ(row.value(u"message"_s).toString(),
                      unreadable(u"Report %1: counted"_s.arg(edited)));
        }
    }
    // Closing offers no save: only "Close anyway".
    QTest::keyClick(field(editor), Qt::Key_Escape);
    // The prompt is answered with its confirm button, which closes without saving; the request
    // count is checked again after that.
    ASSERT_TRUE(answerPrompt(u"confirmButton"_s));
    ASSERT_TRUE(editorClosed());
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/edit"_s).isEmpty());

    ASSERT_TRUE(reopenOnlyDraft(page));
    SubReportSideSheet *draft = shownEditor();
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->mode(), SubReportMode::ServerDraft);
    EXPECT_TRUE(noticeShown());
    typeInto(draft);
    // Both ways out of a draft are tried, since either would write the typed words over the stored
    // body.
    for (const QString &name : {u"subReportSendNow"_s, u"subReportSendLater"_s}) {
        CommonButton *button = action(draft, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_FALSE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message-drafts/{id}/send"_s).isEmpty());
    EXPECT_TRUE(m_service.requests("POST", u"/message-drafts/{id}"_s).isEmpty());
    // The draft is still the only one and has the body it was stored with, so neither click
    // replaced or copied it.
    ASSERT_EQ(m_drafts->drafts.size(), 1);
    EXPECT_EQ(m_drafts->drafts[0].value(u"message"_s).toString(),
              unreadable(u"Draft: half filled"_s));
}

using ReportEditorRenders = test::LookRenders<ReportEditorEndToEnd>;

// The editor for a new report over the word limit, with a file uploading
// and one failed, while a rewrite runs; a draft; a sent report.
TEST_P(ReportEditorRenders, TheEditorOfANewReportADraftAndASentReport)
{
    start(u"member"_s);
    ASSERT_TRUE(applyLook());
    m_drafts->put(kReportSlug, kReportReaderId,
                  u"[{\"insert\":\"Draft: shelves half filled\\n\"}]"_s);
    ReportDetailPage *page = openReportTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(m_files.isValid());
    // Falls on the first dropped file. The held answer scripted next is then left for the second,
    // which gives one failed and one uploading file in the same picture.
    test::scriptUploadFailure(m_service, 415, QJsonObject{{u"failed_reason"_s, u"mime_blocked"_s}});
    // Keeps an answer back until release(), so a state that usually passes quickly stands still
    // for the picture. The script holds the gate's address, so the gate must outlive the held
    // request.
    test::FakeGate held;
    m_service.content().script(
        "POST", u"/upload"_s,
        test::FakeAnswer::stallBeforeHeaders(
            &held, test::FakeResponse::json(
                       QJsonObject{{u"upload_id"_s, u"held-1"_s}, {u"status"_s, u"completed"_s}})));
    dropFiles(page,
              {writeFile(u"count.pdf"_s, "%PDF-1.4 count"), writeFile(u"stock.xlsx"_s, "sheet")});
    SubReportSideSheet *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        const QList<UploadedFile> &files = editor->state().selectedFiles;
        return files.size() == 2 && files[0].uploadStatus == UploadStatus::Failed &&
               files[1].uploadStatus == UploadStatus::Uploading;
    }));
    QuillTextEdit *edit = field(editor);
    edit->setFocus();
    // One word over the limit of 800, enough to show the warning.
    pasteText(edit, words(1, 801));
    ASSERT_TRUE(test::waitUntil([&] { return editor->state().overWordLimit; }));
    save(editor->sheet(), u"report"_s, u"editor_new_over_limit_uploading"_s);

    // The typed sentence replaces the selected words and brings the text under the limit, without
    // which the rewrite could not be started.
    edit->selectAll();
    QTest::keyClicks(edit, u"Counted the stock and filled the shelves"_s);
    test::FakeGate rewriting;
    m_service.script("POST", u"/message/refactor"_s,
                     test::FakeAnswer::stallBeforeHeaders(
                         &rewriting, test::FakeResponse::json(QJsonObject{
                                         {u"message"_s, u"Stock counted, shelves filled."_s}})));
    ASSERT_TRUE(press(editor, u"subReportAi"_s));
    // One held request means that the service has the rewrite and the client is waiting, so the
    // picture shows the running state.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return rewriting.heldCount() == 1;
    }));
    pump();
    save(editor->sheet(), u"report"_s, u"editor_new_rewriting"_s);
    // Both answers are let go before the next wait, which needs the rewrite to finish.
    rewriting.release();
    held.release();
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return editor->actions().rewritten;
    }));
    save(editor->sheet(), u"report"_s, u"editor_new_rewritten"_s);
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(answerPrompt(u"confirmButton"_s) || answerPrompt(u"cancelButton"_s));
    editorClosed();

    if (shown<ComposerSideSheet>(u"subReportSideSheet"_s) == nullptr) {
        ASSERT_TRUE(reopenOnlyDraft(page));
        SubReportSideSheet *draft = shownEditor();
        ASSERT_NE(draft, nullptr);
        save(draft->sheet(), u"report"_s, u"editor_draft"_s);
        QTest::keyClick(field(draft), Qt::Key_Escape);
        answerPrompt(u"cancelButton"_s);
        editorClosed();
    }

    // Each match replaces the one before, so the last own report in the room is used. Optimistic
    // ones are left out, as the service has not confirmed them yet.
    std::optional<ChatMessage> own;
    for (const ChatMessage &m :
         currentSessionContainer()->read(messageListProvider(kReportSlug)).messages)
        if (m.isMe && !m.isOptimistic())
            own = m;
    ASSERT_TRUE(own.has_value());
    // The editor is opened directly and not through the menu, since only its look matters here.
    page->editReport(*own);
    SubReportSideSheet *sent = shownEditor();
    ASSERT_NE(sent, nullptr);
    save(sent->sheet(), u"report"_s, u"editor_sent"_s);
}

// The editor on a narrow window: a new report being written, then a draft
// with its rewrite and sending controls as icons.
TEST_P(ReportEditorRenders, TheEditorOnANarrowWindow)
{
    start(u"member"_s);
    ASSERT_TRUE(applyLook());
    m_drafts->put(kReportSlug, kReportReaderId,
                  u"[{\"insert\":\"Draft: shelves half filled\\n\"}]"_s);
    ASSERT_NE(openReportTab(), nullptr);
    narrowWindow();
    ReportDetailPage *page = openPushedReport();
    ASSERT_NE(page, nullptr);
    SubReportSideSheet *editor = openFromBar(page);
    ASSERT_NE(editor, nullptr);
    QuillTextEdit *edit = field(editor);
    edit->setFocus();
    // Half of the allowed 800 words: long enough to fill the narrow sheet without the warning for
    // a long text.
    pasteText(edit, words(1, 400));
    pump();
    save(editor->sheet(), u"report"_s, u"editor_narrow_new"_s);
    QTest::keyClick(edit, Qt::Key_Escape);
    // Not Now leaves nothing new on the service, so the pending list still has the single draft
    // that reopenOnlyDraft needs.
    ASSERT_TRUE(answerPrompt(u"cancelButton"_s));
    ASSERT_TRUE(editorClosed());

    ASSERT_TRUE(reopenOnlyDraft(page));
    SubReportSideSheet *draft = shownEditor();
    ASSERT_NE(draft, nullptr);
    save(draft->sheet(), u"report"_s, u"editor_narrow_draft"_s);
}

// Two of the four looks are enough to show both themes and both languages once each.
INSTANTIATE_TEST_SUITE_P(Looks, ReportEditorRenders,
                         ::testing::Values(test::RenderLook{"light_en", ThemeMode::Light, "en"},
                                           test::RenderLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::renderLookName);

// The same two looks as for the editor, so the pictures in the report folder can be compared side
// by side.
INSTANTIATE_TEST_SUITE_P(Looks, ReportCommentRenders,
                         ::testing::Values(test::RenderLook{"light_en", ThemeMode::Light, "en"},
                                           test::RenderLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::renderLookName);

} // namespace
} // namespace tavrin
