#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/chat_message.h"
#include "shared/states/view_binding.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {

class AppLocalizations;
class ProviderContainer;

/// The kinds of attachment block a message draws (images have their own view).
enum class AttachmentBlockKind : quint8 { Audio, Video, File, CleanedUp, CleanedUpImage, Loading };

/// Which view an attachment gets: audio by type, video by extension, the
/// file card for everything else (an unknown type included).
[[nodiscard]] AttachmentBlockKind attachmentBlockKindFor(const Attachment &attachment);

/// Everything a block draws, read once from the providers and cached by the
/// row that paints it.
struct AttachmentBlockState {
    AttachmentBlockKind kind = AttachmentBlockKind::File;
    Attachment attachment;
    bool isMe = false;
    QString displayName;
    std::optional<QString> sizeText;
    /// The is-image flag of a cleaned-up chip and of a loading box.
    bool imageShaped = false;
    // Voice notes.
    std::optional<QList<int>> levels;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    bool playing = false;
    bool loading = false;
    std::optional<QString> failureText;
    // Videos.
    QImage poster;
    std::optional<QString> metaText;
    /// The download control's state; none when the control is not shown.
    std::optional<FileDownloadState> download;

    bool operator==(const AttachmentBlockState &) const = default;
};

/// Builds a block's state from the session's providers.
[[nodiscard]] AttachmentBlockState attachmentBlockStateFor(ProviderContainer &container,
                                                           const Attachment &attachment, bool isMe,
                                                           const std::optional<QString> &slug,
                                                           const AppLocalizations &l10n);

/// Where a point falls in a block.
enum class AttachmentBlockHit : quint8 { None, Body, PlayControl, DownloadControl };

/// Measure, paint and hit-test of the audio, video and file blocks, the
/// cleaned-up chip and box and the loading box, over cached state: list rows
/// call these without a widget per message.
class AttachmentBlockPainter final {
public:
    AttachmentBlockPainter() = delete;

    [[nodiscard]] static QSizeF measure(const AttachmentBlockState &state, qreal width);
    static void paint(QPainter &painter, const QRectF &rect, const AttachmentBlockState &state,
                      const AppLocalizations &l10n);
    [[nodiscard]] static AttachmentBlockHit hitTest(const AttachmentBlockState &state,
                                                    const QRectF &rect, QPointF point);
};

/// What a tap on a block does: toggles or retries a voice note, opens a
/// video or a previewable file in the document viewer, downloads or reveals
/// a file that is not previewable, pauses or resumes through the control.
void activateAttachmentBlock(ProviderContainer &container, QWidget *context,
                             const AttachmentBlockState &state, AttachmentBlockHit hit,
                             const std::optional<QString> &slug,
                             const std::optional<ChatMessage> &message,
                             const std::optional<QString> &conversationId);

/// A block as a widget, live over its providers: a playing voice note, or
/// any block outside a painted list.
class AttachmentBlockView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Attachment attachment;
        bool isMe = false;
        std::optional<QString> slug;
        std::optional<ChatMessage> message;
        std::optional<QString> conversationId;
    };

    AttachmentBlockView(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~AttachmentBlockView() override;

    [[nodiscard]] const AttachmentBlockState &blockState() const { return m_state; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    Options m_options;
    AttachmentBlockState m_state;
    ViewBinding m_binding;
};

/// Stands in for the media of an image, file or audio message that has none:
/// a loading box while sending or for 10 s after the message's time (when
/// allowed), then the cleaned-up box or chip.
class MissingAttachmentPlaceholder final : public QWidget {
    Q_OBJECT
public:
    MissingAttachmentPlaceholder(ChatMessage message, bool allowGrace, bool preferImageBox,
                                 QWidget *parent = nullptr);
    ~MissingAttachmentPlaceholder() override;

    /// A new copy of the message (the service's copy replacing the local one):
    /// the grace starts again when its id or time changed.
    void setMessage(ChatMessage message);
    [[nodiscard]] AttachmentBlockKind shownKind() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void armGrace();

    ChatMessage m_message;
    bool m_allowGrace;
    bool m_preferImageBox;
    bool m_graceOver = false;
    TimerHandle m_grace;
};

} // namespace tavrin
