/*
 * Shows a real message list in a window and checks which rows get bubbles, how tall they are and
 * what a click on them does. Rows go in through setRows as plain inputs; the list makes bubbles
 * for the part in view, and the tests find them by message id and click the rectangles they
 * report. Time comes from a fake clock and sound from a scripted gateway, both handed over through
 * the provider container. Theme, toasts and clipboard are shared by the whole process, so tests
 * that touch them clear or restore them.
 */
#include "features/ai_assistant/presentation/ask_message_list.h"

#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/ai_assistant/presentation/answer_document.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/scripted_audio_gateway.h"
#include "shared/feedback/app_toast.h"
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_layout.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {
namespace {

// The number gives both the id and the second of the timestamp, so a higher number is a newer
// message: 3 becomes "m-3", three seconds after the base time.
ChatMessage message(int i, bool me, QString text)
{
    ChatMessage m;
    m.id = u"m-%1"_s.arg(i);
    m.conversationId = u"ask-1"_s;
    m.content = std::move(text);
    m.isMe = me;
    m.timestamp = Instant::fromSecs(1'700'000'000 + i);
    return m;
}

AskBubbleInputs row(ChatMessage m, bool streaming = false)
{
    return AskBubbleInputs{std::move(m), u"Miravel"_s, std::nullopt,
                           u"Khin"_s,    std::nullopt, streaming};
}

class AskMessageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With motion off, a test can look at positions right after a change instead of waiting
        // for an animation.
        themeController().setMotionEnabled(false);
        m_list = std::make_unique<AskMessageList>(m_container);
        // The size is fixed before showing because the number of bubbles in view depends on it.
        m_list->resize(900, 640);
        m_list->show();
    }

    // Even rows are the user's short questions and odd rows are Markdown answers with a heading
    // and a list, so neighbouring rows differ in height.
    QList<AskBubbleInputs> conversation(int count)
    {
        QList<AskBubbleInputs> rows;
        for (int i = 0; i < count; ++i)
            rows.append(row(message(
                i, i % 2 == 0,
                i % 2 == 0 ? u"Question %1?"_s.arg(i)
                           : u"## Answer %1\n\nSome *text* and a list:\n\n- a\n- b\n"_s.arg(i))));
        return rows;
    }

    // The order of these members matters: the container refers to the clock and the player, and
    // the list to the container. They are destroyed in reverse, so the list goes first, while all
    // it uses is still there.
    FakeClock m_clock;
    std::shared_ptr<test::ScriptedAudioGateway> m_player =
        std::make_shared<test::ScriptedAudioGateway>();
    ProviderContainer m_container{
        {chatAudioGatewayProvider.overrideWithValue(std::shared_ptr<ChatAudioGateway>(m_player))},
        m_clock};
    std::unique_ptr<AskMessageList> m_list;
};

TEST_F(AskMessageListTest, ALongConversationMakesBubblesOnlyForTheRowsInView)
{
    m_list->setRows(conversation(400), false);
    EXPECT_EQ(m_list->rowCount(), 400);
    EXPECT_GT(m_list->bubbleCount(), 0);
    // The bound is far below 400 but not exact, so a change in row height or margin does not break
    // the test.
    EXPECT_LT(m_list->bubbleCount(), 40) << "bubbles for the view and a margin, not per message";
    EXPECT_NE(m_list->bubbleFor(u"m-399"_s), nullptr) << "it opens at the newest end";
    EXPECT_EQ(m_list->bubbleFor(u"m-0"_s), nullptr);

    // Jumping to the oldest end must make bubbles there and also let go of those at the newest
    // end, or the count would grow with each scroll.
    m_list->verticalScrollBar()->setValue(0);
    EXPECT_NE(m_list->bubbleFor(u"m-0"_s), nullptr);
    EXPECT_EQ(m_list->bubbleFor(u"m-399"_s), nullptr);
    EXPECT_LT(m_list->bubbleCount(), 40);
}

// Adds text to the last of 201 rows in thirty steps and counts layouts and measurements, so work
// that grows with the length of the conversation shows up as a number.
TEST_F(AskMessageListTest, AStreamingAnswerNeverLaysOutTheMessagesAboveItAgain)
{
    QList<AskBubbleInputs> rows = conversation(200);
    ChatMessage answer = message(200, false, u"Start"_s);
    answer.id = u"ai_stream_1"_s;
    rows.append(row(answer, true));
    m_list->setRows(rows, false);
    // Taken after the first setRows, when the initial measuring is done; whatever is added later
    // comes from the streaming steps.
    const int measured = m_list->measuredRows();
    QString text = u"Start"_s;
    for (int i = 0; i < 30; ++i) {
        text += u" more words %1"_s.arg(i);
        // Steps 9, 19 and 29 end a paragraph, so the text grows by new blocks as well as within
        // the last one.
        if (i % 10 == 9)
            text += u"\n\n"_s;
        rows.last().message.content = text;
        // The counter is shared by all answer documents, so the difference over one step is
        // compared rather than its value.
        const quint64 before = AnswerDocument::layoutCount();
        m_list->setRows(rows, false);
        // One frame has to pass before the count is read, so that work waiting for the frame is
        // counted in this step and not in the next.
        m_clock.advance(StreamingText::kFrame);
        // The limit is a constant: laying out even a few of the 200 rows above would go past it.
        EXPECT_LE(AnswerDocument::layoutCount() - before, 3u) << "step " << i;
    }
    EXPECT_EQ(m_list->measuredRows(), measured) << "no row above was measured again";
    AskMessageBubble *streaming = m_list->bubbleFor(u"ai_stream_1"_s);
    ASSERT_NE(streaming, nullptr);
    // Four pixels of slack allow for rounding in the heights; losing the newest end would put the
    // bar much further off.
    EXPECT_TRUE(m_list->verticalScrollBar()->value() >= m_list->verticalScrollBar()->maximum() - 4)
        << "the list stays at the newest end while the answer grows";
}

TEST_F(AskMessageListTest, AFailedQuestionOffersRetry)
{
    ChatMessage failed = message(1, true, u"Will this fail?"_s);
    failed.status = MessageStatus::Failed;
    m_list->setRows({row(failed)}, false);
    AskMessageBubble *bubble = m_list->bubbleFor(u"m-1"_s);
    ASSERT_NE(bubble, nullptr);
    // The spy must be connected before the click, or the signal would be missed.
    QSignalSpy retry(m_list.get(), &AskMessageList::retryRequested);
    // Checked first because the centre of an empty rectangle is still a point, and clicking it
    // would fail with a less clear message.
    ASSERT_FALSE(bubble->retryRect().isEmpty());
    QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->retryRect().center().toPoint());
    ASSERT_EQ(retry.size(), 1);
    EXPECT_EQ(retry.first().first().toString(), u"m-1"_s);
}

ChatMessage ofType(int i, MessageType type, QString content, bool me = false)
{
    ChatMessage m = message(i, me, std::move(content));
    m.type = type;
    return m;
}

// The list places rows by heights measured without a bubble: a bubble of
// any kind must come out exactly as tall, on narrow and wide windows.
TEST_F(AskMessageListTest, EveryKindOfBubbleIsAsTallAsItsMeasure)
{
    ChatMessage failed = message(1, true, u"Why?"_s);
    failed.status = MessageStatus::Failed;
    // Covers Markdown, a failed question, an empty answer both streaming and finished, a system
    // line, a file, audio from a web address and from a path, an image, and text with mentions.
    // Later checks pick entries 4 and 9 by index, so new kinds belong at the end.
    const QList<AskBubbleInputs> kinds{
        row(message(0, false, u"## Plan\n\n- a\n- b"_s)),
        row(failed),
        row(message(2, false, QString()), true),
        row(message(3, false, QString())),
        row(ofType(4, MessageType::System, u"Chat history cleared for everyone in the room"_s)),
        row(ofType(5, MessageType::File, u"quarterly-report-final-version.pdf"_s, true)),
        row(ofType(6, MessageType::Audio, u"https://cdn.example.test/v.ogg"_s)),
        row(ofType(7, MessageType::Audio, u"/home/me/clip.ogg"_s, true)),
        row(ofType(8, MessageType::Image, u"https://cdn.example.test/p.png"_s)),
        row(message(9, true, u"What did @[Ann Lee](u-7) say about #[budget](k-1)?"_s)),
    };
    // 599 and 600 are one pixel apart, so a layout that changes between them must change in both
    // the bubble and the static measure.
    for (const int width : {420, 599, 600, 900}) {
        for (const AskBubbleInputs &inputs : kinds) {
            // A new bubble for each width keeps heights remembered from another width out of the
            // comparison. Its own height of 10 is arbitrary and must not affect the result.
            AskMessageBubble bubble(m_container, inputs, nullptr);
            bubble.resize(width, 10);
            EXPECT_EQ(bubble.heightAt(width), AskMessageBubble::measure(inputs, width, nullptr))
                << inputs.message.id.toStdString() << " at " << width;
        }
    }
    // A system line is a line of its own, not Markdown.
    AskMessageBubble system(m_container, kinds.at(4), nullptr);
    EXPECT_EQ(system.textView(), nullptr);
    // Mentions show as the conversations' chips, not as Markdown links.
    AskMessageBubble mentions(m_container, kinds.at(9), nullptr);
    EXPECT_EQ(mentions.textView(), nullptr);
    auto *body = mentions.findChild<DeltaContent *>(u"askBubbleMentions"_s);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->currentLayout(), nullptr);
    // One chip for the @ mention and one for the # mention; the text around them adds none.
    EXPECT_EQ(body->currentLayout()->chips().size(), 2);
}

// A voice message plays through the shared player, only from a web address;
// a path from the service's text is never opened, and a failure says why.
TEST_F(AskMessageListTest, AVoicePlaysOnlyFromAWebAddressAndAFailureSaysWhy)
{
    // Toasts outlive a test, and an old one would satisfy the wait for the failure message further
    // down.
    AppToast::reset();
    Navigator root; // toasts show over the root window
    root.setAsRoot();
    root.resize(400, 300);
    root.show();
    m_list->setRows({row(ofType(1, MessageType::Audio, u"/home/me/clip.ogg"_s)),
                     row(ofType(2, MessageType::Audio, u"https://cdn.example.test/v.ogg"_s)),
                     row(ofType(3, MessageType::Audio, u"https://cdn.example.test/gone.ogg"_s))},
                    false);
    AskMessageBubble *local = m_list->bubbleFor(u"m-1"_s);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->playRect().isEmpty()) << "nothing to press for a device path";
    // There is no play rectangle to aim at, so a fixed point inside the bubble is pressed, and the
    // gateway must have received no call at all.
    QTest::mouseClick(local, Qt::LeftButton, {}, QPoint(120, 40));
    EXPECT_TRUE(m_player->calls.isEmpty());

    AskMessageBubble *voice = m_list->bubbleFor(u"m-2"_s);
    ASSERT_NE(voice, nullptr);
    ASSERT_FALSE(voice->playRect().isEmpty());
    QTest::mouseClick(voice, Qt::LeftButton, {}, voice->playRect().center().toPoint());
    // Starting is asynchronous, so the test runs the event loop until the bubble reports that it
    // plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return voice->isPlaying(); }));
    EXPECT_TRUE(m_player->calls.contains(u"url:https://cdn.example.test/v.ogg"_s));
    EXPECT_FALSE(std::any_of(m_player->calls.cbegin(), m_player->calls.cend(),
                             [](const QString &call) { return call.startsWith(u"file:"); }));
    // The second press on the same bubble must pause; the last recorded call tells a pause from a
    // restart.
    QTest::mouseClick(voice, Qt::LeftButton, {}, voice->playRect().center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !voice->isPlaying(); }));
    EXPECT_EQ(m_player->calls.last(), u"pause"_s);

    // Failures are looked up by the same text the gateway records for a call, so this address
    // fails while the other one still plays. It must be set before the click.
    m_player->failures.insert(u"url:https://cdn.example.test/gone.ogg"_s,
                              Failure{u"Failed to open: HTTP error 404 Not Found"_s,
                                      std::make_shared<ChatAudioPlayerErrorCause>(-13)});
    AskMessageBubble *gone = m_list->bubbleFor(u"m-3"_s);
    ASSERT_NE(gone, nullptr);
    QTest::mouseClick(gone, Qt::LeftButton, {}, gone->playRect().center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([] { return AppToast::liveMessage().has_value(); }));
    EXPECT_TRUE(AppToast::liveMessage()->startsWith(u"Failed to play voice message: "_s))
        << AppToast::liveMessage()->toStdString();
    EXPECT_FALSE(gone->isPlaying());
    AppToast::reset();

    // Playing again, the chat goes away: its voice stops with it.
    QTest::mouseClick(voice, Qt::LeftButton, {}, voice->playRect().center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return voice->isPlaying(); }));
    // The list is destroyed in the middle of playing. The container outlives it, so the player's
    // state can still be read; the bubble pointers above must not be used from here on.
    m_list.reset();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_container.read(chatAudioPlayerProvider).status == ChatAudioStatus::idle; }));
}

// Copy takes a rich-text body's plain text, each mention as its sign and name.
TEST_F(AskMessageListTest, CopyTakesTheReadableTextOfARichBody)
{
    // The first mention is an insert of its own and the second sits inside a longer insert, so
    // both ways of finding one are used. The copied text loses the ids in brackets and the closing
    // line break.
    const QString delta =
        uR"delta([{"insert":"Ask "},{"insert":"@[Ann Lee](u-7)"},{"insert":" about #[budget](k-1)\n"}])delta"_s;
    m_list->setRows({row(message(1, false, delta))}, false);
    AskMessageBubble *bubble = m_list->bubbleFor(u"m-1"_s);
    ASSERT_NE(bubble, nullptr);
    ASSERT_FALSE(bubble->copyRect().isEmpty());
    // Emptied first, so text left by an earlier copy cannot make the check pass.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->copyRect().center().toPoint());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Ask @Ann Lee about #budget"_s);
    AppToast::reset();
}

// Every kind of bubble and a code panel, in both themes, for a person to
// look at (the area's render folder).
TEST_F(AskMessageListTest, BubblesRenderInBothThemes)
{
    ChatMessage failed = message(1, true, u"Why did this fail?"_s);
    failed.status = MessageStatus::Failed;
    // One answer holds a heading, ticked and open tasks, a table, two links and a code block, so a
    // single picture shows them together.
    ChatMessage answer = message(2, false,
                                 u"## Plan\n\n- [x] Gym\n- [ ] Rest\n\n| Day | Task |\n|---|---|\n"
                                 "| Mon | Gym |\n\nSee [notes](https://example.test/n) and "
                                 "[this](javascript:alert(1)).\n\n```python\nprint('hi')\n```\n"_s);
    ChatMessage system = message(3, false, u"Chat history cleared"_s);
    system.type = MessageType::System;
    ChatMessage voice = message(4, false, u"/home/me/clip.ogg"_s);
    voice.type = MessageType::Audio;
    // The code fence is left open, as it is while an answer is still arriving.
    ChatMessage streaming = message(5, false, u"Streaming ```js\nlet x"_s);
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // Set before the rows are given, and put back to light at the end because the controller
        // is shared with other tests.
        themeController().setMode(mode);
        m_list->setRows(
            {row(failed), row(answer), row(system), row(voice),
             row(ofType(6, MessageType::File, u"budget-2026.xlsx"_s, true)),
             row(message(9, true, u"Ask @[Ann Lee](u-7) about #[budget](k-1)"_s)),
             row(ofType(7, MessageType::Audio, u"https://cdn.example.test/v.ogg"_s)),
             row(ofType(8, MessageType::Audio, u"https://cdn.example.test/w.ogg"_s, true)),
             row(streaming, true)},
            false);
        // Made tall so that the nine rows fit into one picture; rows out of view would have no
        // bubble to draw.
        m_list->resize(900, 1500);
        const QImage image = m_list->grab().toImage();
        const QString name =
            mode == ThemeMode::Light ? u"bubbles_light.png"_s : u"bubbles_dark.png"_s;
        EXPECT_TRUE(image.save(test::renderOutputDir(u"ai_assistant"_s) + u'/' + name));
        // The corner pixel stands for the background, so one check works in both themes. It proves
        // that something was drawn, not that it looks right.
        EXPECT_GT(test::inkWithin(image, QRect(0, 0, 900, 1200), image.pixelColor(1, 1)), 1000);
    }
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin::ai_assistant
