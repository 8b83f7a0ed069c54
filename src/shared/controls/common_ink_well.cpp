/*
 * Wraps one child in a tap area that takes its size from the child and paints its ink behind it,
 * since Qt paints a parent before its children.
 */
#include "shared/controls/common_ink_well.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {

CommonInkWell::CommonInkWell(QWidget *child, std::function<void()> action,
                             std::optional<qreal> radius, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
    , m_child(child)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("commonInkWell"));
    // Created even when there is no child, because both size hints read layout() without a check.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    if (m_child)
        layout->addWidget(m_child);
}

CommonInkWell::~CommonInkWell() = default;

QSize CommonInkWell::sizeHint() const
{
    return layout()->sizeHint();
}

QSize CommonInkWell::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void CommonInkWell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPainterPath shape;
    const qreal r = m_radius.value_or(0);
    shape.addRoundedRect(QRectF(rect()), r, r);
    paintInk(p, shape);
}

} // namespace tavrin

#include "moc_common_ink_well.cpp"
