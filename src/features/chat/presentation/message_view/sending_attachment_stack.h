#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_attachment_block.h"

#include <QList>

#include <memory>

namespace tavrin {

/// The pile of square tiles a message shows for its attachments while it is on
/// its way: up to three 150-pixel tiles, each 8 further up and left behind the
/// one before, "× n" over the pile for two or more, and over the front tile a
/// dark scrim with a spinner while sending. Pictures come from the layout
/// context: a picked file's from `devicePicture`, else the cached web picture
/// from `picture`; a tile without one is broken.
class SendingAttachmentStack final : public BubbleAttachmentBlock {
public:
    SendingAttachmentStack(QList<Attachment> attachments, bool isSending,
                           std::function<QImage(const QString &)> picture,
                           std::function<QImage(const QString &)> devicePicture = {});

    static constexpr int kTile = 150;
    static constexpr int kShift = 8;

    /// The pile's side: 150, 158 or 166; 0 for no attachments.
    [[nodiscard]] int side() const;
    /// Tile i (0 = the first attachment, in front) inside a pile at the origin.
    [[nodiscard]] QRect tileRect(int i) const;
    /// "× n" when two or more, else none.
    [[nodiscard]] std::optional<QString> badgeText() const;
    /// The extension under a file tile: after the last ".", upper case; none without one.
    [[nodiscard]] static std::optional<QString> extensionLabel(const Attachment &attachment);

    QSize measure(int maxWidth) const override;
    void paint(QPainter &painter, const QRect &rect, const BubblePaintState &state) const override;
    BubbleHit hitTest(const QRect &rect, QPoint point) const override;

private:
    QList<Attachment> m_attachments;
    bool m_isSending;
    std::function<QImage(const QString &)> m_picture;
    std::function<QImage(const QString &)> m_devicePicture;
};

} // namespace tavrin
