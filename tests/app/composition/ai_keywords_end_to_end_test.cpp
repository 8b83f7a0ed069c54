#include "bubble_points.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/domain/keyword_mention_input_notifier.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "fresh_machine.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kWriterEmail = u"khin@example.test"_s;
const QString kWriterId = u"84"_s;
const QString kRoom = u"room-81"_s;
const QString kBurmese = u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B"_s;

std::optional<QPoint> pointOn(MessageListView *list, const QString &body, BubblePart part)
{
    return test::pointOnBubble(list, body, part);
}

// AI keywords and translation as the program reaches them: the session's own
// repository over the fake service, in the conversation page's composer.
class AiKeywordsEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, kWriterId}, {u"name"_s, u"Khin"_s}, {u"email"_s, kWriterEmail}},
                u"token-khin"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"403"_s}, {u"name"_s, u"Khin Works"_s}}}}});
        m_chat->putConversation(QJsonObject{{u"id"_s, u"81"_s},
                                            {u"slug"_s, kRoom},
                                            {u"name"_s, u"Planning"_s},
                                            {u"company_id"_s, u"403"_s},
                                            {u"ai_action"_s, u"none"_s},
                                            {u"is_external_enabled"_s, false}},
                                {kWriterId, u"9"_s});
        m_chat->putMessage(
            kRoom,
            QJsonObject{{u"sender_id"_s, u"9"_s},
                        {u"message"_s, u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B"_s},
                        {u"message_type"_s, u"text"_s},
                        {u"type"_s, u"receive"_s},
                        {u"is_seen"_s, true}});
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        m_keywords = test::installAiKeywordRoutes(m_service);
        m_keywords->add(u"Budget"_s, {u"cost"_s});
        m_keywords->add(u"Training"_s);
        beforeStart();
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    virtual void beforeStart() {}

    ChatDetailPage *openRoom()
    {
        if (!waitForRoute(kSignInRoute))
            return nullptr;
        signInWithCode(m_service, kWriterEmail);
        ProviderContainer *session = currentSessionContainer();
        if (!session)
            return nullptr;
        session->read(conversationOpenerProvider).pushConversationPage(root(), kRoom, false);
        return waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    }

    /// Rests the pointer on the Burmese message and clicks its hover row's
    /// translate button, as the user asks for a translation.
    void askTranslation(ChatDetailPage *page)
    {
        MessageListView *list = page->pane()->list();
        ASSERT_TRUE(test::waitUntil([&] { return list->displayCount() >= 1; }));
        std::optional<QPoint> onBody;
        ASSERT_TRUE(test::waitUntil([&] {
            onBody = pointOn(list, kBurmese, BubblePart::Bubble);
            return onBody.has_value();
        }));
        QApplication::setActiveWindow(m_app->window());
        moveThroughWindow(list->viewport(), *onBody);
        ASSERT_NE(page->hoverActions(), nullptr);
        QWidget *translate = page->hoverActions()->findChild<QWidget *>(u"translateButton"_s);
        ASSERT_NE(translate, nullptr);
        moveThroughWindow(translate, translate->rect().center());
        clickThroughWindow(translate, translate->rect().center());
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeAiKeywordStore> m_keywords;
};

TEST_F(AiKeywordsEndToEnd, HashListsTheConversationsKeywordsAndAPickIsSentAsItsToken)
{
    ChatDetailPage *page = openRoom();
    ASSERT_NE(page, nullptr);
    auto *field = page->findChild<QTextEdit *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"see #trai"_s);
    auto *list = page->findChild<MentionPickerOverlayView *>(u"composerKeywordList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->isVisible() && list->rows().size() == 1; }))
        << "the whole list comes from the service the first time";
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !list->isVisible(); }));
    QTest::keyClicks(field, u"today"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<QJsonObject> stored = m_chat->messages(kRoom);
        return !stored.isEmpty() &&
               stored.last().value(u"message"_s) == u"see #[Training](2) today"_s;
    }));
    EXPECT_EQ(m_service.requests("GET", u"/conversation/room-81/mentionable-keywords"_s).size(), 1);
}

// The session on a clock the test moves: the check's throttle and the wait
// for its answer pass only when the test says.
class AiKeywordsCheckEndToEnd : public AiKeywordsEndToEnd {
protected:
    void beforeStart() override { m_sessionClock = &m_clock; }

    /// Types "#" and `prefix` into an empty composer; the picker's rows now.
    QList<QWidget *> pickerRowsFor(ChatDetailPage *page, const QString &prefix)
    {
        auto *field = page->findChild<QTextEdit *>(u"composerField"_s);
        if (!field)
            return {};
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, u"#"_s + prefix);
        auto *list = page->findChild<MentionPickerOverlayView *>(u"composerKeywordList"_s);
        return list && list->isVisible() ? list->rows() : QList<QWidget *>();
    }

    /// The checks asked over HTTP instead of the socket.
    qsizetype httpChecks() const
    {
        return m_service.requests("GET", u"/conversation/{slug}/mentionable-keywords/check"_s)
            .size();
    }

    qsizetype keywordWhispers()
    {
        const QList<test::FakeClientEvent> events = m_service.pusher().clientEvents();
        return std::count_if(events.cbegin(), events.cend(), [](const test::FakeClientEvent &e) {
            return e.event == u"client-mentionable-keywords-check"_s;
        });
    }

    std::shared_ptr<ReverbService> socket()
    {
        ProviderContainer *session = currentSessionContainer();
        return session ? session->read(reverbServiceProvider) : std::shared_ptr<ReverbService>();
    }

    /// The user's channel, where the checks are whispered, is open.
    bool userChannelUp()
    {
        const std::shared_ptr<ReverbService> live = socket();
        return live && live->isConnected() &&
               live->isChannelConfirmed(u"private-App.Models.User.84"_s);
    }

    /// Moves the session's clock on a second at a time, each ping answered
    /// before the next second passes, so the socket stays up as it does for
    /// a user who simply waits. One jump past the ping and its pong limit
    /// would drop it, and whether a check went out before or after the drop
    /// would then depend on the heartbeat's phase.
    [[nodiscard]] bool passTime(std::chrono::seconds span)
    {
        for (std::chrono::seconds passed{0}; passed < span; passed += std::chrono::seconds(1)) {
            m_clock.advance(std::chrono::seconds(1));
            if (!test::waitUntil([&] {
                    const std::shared_ptr<ReverbService> live = socket();
                    return userChannelUp() && !live->isAwaitingPong();
                }))
                return false;
        }
        return true;
    }

    FakeClock m_clock;
};

// A keyword added on the service reaches the picker by the check whisper when
// the socket answers it, and by reading the service after 5 s when nothing does.
TEST_F(AiKeywordsCheckEndToEnd, ANewKeywordComesByTheCheckOrAfterItsFallback)
{
    ChatDetailPage *page = openRoom();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return userChannelUp(); }));
    ASSERT_TRUE(test::waitUntil([&] { return pickerRowsFor(page, u"train"_s).size() == 1; }));

    // Counted before the clock moves: the check may go out while it does.
    const qsizetype whispersBefore = keywordWhispers();
    m_keywords->add(u"Roadmap"_s);
    ASSERT_TRUE(passTime(KeywordMentionInputNotifier::kCheckThrottle + std::chrono::seconds(1)));
    const qsizetype reads = httpChecks();
    ASSERT_TRUE(test::waitUntil([&] { return pickerRowsFor(page, u"road"_s).size() == 1; }))
        << "the whisper's answer brought the new keyword";
    EXPECT_GT(keywordWhispers(), whispersBefore);
    EXPECT_EQ(httpChecks(), reads) << "answered over the socket, then only the changes read";

    m_keywords->answerWhispers = false;
    const qsizetype unanswered = keywordWhispers();
    m_keywords->add(u"Hiring"_s);
    ASSERT_TRUE(passTime(KeywordMentionInputNotifier::kCheckThrottle + std::chrono::seconds(1)));
    EXPECT_TRUE(pickerRowsFor(page, u"hir"_s).isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return keywordWhispers() > unanswered; }));
    EXPECT_TRUE(pickerRowsFor(page, u"hir"_s).isEmpty()) << "the check waits for its answer";
    m_clock.advance(KeywordMentionInputNotifier::kAnswerWait);
    ASSERT_TRUE(test::waitUntil([&] { return pickerRowsFor(page, u"hir"_s).size() == 1; }))
        << "after 5 s without an answer the service is read";
    EXPECT_GT(httpChecks(), reads);
}

// The hover row's translate button puts the English text in the bubble; its
// footer flips back to the original and to the translation again.
TEST_F(AiKeywordsEndToEnd, AMessageIsTranslatedAndFlippedBack)
{
    ChatDetailPage *page = openRoom();
    ASSERT_NE(page, nullptr);
    ProviderContainer *session = currentSessionContainer();
    MessageListView *list = page->pane()->list();
    ASSERT_NO_FATAL_FAILURE(askTranslation(page));

    // The translation's arrival is waited for on the state: a search of the
    // row for a part it does not show yet costs the event loop its turns.
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(textTranslationProvider).entries.size() == 1; }));
    std::optional<QPoint> toggle;
    ASSERT_TRUE(test::waitUntil([&] {
        toggle = pointOn(list, kBurmese, BubblePart::TranslationToggle);
        return toggle.has_value();
    })) << "the bubble's footer appears with the translation";
    const auto request = m_service.lastRequest("POST", u"/message/translate"_s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->json().value(u"locale"_s).toString(), u"en"_s);
    const TextTranslationState &state = session->read(textTranslationProvider);
    ASSERT_EQ(state.entries.size(), 1);
    const QString id = state.entries.keys().first();
    EXPECT_EQ(state.viewFor(kBurmese, id).translation->translatedText, u"[en] "_s + kBurmese);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *toggle);
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(textTranslationProvider).showingOriginalKeys.contains(id); }));
    toggle = pointOn(list, kBurmese, BubblePart::TranslationToggle);
    ASSERT_TRUE(toggle);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *toggle);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !session->read(textTranslationProvider).showingOriginalKeys.contains(id); }));
}

// The session ends while the service still holds the translation's answer:
// the call ends with it and tells nothing into the gone session (the
// sanitizer build sees any use of it).
TEST_F(AiKeywordsEndToEnd, AProgramEndedWhileATranslationIsAskedEndsItsCallQuietly)
{
    test::FakeGate gate;
    m_keywords->translationGate = &gate;
    ChatDetailPage *page = openRoom();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(askTranslation(page));
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() == 1; }));
    stopProgram();
    gate.release();
    SUCCEED();
}

} // namespace
} // namespace tavrin
