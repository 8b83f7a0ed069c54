#include "features/chat/presentation/message_view/bubble_body_block.h"

#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QTextLayout>

#include <cmath>

namespace tavrin {

namespace {

// Plain text of the body in the bubble's body style, wrapped at the width.
class PlainBubbleBodyBlock final : public BubbleBodyBlock {
public:
    PlainBubbleBodyBlock(const QString &text, int maxWidth)
    {
        const AppTheme &t = theme();
        const QFont font = bubbleTextStyles(t).body;
        m_color = t.scheme.onSurface;
        m_layout = std::make_shared<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        const qreal lineHeight = QFontMetricsF(font).height() * 1.2;
        qreal y = 0;
        qreal widest = 0;
        m_layout->beginLayout();
        for (;;) {
            QTextLine line = m_layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(maxWidth);
            line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
            widest = std::max(widest, line.naturalTextWidth());
            y += lineHeight;
        }
        m_layout->endLayout();
        m_size = QSize(int(std::ceil(widest)), int(std::ceil(y)));
    }

    QSize size() const override { return m_size; }
    void paint(QPainter &painter, QPoint origin) const override
    {
        painter.save();
        painter.setPen(m_color);
        m_layout->draw(&painter, origin);
        painter.restore();
    }
    BubbleHit hitTest(QPoint) const override { return {}; }

private:
    std::shared_ptr<QTextLayout> m_layout;
    QColor m_color;
    QSize m_size;
};

} // namespace

std::shared_ptr<const BubbleBodyBlock> layoutBubbleBody(const BubbleBodyRequest &request)
{
    const QString text = request.plainOnly ? request.text : deltaToReadableText(request.text);
    return std::make_shared<PlainBubbleBodyBlock>(text, std::max(1, request.maxWidth));
}

} // namespace tavrin
