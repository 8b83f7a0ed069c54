/*
 * Runs the whole program against a fake service and checks that the AI chat's state follows both a
 * streamed answer and the events pushed on the user's channel. SetUp() seeds the account, key and
 * routes, then starts the program and signs in. The tests script the fake stores or push events,
 * and read the outcome from the session's providers. Effects arrive through the event loop, so
 * they are polled with waitUntil() rather than read straight after the trigger.
 */
#include "app/ai_assistant_wiring.h"
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/ai_assistant_routes.h"
#include "fake_service/ai_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/assistant/data/llm_chat_history_socket_target.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kAskE2eEmail = u"khin@example.test"_s;
// Also the tail of the user's channel name, so the events go to "private-App.Models.User.41".
const QString kAskE2eId = u"41"_s;

QJsonObject askE2eUser()
{
    return QJsonObject{{u"id"_s, kAskE2eId},
                       {u"name"_s, u"Khin"_s},
                       {u"email"_s, kAskE2eEmail},
                       {u"active"_s, true},
                       {u"active_devices"_s, QJsonArray()}};
}

// The program's own composition: the AI chat-history router on the user's
// channel drives the AI chat's own target.
class AiAssistantEndToEnd : public test::CompositionFixture {
protected:
    // The routes are installed before startProgram(), so the program's first requests already find
    // them. Sign-in comes last because session() needs a signed-in session.
    void SetUp() override
    {
        // A fatal assertion inside the helper returns only from the helper; this wrapper makes
        // SetUp() stop as well.
        ASSERT_NO_FATAL_FAILURE(
            serveOneAccount(m_service, askE2eUser(), u"token-khin"_s,
                            QJsonObject{{u"id"_s, u"501"_s}, {u"name"_s, u"Khin Works"_s}}));
        // The id is kept because the chat's message list is keyed by it and the request body must
        // carry it.
        m_configId = m_aiKeys->addCompanyKey(u"chatgpt"_s, u"sk-e2e000000000000000000000000001"_s);
        test::installAiRoutes(m_service, m_aiKeys);
        test::installAiAssistantRoutes(m_service, m_llm);
        startProgram(m_service);
        m_app->window()->show();
        signInWithCode(m_service, kAskE2eEmail);
    }

    // Stops the program while the fake service and its stores, which are fixture members, still
    // exist.
    void TearDown() override { stopProgram(); }

    // Looks the container up on each call and dereferences it unchecked, so it may be used only
    // while a session is open.
    static ProviderContainer &session() { return *currentSessionContainer(); }

    void pushToUser(const QString &event, const QJsonObject &data)
    {
        m_service.pusher().trigger(u"private-App.Models.User."_s + kAskE2eId, event, data);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeAiStore> m_aiKeys = std::make_shared<test::FakeAiStore>();
    std::shared_ptr<test::FakeAiAssistantStore> m_llm =
        std::make_shared<test::FakeAiAssistantStore>();
    QString m_configId;
};

// Selects session s-9 directly in the providers, without opening a page, then announces deletions
// as another device would cause them.
TEST_F(AiAssistantEndToEnd, DeletingTheOpenProviderSessionElsewhereClosesIt)
{
    // A channel event reaches only those already subscribed, so nothing is pushed until the
    // channel is joined.
    ASSERT_TRUE(test::waitUntil([&] { return m_userChannelJoined; }, std::chrono::seconds(10)));
    const std::shared_ptr<LlmChatHistorySocketTarget> target =
        session().read(llmChatHistorySocketTargetProvider);
    // The cast gives null for any other implementation of the target interface, which shows that
    // the composition put the AI chat's own one in place.
    EXPECT_NE(dynamic_cast<AiAssistantSocketTarget *>(target.get()), nullptr)
        << "the session's router target is the AI chat's";
    session().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    session().read(ai_assistant::selectedLlmSessionProvider.notifier()).setState(u"s-9"_s);

    // s-8 is not the open session; the second event names s-9, which is.
    m_service.pusher().trigger(u"private-App.Models.User."_s + kAskE2eId, u"DeleteLLMChatSession"_s,
                               QJsonObject{{u"id"_s, u"s-8"_s}});
    m_service.pusher().trigger(u"private-App.Models.User."_s + kAskE2eId, u"DeleteLLMChatSession"_s,
                               QJsonObject{{u"id"_s, u"s-9"_s}});
    EXPECT_TRUE(test::waitUntil([&] {
        return !session().read(ai_assistant::selectedLlmSessionProvider).has_value();
    })) << "the open session was deleted elsewhere";
    // Closing the session clears the session choice only; the chosen provider stays.
    EXPECT_EQ(session().read(ai_assistant::selectedAiProviderProvider), u"chatgpt"_s);
}

TEST_F(AiAssistantEndToEnd, AProviderAnswerReachesItsChatAndTheChannelKeepsItCurrent)
{
    ASSERT_TRUE(test::waitUntil([&] { return m_userChannelJoined; }, std::chrono::seconds(10)));
    // The key added in SetUp() reaches the chat through the AI settings, so its provider may
    // appear some time after sign-in.
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<ai_assistant::AiChatProvider> providers =
            session().read(ai_assistant::aiChatProvidersProvider);
        return std::ranges::any_of(providers, [&](const ai_assistant::AiChatProvider &p) {
            return p.configId == m_configId && p.providerKey == u"chatgpt"_s;
        });
    })) << "the AI settings' connected provider is the chat's";
    const QString when = u"2026-03-01T10:00:05.000000Z"_s;
    // The stored session, the scripted answer and the later pushes all use the id s-1, so they
    // describe one conversation.
    m_llm->llmSessions[u"chatgpt"_s] = {
        test::fakeLlmSession(u"s-1"_s, u"chatgpt"_s, m_configId, u"Plans"_s, when)};
    // Queued before the message is sent, since the send is what consumes it.
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(test::fakeLlmAnswerEvents(
        u"s-1"_s, u"Plans"_s, u"q-1"_s, u"a-1"_s, u"Monday: gym. Tuesday: rest."_s, when)));
    // Reads the provider anew on each call, so a polling condition sees the current state and not
    // an earlier one.
    const auto chat = [&]() -> const ai_assistant::LlmMessageState & {
        return session().read(ai_assistant::llmMessageListProvider(m_configId));
    };
    session()
        .read(ai_assistant::llmMessageListProvider(m_configId).notifier())
        .sendMessage(u"Plan my week"_s);
    // The two messages are the question and its answer; the id ties the second one to the scripted
    // a-1.
    ASSERT_TRUE(test::waitUntil([&] {
        return !chat().isSending && chat().messages.size() == 2 &&
               chat().messages.last().id == u"a-1"_s;
    }));
    EXPECT_EQ(chat().messages.last().content, u"Monday: gym. Tuesday: rest."_s);
    EXPECT_EQ(chat().sessionId, u"s-1"_s);
    EXPECT_EQ(m_llm->llmBodies.last().value(u"llm_config_id"_s).toString(), m_configId);

    // The copies the user's channel announces: the new session once in its
    // provider's list, the answer not a second time.
    const auto listed = [&] {
        QStringList ids;
        for (const ai_assistant::ChatHistorySession &s :
             session().read(ai_assistant::llmChatHistoriesProvider(u"chatgpt"_s)).sessions)
            ids.append(s.id);
        return ids;
    };
    // This event wraps the session in "data", while the answer and delete events below carry their
    // fields at the top level.
    pushToUser(u"NewLLMChatSession"_s,
               QJsonObject{{u"data"_s, test::fakeLlmSession(u"s-1"_s, u"chatgpt"_s, m_configId,
                                                            u"Plans"_s, when)}});
    ASSERT_TRUE(test::waitUntil([&] { return listed() == QStringList{u"s-1"_s}; }));
    // Repeats a-1, which the chat already holds from the stream, so the count must stay at 2.
    pushToUser(u"NewLLMAskAnswer"_s, QJsonObject{{u"message_id"_s, u"a-1"_s},
                                                 {u"session_id"_s, u"s-1"_s},
                                                 {u"content"_s, u"Monday: gym. Tuesday: rest."_s}});
    pushToUser(u"NewLLMAskAnswer"_s, QJsonObject{{u"message_id"_s, u"a-2"_s},
                                                 {u"session_id"_s, u"s-1"_s},
                                                 {u"role"_s, u"assistant"_s},
                                                 {u"content"_s, u"Also: call mum."_s}});
    // Three messages are the question, a-1 and a-2. Had the repeated a-1 been appended, the count
    // would reach 3 with a-1 last, and the id check below would fail.
    ASSERT_TRUE(test::waitUntil([&] { return chat().messages.size() == 3; }));
    EXPECT_EQ(chat().messages.last().id, u"a-2"_s);

    // Deleted elsewhere while open: the chat starts afresh and the list forgets it.
    session().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    // The session is selected as well, so that the deletion can be seen to clear the selection
    // along with the messages and the list entry.
    session().read(ai_assistant::selectedLlmSessionProvider.notifier()).setState(u"s-1"_s);
    pushToUser(u"DeleteLLMChatSession"_s, QJsonObject{{u"id"_s, u"s-1"_s}});
    ASSERT_TRUE(test::waitUntil([&] { return !chat().sessionId.has_value(); }));
    EXPECT_TRUE(chat().messages.isEmpty());
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(session().read(ai_assistant::selectedLlmSessionProvider).has_value());
}

} // namespace
} // namespace tavrin
