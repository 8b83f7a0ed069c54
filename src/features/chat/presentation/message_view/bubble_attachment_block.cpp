/*
 * Draws a plain file card with icon, name and size for an attachment that has no view of its own.
 * The factory copies the attachment into an immutable block. The bubble layout asks that block for
 * its size, picks a position, and passes the same rectangle to painting and hit testing, so the
 * block stores no coordinates.
 */
#include "features/chat/presentation/message_view/bubble_attachment_block.h"

#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"
#include "utils/icons/file_extension_icon_util.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kPlainFileCardHeight = 56;
constexpr int kPlainFileCardMaxWidth = 260;
constexpr int kPlainFileCardIcon = 32;

// The bubble's own file card, for bubbles whose host installs no attachment views.
class PlainFileAttachmentBlock final : public BubbleAttachmentBlock {
public:
    PlainFileAttachmentBlock(Attachment attachment, int index)
        : m_attachment(std::move(attachment))
        , m_index(index)
    {
    }

    QSize measure(int maxWidth) const override
    {
        // Only the width adapts: a limit of 200 gives 200 x 56, a limit of 400 gives 260 x 56.
        return {std::min(maxWidth, kPlainFileCardMaxWidth), kPlainFileCardHeight};
    }

    void paint(QPainter &p, const QRect &rect, const BubblePaintState &) const override
    {
        const AppTheme &t = theme();
        const BubbleTextStyles s = bubbleTextStyles(t);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(t.scheme.surface);
        p.drawRoundedRect(QRectF(rect), t.radius.md, t.radius.md);
        // Centred vertically: a card 56 high leaves (56 - 32) / 2 = 12 above the icon.
        const QRect icon(rect.left() + t.spacing.sm,
                         rect.top() + (rect.height() - kPlainFileCardIcon) / 2, kPlainFileCardIcon,
                         kPlainFileCardIcon);
        CommonSvg::paint(p, QRectF(icon), FileExtensionIconUtil::iconFor(m_attachment.fileName),
                         std::nullopt);
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to step past the
        // icon.
        const int textX = icon.right() + 1 + t.spacing.sm;
        const int textW = rect.right() - t.spacing.sm - textX;
        const QString name = m_attachment.fileName.value_or(QString());
        p.setFont(s.label13);
        p.setPen(t.scheme.onSurface);
        const QFontMetrics fm(s.label13);
        // Eliding in the middle keeps the end of a long name, and with it the extension, readable.
        p.drawText(QRect(textX, rect.top() + t.spacing.sm, textW, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(name, Qt::ElideMiddle, textW));
        // Without a known size the name keeps its place at the top and the line below stays empty.
        if (m_attachment.size) {
            p.setFont(s.caption11);
            p.setPen(bubbleOnSurfaceVariant(t));
            // The size line gets the height left under the name. The C locale keeps its number
            // format the same for all users.
            p.drawText(QRect(textX, rect.top() + t.spacing.sm + fm.height(), textW,
                             rect.height() - 2 * t.spacing.sm - fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QLocale::c().formattedDataSize(*m_attachment.size));
        }
        p.restore();
    }

    BubbleHit hitTest(const QRect &rect, QPoint point) const override
    {
        if (!rect.contains(point))
            return {};
        // The index is the attachment's position in the message, passed through unchanged from the
        // factory.
        return {BubblePart::Attachment, rect, m_attachment.id, m_index};
    }

private:
    Attachment m_attachment;
    int m_index;
};

} // namespace

std::shared_ptr<const BubbleAttachmentBlock> plainFileAttachmentBlock(const Attachment &attachment,
                                                                      int index, bool)
{
    return std::make_shared<PlainFileAttachmentBlock>(attachment, index);
}

} // namespace tavrin
