/*
 * Drives the conversation page of the running program with key, mouse and menu events, against a
 * fake service whose model the tests can read and extend. The fixture seeds one room with thirty
 * messages; tests that need another room add it before signing in, so the session finds it when it
 * loads. Most tests then open a conversation through the session's opener, a share sheet or the
 * archived section, and wait for the page and its rows. Results are checked on three sides: the
 * widgets, the session's providers and the messages or requests the service recorded.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "app/services/share_intent_listener.h"
#include "composition_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/domain/sender_profile_port.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_list_notifier.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/settings/domain/settings_providers.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/point_scan.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kPageReaderEmail = u"thiri@example.test"_s;
const QString kPageReaderId = u"83"_s;

// The conversation page as the program reaches it: the opener's pushed page
// over the session's own room, repository and store.
class ChatPageEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service, {test::FakeAccount{QJsonObject{{u"id"_s, kPageReaderId},
                                                      {u"name"_s, u"Thiri"_s},
                                                      {u"email"_s, kPageReaderEmail}},
                                          u"token-thiri"_s,
                                          QJsonArray{QJsonObject{{u"id"_s, u"402"_s},
                                                                 {u"name"_s, u"Thiri Books"_s}}}}});
        m_chat->putConversation(QJsonObject{{u"id"_s, u"71"_s},
                                            {u"slug"_s, u"room-71"_s},
                                            {u"name"_s, u"Readers"_s},
                                            {u"company_id"_s, u"402"_s},
                                            {u"ai_action"_s, u"none"_s},
                                            {u"is_external_enabled"_s, false}},
                                {kPageReaderId, u"9"_s});
        // Thirty seen messages from the other member, note 0 to note 29: more than the fifteen the
        // tests wait for, and none of them unread.
        for (int i = 0; i < 30; ++i)
            m_chat->putMessage(u"room-71"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                         {u"message"_s, u"note %1"_s.arg(i)},
                                                         {u"message_type"_s, u"text"_s},
                                                         {u"type"_s, u"receive"_s},
                                                         {u"is_seen"_s, true}});
        test::installChatRoutes(m_service, m_chat);
        // Both route sets share one model, so what the program sends can be read back from m_chat
        // by the tests.
        test::installRoomRoutes(m_service, m_chat);
        // Files stay on the fake service: nothing reaches outside hosts.
        m_files->put(u"plan.pdf"_s, test::FakeFile{QByteArray("%PDF-1.4 not a whole file"),
                                                   "application/pdf", "\"p1\"", std::nullopt});
        test::installDownloadRoutes(m_service, m_files);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
};

TEST_F(ChatPageEndToEnd, TheOpenersPageShowsTheRoomAndSendsThroughIt)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    // A sender's avatar in the painted list opens the member feature's card.
    const SenderProfileCardFactory senderCard = session->read(senderProfileCardFactoryProvider);
    ASSERT_TRUE(senderCard);
    // The test takes ownership of the returned card, which is why it is destroyed with reset()
    // before the page is opened.
    std::unique_ptr<QWidget> card(
        senderCard(*session, SenderProfileRequest{u"room-71"_s, u"9"_s, u"Aung"_s, std::nullopt}));
    ASSERT_NE(card, nullptr);
    // The class is checked by its meta-object name, so the test needs no header of the member
    // feature.
    EXPECT_STREQ(card->metaObject()->className(), "tavrin::ProfileQuickView");
    card.reset();
    // The last argument is false for an internal room; the test that opens a client conversation
    // passes true.
    session->read(conversationOpenerProvider).pushConversationPage(root(), u"room-71"_s, false);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(session->read(activeConversationProvider), std::optional<QString>(u"room-71"_s));
    // Rows are awaited by a lower bound and not an exact count, so the test does not depend on how
    // many messages one load brings.
    ASSERT_TRUE(test::waitUntil([&] { return page->pane()->list()->displayCount() > 15; }));

    // Typed into the page's own composer and sent with Return.
    QWidget *field = page->findChild<QWidget *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"hello readers"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The model holds what the service received, so this shows that the text left the program and
    // not merely that a row was painted.
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<QJsonObject> stored = m_chat->messages(u"room-71"_s);
        return !stored.isEmpty() && stored.last().value(u"message"_s) == u"hello readers"_s;
    }));
}

// The message being edited shows once, in the composer's edit bar, and
// deleting it from its menu ends the edit: the composer empties, and the
// next send is a new message, not an edit of a deleted one.
TEST_F(ChatPageEndToEnd, OneEditBarAndDeletingTheEditedMessageEndsTheEdit)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    session->read(conversationOpenerProvider).pushConversationPage(root(), u"room-71"_s, false);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    auto *field = page->findChild<QTextEdit *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"first words"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // Looks up the sent message by its text among the reader's own. The optimistic copy is passed
    // over, so the wait below ends when the settled message is in the list, and the id taken from
    // it is the one to look for later.
    const auto ownMessage = [&]() -> std::optional<ChatMessage> {
        for (const ChatMessage &m : session->read(messageListProvider(u"room-71"_s)).messages) {
            if (m.isMe && !m.isOptimistic() && m.message == u"first words"_s)
                return m;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return ownMessage().has_value(); }));
    const QString id = ownMessage()->id;
    MessageListView *list = page->pane()->list();
    // Opens the context menu of the newest message; index 0 is the bottom row. The lambda returns
    // nothing because the ASSERT macros need a void function. The id check comes before the event,
    // so the menu is not opened on another row.
    const auto openMenu = [&] {
        ASSERT_TRUE(test::waitUntil([&] { return list->itemAtIndex(0) != nullptr; }));
        const auto *item = std::get_if<ChatMessageItem>(list->itemAtIndex(0));
        ASSERT_TRUE(item && item->message.id == id);
        const QPoint at = list->rowRect(0).center();
        // The event needs the point in viewport coordinates and the same point on the screen.
        // sendEvent delivers it before it returns, so the menu request has been handled when the
        // lambda ends.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &menu);
    };

    openMenu();
    click(u"actionEdit"_s);
    ASSERT_NE(waitForShown(u"composerEditBar"_s), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return field->toPlainText() == u"first words"_s; }));
    // Collects visible labels that begin with "Edit"; a second bar would add another entry, so the
    // whole list is compared. Hidden labels are left out because a widget may exist without being
    // shown.
    QStringList editTexts;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(u"Edit"_s))
            editTexts.append(label->text());
    }
    EXPECT_EQ(editTexts, QStringList{u"Edit"_s}) << "one edit bar";

    openMenu();
    click(u"actionDelete"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        // The deleted message stays in the list with isDeleted set, so it is looked up by id, not
        // by text. If it were gone altogether, the lookup would be empty and the wait would not
        // succeed.
        const std::optional<ChatMessage> m = [&]() -> std::optional<ChatMessage> {
            for (const ChatMessage &c : session->read(messageListProvider(u"room-71"_s)).messages)
                if (c.id == id)
                    return c;
            return std::nullopt;
        }();
        return m && m->isDeleted;
    }));
    // All three are settled before typing again: no message under edit, no edit bar, and an empty
    // field, so the next send starts from nothing left over.
    ASSERT_TRUE(test::waitUntil([&] { return !session->read(editingMessageProvider); }));
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"composerEditBar"_s) == nullptr; }));
    EXPECT_TRUE(field->toPlainText().isEmpty());
    field->setFocus();
    QTest::keyClicks(field, u"second words"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<QJsonObject> stored = m_chat->messages(u"room-71"_s);
        return !stored.isEmpty() && stored.last().value(u"message"_s) == u"second words"_s;
    }));
    // The route pattern stands for every message id, so an edit of any message would show up here.
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/edit"_s).isEmpty());
}

// Content shared from outside reaches the conversation the user picks in the
// "Share" sheet: it opens, and its composer holds the text (as text: no chip
// of an invented member) and the file.
TEST_F(ChatPageEndToEnd, SharedContentGoesToThePickedConversationsComposer)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    QTemporaryDir folder;
    const QString notes = folder.filePath(u"notes.txt"_s);
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("meeting notes");
    // Closing writes the buffered bytes out, so the file is complete before it is shared.
    file.close();
    SharePayload shared;
    // The second path is never created, which gives the share one file that exists and one that
    // does not.
    shared.filePaths = {notes, folder.filePath(u"gone.txt"_s)};
    // Another application's text that spells a mention token stays text.
    shared.text = u"shared words @[Boss](u-7)"_s;
    session->read(incomingSharePayloadProvider.notifier()).setState(shared);

    QWidget *sheet = waitForShown(u"forwardSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The payload is gone by the time the sheet shows, so the same share cannot open a second
    // sheet.
    EXPECT_FALSE(session->read(incomingSharePayloadProvider)) << "taken once";
    QStringList headings;
    for (const QLabel *label : sheet->findChildren<QLabel *>())
        headings.append(label->text());
    EXPECT_TRUE(headings.contains(u"Share"_s)) << headings.join(u", "_s).toStdString();
    QWidget *target = waitForShown(u"forwardTarget:room-71"_s);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton);

    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(session->read(activeConversationProvider), std::optional<QString>(u"room-71"_s));
    auto *field = page->findChild<QTextEdit *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    // The raw token must come back unchanged from the plain text, and the wait also allows for the
    // page filling its composer after it appears.
    ASSERT_TRUE(test::waitUntil([&] {
        return field->toPlainText() == u"shared words @[Boss](u-7)"_s;
    })) << field->toPlainText().toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<QLabel *> names = page->findChildren<QLabel *>(u"composerFileName"_s);
        return names.size() == 1 && names.first()->text() == u"notes.txt"_s;
    })) << "the file that still exists is attached, the vanished one skipped";
    EXPECT_FALSE(session->read(pendingSharedPayloadProvider)) << "the composer took it";
}

// A composer's leftovers (pasted pictures, clips never sent) live in the
// user's own folder and go at sign-out and at the next start.
TEST_F(ChatPageEndToEnd, TheComposersLeftoversGoAtSignOutAndAtTheNextStart)
{
    // Writes a small file into the composer's own temporary folder and returns its full path.
    // EXPECT is used because a function that returns a value cannot contain ASSERT; the file is
    // closed when the QFile goes out of scope.
    const auto leave = [](const QString &name) {
        const QString folder = composerTempFolder();
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << folder.toStdString();
        file.write("left");
        return file.fileName();
    };
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    const QString pasted = leave(u"image_1.png"_s);
    ASSERT_TRUE(QFileInfo::exists(pasted));
    // Not a fixed name in the shared temporary folder, but a folder of the
    // user's own (wherever the test's home lies, /tmp included).
    const QFileInfo folder(QFileInfo(pasted).absolutePath());
    // Absolute paths are compared, so the folder must differ from the shared temporary directory
    // itself but may lie inside it.
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Masks out the owner's bits; an empty remainder means that group and others can neither read,
    // write nor enter the folder.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                      QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    // The sign-in screen may appear before the removal is done, so the file's absence is awaited.
    EXPECT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(pasted); }));

    // Written after the sign-out removal, so the next start is what has to delete it.
    const QString clip = leave(u"voice_1.m4a"_s);
    startProgram(m_service);
    // Checked at once, with no wait: the leftovers must be gone when startProgram returns.
    EXPECT_FALSE(QFileInfo::exists(clip));
}

// Reading in the open page draws the list row's badge down, and the program's
// refresh signal reloads the room from the service.
TEST_F(ChatPageEndToEnd, ReadingInThePageClearsTheRowsBadgeAndARefreshReloads)
{
    // Added before signing in so the chat list loads with it. The listed count of 2 must agree
    // with the messages below.
    m_chat->putConversation(QJsonObject{{u"id"_s, u"72"_s},
                                        {u"slug"_s, u"room-72"_s},
                                        {u"name"_s, u"Unread"_s},
                                        {u"company_id"_s, u"402"_s},
                                        {u"ai_action"_s, u"none"_s},
                                        {u"unseen_messages_count"_s, 2},
                                        {u"is_external_enabled"_s, false}},
                            {kPageReaderId, u"9"_s});
    for (int i = 0; i < 6; ++i)
        m_chat->putMessage(u"room-72"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                     {u"message"_s, u"line %1"_s.arg(i)},
                                                     {u"message_type"_s, u"text"_s},
                                                     {u"type"_s, u"receive"_s},
                                                     {u"is_seen"_s, i < 4}});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    const ConversationListKey chats{u"402"_s, ConversationListType::Chat};
    // An empty result means that the row is not in the list yet, which keeps it apart from a row
    // with a count of 0.
    const auto rowUnread = [&]() -> std::optional<qint64> {
        for (const ConversationModel &row :
             session->read(conversationListProvider(chats)).conversations) {
            if (row.slug == u"room-72"_s)
                return row.unreadCount;
        }
        return std::nullopt;
    };
    // The count of 2 has to be seen first; without it, a later 0 would not show that reading
    // brought it down.
    ASSERT_TRUE(test::waitUntil([&] { return rowUnread() == std::optional<qint64>(2); }));

    session->read(conversationOpenerProvider).pushConversationPage(root(), u"room-72"_s, false);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(processPreferences()->getString(u"active_chat_slug"_s),
              std::optional<QString>(u"room-72"_s));
    // The two new lines are on screen, marked seen, and the row follows.
    ASSERT_TRUE(test::waitUntil([&] { return rowUnread() == std::optional<qint64>(0); },
                                std::chrono::seconds(10)));
    for (const ChatMessage &m : session->read(messageListProvider(u"room-72"_s)).messages)
        EXPECT_TRUE(m.isSeen) << m.message.toStdString();

    // A message the page never heard of; the refresh signal fetches it.
    m_chat->putMessage(u"room-72"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                 {u"message"_s, u"missed while away"_s},
                                                 {u"message_type"_s, u"text"_s},
                                                 {u"type"_s, u"receive"_s},
                                                 {u"is_seen"_s, true}});
    // The signal is a counter, so raising it by one gives listeners a changed value at each
    // refresh.
    session->read(messageRefreshSignalProvider.notifier()).update([](quint64 n) { return n + 1; });
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QList<ChatMessage> &list =
                session->read(messageListProvider(u"room-72"_s)).messages;
            return !list.isEmpty() && list.last().message == u"missed while away"_s;
        },
        std::chrono::seconds(10)));
}

// A client conversation opened before its list was ever shown: the page asks
// the client list to load, once, so its row's badge can follow the page.
TEST_F(ChatPageEndToEnd, OpeningAClientConversationLoadsTheClientListOnce)
{
    // is_external_enabled puts this room in the client list, not the chat list.
    m_chat->putConversation(QJsonObject{{u"id"_s, u"74"_s},
                                        {u"slug"_s, u"room-74"_s},
                                        {u"name"_s, u"Outside buyer"_s},
                                        {u"company_id"_s, u"402"_s},
                                        {u"ai_action"_s, u"none"_s},
                                        {u"is_external_enabled"_s, true}},
                            {kPageReaderId, u"9"_s});
    m_chat->putMessage(u"room-74"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                 {u"message"_s, u"quote please"_s},
                                                 {u"message_type"_s, u"text"_s},
                                                 {u"type"_s, u"receive"_s},
                                                 {u"is_seen"_s, true}});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    // Counts list requests that ask for external conversations; reads of the ordinary chat list go
    // to the same path and are told apart by this query value.
    const auto clientListReads = [&] {
        int n = 0;
        for (const test::FakeRequest &r : m_service.requests("GET", u"/conversation/list"_s))
            n += r.query.queryItemValue(u"is_external_enabled"_s) == u"1"_s ? 1 : 0;
        return n;
    };
    // Taken before the page opens, so reads made earlier do not count against the single one
    // expected.
    const int before = clientListReads();

    session->read(conversationOpenerProvider).pushConversationPage(root(), u"room-74"_s, true);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return clientListReads() == before + 1; }));
    // The room's own load and catch-up ask for no second list page.
    ASSERT_TRUE(test::waitUntil([&] { return page->pane()->list()->displayCount() >= 1; }));
    // Repeated after the messages are shown: the first wait would have passed even if a second
    // read followed it.
    EXPECT_EQ(clientListReads(), before + 1);
}

// The archived chats section reads a conversation through the program's own
// page builder: a real page, read only.
TEST_F(ChatPageEndToEnd, AnArchivedChatOpensAsAReadOnlyPage)
{
    m_chat->putConversation(QJsonObject{{u"id"_s, u"73"_s},
                                        {u"slug"_s, u"room-73"_s},
                                        {u"name"_s, u"Old project"_s},
                                        {u"company_id"_s, u"402"_s},
                                        {u"ai_action"_s, u"none"_s},
                                        {u"is_archived"_s, true},
                                        {u"is_external_enabled"_s, false}},
                            {kPageReaderId, u"9"_s});
    // The messages are unseen, so a page that reported reading would have something to send.
    for (int i = 0; i < 3; ++i)
        m_chat->putMessage(u"room-73"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                     {u"message"_s, u"archived %1"_s.arg(i)},
                                                     {u"message_type"_s, u"text"_s},
                                                     {u"type"_s, u"receive"_s},
                                                     {u"is_seen"_s, false}});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    const ArchivedChatSectionBuilder section = session->read(archivedChatSectionProvider);
    ASSERT_TRUE(section);
    // The section is built outside the program's window, so the test owns it, gives it a size and
    // shows it. It is destroyed at the end of the test, while the session still runs.
    std::unique_ptr<QWidget> view(section(*session));
    ASSERT_NE(view, nullptr);
    view->resize(1280, 800);
    view->show();
    // Looked up again at each poll, since the page may not exist yet at the first; once the wait
    // succeeds the pointer is set.
    ChatDetailPage *page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        page = view->findChild<ChatDetailPage *>(u"chatDetailPage"_s);
        return page && page->pane()->list()->displayCount() >= 3;
    }));
    EXPECT_TRUE(page->config().readOnly);
    EXPECT_EQ(page->findChild<QWidget *>(u"composerField"_s), nullptr);
    // A read-only page neither takes over as the active conversation nor tells the service that
    // its unseen messages were seen.
    EXPECT_NE(session->read(activeConversationProvider), std::optional<QString>(u"room-73"_s));
    EXPECT_TRUE(m_service.requests("POST", u"/message/seen/{id}"_s).isEmpty());
}

TEST_F(ChatPageEndToEnd, APaintedFileCardOpensTheProgramsDocumentViewer)
{
    // Added after the fixture's thirty notes, so it is the newest message and lands in row 0. The
    // file's address belongs to the started service, which is why it is built here at run time.
    m_chat->putMessage(
        u"room-71"_s,
        QJsonObject{{u"sender_id"_s, u"9"_s},
                    {u"message"_s, QString()},
                    {u"message_type"_s, u"file"_s},
                    {u"type"_s, u"receive"_s},
                    {u"is_seen"_s, true},
                    {u"attachments"_s,
                     QJsonArray{QJsonObject{
                         {u"id"_s, u"att-plan"_s},
                         {u"type"_s, u"file"_s},
                         {u"file_url"_s, test::serviceFileUrl(m_service, u"plan.pdf"_s).toString()},
                         {u"file_name"_s, u"plan.pdf"_s},
                         {u"size"_s, 48000}}}}});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPageReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    session->read(conversationOpenerProvider).pushConversationPage(root(), u"room-71"_s, false);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    ASSERT_TRUE(test::waitUntil([&] { return list->displayCount() > 15; }));

    // The newest row is the file card, painted by the attachment views.
    const std::optional<QPoint> onCard =
        test::scanForPoint(list->rowRect(0) & list->viewport()->rect(), [list](QPoint at) {
            // A row can answer with several hit kinds, so the point must lie on the first
            // attachment and on its body.
            const auto hit = list->hitAt(at);
            return hit && hit->second.kind == ChatRowHitKind::Attachment &&
                   hit->second.index == 0 && hit->second.key == u"body"_s;
        });
    ASSERT_TRUE(onCard);
    // The click goes to a point the list itself reported as the card, so the test does not depend
    // on the card's layout.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *onCard);
    QWidget *dialog = waitForShown<QWidget>(u"documentViewerDialog"_s);
    ASSERT_NE(dialog, nullptr);
    // Only the dialog's appearance is checked, since the served bytes are not a complete PDF; it
    // is closed before the program stops.
    dialog->close();
}

} // namespace
} // namespace tavrin
