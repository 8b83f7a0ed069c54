#include "app/app_composition.h"
#include "app/navigation_wiring.h"
#include "app/root/main_layout_providers.h"
#include "composition_fixture.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "fake_service/ai_assistant_routes.h"
#include "fake_service/ai_behaviour_routes.h"
#include "fake_service/ai_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/ai_assistant/presentation/ask_chat_parts.h"
#include "features/ai_assistant/presentation/ask_chat_view.h"
#include "features/ai_assistant/presentation/ask_message_list.h"
#include "features/ai_assistant/presentation/ask_page.h"
#include "features/ai_assistant/presentation/ask_pickers.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kAskPageEmail = u"thiri@example.test"_s;
const QString kAskPageUserId = u"52"_s;

QJsonObject askPageUser()
{
    return QJsonObject{{u"id"_s, kAskPageUserId},
                       {u"name"_s, u"  Thiri   Aung "_s},
                       {u"email"_s, kAskPageEmail},
                       {u"active"_s, true},
                       {u"active_devices"_s, QJsonArray()}};
}

// The AI chat tab through the program's own composition: the page its row
// builds, the personal conversation set up on the fake, a question asked by
// keyboard and its answer streamed into the list.
class AskPageEndToEnd : public test::CompositionFixture {
protected:
    /// The company's "llm_config_mode".
    virtual QString configMode() const { return u"company"_s; }

    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{askPageUser(), u"token-thiri"_s,
                               QJsonArray{QJsonObject{{u"id"_s, u"601"_s},
                                                      {u"name"_s, u"Thiri Works"_s},
                                                      {u"llm_config_mode"_s, configMode()}}}}});
        auto profiles = std::make_shared<test::FakeProfileStore>();
        profiles->users.insert(kAskPageUserId, askPageUser());
        test::installProfileRoutes(m_service, profiles);
        m_configId = m_aiKeys->addCompanyKey(u"chatgpt"_s, u"sk-e2e000000000000000000000000002"_s);
        test::installAiRoutes(m_service, m_aiKeys);
        m_behaviours->models.insert(u"chatgpt"_s, {u"gpt-4o"_s, u"gpt-4o-mini"_s});
        test::installAiBehaviourRoutes(m_service, m_behaviours);
        test::installAiAssistantRoutes(m_service, m_llm);
        startProgram(m_service);
        m_app->window()->resize(1280, 860);
        m_app->window()->show();
        signInWithCode(m_service, kAskPageEmail);
    }

    void TearDown() override { stopProgram(); }

    static ProviderContainer &session() { return *currentSessionContainer(); }

    ai_assistant::AskPage *openAskTab()
    {
        session().read(selectedTabProvider.notifier()).setState(app_tabs::kAsk);
        return waitForShown<ai_assistant::AskPage>(u"tabPage_ask"_s);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeAiStore> m_aiKeys = std::make_shared<test::FakeAiStore>();
    std::shared_ptr<test::FakeAiAssistantStore> m_llm =
        std::make_shared<test::FakeAiAssistantStore>();
    std::shared_ptr<test::FakeAiBehaviourStore> m_behaviours =
        std::make_shared<test::FakeAiBehaviourStore>();
    QString m_configId;
};

class AskPageIndividualEndToEnd : public AskPageEndToEnd {
protected:
    QString configMode() const override { return u"individual"_s; }
};

// The model menu switches to a connected provider: its chat under the
// company's configuration id, the member's own model picked and sent, and a
// new chat started from the app bar.
TEST_F(AskPageIndividualEndToEnd, AProviderChatSendsThePickedModelAndStartsANewChat)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown<QLabel>(u"askGreetingHeadline"_s), nullptr);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !session().read(ai_assistant::aiChatProvidersProvider).isEmpty(); }));
    QTest::mouseClick(page->modelMenuButton(), Qt::LeftButton);
    auto *menu = page->findChild<QMenu *>(u"askModelMenuPopup"_s);
    ASSERT_NE(menu, nullptr);
    QAction *chatgpt = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == u"chatgpt"_s)
            chatgpt = action;
    ASSERT_NE(chatgpt, nullptr) << "the connected provider is offered";
    chatgpt->trigger();
    menu->close();

    auto *picker = waitForShown<ai_assistant::LlmModelPicker>(u"askModelPicker"_s);
    ASSERT_NE(picker, nullptr) << "members with their own keys pick the model";
    ASSERT_TRUE(test::waitUntil([&] { return picker->text().startsWith(u"gpt-4o "_s); }))
        << "the first listed model until one is picked";
    picker->pick(u"gpt-4o-mini"_s);

    const QString when = u"2026-03-01T10:00:05.000000Z"_s;
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(test::fakeLlmAnswerEvents(
        u"s-1"_s, u"Plans"_s, u"q-1"_s, u"a-1"_s, u"Use **gpt-4o-mini**."_s, when)));
    auto *field = waitForShown<QPlainTextEdit>(u"askComposerField"_s);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, u"Which model?"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->llmBodies.isEmpty(); }));
    EXPECT_EQ(m_llm->llmBodies.last().value(u"llm_config_id"_s).toString(), m_configId);
    EXPECT_EQ(m_llm->llmBodies.last().value(u"model"_s).toString(), u"gpt-4o-mini"_s);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        const ai_assistant::LlmMessageState &chat =
            session().read(ai_assistant::llmMessageListProvider(m_configId));
        return !chat.isSending && chat.sessionId == u"s-1"_s && list->bubbleFor(u"a-1"_s);
    }));

    click(u"askNewChat"_s);
    EXPECT_TRUE(test::waitUntil([&] {
        return !session().read(ai_assistant::llmMessageListProvider(m_configId)).sessionId;
    }));
    EXPECT_NE(waitForShown(u"askGreetingPage"_s), nullptr) << "a new chat starts empty";
}

// In a company whose owner keeps the keys there is no model picker and no
// model is sent.
TEST_F(AskPageEndToEnd, ACompanyManagedProviderSendsNoModel)
{
    session().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *field = waitForShown<QPlainTextEdit>(u"askComposerField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(shown(u"askModelPicker"_s), nullptr);
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(test::fakeLlmAnswerEvents(
        u"s-2"_s, u"T"_s, u"q-2"_s, u"a-2"_s, u"Fine."_s, u"2026-03-01T10:00:05.000000Z"_s)));
    QTest::keyClicks(field, u"Hello"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->llmBodies.isEmpty(); }));
    EXPECT_FALSE(m_llm->llmBodies.last().contains(u"model"_s));
}

TEST_F(AskPageEndToEnd, AQuestionTypedInTheAskTabStreamsItsAnswerIntoTheList)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr) << "the ask tab's row builds the page";
    // Empty conversation on the desktop: the greeting with the composer under it.
    auto *greeting = waitForShown<QLabel>(u"askGreetingHeadline"_s);
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->text(), u"Hi, Thiri!"_s);
    ASSERT_TRUE(test::waitUntil([&] { return page->subscribedSlug() == u"ask-1"_s; }))
        << "the personal conversation's live events are followed";

    auto *field = waitForShown<QPlainTextEdit>(u"askComposerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"Plan the week"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_llm->lastAskStream() && m_llm->lastAskStream()->isAttached(); }));
    EXPECT_EQ(m_llm->askBodies.last().value(u"message"_s).toString(), u"Plan the week"_s);
    EXPECT_EQ(m_llm->askBodies.last().value(u"slug"_s).toString(), u"ask-1"_s);
    auto *send = waitForShown<QPushButton>(u"askComposerSend"_s);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->text(), u"Stop"_s) << "the send button stops while an answer runs";

    test::FakeStream *stream = m_llm->lastAskStream();
    stream->write(test::fakeSseEvent(u"meta"_s, QJsonObject{{u"conversation_id"_s, u"ask-1"_s},
                                                            {u"question_message_id"_s, u"q-1"_s}}));
    stream->write(test::fakeSseEvent(
        u"progress"_s,
        QJsonObject{{u"step"_s, 1}, {u"total"_s, 2}, {u"message"_s, u"searching_note"_s}}));
    auto *thinking = waitForShown<ai_assistant::AskThinkingRow>(u"askThinkingRow"_s);
    ASSERT_NE(thinking, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return thinking->statusText() == u"Searching note"_s; }));

    stream->write(test::fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"## Monday\n\n"_s}}));
    stream->write(test::fakeSseEvent(
        u"delta"_s, QJsonObject{{u"text"_s, u"Gym, then [notes](https://example.test/n)."_s}}));
    stream->write(test::fakeSseEvent(
        u"done"_s,
        QJsonObject{{u"message"_s, test::fakeAskMessage(
                                       u"a-1"_s, u"ask-1"_s,
                                       u"## Monday\n\nGym, then [notes](https://example.test/n)."_s,
                                       u"2026-03-01T10:00:05.000000Z"_s)}}));
    stream->finish();

    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        ai_assistant::AskMessageBubble *answer = list->bubbleFor(u"a-1"_s);
        return answer && answer->textView() &&
               answer->textView()->document().text().startsWith(u"## Monday"_s);
    })) << "the answer is drawn as Markdown in its bubble";
    const auto &blocks = list->bubbleFor(u"a-1"_s)->textView()->document().blocks();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].kind, markdown::MarkdownBlock::Kind::Heading);
    EXPECT_TRUE(test::waitUntil([&] { return send->text() == u"Send"_s; }));
    EXPECT_FALSE(thinking->isVisible()) << "the thinking row goes with the answer";
}

TEST_F(AskPageEndToEnd, AFailedSetUpOffersRetryAndRetrySetsTheConversationUp)
{
    m_llm->scripted[u"POST /conversation/create/ask"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown(u"askInitError"_s), nullptr) << "the failure is shown, not a chat";
    click(u"askInitRetry"_s);
    EXPECT_NE(waitForShown<QLabel>(u"askGreetingHeadline"_s), nullptr)
        << "the set-up ran again and the empty conversation shows";
}

// Cleanup from the app bar's button: "Clean Now" sends UTC instants a day
// past both ends, so a message the service stamped ahead of this device's
// clock goes too, and the list is read again from the service.
TEST_F(AskPageEndToEnd, CleaningNowClearsEverythingAndTheScheduleFollowsTheButton)
{
    const QString ahead =
        QDateTime::currentDateTimeUtc().addSecs(3 * 3600).toString(Qt::ISODateWithMs);
    m_llm->messages[u"ask-1"_s] = {
        test::fakeAskMessage(u"m-1"_s, u"ask-1"_s, u"Old question"_s,
                             u"2026-01-01T08:00:00.000000Z"_s, kAskPageUserId),
        test::fakeAskMessage(u"m-2"_s, u"ask-1"_s, u"Stamped ahead"_s, ahead)};
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->rowCount() == 2; }));

    const auto pick = [&](const QString &entry) {
        QTest::mouseClick(page->cleanupButton(), Qt::LeftButton);
        auto *menu = page->findChild<QMenu *>(u"askCleanupMenu"_s);
        ASSERT_NE(menu, nullptr);
        QAction *action = menu->findChild<QAction *>(entry);
        ASSERT_NE(action, nullptr);
        action->trigger();
        menu->close();
    };
    pick(u"askCleanupNow"_s);
    // A second request while the first is asked sends nothing more.
    startDetached(page->runCleanup(ai_assistant::AskPage::CleanupChoice::Now));
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->clearBodies.isEmpty(); }));
    ASSERT_EQ(m_llm->clearBodies.size(), 1);
    const QJsonObject body = m_llm->clearBodies.first();
    EXPECT_EQ(body.value(u"slug"_s).toString(), u"ask-1"_s);
    EXPECT_EQ(body.value(u"from"_s).toString(), u"1969-12-31T00:00:00Z"_s);
    const QDateTime to = QDateTime::fromString(body.value(u"to"_s).toString(), Qt::ISODate);
    EXPECT_TRUE(body.value(u"to"_s).toString().endsWith(u'Z'));
    EXPECT_GT(to, QDateTime::currentDateTimeUtc().addSecs(20 * 3600));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askGreetingPage"_s) != nullptr; }))
        << "the reloaded first page is empty: nothing stayed on the service";
    EXPECT_EQ(shown(u"askCleanupProgress"_s), nullptr) << "the overlay is gone";

    EXPECT_EQ(page->cleanupButton()->property("iconPath").toString(), u"assets/svgs/clock.svg"_s);
    pick(u"askCleanupWeek"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        return page->cleanupButton()->property("iconPath").toString() == u"assets/svgs/1W.svg"_s;
    }));
    EXPECT_EQ(m_llm->retentionBodies.last().value(u"retention_days"_s).toInt(), 7);

    m_llm->scripted[u"POST /conversation/{slug}/retention"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    pick(u"askCleanupMonth"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_llm->retentionBodies.size() == 2; }));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askCleanupProgress"_s) == nullptr; }));
    EXPECT_EQ(page->cleanupButton()->property("iconPath").toString(), u"assets/svgs/1W.svg"_s)
        << "a failed schedule leaves the button as it was";
}

TEST_F(AskPageEndToEnd, AFailedCleanLeavesTheConversationAsItWas)
{
    m_llm->messages[u"ask-1"_s] = {test::fakeAskMessage(
        u"m-1"_s, u"ask-1"_s, u"Keep me"_s, u"2026-01-01T08:00:00.000000Z"_s, kAskPageUserId)};
    m_llm->scripted[u"POST /conversation/{slug}/messages/clear-by-time"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->rowCount() == 1; }));
    startDetached(page->runCleanup(ai_assistant::AskPage::CleanupChoice::Now));
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_llm->clearBodies.size() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askCleanupProgress"_s) == nullptr; }));
    EXPECT_EQ(list->rowCount(), 1) << "nothing is emptied on a failure";
    EXPECT_NE(list->bubbleFor(u"m-1"_s), nullptr);
}

} // namespace
} // namespace tavrin
