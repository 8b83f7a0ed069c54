#include "features/ai_assistant/presentation/ask_message_list.h"

#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/ai_assistant/presentation/answer_document.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {
namespace {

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
        themeController().setMotionEnabled(false);
        m_list = std::make_unique<AskMessageList>(m_container);
        m_list->resize(900, 640);
        m_list->show();
    }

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

    FakeClock m_clock;
    ProviderContainer m_container{{}, m_clock};
    std::unique_ptr<AskMessageList> m_list;
};

TEST_F(AskMessageListTest, ALongConversationMakesBubblesOnlyForTheRowsInView)
{
    m_list->setRows(conversation(400), false);
    EXPECT_EQ(m_list->rowCount(), 400);
    EXPECT_GT(m_list->bubbleCount(), 0);
    EXPECT_LT(m_list->bubbleCount(), 40) << "bubbles for the view and a margin, not per message";
    EXPECT_NE(m_list->bubbleFor(u"m-399"_s), nullptr) << "it opens at the newest end";
    EXPECT_EQ(m_list->bubbleFor(u"m-0"_s), nullptr);

    m_list->verticalScrollBar()->setValue(0);
    EXPECT_NE(m_list->bubbleFor(u"m-0"_s), nullptr);
    EXPECT_EQ(m_list->bubbleFor(u"m-399"_s), nullptr);
    EXPECT_LT(m_list->bubbleCount(), 40);
}

TEST_F(AskMessageListTest, AStreamingAnswerNeverLaysOutTheMessagesAboveItAgain)
{
    QList<AskBubbleInputs> rows = conversation(200);
    ChatMessage answer = message(200, false, u"Start"_s);
    answer.id = u"ai_stream_1"_s;
    rows.append(row(answer, true));
    m_list->setRows(rows, false);
    const int measured = m_list->measuredRows();
    QString text = u"Start"_s;
    for (int i = 0; i < 30; ++i) {
        text += u" more words %1"_s.arg(i);
        if (i % 10 == 9)
            text += u"\n\n"_s;
        rows.last().message.content = text;
        const quint64 before = AnswerDocument::layoutCount();
        m_list->setRows(rows, false);
        m_clock.advance(StreamingText::kFrame);
        EXPECT_LE(AnswerDocument::layoutCount() - before, 3u) << "step " << i;
    }
    EXPECT_EQ(m_list->measuredRows(), measured) << "no row above was measured again";
    AskMessageBubble *streaming = m_list->bubbleFor(u"ai_stream_1"_s);
    ASSERT_NE(streaming, nullptr);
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
    QSignalSpy retry(m_list.get(), &AskMessageList::retryRequested);
    ASSERT_FALSE(bubble->retryRect().isEmpty());
    QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->retryRect().center().toPoint());
    ASSERT_EQ(retry.size(), 1);
    EXPECT_EQ(retry.first().first().toString(), u"m-1"_s);
}

// Every kind of bubble and a code panel, in both themes, for a person to
// look at (the area's render folder).
TEST_F(AskMessageListTest, BubblesRenderInBothThemes)
{
    ChatMessage failed = message(1, true, u"Why did this fail?"_s);
    failed.status = MessageStatus::Failed;
    ChatMessage answer = message(2, false,
                                 u"## Plan\n\n- [x] Gym\n- [ ] Rest\n\n| Day | Task |\n|---|---|\n"
                                 "| Mon | Gym |\n\nSee [notes](https://example.test/n) and "
                                 "[this](javascript:alert(1)).\n\n```python\nprint('hi')\n```\n"_s);
    ChatMessage system = message(3, false, u"Chat history cleared"_s);
    system.type = MessageType::System;
    ChatMessage voice = message(4, false, u"/home/me/clip.ogg"_s);
    voice.type = MessageType::Audio;
    ChatMessage streaming = message(5, false, u"Streaming ```js\nlet x"_s);
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        themeController().setMode(mode);
        m_list->setRows({row(failed), row(answer), row(system), row(voice), row(streaming, true)},
                        false);
        m_list->resize(900, 1200);
        const QImage image = m_list->grab().toImage();
        const QString name =
            mode == ThemeMode::Light ? u"bubbles_light.png"_s : u"bubbles_dark.png"_s;
        EXPECT_TRUE(image.save(test::renderOutputDir(u"ai_assistant"_s) + u'/' + name));
        EXPECT_GT(test::inkWithin(image, QRect(0, 0, 900, 1200), image.pixelColor(1, 1)), 1000);
    }
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin::ai_assistant
