#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_attachment_block.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class AppLocalizations;
class PaintedPictureCache;
class ProviderContainer;

/// The attachment views of painted message rows: audio, video and file
/// blocks over `AttachmentBlockPainter`, image previews and the mosaic of a
/// disappearing message's images from a `PaintedPictureCache`, and the
/// placeholder of media that never arrived. Each block follows its own
/// providers (the download, the player, the expiry clock) and asks the host
/// to paint only its message's row again; a block whose size changes (a
/// preview's size becomes known, the placeholder's grace ends) asks for a new
/// measure. No widget exists per message. UI thread.
class PaintedAttachmentBlocks final : public BubbleAttachmentBlocks {
public:
    struct Host {
        /// The list's language (none: the English texts).
        std::function<const AppLocalizations *()> texts;
        /// The window's width (previews are decoded at 0.7 of it) and the pixel ratio.
        std::function<qreal()> windowWidth;
        std::function<qreal()> devicePixelRatio;
        /// Paints the message's row again; its layout stays.
        std::function<void(const QString &messageId)> repaint;
        /// Measures the message's row again: one of its blocks changed size.
        std::function<void(const QString &messageId)> relayout;
    };

    /// What a hit on a painted block carries in its key.
    static constexpr QStringView kPartBody = u"body";
    static constexpr QStringView kPartPlay = u"play";
    static constexpr QStringView kPartDownload = u"download";
    static constexpr QStringView kPartFolder = u"folder";

    /// `container` must outlive every block made here.
    PaintedAttachmentBlocks(ProviderContainer &container,
                            std::shared_ptr<PaintedPictureCache> pictures, Host host);
    ~PaintedAttachmentBlocks() override;
    PaintedAttachmentBlocks(const PaintedAttachmentBlocks &) = delete;
    PaintedAttachmentBlocks &operator=(const PaintedAttachmentBlocks &) = delete;

    [[nodiscard]] std::shared_ptr<const BubbleAttachmentBlock>
    single(const Attachment &attachment, int index,
           const BubbleAttachmentContext &context) override;
    [[nodiscard]] std::shared_ptr<const BubbleAttachmentBlock>
    mosaic(const QList<Attachment> &images, const QList<int> &indices,
           const BubbleAttachmentContext &context) override;
    [[nodiscard]] std::shared_ptr<const BubbleAttachmentBlock>
    missing(const ChatMessage &message, const BubbleAttachmentContext &context) override;

    /// Changes whenever one of the message's blocks changed its size; part of
    /// the row's layout key.
    [[nodiscard]] quint64 sizeRevision(const QString &messageId) const;

    /// What a click on the message's attachment `index` does; `part` is the
    /// hit's key. Files and videos open the document viewer (or download and
    /// reveal), voice notes play, the download control pauses or resumes, an
    /// image opens the viewer over the message's images (a received
    /// disappearing one once its clock runs).
    void activate(QWidget *context, const QString &slug, const ChatMessage &message, int index,
                  const QString &part, const std::optional<QString> &conversationId);

    /// The host is going away: no block calls it again.
    void detach();

    struct Core;
    struct LiveFile;
    struct LiveImage;
    struct LiveMissing;

private:
    [[nodiscard]] static QCoro::Task<>
    openImage(ProviderContainer *container, QPointer<QWidget> context, std::weak_ptr<Core> core,
              std::shared_ptr<LiveImage> live, Attachment tapped);
    [[nodiscard]] std::shared_ptr<LiveImage> liveImage(const Attachment &attachment,
                                                       const BubbleAttachmentContext &context,
                                                       QList<Attachment> gallery);

    ProviderContainer &m_container;
    std::shared_ptr<Core> m_core;
};

} // namespace tavrin
