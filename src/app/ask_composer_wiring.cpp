/*
 * Lets the AI chat use the conversations' message input. One object plays two parts: the port the
 * AI chat drives, and the host the input widget asks for its configuration and hands its messages
 * to. Settings from the chat are stored in one shared config and the widget is then told to
 * refresh; a submitted message or a stop request travels the other way, as a signal.
 */
#include "app/ask_composer_wiring.h"

#include "features/ai_assistant/presentation/ask_composer_port.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "features/chat/presentation/composer/message_input_widget.h"

#include <QVBoxLayout>

namespace tavrin {

namespace {

// The conversation composer under the AI chat: no emoji, voice or typing
// notices, the text sent plain, and stop in place of send while an answer runs.
class AskComposer final
    : public ai_assistant::AskComposerPort
    , private MessageInputHost {
public:
    AskComposer(ProviderContainer &container, QWidget *parent)
        : AskComposerPort(parent)
    {
        // Set before the widget exists, because it receives this object as its host and may ask
        // for the config while it is being built. setSettings() leaves these four alone, so they
        // hold for the composer's whole life.
        m_config.showEmojiStickers = false;
        m_config.showVoiceRecorder = false;
        m_config.sendTypingNotices = false;
        m_config.plainTextOutput = true;
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(QMargins());
        m_widget = new MessageInputWidget(container, *this, this);
        column->addWidget(m_widget);
    }

    // Overwrites the per-chat part of the config. The refresh has to stay last, so that a
    // composerConfig() call made during it already sees the new values.
    void setSettings(ai_assistant::AskComposerSettings settings) override
    {
        m_config.slug = settings.slug;
        m_config.hintText = settings.hint;
        m_config.attachmentPolicy = settings.attachmentPolicy;
        m_config.uploadType = settings.uploadType;
        m_config.enableMemberMentions = settings.memberMentions;
        m_config.enableKeywordMentions = settings.keywordMentions;
        m_config.isGenerating = settings.generating;
        m_widget->refreshFromHost();
    }

    void setTrailingAction(QWidget *control) override { m_widget->setTrailingAction(control); }
    void attachFiles(QStringList paths) override { m_widget->handleDroppedFiles(std::move(paths)); }

private:
    // Handed out as a copy, so the widget sees later changes only by asking again.
    [[nodiscard]] MessageInputConfig composerConfig() const override { return m_config; }
    [[nodiscard]] std::optional<ChatMessage> replyTarget() const override { return {}; }
    [[nodiscard]] std::optional<ChatMessage> editTarget() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> submitMessage(ComposerOutgoingMessage message) override
    {
        // A blank text goes only with files.
        if (message.body.trimmed().isEmpty() && message.uploadIds.isEmpty())
            co_return false;
        // The body goes out as typed, since trimming served only the blank test: "  " with one
        // upload is sent with its spaces, while "  " alone was refused above.
        emit sendRequested(ai_assistant::AskOutgoing{std::move(message.body),
                                                     std::move(message.uploadIds),
                                                     std::move(message.attachmentPreviews)});
        // Reports only that the message was handed over, not that an answer arrived.
        co_return true;
    }
    void editEnded() override {}
    void stopGenerating() override { emit stopRequested(); }

    MessageInputConfig m_config;
    MessageInputWidget *m_widget = nullptr;
};

} // namespace

Override askComposerOverride()
{
    return ai_assistant::askComposerFactoryProvider.overrideWithValue(
        ai_assistant::AskComposerFactory(
            [](ProviderContainer &container, QWidget *parent) -> ai_assistant::AskComposerPort * {
                // Ownership rests with the parent passed in, as for an ordinary Qt child widget.
                return new AskComposer(container, parent);
            }));
}

} // namespace tavrin
