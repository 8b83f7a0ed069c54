/*
 * Holds a sheet's content in a layout whose bottom margin is animated to the keyboard inset.
 */
#include "shared/sheets/sheet_insets.h"

#include "shared/theme/theme_controller.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrin {

SheetInsets::SheetInsets(QWidget *child, bool keepTopInset, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_animation(new QVariantAnimation(this))
    , m_keepTop(keepTopInset)
{
    m_layout->setContentsMargins(QMargins());
    m_layout->setSpacing(0);
    if (child)
        m_layout->addWidget(child);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_layout->setContentsMargins(0, 0, 0, v.toInt()); });
}

SheetInsets::~SheetInsets() = default;

void SheetInsets::setKeyboardInset(int inset)
{
    // Stopping leaves the margin where the animation had brought it, so a change midway goes on
    // from there: on the way from 0 to 300, a new inset of 0 arriving at 120 runs from 120 back to
    // 0.
    m_animation->stop();
    const int from = m_layout->contentsMargins().bottom();
    // This is the target, so keyboardInset() returns it before the margin gets there.
    m_inset = inset;
    const int duration = theme().motion.ms(theme().motion.sheetInsets);
    if (duration <= 0) {
        m_layout->setContentsMargins(0, 0, 0, inset);
        return;
    }
    m_animation->setDuration(duration);
    m_animation->setStartValue(from);
    m_animation->setEndValue(inset);
    m_animation->start();
}

} // namespace tavrin

#include "moc_sheet_insets.cpp"
