/*
 * Drives the AI chat tab by mouse and keyboard through the whole program and compares the screen
 * with what a fake service received. The base fixture fills the fake stores, calls seed() for a
 * derived fixture's own data, starts the program and signs in; derived fixtures change the
 * configuration mode or the seeded files, persona and sessions. Tests queue scripted answers
 * before the action that asks for them, wait for a visible result, then read the recorded request
 * bodies. The render suites run the same fixtures once for each look and save pictures.
 */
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
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/upload_routes.h"
#include "fake_service/wait_until.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/ai_assistant/presentation/ask_chat_parts.h"
#include "features/ai_assistant/presentation/ask_chat_view.h"
#include "features/ai_assistant/presentation/ask_history.h"
#include "features/ai_assistant/presentation/ask_message_list.h"
#include "features/ai_assistant/presentation/ask_page.h"
#include "features/ai_assistant/presentation/ask_pickers.h"
#include "features/ai_assistant/presentation/cleanup_pickers.h"
#include "features/ai_settings/presentation/behaviours/behavior_chip.h"
#include "features/ai_settings/presentation/behaviours/bot_behavior_selector_side_sheet.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "fresh_machine.h"
#include "render_looks.h"
#include "shared/controls/balance_amount_label.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/images/common_cached_image.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/navigation/navigator.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/theme_controller.h"
#include "support/disk_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kAskPageEmail = u"thiri@example.test"_s;
const QString kAskPageUserId = u"52"_s;

// The blanks around and inside the name are deliberate input: the greeting test expects "Hi,
// Thiri!", so the page has to find the first word in an untidy name.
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
    /// What the service holds before the program starts.
    virtual void seed() {}

    // Runs in a fixed order: theme, clean machine, fake service and its routes, seed(), program,
    // window, sign-in. A failed ASSERT here returns early, so a derived SetUp has to look for a
    // fatal failure before it uses the session.
    void SetUp() override
    {
        // With motion off, sheets and pages need no animation time before they are measured or
        // saved. Light mode is set for each test because one below switches to Dark and returns
        // only at its end.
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
        // The returned id is what a provider chat is keyed by, and what its requests must carry.
        // It has to exist before seed() runs, since the history fixture writes it into the
        // sessions it seeds.
        m_configId = m_aiKeys->addCompanyKey(u"chatgpt"_s, u"sk-e2e000000000000000000000000002"_s);
        test::installAiRoutes(m_service, m_aiKeys);
        // The order counts: the model picker starts on the first entry, so "gpt-4o" is the default
        // and "gpt-4o-mini" is a real change.
        m_behaviours->models.insert(u"chatgpt"_s, {u"gpt-4o"_s, u"gpt-4o-mini"_s});
        test::installAiBehaviourRoutes(m_service, m_behaviours);
        test::installAiAssistantRoutes(m_service, m_llm);
        m_uploads = test::installUploadRoutes(m_service);
        // After the stores and routes exist, so an override can fill or extend them, and before
        // the program starts, so its first reads already find the data.
        seed();
        startProgram(m_service);
        // A wide window, in which the cleanup button and the history sidebar show. Narrow tests
        // shrink it later.
        m_app->window()->resize(1280, 860);
        m_app->window()->show();
        signInWithCode(m_service, kAskPageEmail);
    }

    void TearDown() override { stopProgram(); }

    // Dereferences the current container without a check, so it is valid only between the sign-in
    // and the end of the session.
    static ProviderContainer &session() { return *currentSessionContainer(); }

    /// The rows of the cleanup button's open menu, opened by a click.
    QList<CommonPopupMenuItem *> openCleanupMenu(ai_assistant::AskPage *page)
    {
        // Returns the entries of the menu that opens, or an empty list when none shows in time.
        // Callers look an entry up by its label or check the size before they use one.
        QTest::mouseClick(page->cleanupButton(), Qt::LeftButton);
        QMenu *menu = nullptr;
        // A menu opened and closed earlier in the same test may still be a child of the page under
        // the same name, so only a visible one is taken.
        test::waitUntil([&] {
            for (QMenu *open : page->findChildren<QMenu *>(u"askCleanupMenu"_s))
                if (open->isVisible())
                    menu = open;
            return menu != nullptr;
        });
        return menu ? menu->findChildren<CommonPopupMenuItem *>() : QList<CommonPopupMenuItem *>();
    }

    /// Picks `label` in the cleanup menu and confirms the sheet that says
    /// what it will do.
    void pickCleanup(ai_assistant::AskPage *page, const QString &label)
    {
        // Ends with the schedule sheet confirmed, which is not yet the cleanup: the confirmation
        // dialog follows, and the caller still has to press its "confirmButton". A failed ASSERT
        // in here leaves only this helper, and the calling test runs on.
        CommonPopupMenuItem *chosen = nullptr;
        for (CommonPopupMenuItem *item : openCleanupMenu(page))
            if (item->label() == label)
                chosen = item;
        ASSERT_NE(chosen, nullptr) << label.toStdString();
        QTest::mouseClick(chosen, Qt::LeftButton);
        auto *confirm = waitForShown(u"cleanupScheduleConfirm"_s);
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
    }

    /// The built-in answer being asked now: its question acknowledged as
    /// "q-1", then its first step, searching the notes.
    test::FakeStream *beginAnswer()
    {
        // The caller must have waited until a question's stream exists and is attached; the
        // pointer is used here without a check.
        test::FakeStream *stream = m_llm->lastAskStream();
        stream->write(
            test::fakeSseEvent(u"meta"_s, QJsonObject{{u"conversation_id"_s, u"ask-1"_s},
                                                      {u"question_message_id"_s, u"q-1"_s}}));
        // The step's raw name, "searching_note", is what the thinking row turns into "Searching
        // note".
        stream->write(test::fakeSseEvent(
            u"progress"_s,
            QJsonObject{{u"step"_s, 1}, {u"total"_s, 2}, {u"message"_s, u"searching_note"_s}}));
        // The stream is handed back still open. The caller writes the text and the closing event
        // and calls finish(), which lets it look at the page while the answer is running.
        return stream;
    }

    // Selects the tab through its provider instead of clicking the sidebar, then waits for the
    // page by object name and type. Gives nullptr when the page does not show in time.
    ai_assistant::AskPage *openAskTab()
    {
        session().read(selectedTabProvider.notifier()).setState(app_tabs::kAsk);
        return waitForShown<ai_assistant::AskPage>(u"tabPage_ask"_s);
    }

    test::FakeService m_service;
    // The stores are shared with the installed routes, so a test can change what the service
    // holds, or read what it received, while the program runs.
    std::shared_ptr<test::FakeAiStore> m_aiKeys = std::make_shared<test::FakeAiStore>();
    std::shared_ptr<test::FakeAiAssistantStore> m_llm =
        std::make_shared<test::FakeAiAssistantStore>();
    // Null until SetUp installs the upload routes, which create the store.
    std::shared_ptr<test::FakeUploadStore> m_uploads;
    std::shared_ptr<test::FakeAiBehaviourStore> m_behaviours =
        std::make_shared<test::FakeAiBehaviourStore>();
    // Set in SetUp from the seeded company key. It is both the argument of llmMessageListProvider
    // and the "llm_config_id" a question is expected to send.
    QString m_configId;
};

// The same set-up for a company whose members bring their own keys. Overriding the one virtual is
// enough, because SetUp asks for the mode when it builds the account.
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
    // The providers have to be loaded before the menu is opened, because its actions are read
    // right after the click, without another wait.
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
    // The action is triggered directly, so the menu does not close by itself and is closed by hand
    // on the next line.
    chatgpt->trigger();
    menu->close();

    auto *picker = waitForShown<ai_assistant::LlmModelPicker>(u"askModelPicker"_s);
    ASSERT_NE(picker, nullptr) << "members with their own keys pick the model";
    // The blank after the name matters: without it "gpt-4o-mini" would match as well, and the test
    // could not tell the default from the later pick.
    ASSERT_TRUE(test::waitUntil([&] { return picker->text().startsWith(u"gpt-4o "_s); }))
        << "the first listed model until one is picked";
    picker->pick(u"gpt-4o-mini"_s);

    // One fixed time for the whole scripted answer, so nothing in this exchange depends on the
    // clock.
    const QString when = u"2026-03-01T10:00:05.000000Z"_s;
    // Queued before the question is sent, so that the answer is there when the request comes in.
    // The body holds the whole event stream at once, unlike the built-in assistant's stream, which
    // the tests feed step by step.
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(test::fakeLlmAnswerEvents(
        u"s-1"_s, u"Plans"_s, u"q-1"_s, u"a-1"_s, u"Use **gpt-4o-mini**."_s, when)));
    auto *field = waitForShown<MentionTextField>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, u"Which model?"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->llmBodies.isEmpty(); }));
    // The chat is sent under the configuration's id, not under the provider's name; the picked
    // model goes beside it.
    EXPECT_EQ(m_llm->llmBodies.last().value(u"llm_config_id"_s).toString(), m_configId);
    EXPECT_EQ(m_llm->llmBodies.last().value(u"model"_s).toString(), u"gpt-4o-mini"_s);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    // All three must hold: the request has ended, the chat has taken the session id from the
    // answer, and the answer has a bubble. Pressing "new chat" earlier could meet a question still
    // being answered.
    ASSERT_TRUE(test::waitUntil([&] {
        const ai_assistant::LlmMessageState &chat =
            session().read(ai_assistant::llmMessageListProvider(m_configId));
        return !chat.isSending && chat.sessionId == u"s-1"_s && list->bubbleFor(u"a-1"_s);
    }));

    click(u"askNewChat"_s);
    // The session id is optional, and its absence is what makes a chat new. Looking only at the
    // screen would not show that the next question starts another session.
    EXPECT_TRUE(test::waitUntil([&] {
        return !session().read(ai_assistant::llmMessageListProvider(m_configId)).sessionId;
    }));
    EXPECT_NE(waitForShown(u"askGreetingPage"_s), nullptr) << "a new chat starts empty";
}

// In a company whose owner keeps the keys there is no model picker and no
// model is sent.
TEST_F(AskPageEndToEnd, ACompanyManagedProviderSendsNoModel)
{
    // Chosen through the provider before the tab opens, so the page starts in the provider's chat
    // and the model menu plays no part here.
    session().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *field = waitForShown<MentionTextField>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    // shown() looks once and does not wait. That is meaningful only because the composer has been
    // waited for above.
    EXPECT_EQ(shown(u"askModelPicker"_s), nullptr);
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(test::fakeLlmAnswerEvents(
        u"s-2"_s, u"T"_s, u"q-2"_s, u"a-2"_s, u"Fine."_s, u"2026-03-01T10:00:05.000000Z"_s)));
    QTest::keyClicks(field, u"Hello"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->llmBodies.isEmpty(); }));
    // Checks for the key itself: an empty "model" in the body would be wrong too, and comparing
    // strings would miss it.
    EXPECT_FALSE(m_llm->llmBodies.last().contains(u"model"_s));
}

namespace {

// Finds the question by what it holds instead of by its id: the first visible bubble of the user's
// own with attachments, or nullptr. Hidden bubbles are skipped, as the list may keep some that no
// longer show a message.
ai_assistant::AskMessageBubble *ownBubbleWithFiles(QWidget *page)
{
    for (auto *bubble : page->findChildren<ai_assistant::AskMessageBubble *>())
        if (bubble->isVisible() && bubble->inputs().message.isMe &&
            !bubble->inputs().message.attachments.isEmpty())
            return bubble;
    return nullptr;
}

} // namespace

// A provider chat takes files only once the first answer has named its
// session, then within the provider's rule; the question carries their
// upload ids, and its bubble shows the picked files as the conversations do
// on their way: one pile of pictures, then one of the other files, drawn
// from the files themselves.
TEST_F(AskPageEndToEnd, AProviderChatTakesFilesOnceItsSessionHasAnIdAndShowsThemAsPiles)
{
    // Works in two rounds. The first question is text only and its answer names the session "s-3";
    // the second is sent in that session with two files.
    session().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *field = waitForShown<MentionTextField>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(shown(u"composerAttach"_s), nullptr) << "a new chat's first question is text only";
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(
        test::fakeLlmAnswerEvents(u"s-3"_s, u"T"_s, u"q-3"_s, u"a-3"_s, u"Send the file."_s,
                                  u"2026-03-01T10:00:05.000000Z"_s)));
    QTest::keyClicks(field, u"Can you read a PDF?"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // Attaching depends on the session id, so the test waits until the chat has taken it, and
    // until it is no longer sending.
    ASSERT_TRUE(test::waitUntil([&] {
        const ai_assistant::LlmMessageState &chat =
            session().read(ai_assistant::llmMessageListProvider(m_configId));
        return !chat.isSending && chat.sessionId == u"s-3"_s;
    }));
    EXPECT_NE(waitForShown(u"composerAttach"_s), nullptr)
        << "the named session takes files by the provider's rule";

    // Must outlive the checks below: the bubble draws the picture from the file on disk, and the
    // directory is deleted with this object.
    QTemporaryDir dir;
    // The port takes the paths directly, so no file dialog opens.
    ai_assistant::AskComposerPort *composer = page->chatView()->composer();
    ASSERT_NE(composer, nullptr);
    // The document first: the bubble still puts the picture first.
    composer->attachFiles(
        {test::writeDiskFile(dir.path(), u"brief.pdf"_s, "%PDF-1.4\n% a small brief\n"),
         test::magickPicture(dir.path(), u"shot.png"_s, u"#1e6fd9"_s, QSize(120, 90))});
    // The size is compared first, so both at() calls stay in range while the uploads are still
    // arriving.
    ASSERT_TRUE(test::waitUntil([&] {
        return m_uploads->uploads.size() == 2 && m_uploads->uploads.at(0).completed &&
               m_uploads->uploads.at(1).completed;
    }));
    // The send button waits for the uploads' answers, then takes the question.
    auto *send = waitForShown<QWidget>(u"composerSend"_s);
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return send->isEnabled(); }));
    // The second answer names the same session, so the chat stays in "s-3"; only the message ids
    // are new.
    m_llm->scriptedLlmAnswers.push_back(test::fakeEventStreamBody(test::fakeLlmAnswerEvents(
        u"s-3"_s, u"T"_s, u"q-4"_s, u"a-4"_s, u"Read it."_s, u"2026-03-01T10:00:09.000000Z"_s)));
    // The first question has already left a body, so "not empty" would be true at once. Waiting
    // for a larger count makes last() the question with the files.
    const qsizetype before = m_llm->llmBodies.size();
    QTest::keyClicks(field, u"Summarise it"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m_llm->llmBodies.size() > before; }));
    const QJsonObject body = m_llm->llmBodies.last();
    // In the order the files were attached, whichever upload the host saw first.
    const auto uploadOf = [&](const QString &name) {
        // Looked up by name, since the two uploads may be recorded in either order. An unknown
        // name gives an empty string, which makes the comparison below fail instead of passing by
        // accident.
        for (const test::FakeUpload &upload : m_uploads->uploads)
            if (upload.name == name)
                return upload.uploadId;
        return QString();
    };
    EXPECT_EQ(body.value(u"upload_ids"_s).toArray(),
              (QJsonArray{uploadOf(u"brief.pdf"_s), uploadOf(u"shot.png"_s)}));
    // The question goes to the session the first answer named; without the id it would start
    // another one.
    EXPECT_EQ(body.value(u"session_id"_s).toString(), u"s-3"_s);
    EXPECT_EQ(m_uploads->uploads.last().type, u"llm_ask"_s) << "uploaded for a provider question";

    // The second answer is finished before the bubble is fetched, so the checks below do not hold
    // a pointer while the list is still changing.
    ASSERT_TRUE(test::waitUntil([&] {
        return !session().read(ai_assistant::llmMessageListProvider(m_configId)).isSending;
    }));
    ai_assistant::AskMessageBubble *bubble = nullptr;
    // The assignment inside the condition is intended: the wait looks the bubble up again each
    // time and leaves the last one found in the variable.
    ASSERT_TRUE(test::waitUntil([&] { return (bubble = ownBubbleWithFiles(page)) != nullptr; }));
    const QRectF piles = bubble->attachmentsRect();
    // Two piles of one 150-pixel tile each, 8 apart, above the question's text.
    EXPECT_EQ(piles.size(), QSizeF(150, 308));
    ASSERT_NE(bubble->textView(), nullptr);
    EXPECT_GT(bubble->textView()->geometry().top(), piles.bottom());
    // The first tile is 150 by 150, so (75, 75) from the corner is its middle, well away from
    // rounded corners and from the second pile, which starts at 158.
    const QPoint centre = piles.toRect().topLeft() + QPoint(75, 75);
    // Polled, because the picture may still be on its way to the screen when the bubble already
    // has its full size.
    ASSERT_TRUE(test::waitUntil([&] {
        // A grabbed image is measured in device pixels, so the point is scaled: with a ratio of 2,
        // the tile's (75, 75) lies 150 pixels in. Each channel may be off by up to 11; red, 30 in
        // the source picture, passes from 19 to 41.
        const QColor seen = bubble->grab().toImage().pixelColor(
            QPointF(centre * bubble->devicePixelRatioF()).toPoint());
        return std::abs(seen.red() - 0x1e) < 12 && std::abs(seen.green() - 0x6f) < 12 &&
               std::abs(seen.blue() - 0xd9) < 12;
    })) << "the front tile is the picked picture, read from the device";
}

// The built-in conversation holds an answer with a picture and a document
// from the service's file host.
class AskFilesEndToEnd : public AskPageEndToEnd {
protected:
    // Seeds two messages: an answer with two files the host has, and a picture message whose file
    // it lacks. "late.png" is left out on purpose, so its first load fails and the retry test can
    // add it later.
    void seed() override
    {
        QFile png(test::magickPicture(m_dir.path(), u"chart.png"_s, u"#c04020"_s, QSize(320, 200)));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        std::shared_ptr<test::FakeAttachmentFiles> files = m_files;
        // The bytes are copied into the fake host here, so what the program downloads no longer
        // depends on the file on disk.
        files->put(u"chart.png"_s,
                   test::FakeFile{png.readAll(), "image/png", "\"c1\"", std::nullopt});
        files->put(u"report.pdf"_s,
                   test::FakeFile{"%PDF-1.4\n", "application/pdf", "\"r1\"", std::nullopt});
        test::installDownloadRoutes(m_service, files);
        // Builds attachment entries that point at this fake service, whose address is known only
        // once it has started; seed() runs after that.
        const auto file = [this](const QString &id, const QString &type, const QString &name) {
            return test::serviceAttachment(m_service, id, type, name);
        };
        // No sender id is passed, unlike the user's own messages in the cleanup tests.
        QJsonObject answer = test::fakeAskMessage(u"m-7"_s, u"ask-1"_s, u"Here they are."_s,
                                                  u"2026-01-01T08:00:00.000000Z"_s);
        answer.insert(u"attachments"_s, QJsonArray{file(u"f-1"_s, u"image"_s, u"chart.png"_s),
                                                   file(u"f-2"_s, u"file"_s, u"report.pdf"_s)});
        // A picture the file host does not have yet.
        QJsonObject late = test::fakeAskMessage(
            u"m-8"_s, u"ask-1"_s, test::serviceFileUrl(m_service, u"late.png"_s).toString(),
            u"2026-01-01T08:01:00.000000Z"_s);
        // For a message of this type the text is the picture's address, so it is drawn as a
        // picture and not as a link.
        late.insert(u"message_type"_s, u"image"_s);
        // Oldest first, one minute apart, under the personal conversation's slug.
        m_llm->messages[u"ask-1"_s] = {answer, late};
    }

    /// The answer's bubble, once its picture is drawn.
    ai_assistant::AskMessageBubble *answerBubble()
    {
        // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The caller checks the pointer. The wait ends when the attachments take up space,
        // which can be before the picture is decoded, so a test that compares pixels waits for
        // those as well.
        auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
        ai_assistant::AskMessageBubble *bubble = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            return list && (bubble = list->bubbleFor(u"m-7"_s)) != nullptr &&
                   !bubble->attachmentsRect().isEmpty();
        }));
        return bubble;
    }

    QTemporaryDir m_dir;
    // Shared with the download routes, so a file put here while the program runs is served to the
    // next request.
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
};

// An answer's files show as the conversations' own views, and a tapped
// picture opens the full-screen viewer by itself.
TEST_F(AskFilesEndToEnd, AnAnswersFilesShowAsTheirViewsAndAPictureOpensTheViewer)
{
    ASSERT_NE(openAskTab(), nullptr);
    ai_assistant::AskMessageBubble *bubble = answerBubble();
    ASSERT_NE(bubble, nullptr);
    // In the bubble's own coordinates, as is the copy button's area, so the two can be compared
    // and used for a click without mapping.
    const QRectF area = bubble->attachmentsRect();
    EXPECT_LT(area.bottom(), bubble->copyRect().top()) << "files above the text and its copy";

    Navigator *navigator = m_app->window()->findChild<Navigator *>();
    ASSERT_NE(navigator, nullptr);
    // Makes sure no viewer is open yet, so the one found after the click is the click's doing.
    EXPECT_EQ(navigator->findChild<ImageViewerRoute *>(), nullptr);
    // The picture comes before the document, so 20 pixels in from the corner of the area falls on
    // the picture.
    QTest::mouseClick(bubble, Qt::LeftButton, {}, (area.topLeft() + QPointF(20, 20)).toPoint());
    ASSERT_TRUE(test::waitUntil([&] {
        return navigator->findChild<ImageViewerRoute *>() != nullptr;
    })) << "the picture opens the viewer";
    // The viewer can page through a conversation's pictures; opened from an answer it has just the
    // one.
    EXPECT_FALSE(navigator->findChild<ImageViewerRoute *>()->isPager())
        << "no conversation to page through";
    navigator->findChild<ImageViewerRoute *>()->close();
}

// A picture that fails to load says so and offers a retry, which asks the
// file host again.
TEST_F(AskFilesEndToEnd, APictureThatFailedToLoadComesOnRetry)
{
    ASSERT_NE(openAskTab(), nullptr);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ai_assistant::AskMessageBubble *bubble = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (bubble = list->bubbleFor(u"m-8"_s)) != nullptr; }));
    // Set inside the wait and used for the click later, once the button is visible and the failure
    // text has been checked.
    QWidget *retry = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        retry = bubble->findChild<QWidget *>(u"askImageRetry"_s);
        return retry && retry->isVisible();
    }));
    EXPECT_NE(bubble->findChild<QWidget *>(u"askImageFailed"_s), nullptr);
    // Counted after the failure. The number of earlier tries does not matter; only a request
    // beyond it proves that the retry asked the host again.
    const qsizetype asked = m_service.requests("GET", u"/files/{name}"_s).size();

    QFile png(test::magickPicture(m_dir.path(), u"late.png"_s, u"#20a060"_s));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The file has to be on the host before the click, or the retry would fail like the first
    // load.
    m_files->put(u"late.png"_s, test::FakeFile{png.readAll(), "image/png", "\"l1\"", std::nullopt});
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        // Looked up afresh in each round, because the bubble may build a new image for the retry.
        auto *image = bubble->findChild<CommonCachedImage *>();
        return image && image->shown() == CommonCachedImage::Shown::Picture;
    })) << "the retry fetched the picture";
    EXPECT_GT(m_service.requests("GET", u"/files/{name}"_s).size(), asked);
}

using AskFilesRenders = test::LookRenders<AskFilesEndToEnd>;

// An answer with a picture and a document, for a person to look at.
TEST_P(AskFilesRenders, AnAnswersFilesInEachLook)
{
    // Before the tab opens, so the page is built in the look that is being saved.
    ASSERT_TRUE(applyLook());
    ASSERT_NE(openAskTab(), nullptr);
    ai_assistant::AskMessageBubble *bubble = answerBubble();
    ASSERT_NE(bubble, nullptr);
    // Until the picture is decoded its block shows the loading box.
    ASSERT_TRUE(test::waitUntil([&] {
        // A point 40 pixels inside the picture. The saved picture must show the chart, so the test
        // waits for its red and green, each within 15, and not merely for a block of the right
        // size. Blue is not compared.
        const QPoint inside = (bubble->attachmentsRect().topLeft() + QPointF(40, 40)).toPoint();
        const QColor seen = bubble->grab().toImage().pixelColor(
            QPointF(inside * bubble->devicePixelRatioF()).toPoint());
        return std::abs(seen.red() - 0xc0) < 16 && std::abs(seen.green() - 0x40) < 16;
    }));
    save(bubble, u"ai_assistant"_s, u"bubble_answer_files"_s);
    // No wait is needed: the other bubble has been found in this list, so it is already on screen.
    auto *list = shown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ai_assistant::AskMessageBubble *late = list ? list->bubbleFor(u"m-8"_s) : nullptr;
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return late->findChild<QWidget *>(u"askImageRetry"_s); }));
    // Gives pending layout and paint events a turn, so the saved picture shows the retry button in
    // place. The other render tests do the same before each save.
    QCoreApplication::processEvents();
    save(late, u"ai_assistant"_s, u"bubble_image_failed"_s);
}

// Runs the test once for each look; the name function puts the look into the test's name, so a
// failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Looks, AskFilesRenders, test::allRenderLooks(), test::renderLookName);

// Follows one question from typing to drawn answer. The stream is fed by hand, so the states in
// between, the stop button and the thinking row, can be checked while the answer is still open.
TEST_F(AskPageEndToEnd, AQuestionTypedInTheAskTabStreamsItsAnswerIntoTheList)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr) << "the ask tab's row builds the page";
    // Empty conversation on the desktop: the greeting with the composer under it.
    auto *greeting = waitForShown<QLabel>(u"askGreetingHeadline"_s);
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->text(), u"Hi, Thiri!"_s);
    // The page has to know the conversation's slug before a question can be sent to it, and the
    // body below is checked for the same "ask-1".
    ASSERT_TRUE(test::waitUntil([&] { return page->subscribedSlug() == u"ask-1"_s; }))
        << "the personal conversation's live events are followed";

    auto *field = waitForShown<MentionTextField>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"Plan the week"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The stream exists and the program is reading it. Writing events is left until then, because
    // beginAnswer uses the stream without a check.
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_llm->lastAskStream() && m_llm->lastAskStream()->isAttached(); }));
    EXPECT_EQ(m_llm->askBodies.last().value(u"message"_s).toString(), u"Plan the week"_s);
    EXPECT_EQ(m_llm->askBodies.last().value(u"slug"_s).toString(), u"ask-1"_s);
    EXPECT_NE(waitForShown(u"composerStop"_s), nullptr)
        << "the send button stops while an answer runs";
    // Needs no wait of its own: the stop button has just appeared, and the two must not show
    // together.
    EXPECT_EQ(shown(u"composerSend"_s), nullptr);

    test::FakeStream *stream = beginAnswer();
    auto *thinking = waitForShown<ai_assistant::AskThinkingRow>(u"askThinkingRow"_s);
    ASSERT_NE(thinking, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return thinking->statusText() == u"Searching note"_s; }));

    // The text comes in two pieces, split between the heading and its paragraph, so the page has
    // to join them before it reads them as Markdown.
    stream->write(test::fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"## Monday\n\n"_s}}));
    stream->write(test::fakeSseEvent(
        u"delta"_s, QJsonObject{{u"text"_s, u"Gym, then [notes](https://example.test/n)."_s}}));
    // The closing event carries the whole message under its final id, "a-1", with the same text as
    // the two pieces together. The bubble is looked up by that id below.
    stream->write(test::fakeSseEvent(
        u"done"_s,
        QJsonObject{{u"message"_s, test::fakeAskMessage(
                                       u"a-1"_s, u"ask-1"_s,
                                       u"## Monday\n\nGym, then [notes](https://example.test/n)."_s,
                                       u"2026-03-01T10:00:05.000000Z"_s)}}));
    stream->finish();

    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    // The text view is checked before its document is read, since a bubble can exist without one.
    ASSERT_TRUE(test::waitUntil([&] {
        ai_assistant::AskMessageBubble *answer = list->bubbleFor(u"a-1"_s);
        return answer && answer->textView() &&
               answer->textView()->document().text().startsWith(u"## Monday"_s);
    })) << "the answer is drawn as Markdown in its bubble";
    const auto &blocks = list->bubbleFor(u"a-1"_s)->textView()->document().blocks();
    // One heading and one paragraph. The link stays inside the paragraph and makes no block of its
    // own. An ASSERT, because blocks[0] is read next.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].kind, markdown::MarkdownBlock::Kind::Heading);
    EXPECT_NE(waitForShown(u"composerSend"_s), nullptr) << "send is back once the answer is in";
    EXPECT_EQ(shown(u"composerStop"_s), nullptr);
    EXPECT_FALSE(thinking->isVisible()) << "the thinking row goes with the answer";
}

TEST_F(AskPageEndToEnd, AFailedSetUpOffersRetryAndRetrySetsTheConversationUp)
{
    // The key is the method, a blank and the route. One queued answer serves one request, so the
    // first set-up fails and the retry meets the fake's usual answer.
    m_llm->scripted[u"POST /conversation/create/ask"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown(u"askInitError"_s), nullptr) << "the failure is shown, not a chat";
    // The same set-up request is sent again; nothing is left in the queue to make it fail.
    click(u"askInitRetry"_s);
    EXPECT_NE(waitForShown<QLabel>(u"askGreetingHeadline"_s), nullptr)
        << "the set-up ran again and the empty conversation shows";
}

// Cleanup from the app bar's button: "Clean Now" sends UTC instants a day
// past both ends, so a message the service stamped ahead of this device's
// clock goes too, and the list is read again from the service.
TEST_F(AskPageEndToEnd, CleaningNowClearsEverythingAndTheScheduleFollowsTheButton)
{
    // Three hours ahead of this clock. A cleanup that ended at "now" would leave this message
    // behind.
    const QString ahead =
        QDateTime::currentDateTimeUtc().addSecs(3 * 3600).toString(Qt::ISODateWithMs);
    // One message of the user's own from the past and one stamped in the future, so both ends of
    // the sent range are put to use.
    m_llm->messages[u"ask-1"_s] = {
        test::fakeAskMessage(u"m-1"_s, u"ask-1"_s, u"Old question"_s,
                             u"2026-01-01T08:00:00.000000Z"_s, kAskPageUserId),
        test::fakeAskMessage(u"m-2"_s, u"ask-1"_s, u"Stamped ahead"_s, ahead)};
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->rowCount() == 2; }));

    pickCleanup(page, u"Clean Now"_s);
    // A second request while the first is asked sends nothing more.
    startDetached(page->runCleanup(ai_assistant::AskPage::CleanupChoice::Now));
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->clearBodies.isEmpty(); }));
    // The detached second call above would show up here as another body.
    ASSERT_EQ(m_llm->clearBodies.size(), 1);
    const QJsonObject body = m_llm->clearBodies.first();
    EXPECT_EQ(body.value(u"slug"_s).toString(), u"ask-1"_s);
    // One day before the start of Unix time, 1970-01-01, so a message stamped at the very start
    // still falls inside the range.
    EXPECT_EQ(body.value(u"from"_s).toString(), u"1969-12-31T00:00:00Z"_s);
    const QDateTime to = QDateTime::fromString(body.value(u"to"_s).toString(), Qt::ISODate);
    EXPECT_TRUE(body.value(u"to"_s).toString().endsWith(u'Z'));
    // The end is a day ahead, but the test asks only for 20 hours, which leaves room for the time
    // that passes between the click and this line. It still lies well past the message stamped 3
    // hours ahead.
    EXPECT_GT(to, QDateTime::currentDateTimeUtc().addSecs(20 * 3600));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askGreetingPage"_s) != nullptr; }))
        << "the reloaded first page is empty: nothing stayed on the service";
    EXPECT_EQ(shown(u"askCleanupProgress"_s), nullptr) << "the overlay is gone";

    // The clock stands for no schedule. The icon's path is read from a property, so no pixels need
    // comparing.
    EXPECT_EQ(page->cleanupButton()->property("iconPath").toString(), u"assets/svgs/clock.svg"_s);
    pickCleanup(page, u"Delete After 1 Week"_s);
    click(u"confirmButton"_s);
    // The button changes only after the service has taken the schedule, so the change is waited
    // for before the sent body is read.
    ASSERT_TRUE(test::waitUntil([&] {
        return page->cleanupButton()->property("iconPath").toString() == u"assets/svgs/1W.svg"_s;
    }));
    EXPECT_EQ(m_llm->retentionBodies.last().value(u"retention_days"_s).toInt(), 7);

    // Makes the next schedule request fail, after the weekly one has succeeded, so there is a
    // known state to fall back to.
    m_llm->scripted[u"POST /conversation/{slug}/retention"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    pickCleanup(page, u"Delete After 1 Month"_s);
    click(u"confirmButton"_s);
    // The fake records the body of a refused request too, so the count goes from 1 to 2 although
    // the schedule was not taken.
    ASSERT_TRUE(test::waitUntil([&] { return m_llm->retentionBodies.size() == 2; }));
    // Waiting for the overlay to go makes sure the refusal has been handled. Reading the icon
    // sooner would prove nothing, as it could not have changed yet.
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askCleanupProgress"_s) == nullptr; }));
    EXPECT_EQ(page->cleanupButton()->property("iconPath").toString(), u"assets/svgs/1W.svg"_s)
        << "a failed schedule leaves the button as it was";
}

TEST_F(AskPageEndToEnd, AFailedCleanLeavesTheConversationAsItWas)
{
    // The one message is the user's own and must still be listed after the service has refused to
    // clear the conversation.
    m_llm->messages[u"ask-1"_s] = {test::fakeAskMessage(
        u"m-1"_s, u"ask-1"_s, u"Keep me"_s, u"2026-01-01T08:00:00.000000Z"_s, kAskPageUserId)};
    m_llm->scripted[u"POST /conversation/{slug}/messages/clear-by-time"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->rowCount() == 1; }));
    // Starts the cleanup past the menu and its sheet; the confirmation dialog still comes, and the
    // next line accepts it.
    startDetached(page->runCleanup(ai_assistant::AskPage::CleanupChoice::Now));
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_llm->clearBodies.size() == 1; }));
    // The overlay is gone once the failure has been handled, and only then does an unchanged row
    // count mean anything.
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askCleanupProgress"_s) == nullptr; }));
    EXPECT_EQ(list->rowCount(), 1) << "nothing is emptied on a failure";
    EXPECT_NE(list->bubbleFor(u"m-1"_s), nullptr);
}

// The sheet after the menu says what each cleanup does; only its "Confirm"
// goes on to the confirmation, the back row ends the cleanup.
TEST_F(AskPageEndToEnd, TheScheduleSheetSaysWhatACleanupDoesAndOnlyConfirmGoesOn)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown<QLabel>(u"askGreetingHeadline"_s), nullptr);
    // One round of the loop: the menu entry to press, then the title and icon its sheet must show.
    struct Row {
        const char16_t *label;
        const char16_t *title;
        const char16_t *icon;
    };
    const Row rows[] = {
        {u"Delete After 1 Week", u"Schedule Weekly Cleanup", u"assets/svgs/1W.svg"},
        {u"Delete After 1 Month", u"Schedule Monthly Cleanup", u"assets/svgs/1M.svg"},
        {u"Clean Now", u"Delete All Records", u"assets/svgs/trash_icon.svg"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.label).toStdString());
        CommonPopupMenuItem *chosen = nullptr;
        for (CommonPopupMenuItem *item : openCleanupMenu(page))
            if (item->label() == QString::fromUtf16(row.label))
                chosen = item;
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(chosen, Qt::LeftButton);
        auto *title = waitForShown<QLabel>(u"cleanupScheduleTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf16(row.title));
        auto *icon = shown<CommonSvg>(u"cleanupScheduleIcon"_s);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->path(), QString::fromUtf16(row.icon));
        QTest::mouseClick(shown(u"cleanupScheduleBack"_s), Qt::LeftButton);
        // The sheet must be gone before the dialog is looked for; while the sheet is still up, a
        // missing dialog would say nothing.
        ASSERT_TRUE(test::waitUntil([&] { return shown(u"cleanupScheduleSheet"_s) == nullptr; }));
        EXPECT_EQ(shown(u"confirmDialog"_s), nullptr) << "the back row ends the cleanup";
    }
    // Checked after all three rounds, so no entry may have sent a request on its way to the sheet.
    EXPECT_TRUE(m_llm->clearBodies.isEmpty());
    EXPECT_TRUE(m_llm->retentionBodies.isEmpty());
}

// Narrow windows clean up from the overflow sheet's "Delete": a page whose
// tiles start from the schedule the service keeps.
TEST_F(AskPageEndToEnd, TheNarrowCleanupPageStartsFromTheKnownScheduleAndHandsItsChoiceOn)
{
    // A resize cannot go below the minimum size, so the limit is lifted first. Without this the
    // window would stay too wide for the narrow form.
    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(420, 860);
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    // The page changes its form some time after the resize. The overflow button's arrival shows
    // that it has, so the cleanup button can then be checked at once.
    ASSERT_TRUE(test::waitUntil([&] { return page->overflowButton()->isVisible(); }));
    EXPECT_FALSE(page->cleanupButton()->isVisible());
    // Puts the monthly schedule straight into the state the page starts from, without a request,
    // so later request counts start at zero.
    session()
        .read(ai_assistant::cleanupOptionProvider.notifier())
        .setState(ai_assistant::CleanupOption::Month);

    // Opens the overflow sheet and follows its "Delete" to the page. The lambda gives nullptr when
    // a step does not show, and it serves both halves of the test.
    const auto openCleanupPage = [&]() -> ai_assistant::AskMobileCleanupPage * {
        QTest::mouseClick(page->overflowButton(), Qt::LeftButton);
        QWidget *remove = waitForShown(u"askOverflowDelete"_s);
        if (!remove)
            return nullptr;
        QTest::mouseClick(remove, Qt::LeftButton);
        return waitForShown<ai_assistant::AskMobileCleanupPage>(u"askMobileCleanupPage"_s);
    };
    ai_assistant::AskMobileCleanupPage *cleanup = openCleanupPage();
    ASSERT_NE(cleanup, nullptr);
    // The stored schedule arrives as a choice of the page: option Month becomes choice Month, and
    // the header icon follows it.
    EXPECT_EQ(cleanup->selection(), std::optional(ai_assistant::CleanupChoice::Month));
    auto *headerIcon = waitForShown<CommonSvg>(u"askMobileCleanupHeaderIcon"_s);
    ASSERT_NE(headerIcon, nullptr);
    EXPECT_EQ(headerIcon->path(), u"assets/svgs/1M.svg"_s);
    // Tile 0 is "Clean Now" in both halves of this test; it is the only one left when a provider
    // is chosen.
    auto *now = waitForShown(u"askMobileCleanupTile_0"_s);
    ASSERT_NE(now, nullptr);
    QTest::mouseClick(now, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return cleanup->selection() == std::optional(ai_assistant::CleanupChoice::Now); }));
    click(u"askMobileCleanupConfirm"_s);
    auto *title = waitForShown<QLabel>(u"cleanupScheduleTitle"_s);
    ASSERT_NE(title, nullptr) << "the page hands its choice to the sheet";
    // The page must have closed before the sheet opens, so the two do not lie on top of each
    // other.
    EXPECT_EQ(shown(u"askMobileCleanupPage"_s), nullptr);
    EXPECT_EQ(title->text(), u"Delete All Records"_s);
    // Two steps, as on wide windows: the sheet's own confirm, then the dialog's. Only the second
    // one sends the request.
    click(u"cleanupScheduleConfirm"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_llm->clearBodies.size() == 1; }));

    // With a provider chosen, only "Clean Now", nothing chosen at first.
    session().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    // Waits for the first cleanup to end, so its overlay cannot take the click that opens the page
    // again.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"askCleanupProgress"_s) == nullptr; }));
    cleanup = openCleanupPage();
    ASSERT_NE(cleanup, nullptr);
    // A provider has no schedule to start from, so the stored month must not be carried over as
    // the choice.
    EXPECT_FALSE(cleanup->selection().has_value());
    EXPECT_EQ(shown(u"askMobileCleanupHeaderIcon"_s), nullptr);
    EXPECT_EQ(shown(u"askMobileCleanupTile_1"_s), nullptr);
    EXPECT_NE(shown(u"askMobileCleanupTile_0"_s), nullptr);
    auto *confirm = shown<QAbstractButton>(u"askMobileCleanupConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing to confirm without a choice";
    click(u"askMobileCleanupClose"_s);
}

// The persona's sheet from the app bar, against the service's persona.
class AskPersonaEndToEnd : public AskPageEndToEnd {
protected:
    void seed() override
    {
        // Must come first: activeGem is dereferenced just below and holds a value only once the
        // samples are in.
        m_behaviours->seedSamples();
        // The company's behaviour sets the working style and tone.
        QJsonObject gem = *m_behaviours->activeGem;
        gem.insert(u"working_style"_s, u"detailed"_s);
        gem.insert(u"tone"_s, QJsonArray{u"humorous"_s});
        // The sample was copied, changed and is now put back whole, so its other fields keep their
        // sample values.
        m_behaviours->activeGem = gem;
    }

    // Waits for the name "Ava" and not just for the sheet, because the sheet can show before the
    // persona has been read. Gives nullptr when either wait runs out.
    BotBehaviorSelectorSideSheet *openPersona(ai_assistant::AskPage *page)
    {
        QTest::mouseClick(page->behaviorButton(), Qt::LeftButton);
        auto *sheet = waitForShown<BotBehaviorSelectorSideSheet>(u"botBehaviorSelectorSheet"_s);
        if (!sheet || !test::waitUntil([&] { return sheet->shownName() == u"Ava"_s; }))
            return nullptr;
        return sheet;
    }

    /// The chips of one section of the sheet, by label.
    static QHash<QString, BehaviorChip *> chips(QWidget *sheet, const QString &section)
    {
        // A missing or hidden section gives an empty result, so callers use isEmpty() both to wait
        // for a section and to check that it is not offered.
        QHash<QString, BehaviorChip *> found;
        QWidget *wrap = sheet->findChild<QWidget *>(section);
        if (!wrap || !wrap->isVisible())
            return found;
        // Keyed by label, so value() of an unknown label is nullptr. Callers ask again after each
        // change instead of keeping the chips, because the sheet may have built new ones.
        for (BehaviorChip *chip : wrap->findChildren<BehaviorChip *>())
            found.insert(chip->label(), chip);
        return found;
    }

    // Returns only once the sheet is gone, so that opening it again right afterwards cannot find
    // the old one.
    void closeSheet()
    {
        QTest::mouseClick(waitForShown(u"botBehaviorClose"_s), Qt::LeftButton);
        ASSERT_TRUE(
            test::waitUntil([&] { return shown(u"botBehaviorSelectorSheet"_s) == nullptr; }));
    }
};

// Company mode: working style and tone come from the company's behaviour and
// are only shown; a new gender alone is sent, with the picture's kind and id.
TEST_F(AskPersonaEndToEnd, ACompanysMemberChangesTheGenderAndOnlyThatIsSent)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    BotBehaviorSelectorSideSheet *sheet = openPersona(page);
    ASSERT_NE(sheet, nullptr);
    // The sections fill in after the name has appeared, so the first one used is waited for.
    ASSERT_TRUE(
        test::waitUntil([&] { return !chips(sheet, u"personaSection_gender"_s).isEmpty(); }));
    const QHash<QString, BehaviorChip *> shownBehaviour =
        chips(sheet, u"personaSection_behavior"_s);
    // One chip for the working style and one for the tone set in seed(), gathered in a single
    // section.
    ASSERT_EQ(shownBehaviour.size(), 2);
    for (BehaviorChip *chip : shownBehaviour) {
        EXPECT_TRUE(chip->isSelected());
        EXPECT_TRUE(chip->isReadOnly());
    }
    EXPECT_TRUE(shownBehaviour.contains(u"Detailed"_s));
    EXPECT_TRUE(shownBehaviour.contains(u"Humorous"_s));
    // In company mode the two sections where a member would choose must stay away, or the same
    // values would show twice.
    EXPECT_TRUE(chips(sheet, u"personaSection_tone"_s).isEmpty());
    EXPECT_TRUE(chips(sheet, u"personaSection_working_style"_s).isEmpty());
    EXPECT_FALSE(sheet->updateButton()->isEnabled()) << "nothing changed yet";
    auto *resetDate = waitForShown<QLabel>(u"personaResetDate"_s);
    ASSERT_NE(resetDate, nullptr);
    EXPECT_TRUE(resetDate->text().startsWith(u"Usage reset on "_s));
    EXPECT_EQ(waitForShown<QLabel>(u"personaQuota"_s)->text(), u"10K Tk"_s);

    // A choice closed without saving is gone at the next opening.
    QTest::mouseClick(chips(sheet, u"personaSection_gender"_s).value(u"Male"_s), Qt::LeftButton);
    // The button becoming available shows that the sheet has noticed the choice, so closing it now
    // really does drop an unsaved change.
    ASSERT_TRUE(test::waitUntil([&] { return sheet->updateButton()->isEnabled(); }));
    closeSheet();
    sheet = openPersona(page);
    ASSERT_NE(sheet, nullptr);
    // The chip is checked for nullptr before it is used, since the sections of the newly opened
    // sheet may not be filled yet. "Female" being selected again shows that "Male" was dropped.
    ASSERT_TRUE(test::waitUntil([&] {
        return chips(sheet, u"personaSection_gender"_s).value(u"Female"_s) &&
               chips(sheet, u"personaSection_gender"_s).value(u"Female"_s)->isSelected();
    }));
    EXPECT_FALSE(sheet->updateButton()->isEnabled());

    QTest::mouseClick(chips(sheet, u"personaSection_gender"_s).value(u"Male"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->updateButton()->isEnabled(); }));
    QTest::mouseClick(sheet->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_behaviours->personaSaves.size() == 1; }));
    // A list of pairs and not a map, because a form may repeat a field; the tones are sent as
    // "tone[]".
    const QList<QPair<QString, QString>> sent = m_behaviours->personaSaves.first();
    EXPECT_TRUE(sent.contains({u"gender"_s, u"male"_s}));
    EXPECT_TRUE(sent.contains({u"profile_id"_s, u"av-1"_s}));
    EXPECT_TRUE(sent.contains({u"profile_type"_s, u"avatar"_s}));
    // The other half of the check: what the member did not change, and in company mode may not
    // set, must be missing from the request.
    for (const auto &[field, value] : sent)
        EXPECT_TRUE(field != u"name"_s && field != u"tone[]"_s && field != u"working_style"_s)
            << field.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"botBehaviorSelectorSheet"_s) == nullptr; }))
        << "a saved persona closes its sheet";
}

// The rename sheet offers "Update" only for a new name that is not blank.
TEST_F(AskPersonaEndToEnd, RenamingSendsTheTrimmedNewName)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    BotBehaviorSelectorSideSheet *sheet = openPersona(page);
    ASSERT_NE(sheet, nullptr);
    // Renaming takes two steps. The small sheet only changes the name shown in the persona's
    // sheet, and nothing is sent until that sheet's own "Update" is pressed.
    QTest::mouseClick(waitForShown(u"personaRename"_s), Qt::LeftButton);
    auto *rename = waitForShown<EditNameSideSheet>(u"editNameSheet"_s);
    ASSERT_NE(rename, nullptr);
    QLineEdit *edit = rename->field()->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"Ava"_s);
    // Compared after trimming, so "  Ava  " is still the old name and there is nothing to update.
    edit->setText(u"  Ava  "_s);
    EXPECT_FALSE(rename->updateButton()->isEnabled()) << "the same name with blanks";
    edit->setText(u"   "_s);
    EXPECT_FALSE(rename->updateButton()->isEnabled()) << "a blank name";
    // Blanks around a new name do not block it. They are cut off: the sheet then shows "Mira" and
    // that is what is sent.
    edit->setText(u"  Mira "_s);
    ASSERT_TRUE(rename->updateButton()->isEnabled());
    QTest::mouseClick(rename->updateButton(), Qt::LeftButton);
    // The new name has to reach the persona's sheet, and its button has to become available,
    // before the save can be pressed.
    ASSERT_TRUE(test::waitUntil([&] { return sheet->shownName() == u"Mira"_s; }));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->updateButton()->isEnabled(); }));
    QTest::mouseClick(sheet->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_behaviours->personaSaves.size() == 1; }));
    EXPECT_TRUE(m_behaviours->personaSaves.first().contains({u"name"_s, u"Mira"_s}));
}

// The persona fixture for members with their own keys. The mode is set in two stores: configMode()
// goes into the account's company, llmConfigMode into the behaviour store.
class AskPersonaIndividualEndToEnd : public AskPersonaEndToEnd {
protected:
    QString configMode() const override { return u"individual"_s; }
    void seed() override
    {
        // The samples come first; the lines below change only the mode and the tones in them.
        AskPersonaEndToEnd::seed();
        m_behaviours->llmConfigMode = u"individual"_s;
        // Two tones are stored, so the test can tell a tap that narrows the choice to one from a
        // tap that merely switches a chip on or off.
        m_behaviours->persona.insert(u"tone"_s, QJsonArray{u"professional"_s, u"friendly"_s});
    }
};

// Members with their own keys choose tones, one at a time.
TEST_F(AskPersonaIndividualEndToEnd, ATappedToneBecomesTheOneToneSent)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    BotBehaviorSelectorSideSheet *sheet = openPersona(page);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !chips(sheet, u"personaSection_tone"_s).isEmpty(); }));
    EXPECT_TRUE(chips(sheet, u"personaSection_tone"_s).value(u"Professional"_s)->isSelected());
    EXPECT_TRUE(chips(sheet, u"personaSection_working_style"_s).value(u"Concise"_s)->isSelected());
    EXPECT_TRUE(chips(sheet, u"personaSection_behavior"_s).isEmpty());
    EXPECT_FALSE(sheet->updateButton()->isEnabled());
    // The tapped tone is one of the two already selected. Switching it off would leave "friendly";
    // choosing it as the one tone leaves "professional", and that is expected below.
    QTest::mouseClick(chips(sheet, u"personaSection_tone"_s).value(u"Professional"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->updateButton()->isEnabled(); }));
    QTest::mouseClick(sheet->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_behaviours->personaSaves.size() == 1; }));
    // Gathers each "tone[]" field, so a second tone sent beside the right one would make the
    // comparison fail.
    QStringList tones;
    for (const auto &[field, value] : m_behaviours->personaSaves.first())
        if (field == u"tone[]"_s)
            tones.append(value);
    EXPECT_EQ(tones, QStringList{u"professional"_s});
}

// A provider's past sessions, beside its chat (wide windows) or on a page of
// their own (narrow ones), on the fake's session routes.
class AskHistoryEndToEnd : public AskPageEndToEnd {
protected:
    // Runs after SetUp has stored the key's id, which the sessions are bound to. A session under
    // another id would not belong to the chat the tests open.
    void seed() override
    {
        const auto session = [&](const QString &id, const QString &title, const QString &when) {
            return test::fakeLlmSession(id, u"chatgpt"_s, m_configId, title, when);
        };
        // Newest first, a day apart, which is the order the sidebar must show. Two titles share
        // the word "Trip", so a search can leave more than one row.
        m_llm->llmSessions[u"chatgpt"_s] = {
            session(u"s-trip"_s, u"Trip plans"_s, u"2026-03-03T09:00:00.000000Z"_s),
            session(u"s-budget"_s, u"Budget review"_s, u"2026-03-02T09:00:00.000000Z"_s),
            session(u"s-costs"_s, u"Trip costs"_s, u"2026-03-01T09:00:00.000000Z"_s)};
        // Only "Budget review" has messages; its answer "ba" is what the tests wait for to know
        // that the session is open.
        m_llm->llmMessages[u"s-budget"_s] = {
            test::fakeLlmMessage(u"bq"_s, u"s-budget"_s, u"user"_s, u"Where did March go?"_s,
                                 u"2026-03-02T09:00:00.000000Z"_s),
            test::fakeLlmMessage(u"ba"_s, u"s-budget"_s, u"assistant"_s, u"Mostly travel."_s,
                                 u"2026-03-02T09:00:04.000000Z"_s)};
        m_behaviours->persona = QJsonObject{{u"id"_s, u"bot-1"_s}, {u"name"_s, u"Ava"_s}};
        // The chat's own provider is second on purpose, so a balance taken from the first line
        // would be seen to be wrong. Its numbers fit together: 5000 less 3001 used leaves 1999.
        m_behaviours->personaProviders =
            QJsonArray{QJsonObject{{u"provider"_s, u"gemini"_s}, {u"quota"_s, 100}, {u"used"_s, 1}},
                       QJsonObject{{u"provider"_s, u"chatgpt"_s},
                                   {u"model"_s, u"gpt-4o"_s},
                                   {u"quota"_s, 5000},
                                   {u"used"_s, 3001},
                                   {u"remaining"_s, 1999}}};
    }

    void SetUp() override
    {
        AskPageEndToEnd::SetUp();
        // A failed ASSERT in the base returns from the base only. Without this check the lines
        // below would use a session that may not exist.
        if (HasFatalFailure())
            return;
        // Drops a toast left from an earlier test, so that liveMessage() can report only what this
        // test caused.
        AppToast::reset();
        // Chosen before the tab opens, so the page starts in the provider's chat with its history.
        session_().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    }

    static ProviderContainer &session_() { return *currentSessionContainer(); }

    ai_assistant::AskHistorySidebar *sidebar()
    {
        return waitForShown<ai_assistant::AskHistorySidebar>(u"askHistorySidebar"_s);
    }

    /// The sidebar's row titles, top to bottom.
    QStringList rowTitles()
    {
        // Uses shown(), which does not wait, because this is called inside waits that repeat it. A
        // missing sidebar gives an empty list, not a failure.
        QStringList titles;
        ai_assistant::AskHistorySidebar *shownSidebar =
            shown<ai_assistant::AskHistorySidebar>(u"askHistorySidebar"_s);
        if (!shownSidebar)
            return titles;
        QList<ai_assistant::AskHistoryRow *> rows = shownSidebar->rows();
        // Sorted by position on the screen, so the tests compare the order a user sees and do not
        // rely on the order rows() happens to give.
        std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        // Rows can be kept hidden, for instance while a search filters them, and those do not
        // count as listed.
        for (ai_assistant::AskHistoryRow *row : rows)
            if (row->isVisible())
                titles.append(row->session().title);
        return titles;
    }

    ai_assistant::AskHistoryRow *row(const QString &id)
    {
        // Waits for the row to show and gives nullptr if it does not, so a row that is filtered
        // out or deleted costs the whole waiting time.
        return waitForShown<ai_assistant::AskHistoryRow>(u"askHistoryRow_"_s + id);
    }

    void chooseFromRowMenu(const QString &id, const QString &label)
    {
        ai_assistant::AskHistoryRow *target = row(id);
        ASSERT_NE(target, nullptr) << id.toStdString();
        auto *menu = target->findChild<CommonPopupMenuButton *>(u"askHistoryRowMenu"_s);
        ASSERT_NE(menu, nullptr);
        // Opened by a call instead of a click; the entry is then clicked, so the choice itself
        // still goes through the mouse.
        menu->openMenu();
        ASSERT_TRUE(test::waitUntil([&] { return menu->menu() != nullptr; }));
        CommonPopupMenuItem *chosen = nullptr;
        for (auto *item : menu->menu()->findChildren<CommonPopupMenuItem *>())
            if (item->label() == label)
                chosen = item;
        ASSERT_NE(chosen, nullptr) << label.toStdString();
        QTest::mouseClick(chosen, Qt::LeftButton);
    }

    /// The AI chat tab with the sidebar's "Budget review" open and shown;
    /// nullptr when a step failed.
    ai_assistant::AskPage *openBudgetReview()
    {
        ai_assistant::AskPage *page = openAskTab();
        // Three rows mean that the list has loaded, so row() below finds its target.
        if (!page || !sidebar() || !test::waitUntil([&] { return rowTitles().size() == 3; }))
            return nullptr;
        QTest::mouseClick(row(u"s-budget"_s), Qt::LeftButton);
        auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
        // The session's answer being drawn is the sign that it is open; a list on its own could
        // still be empty.
        if (!list || !test::waitUntil([&] { return list->bubbleFor(u"ba"_s) != nullptr; }))
            return nullptr;
        return page;
    }

    // The id of the open session, or nothing when the chat is new.
    [[nodiscard]] std::optional<QString> selected()
    {
        return session_().read(ai_assistant::selectedLlmSessionProvider);
    }
};

TEST_F(AskHistoryEndToEnd, TheSidebarSearchesOpensAndFoldsAProvidersSessions)
{
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ai_assistant::AskHistorySidebar *side = sidebar();
    ASSERT_NE(side, nullptr) << "a provider's chat has its history beside it";
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles().size() == 3; }));
    EXPECT_EQ(rowTitles(), (QStringList{u"Trip plans"_s, u"Budget review"_s, u"Trip costs"_s}));
    EXPECT_FALSE(page->historyButton()->isVisible()) << "the history button is for narrow windows";

    // The balance of this provider's line, not the first line's.
    ASSERT_TRUE(test::waitUntil([&] {
        // 1999 left is shown as "1.9K": the amount is cut off, not rounded up to 2.0K, so it does
        // not promise more than there is.
        auto *amount = shown<BalanceAmountLabel>(u"balanceAmountLabel"_s);
        return amount && amount->text() == u"1.9K Tk"_s;
    }));
    auto *bar = shown<TokenShareBar>(u"askBalanceBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isUnlimited());
    // The bar shows the used share, 3001 of 5000 or 0.6002, and not the share that is left.
    EXPECT_NEAR(bar->share(), 3001.0 / 5000.0, 1e-9);

    // Search: the loaded titles, case and blanks aside.
    QTest::keyClicks(side->searchField()->field()->lineEdit(), u"  TRIP "_s);
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles().size() == 2; }));
    EXPECT_EQ(rowTitles(), (QStringList{u"Trip plans"_s, u"Trip costs"_s}));
    // Set directly, which replaces the typed text; typing would add to "  TRIP ".
    side->searchField()->setText(u"zebra"_s);
    auto *empty = waitForShown<QLabel>(u"askSidebarEmpty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), u"No matching chats"_s);
    side->searchField()->setText(u"budget"_s);
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles() == QStringList{u"Budget review"_s}; }));

    // Opening a session shows its messages and tints its row.
    QTest::mouseClick(row(u"s-budget"_s), Qt::LeftButton);
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->bubbleFor(u"ba"_s) != nullptr; }));
    // Opening a session changes two states, the selection that tints the row and the chat's own
    // session id. Both are compared, since a question is sent by the second.
    EXPECT_EQ(selected(), std::optional<QString>(u"s-budget"_s));
    EXPECT_EQ(session_().read(ai_assistant::llmMessageListProvider(m_configId)).sessionId,
              std::optional<QString>(u"s-budget"_s));
    ASSERT_TRUE(test::waitUntil([&] { return row(u"s-budget"_s)->isSelected(); }));

    // Folded to a strip and back: the query kept filters and is shown.
    QTest::mouseClick(side->findChild<QWidget *>(u"askSidebarCollapse"_s), Qt::LeftButton);
    // 48 is the width of the folded strip and 309 the full width below; a finished fold is
    // recognised by them.
    ASSERT_TRUE(test::waitUntil([&] { return side->width() == 48; }));
    EXPECT_EQ(shown(u"askSidebarSearch"_s), nullptr);
    auto *expand = waitForShown(u"askSidebarExpand"_s);
    ASSERT_NE(expand, nullptr);
    QTest::mouseClick(expand, Qt::LeftButton);
    // The search field is checked as well as the width, because it may be missing while the
    // sidebar is folded, and the next line uses it.
    ASSERT_TRUE(test::waitUntil([&] { return side->width() == 309 && side->searchField(); }));
    EXPECT_EQ(side->searchField()->text(), u"budget"_s);
    EXPECT_EQ(rowTitles(), QStringList{u"Budget review"_s});

    // Another theme while it shows: its texts take the new theme's colours.
    themeController().setMode(ThemeMode::Dark);
    // Compares with the theme's current colour and not a fixed one, so a changed palette needs no
    // change here.
    EXPECT_TRUE(test::waitUntil([&] {
        auto *heading = shown<QLabel>(u"askSidebarHeading"_s);
        return heading &&
               heading->palette().color(QPalette::WindowText) == theme().colors.primaryText;
    }));
    EXPECT_EQ(rowTitles(), QStringList{u"Budget review"_s}) << "the rows survive the new theme";
    themeController().setMode(ThemeMode::Light);

    // The built-in assistant has no history.
    session_().read(ai_assistant::selectedAiProviderProvider.notifier()).setState(std::nullopt);
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"askHistorySidebar"_s) == nullptr; }));
    EXPECT_FALSE(page->historyButton()->isVisible());
}

TEST_F(AskHistoryEndToEnd, DeletingASessionAsksAndOnlyTheOpenOneEmptiesTheChat)
{
    ASSERT_NE(openBudgetReview(), nullptr);
    // Kept for the whole test, so the open chat can be checked after another session is deleted.
    auto *list = shown<ai_assistant::AskMessageList>(u"askMessageList"_s);

    // Not offered by the service yet: told so, nothing sent.
    chooseFromRowMenu(u"s-trip"_s, u"Rename"_s);
    EXPECT_TRUE(test::waitUntil([&] {
        return AppToast::liveMessage() == std::optional<QString>(u"Rename coming soon"_s);
    }));

    // Another session: gone from the list, the open chat stays.
    chooseFromRowMenu(u"s-costs"_s, u"Delete"_s);
    auto *title = waitForShown<QLabel>(u"dialogTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Delete session?"_s);
    click(u"confirmButton"_s);
    // Waits for two rows left of three. The deleted row goes before the service has answered,
    // which is why the request and the toast each have their own wait below.
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles().size() == 2; }));
    // The row goes at once; the request may still be on its way.
    EXPECT_TRUE(test::waitUntil([&] {
        return m_service.requests("DELETE", u"/llm/delete-session/{session}"_s).size() == 1;
    }));
    EXPECT_TRUE(test::waitUntil([&] {
        return AppToast::liveMessage() == std::optional<QString>(u"Session deleted successfully"_s);
    }));
    // Deleting a session that is not open must leave both the selection and the drawn messages
    // alone.
    EXPECT_EQ(selected(), std::optional<QString>(u"s-budget"_s));
    EXPECT_NE(list->bubbleFor(u"ba"_s), nullptr);

    // Refused: the row comes back and the service's reason is told.
    m_llm->scripted[u"DELETE /llm/delete-session/{session}"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(409, u"Session is busy"_s)));
    chooseFromRowMenu(u"s-budget"_s, u"Delete"_s);
    click(u"confirmButton"_s);
    // The service's own text is shown, so this toast marks the moment the refusal has been
    // handled. The row count is checked only after it, when the row should be back.
    ASSERT_TRUE(test::waitUntil(
        [&] { return AppToast::liveMessage() == std::optional<QString>(u"Session is busy"_s); }));
    EXPECT_TRUE(test::waitUntil([&] { return rowTitles().size() == 2; }));
    EXPECT_EQ(selected(), std::optional<QString>(u"s-budget"_s));

    // The open session: the chat empties and nothing is selected.
    chooseFromRowMenu(u"s-budget"_s, u"Delete"_s);
    click(u"confirmButton"_s);
    // The refusal was used up by the attempt before, so the same delete now goes through and one
    // row is left.
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles() == QStringList{u"Trip plans"_s}; }));
    EXPECT_TRUE(test::waitUntil([&] { return !selected(); }));
    EXPECT_NE(waitForShown(u"askGreetingPage"_s), nullptr) << "an empty new chat";
    // The chat's session id must be cleared too, or the next question would be sent to a session
    // that no longer exists.
    EXPECT_FALSE(session_().read(ai_assistant::llmMessageListProvider(m_configId)).sessionId);
}

TEST_F(AskHistoryEndToEnd, ClearingAProvidersSessionsAsksOnceAndSendsOneRequest)
{
    ai_assistant::AskPage *page = openBudgetReview();
    ASSERT_NE(page, nullptr);

    // The cleanup button offers a provider only "Clean Now", which deletes
    // the open session; cancelled here.
    const QList<CommonPopupMenuItem *> entries = openCleanupMenu(page);
    // The built-in assistant offers three entries here. A provider keeps no schedule, so only one
    // is left.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->label(), u"Clean Now"_s);
    QTest::mouseClick(entries.first(), Qt::LeftButton);
    auto *sheetTitle = waitForShown<QLabel>(u"cleanupScheduleTitle"_s);
    ASSERT_NE(sheetTitle, nullptr);
    EXPECT_EQ(sheetTitle->text(), u"Delete All Records"_s);
    click(u"cleanupScheduleConfirm"_s);
    auto *title = waitForShown<QLabel>(u"dialogTitle"_s);
    ASSERT_NE(title, nullptr);
    // The title tells the two ways to delete apart: the cleanup button means the open session, the
    // pill further down means all of them.
    EXPECT_EQ(title->text(), u"Delete session?"_s);
    click(u"cancelButton"_s);
    // The cancelled dialog must be gone first, or the next wait for "dialogTitle" could find its
    // title instead of the new one.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"confirmDialog"_s) == nullptr; }));

    // "Clear Session" asks about every session even with one open.
    auto *pill = waitForShown(u"askSidebarClearSession"_s);
    ASSERT_NE(pill, nullptr);
    QTest::mouseClick(pill, Qt::LeftButton);
    title = waitForShown<QLabel>(u"dialogTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Clear all sessions?"_s);
    click(u"confirmButton"_s);
    auto *empty = waitForShown<QLabel>(u"askSidebarEmpty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), u"No chats yet"_s);
    EXPECT_TRUE(test::waitUntil([&] {
        return AppToast::liveMessage() == std::optional<QString>(u"All sessions cleared"_s);
    }));
    // One request for the provider as a whole and none for a single session, although three were
    // listed: the page must not delete them one by one.
    EXPECT_EQ(m_service.requests("DELETE", u"/llm/sessions/by-provider"_s).size(), 1);
    EXPECT_EQ(m_service.requests("DELETE", u"/llm/delete-session/{session}"_s).size(), 0);
    EXPECT_FALSE(selected());
    EXPECT_EQ(shown(u"askSidebarClearSession"_s), nullptr) << "nothing is left to clear";
}

// Narrow windows: the history is a page from the app bar's button.
TEST_F(AskHistoryEndToEnd, TheNarrowHistoryPageOpensASessionAndStartsANewChat)
{
    // Below the window's own limits, as a phone would show it.
    m_app->window()->setMinimumSize(0, 0);
    // Narrow enough for the page to drop the sidebar and offer the history button instead, which
    // the next wait confirms.
    m_app->window()->resize(420, 860);
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->historyButton()->isVisible(); }));
    EXPECT_EQ(shown(u"askHistorySidebar"_s), nullptr);
    // The list loads with the page's first read of it.
    ASSERT_TRUE(test::waitUntil([&] {
        return session_()
                   .read(ai_assistant::llmChatHistoriesProvider(u"chatgpt"_s))
                   .sessions.size() == 3;
    }));

    // Used three times in this test, since each way of leaving the page closes it.
    const auto openHistory = [&]() -> ai_assistant::AskHistoryPage * {
        QTest::mouseClick(page->historyButton(), Qt::LeftButton);
        return waitForShown<ai_assistant::AskHistoryPage>(u"askHistoryPage"_s);
    };
    ai_assistant::AskHistoryPage *history = openHistory();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return history->rows().size() == 3; }));
    history->searchField()->setText(u"zebra"_s);
    auto *none = waitForShown<QLabel>(u"askHistoryEmpty"_s);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), u"No data available"_s);
    history->searchField()->setText(u"budget"_s);
    ASSERT_TRUE(test::waitUntil([&] { return history->rows().size() == 1; }));
    // The search has left one row, so first() is "Budget review".
    QTest::mouseClick(history->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"askHistoryPage"_s) == nullptr; }))
        << "opening a session closes the page";
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    // The page is closed by now; the messages must be drawn in the chat under it.
    ASSERT_TRUE(test::waitUntil([&] { return list->bubbleFor(u"ba"_s) != nullptr; }));
    EXPECT_EQ(selected(), std::optional<QString>(u"s-budget"_s));

    // "Deep Research" only closes the page.
    history = openHistory();
    ASSERT_NE(history, nullptr);
    // The selection checked below must still be the session opened before, which shows that this
    // button left the chat alone.
    QTest::mouseClick(history->findChild<QWidget *>(u"askHistoryDeepResearch"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"askHistoryPage"_s) == nullptr; }));
    EXPECT_EQ(selected(), std::optional<QString>(u"s-budget"_s));

    // "New Chat" starts one, as the wide sidebar's does.
    history = openHistory();
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history->findChild<QWidget *>(u"askHistoryNewChat"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"askHistoryPage"_s) == nullptr; }));
    // Selection and session id are both cleared, as when the open session is deleted.
    EXPECT_FALSE(selected());
    EXPECT_FALSE(session_().read(ai_assistant::llmMessageListProvider(m_configId)).sessionId);
    EXPECT_NE(waitForShown(u"askGreetingPage"_s), nullptr);
}

// A long history: pages follow the scroll; a failed page offers "Retry".
class AskLongHistoryEndToEnd : public AskHistoryEndToEnd {
protected:
    void seed() override
    {
        // The base's persona and balance are kept; only the three sessions are replaced, by 45
        // that do not fit on one page.
        AskHistoryEndToEnd::seed();
        QList<QJsonObject> sessions;
        // Each session is a minute older than the one before, so number 1 is the newest: it is
        // stamped 23:59 on 28 February, number 45 at 23:15. Listed newest first, the titles count
        // upwards.
        for (int i = 1; i <= 45; ++i)
            sessions.append(test::fakeLlmSession(
                u"s-%1"_s.arg(i), u"chatgpt"_s, m_configId, u"Session %1"_s.arg(i),
                QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc())
                    .addSecs(-i * 60)
                    .toString(Qt::ISODateWithMs)));
        m_llm->llmSessions[u"chatgpt"_s] = sessions;
    }

    void scrollToEnd()
    {
        PaginatedListView *list = sidebar()->list();
        ASSERT_NE(list, nullptr);
        // Setting the bar to its maximum is enough to ask for the next page; no wheel events are
        // needed.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    }
};

TEST_F(AskLongHistoryEndToEnd, ScrollingNearTheEndLoadsTheNextPageAndAFailureOffersRetry)
{
    ASSERT_NE(openAskTab(), nullptr);
    ASSERT_NE(sidebar(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !rowTitles().isEmpty(); }));
    const qsizetype firstPage = rowTitles().size();
    // If one page held all 45, nothing would be left to load and the rest of the test would be
    // empty.
    ASSERT_LT(firstPage, 45);

    // Queued only after the first page is in, so the failure hits the page that the scroll asks
    // for.
    m_llm->scripted[u"GET /llm/chat-histories"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    scrollToEnd();
    ASSERT_TRUE(test::waitUntil(
        [&] { return sidebar()->list()->footer() == PaginatedListView::Footer::Retry; }));
    EXPECT_EQ(rowTitles().size(), firstPage) << "what was listed stays";

    // The footer may be the button itself or a widget around it, so the button is looked for in
    // both ways.
    auto *retry = qobject_cast<QAbstractButton *>(sidebar()->list()->footerWidget());
    if (!retry && sidebar()->list()->footerWidget())
        retry = sidebar()->list()->footerWidget()->findChild<QAbstractButton *>();
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles().size() > firstPage; }));
    // The page size is not fixed here: each round scrolls and waits for more rows. The ASSERT in
    // the wait ends the test when a page does not come, so the loop cannot run for ever.
    while (rowTitles().size() < 45) {
        const qsizetype before = rowTitles().size();
        scrollToEnd();
        ASSERT_TRUE(test::waitUntil([&] { return rowTitles().size() > before; }));
    }
    EXPECT_EQ(rowTitles().first(), u"Session 1"_s);
    EXPECT_EQ(rowTitles().last(), u"Session 45"_s);

    // A search filters what is loaded and asks for nothing more.
    const qsizetype asked = m_service.requests("GET", u"/llm/chat-histories"_s).size();
    sidebar()->searchField()->setText(u"session 4"_s);
    // "session 4" matches number 4 and numbers 40 to 45, which makes 7 of the 45.
    ASSERT_TRUE(test::waitUntil([&] { return rowTitles().size() == 7; }));
    scrollToEnd();
    // Gives a request that the scroll might have started the chance to go out before the count is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_service.requests("GET", u"/llm/chat-histories"_s).size(), asked);
    EXPECT_EQ(sidebar()->list()->footer(), PaginatedListView::Footer::None);
}

using AskHistoryRenders = test::LookRenders<AskHistoryEndToEnd>;

// The provider's history beside its open chat, folded, and as the narrow
// page, for a person to look at.
TEST_P(AskHistoryRenders, TheHistoryInEachLook)
{
    ASSERT_TRUE(applyLook());
    ai_assistant::AskPage *page = openBudgetReview();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        // The tinted row and the balance arrive on their own after the messages, and both belong
        // in the picture.
        return row(u"s-budget"_s)->isSelected() &&
               shown<BalanceAmountLabel>(u"balanceAmountLabel"_s);
    }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"history_sidebar"_s);

    QTest::mouseClick(sidebar()->findChild<QWidget *>(u"askSidebarCollapse"_s), Qt::LeftButton);
    ASSERT_NE(waitForShown(u"askSidebarExpand"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"history_sidebar_folded"_s);
    // Unfolded again before the window shrinks, so the narrow page starts from the sidebar's
    // normal form.
    QTest::mouseClick(shown(u"askSidebarExpand"_s), Qt::LeftButton);

    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(420, 860);
    ASSERT_TRUE(test::waitUntil([&] { return page->historyButton()->isVisible(); }));
    QTest::mouseClick(page->historyButton(), Qt::LeftButton);
    auto *history = waitForShown<ai_assistant::AskHistoryPage>(u"askHistoryPage"_s);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return history->rows().size() == 3; }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"history_page"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, AskHistoryRenders, test::allRenderLooks(), test::renderLookName);

// The scan areas the service offers, picked by mouse beside the composer,
// go with the question; "All" sends none.
TEST_F(AskPageEndToEnd, APickedScanAreaGoesWithTheQuestion)
{
    // Set after the sign-in but before the tab opens, so the page finds these areas when it asks
    // for them.
    m_llm->askTypes = QJsonArray{QJsonObject{{u"value"_s, u"all"_s}, {u"label"_s, u"All"_s}},
                                 QJsonObject{{u"value"_s, u"note"_s}, {u"label"_s, u"Notes"_s}},
                                 QJsonObject{{u"value"_s, u"task"_s}, {u"label"_s, u"Tasks"_s}}};
    ASSERT_NE(openAskTab(), nullptr);
    auto *picker = waitForShown<ai_assistant::AskScanTypePicker>(u"askScanTypePicker"_s);
    ASSERT_NE(picker, nullptr);
    // The picker can be used only once the areas have been loaded; a click before that would open
    // nothing.
    ASSERT_TRUE(test::waitUntil([&] { return picker->isEnabled(); }));
    QTest::mouseClick(picker, Qt::LeftButton);
    QMenu *menu = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        menu = picker->findChild<QMenu *>(u"askScanTypeMenu"_s);
        return menu && menu->isVisible();
    }));
    QAction *notes = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == u"Notes"_s)
            notes = action;
    ASSERT_NE(notes, nullptr);
    // Clicks the place the entry takes up in the menu, so the choice goes through the mouse like a
    // user's.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(notes).center());
    ASSERT_TRUE(test::waitUntil([&] { return picker->text() == u"Notes"_s; }));

    auto *field = waitForShown<MentionTextField>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, u"What is due?"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !m_llm->askBodies.isEmpty(); }));
    // The service gets the area's value, "note", and not the label "Notes" that the picker shows.
    EXPECT_EQ(m_llm->askBodies.last().value(u"ask_types"_s).toArray(), QJsonArray{u"note"_s});
}

using AskPageRenders = test::LookRenders<AskPageEndToEnd>;

// The page as it is used: a failed load's banner, the greeting, the model
// menu, an answer being thought about and then shown, a failed question, and
// the narrow form.
TEST_P(AskPageRenders, ThePageInEachLook)
{
    // One run goes through seven states of the page in turn, each brought about by the one before,
    // so the order of the steps cannot be changed freely.
    ASSERT_TRUE(applyLook());
    // The conversation's first page fails once: the banner says why.
    m_llm->scripted[u"GET /message/list"_s].push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown(u"askErrorBanner"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"page_error_banner"_s);
    click(u"askErrorBannerDismiss"_s);
    ASSERT_NE(waitForShown<QLabel>(u"askGreetingHeadline"_s), nullptr);
    // The banner must be gone before the greeting is saved, or it would still lie over the
    // picture.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"askErrorBanner"_s) == nullptr; }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"page_greeting"_s);

    ASSERT_TRUE(test::waitUntil(
        [&] { return !session().read(ai_assistant::aiChatProvidersProvider).isEmpty(); }));
    QTest::mouseClick(page->modelMenuButton(), Qt::LeftButton);
    auto *menu = page->findChild<QMenu *>(u"askModelMenuPopup"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }));
    QCoreApplication::processEvents();
    save(menu, u"ai_assistant"_s, u"model_menu"_s);
    // An open popup would take the keys typed next, so it is closed before the question is
    // written.
    menu->close();

    auto *field = waitForShown<MentionTextField>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, u"Plan my week"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_llm->lastAskStream() && m_llm->lastAskStream()->isAttached(); }));
    // Stops after the first step, so the thinking row stays up while its picture is taken.
    test::FakeStream *stream = beginAnswer();
    ASSERT_NE(waitForShown(u"askThinkingRow"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"page_thinking"_s);

    // A heading, a list with bold text and a block of code, so that one picture shows several
    // kinds of Markdown.
    const QString answer = u"## Monday\n\n- Gym at 7\n- Review the **budget**\n\n"
                           "```python\nprint('plan')\n```\n"_s;
    stream->write(test::fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, answer}}));
    stream->write(test::fakeSseEvent(
        u"done"_s,
        QJsonObject{{u"message"_s, test::fakeAskMessage(u"a-1"_s, u"ask-1"_s, answer,
                                                        QDateTime::currentDateTimeUtc().toString(
                                                            Qt::ISODateWithMs))}}));
    stream->finish();
    auto *list = waitForShown<ai_assistant::AskMessageList>(u"askMessageList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->bubbleFor(u"a-1"_s) != nullptr; }));
    // The answer's bubble and the thinking row can be there together for a moment, so the row's
    // end is waited for as well.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"askThinkingRow"_s) == nullptr; }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"page_conversation"_s);

    // The answer itself fails here, not a stream half-way through, so the question's own bubble
    // has to offer the retry.
    m_llm->scriptedAskAnswers.push_back(
        test::FakeAnswer(test::FakeResponse::message(500, u"Busy"_s)));
    QTest::keyClicks(field, u"And next week?"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The failed question has no id known to the test, so the visible bubbles are searched for one
    // with a retry area.
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto *bubble : list->findChildren<ai_assistant::AskMessageBubble *>())
            if (bubble->isVisible() && !bubble->retryRect().isEmpty())
                return true;
        return false;
    })) << "the failed question offers its retry";
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"page_failed_question"_s);

    // Lifted first, since the window would not shrink below its minimum size.
    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(420, 860);
    ASSERT_TRUE(test::waitUntil([&] { return page->overflowButton()->isVisible(); }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"page_narrow"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, AskPageRenders, test::allRenderLooks(), test::renderLookName);

using AskCleanupRenders = test::LookRenders<AskPageEndToEnd>;

// The cleanup menu, its sheet, and the narrow overflow sheet and page.
TEST_P(AskCleanupRenders, TheCleanupViewsInEachLook)
{
    ASSERT_TRUE(applyLook());
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown<QLabel>(u"askGreetingHeadline"_s), nullptr);
    const QList<CommonPopupMenuItem *> entries = openCleanupMenu(page);
    // An ASSERT, because first() is used below; all three entries are offered for the built-in
    // assistant.
    ASSERT_EQ(entries.size(), 3);
    // The entry's top-level window is the popup itself, so the picture holds the menu with its
    // frame and not the program's window.
    QWidget *menu = entries.first()->window();
    QCoreApplication::processEvents();
    save(menu, u"ai_assistant"_s, u"cleanup_menu"_s);
    QTest::mouseClick(entries.first(), Qt::LeftButton);
    ASSERT_NE(waitForShown(u"cleanupScheduleConfirm"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"cleanup_sheet_week"_s);
    click(u"cleanupScheduleBack"_s);
    // The sheet has to be gone before the window changes its form, or it would be caught in the
    // narrow pictures.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"cleanupScheduleSheet"_s) == nullptr; }));

    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(420, 860);
    ASSERT_TRUE(test::waitUntil([&] { return page->overflowButton()->isVisible(); }));
    QTest::mouseClick(page->overflowButton(), Qt::LeftButton);
    ASSERT_NE(waitForShown(u"askOverflowDelete"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"cleanup_overflow_sheet"_s);
    QTest::mouseClick(shown(u"askOverflowDelete"_s), Qt::LeftButton);
    ASSERT_NE(waitForShown(u"askMobileCleanupPage"_s), nullptr);
    // Picks a tile, so that the page is saved with a selection and its confirm button available.
    QTest::mouseClick(waitForShown(u"askMobileCleanupTile_1"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    // A second round, because handling the first can post further events, such as the repaint
    // after the new selection.
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"cleanup_page"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, AskCleanupRenders, test::allRenderLooks(), test::renderLookName);

using AskPersonaRenders = test::LookRenders<AskPersonaEndToEnd>;

// The persona's sheet with its balance, sections and models.
TEST_P(AskPersonaRenders, ThePersonaSheetInEachLook)
{
    ASSERT_TRUE(applyLook());
    ai_assistant::AskPage *page = openAskTab();
    ASSERT_NE(page, nullptr);
    BotBehaviorSelectorSideSheet *sheet = openPersona(page);
    ASSERT_NE(sheet, nullptr);
    // The name alone is not enough for the picture: the sections fill in later, so one of them is
    // waited for.
    ASSERT_TRUE(
        test::waitUntil([&] { return !chips(sheet, u"personaSection_gender"_s).isEmpty(); }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"ai_assistant"_s, u"persona_sheet"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, AskPersonaRenders, test::allRenderLooks(), test::renderLookName);

} // namespace
} // namespace tavrin
