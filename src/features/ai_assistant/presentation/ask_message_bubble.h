#pragma once

#include "core/state/subscription.h"
#include "features/ai_assistant/domain/assistant_message.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {
class Clock;
class ProviderContainer;
} // namespace tavrin

namespace tavrin::ai_assistant {

class AnswerTextView;
class AskAttachmentViews;
class StreamingText;

/// What one bubble shows: the message and who speaks.
struct AskBubbleInputs {
    ChatMessage message;
    QString aiName;
    std::optional<QString> aiAvatarUrl;
    QString userName;
    std::optional<QString> userAvatarUrl;
    /// This is the answer streaming (or being typed out) now.
    bool isStreaming = false;

    bool operator==(const AskBubbleInputs &) const = default;
};

/// One message of an assistant conversation: the user's questions on the
/// right, answers and system lines on the left, with the assistant's name,
/// copy on finished text, retry on a failed question and the footer. Text is
/// Markdown (or, when it looks like HTML, the safe HTML view); the answer
/// streaming now is a StreamingText. Its height at a width is also known
/// without the widget (measure), so a list makes bubbles only for the rows
/// it shows.
class AskMessageBubble final : public QWidget {
    Q_OBJECT
public:
    /// `attachments` draws the message's attachments (none: not shown); it
    /// must outlive the bubble.
    AskMessageBubble(ProviderContainer &container, AskBubbleInputs inputs,
                     AskAttachmentViews *attachments, QWidget *parent = nullptr);
    ~AskMessageBubble() override;

    /// Takes new inputs; a streaming answer only passes its new text on.
    void setInputs(AskBubbleInputs inputs);
    [[nodiscard]] const AskBubbleInputs &inputs() const { return m_inputs; }
    [[nodiscard]] int heightAt(int width) const;

    /// The height of a bubble of `inputs` at `width`, without a widget.
    [[nodiscard]] static int measure(const AskBubbleInputs &inputs, int width,
                                     AskAttachmentViews *attachments);
    /// Voice content plays only from a web address: never a device path taken
    /// from the service's text.
    [[nodiscard]] static std::optional<QUrl> voiceSource(const QString &content);

    [[nodiscard]] QRectF retryRect() const;
    [[nodiscard]] QRectF copyRect() const;
    /// Where the attachments are drawn; empty when the message shows none.
    [[nodiscard]] QRectF attachmentsRect() const;
    /// The voice body's play button; empty when there is none to press.
    [[nodiscard]] QRectF playRect() const;
    /// This bubble's voice message plays (or is being loaded to play).
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] AnswerTextView *textView() const;

signals:
    void retryRequested(const QString &messageId);
    /// The height for the current width changed.
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuildBody();
    void rebuildAvatar();
    [[nodiscard]] QWidget *makeImage();
    void retryImage();
    void place();
    void paintMedia(QPainter &painter, const QRectF &body) const;
    void copyMessage();
    void playVoice();

    ProviderContainer &m_container;
    AskBubbleInputs m_inputs;
    AskAttachmentViews *m_attachments = nullptr;
    bool m_hovered = false;
    QPointer<AnswerTextView> m_text;
    QPointer<StreamingText> m_streaming;
    QPointer<QWidget> m_media;
    QPointer<QWidget> m_avatar;
    Subscription m_player;
};

} // namespace tavrin::ai_assistant
