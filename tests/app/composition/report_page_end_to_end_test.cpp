#include "bubble_points.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/core_memory_routes.h"
#include "fake_service/draft_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"
#include "features/chat/presentation/report/report_providers.h"
#include "features/chat/presentation/report_page/report_comment_side_sheet.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/chat/presentation/report_page/report_side_sheets.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "fresh_machine.h"
#include "render_looks.h"
#include "shared/drafts/pending_list_card.h"
#include "shared/drafts/pending_list_side_sheet.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kReportReaderEmail = u"ei@example.test"_s;
const QString kReportReaderId = u"61"_s;
const QString kReporterId = u"62"_s;
const QString kReportCompanyId = u"601"_s;
const QString kReportSlug = u"weekly-61"_s;
constexpr int kReportCount = 45;
constexpr int kLastSeenReport = 30;
constexpr int kFirstUnseenReport = 28;

QString reportBody(int i)
{
    return u"[{\"insert\":\"Report %1: stock counted and shelves filled\\n\"}]"_s.arg(i);
}

// Report i is filed on day 1 + i / 10 of March, hourly from nine; every
// seventh is the reader's own.
QJsonObject reportRow(int i)
{
    const bool own = i % 7 == 3;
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
    void start(const QString &systemType, bool fakeSessionClock = false)
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kReporterId, u"token-62"_s, {{u"name"_s, u"Zaw"_s}}});
        m_roles = test::installRoleRoutes(m_service);
        const QString role = m_roles->addRole(
            kReportCompanyId, systemType, systemType,
            {u"view_message_draft"_s, u"create_message_draft"_s, u"edit_message_draft"_s});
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
        for (int i = 0; i < kReportCount; ++i)
            m_reportIds.append(
                m_chat->putMessage(kReportSlug, reportRow(i)).value(u"id"_s).toString());
        m_chat->lastSeen.insert(kReportSlug + u'|' + kReportReaderId, m_reportIds[kLastSeenReport]);
        m_chat->mentionCandidates[kReportSlug] = {
            QJsonObject{{u"id"_s, u"u3"_s}, {u"name"_s, u"Ann"_s}, {u"email"_s, u"ann@ei.test"_s}},
            QJsonObject{
                {u"id"_s, u"u4"_s}, {u"name"_s, u"Ann Lee"_s}, {u"email"_s, u"lee@ei.test"_s}},
            QJsonObject{{u"id"_s, u"u9"_s}, {u"name"_s, u"Bob"_s}, {u"email"_s, u"bob@ei.test"_s}}};
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        m_drafts = test::installDraftRoutes(m_service, m_chat);
        test::installCoreMemoryRoutes(m_service, m_memories);
        if (fakeSessionClock)
            m_sessionClock = &m_clock;
        startProgram(m_service);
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
        QTest::mouseClick(home->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          home->tabBar()->tabRect(2).center());
        ReportDetailPage *page = nullptr;
        ProviderContainer *session = currentSessionContainer();
        test::waitUntil([&] {
            pump();
            page = shown<ReportDetailPage>(u"reportDetailPage"_s);
            return page && !session->read(messageListProvider(kReportSlug)).isLoading &&
                   page->pane()->list()->displayCount() > 0;
        });
        return page;
    }

    /// The rows on screen as report numbers, bottom first.
    static QList<int> shownReports(MessageListView *list)
    {
        QList<int> out;
        for (const ChatItemPosition &p : list->itemPositions())
            if (const auto *m = std::get_if<ChatMessageItem>(list->itemAtIndex(p.index))) {
                const QString &body = m->message.message;
                const qsizetype at = body.indexOf(u"Report "_s);
                out.append(body.mid(at + 7, body.indexOf(u':', at) - at - 7).toInt());
            }
        return out;
    }

    /// A colleague's report on screen, away from the edges (none when none is).
    static int colleagueReportShown(MessageListView *list)
    {
        const QList<int> shown = shownReports(list);
        for (qsizetype k = 1; k + 1 < shown.size(); ++k)
            if (shown[k] % 7 != 3)
                return shown[k];
        return -1;
    }

    /// Rests the pointer on report `i`'s bubble; its hover row.
    QWidget *hoverReport(ReportDetailPage *page, int i)
    {
        MessageListView *list = page->pane()->list();
        const std::optional<QPoint> on =
            test::pointOnBubble(list, u"Report %1:"_s.arg(i), BubblePart::Bubble);
        if (!on) {
            ADD_FAILURE() << "report " << i << " is not on screen";
            return nullptr;
        }
        moveThroughWindow(list->viewport(), *on);
        return page->hoverActions();
    }

    /// The entries of the hover row's menu, by name.
    QStringList menuEntries(QWidget *hover)
    {
        QWidget *more = hover ? hover->findChild<QWidget *>(u"moreButton"_s) : nullptr;
        if (!more)
            return {};
        moveThroughWindow(more, more->rect().center());
        clickThroughWindow(more, more->rect().center());
        QWidget *menu = static_cast<MessageHoverActions *>(hover)->menuPanel();
        QStringList names;
        if (!menu)
            return names;
        for (const QAbstractButton *b : menu->findChildren<QAbstractButton *>())
            if (b->objectName().startsWith(u"menuEntry"_s))
                names.append(b->objectName());
        return names;
    }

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
        if (!test::waitUntil(
                [&] { return (report = colleagueReportShown(page->pane()->list())) >= 0; })) {
            ADD_FAILURE() << "no colleague's report on screen";
            return nullptr;
        }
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
        QTest::keyClicks(sheet->input(), u'@' + query);
        auto *list = static_cast<MentionPickerOverlayView *>(sheet->memberList());
        return test::waitUntil([&] {
            return list->isVisible() && list->shown() == MentionPickerOverlayView::Shown::Rows &&
                   list->rows().size() == rows;
        });
    }

    /// The content of the last comment the service was sent.
    QString lastCommentSent(const QString &route)
    {
        const std::optional<test::FakeRequest> sent = m_service.lastRequest("POST", route);
        return sent ? sent->json().value(u"content"_s).toString() : QString();
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeDraftStore> m_drafts;
    std::shared_ptr<test::FakeCoreMemoryStore> m_memories =
        std::make_shared<test::FakeCoreMemoryStore>();
    QStringList m_reportIds;
    /// Run with the report's id just before its thread opens.
    std::function<void(const QString &)> m_onCommentsOpen = [](const QString &) {};
    FakeClock m_clock;
};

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
    const QStringList entries = menuEntries(hover);
    EXPECT_EQ(entries.contains(entry(MessageMenuEntry::Forward)), c.forward);
    EXPECT_EQ(entries.contains(entry(MessageMenuEntry::ShareInformation)), c.share);
    EXPECT_TRUE(entries.contains(entry(MessageMenuEntry::EditHistory)));
    EXPECT_TRUE(entries.contains(entry(MessageMenuEntry::ExportMarkdown)));
    EXPECT_FALSE(entries.contains(entry(MessageMenuEntry::Delete))) << "not the reader's report";
    EXPECT_EQ(page->findChild<QWidget *>(u"reportInviteButton"_s)->isVisible(), c.forward);
}

INSTANTIATE_TEST_SUITE_P(Roles, ReportPageRoles,
                         ::testing::Values(ReportRoleCase{"owner", "owner", true, true},
                                           ReportRoleCase{"management", "management", true, false},
                                           ReportRoleCase{"member", "member", false, false}),
                         [](const ::testing::TestParamInfo<ReportPageRoles::ParamType> &row) {
                             return std::string(row.param.name);
                         });

// Sharing a report sends the memories only its type, title, stored body and
// audience; the edit history lists what the report said before.
TEST_F(ReportPageEndToEnd, ShareSendsTheFourFieldsAndTheHistoryListsEarlierText)
{
    start(u"owner"_s);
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
    ASSERT_TRUE(menuEntries(hover).contains(entry(MessageMenuEntry::ShareInformation)));
    auto *share =
        static_cast<MessageHoverActions *>(hover)->menuPanel()->findChild<QAbstractButton *>(
            entry(MessageMenuEntry::ShareInformation));
    ASSERT_NE(share, nullptr);
    QTest::mouseClick(share, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_memories->bodies.size() == 1; }));
    const QJsonObject sent = m_memories->bodies.first();
    EXPECT_EQ(sent.keys(), (QStringList{u"audience_mode"_s, u"content"_s, u"title"_s, u"type"_s}));
    EXPECT_EQ(sent.value(u"type"_s).toString(), u"memory"_s);
    EXPECT_EQ(sent.value(u"title"_s).toString(),
              u"Report %1: stock counted and shelves filled"_s.arg(r));
    EXPECT_EQ(sent.value(u"content"_s).toString(), reportBody(r));
    EXPECT_EQ(sent.value(u"audience_mode"_s).toString(), u"all"_s);

    hover = hoverReport(page, r);
    ASSERT_TRUE(menuEntries(hover).contains(entry(MessageMenuEntry::EditHistory)));
    QTest::mouseClick(
        static_cast<MessageHoverActions *>(hover)->menuPanel()->findChild<QAbstractButton *>(
            entry(MessageMenuEntry::EditHistory)),
        Qt::LeftButton);
    auto *history = waitForShown<ReportEditHistorySideSheet>(u"reportEditHistorySheet"_s);
    ASSERT_NE(history, nullptr);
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
    ASSERT_TRUE(test::waitUntil([&] {
        cards = sheet->findChildren<PendingListCard *>(u"reportPendingCard"_s);
        return cards.size() == 2;
    }));
    EXPECT_EQ(cards.first()->findChild<QWidget *>(u"pendingCardEdit"_s), nullptr)
        << "no editor to reopen a draft in";
    QTest::mouseClick(cards.first()->deleteButton(), Qt::LeftButton);
    auto *confirm = waitForShown<QAbstractButton>(u"confirmButton"_s);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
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

    const QString typed = u"x@Annco.com asked @[Bob](u9) to check"_s;
    m_service.script("POST", u"/message/{id}/comments"_s,
                     test::FakeResponse::message(500, u"Server error"_s), 1);
    sheet->input()->setFocus();
    QTest::keyClicks(sheet->input(), typed);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_service.requests("POST", u"/message/{id}/comments"_s).size() == 1; }));
    ProviderContainer *session = currentSessionContainer();
    const CommentThreadKey thread{m_reportIds[r], kReportSlug};
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(commentListProvider(thread)).isSending; }));
    EXPECT_EQ(sheet->input()->text(), typed) << "the refused text is still there";
    EXPECT_TRUE(m_chat->comments.value(m_reportIds[r]).isEmpty());

    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(
        test::waitUntil([&] { return m_chat->comments.value(m_reportIds[r]).size() == 1; }));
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
    QTest::keyClick(sheet->input(), Qt::Key_Down);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    EXPECT_EQ(sheet->input()->text(), u"@Ann "_s);
    EXPECT_FALSE(sheet->memberList()->isVisible());
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/comments"_s).isEmpty())
        << "Enter picked a member and sent nothing";
    QTest::keyClicks(sheet->input(), u"and "_s);
    ASSERT_TRUE(typeMention(sheet, u"an"_s, 2));
    QTest::keyClick(sheet->input(), Qt::Key_Tab);
    EXPECT_EQ(sheet->input()->text(), u"@Ann and @Ann Lee "_s);
    EXPECT_EQ(sheet->pickedMentions(),
              (QList<ReportCommentMention>{{u"u3"_s, u"Ann"_s}, {u"u4"_s, u"Ann Lee"_s}}));

    QTest::keyClicks(sheet->input(), u"saw x@Annco.com, @Annco and @[Bob](u9)"_s);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(
        test::waitUntil([&] { return m_chat->comments.value(m_reportIds[r]).size() == 1; }));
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
    EXPECT_EQ(sheet->input()->text(), u"@Ann counted"_s);

    const QString route = u"/message/{id}/comments/{comment}"_s;
    m_service.script("POST", route, test::FakeResponse::message(500, u"Server error"_s), 1);
    sheet->input()->end(false);
    QTest::keyClicks(sheet->input(), u" twice"_s);
    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("POST", route).size() == 1; }));
    ProviderContainer *session = currentSessionContainer();
    const CommentThreadKey thread{m_reportIds[r], kReportSlug};
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(commentListProvider(thread)).isEditing; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->input()->text(), u"@Ann counted twice"_s) << "the refused edit is kept";
    EXPECT_EQ(sheet->editingId(), std::optional<QString>(u"9001"_s)) << "still an edit";
    EXPECT_EQ(m_chat->comments.value(m_reportIds[r]).first().value(u"content"_s).toString(),
              u"@[Ann](u3) counted"_s);

    QTest::keyClick(sheet->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("POST", route).size() == 2; }));
    EXPECT_EQ(lastCommentSent(route), u"@[Ann](u3) counted twice"_s);
    EXPECT_TRUE(
        test::waitUntil([&] { return !sheet->editingId() && sheet->input()->text().isEmpty(); }));
}

using ReportCommentRenders = test::LookRenders<ReportPageEndToEnd>;

// The thread with the member list open under "@", for a person to look at.
TEST_P(ReportCommentRenders, TheMemberListOpenInTheCommentField)
{
    start(u"member"_s);
    ASSERT_TRUE(applyLook());
    int r = -1;
    auto *sheet = openEmptyComments(r);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->input(), u"Counted with "_s);
    ASSERT_TRUE(typeMention(sheet, QString(), 3));
    QTest::keyClick(sheet->input(), Qt::Key_Down);
    QCoreApplication::processEvents();
    save(sheet, u"report"_s, u"comment_sheet_mentions"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, ReportCommentRenders,
                         ::testing::Values(test::RenderLook{"light_en", ThemeMode::Light, "en"},
                                           test::RenderLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::renderLookName);

} // namespace
} // namespace tavrin
