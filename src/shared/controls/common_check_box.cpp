/*
 * Paints a check box beside an optional label and turns a mouse release or a key press into a call
 * of the action. The value flows one way: input only calls the action, and after construction only
 * setChecked() changes the stored state and repaints. The box is drawn by hand, while the label is
 * a child widget in the layout.
 */
#include "shared/controls/common_check_box.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int kCheckBoxSide = 24;
constexpr int kCheckLabelGap = 5;

} // namespace

CommonCheckBox::CommonCheckBox(bool checked, std::function<void()> action, QWidget *label,
                               QWidget *parent)
    : QWidget(parent)
    , m_checked(checked)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("commonCheckBox"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Keeps the left 24 px empty for the box that paintEvent() draws; a label then starts at 24 +
    // 5 = 29.
    row->addSpacing(kCheckBoxSide);
    if (label) {
        row->addSpacing(kCheckLabelGap);
        row->addWidget(label, 1, Qt::AlignTop);
        // Presses on the label belong to the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setMinimumHeight(kCheckBoxSide);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

CommonCheckBox::~CommonCheckBox() = default;

void CommonCheckBox::setChecked(bool checked)
{
    m_checked = checked;
    update();
}

void CommonCheckBox::setActiveColor(std::optional<QColor> color)
{
    m_active = std::move(color);
    update();
}

void CommonCheckBox::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    if (dimmed) {
        // setGraphicsEffect() takes ownership and deletes the effect set before, so repeated calls
        // do not pile up effects, and null removes the current one.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.5);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void CommonCheckBox::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 so that the 2 px pen fills the 24 px square exactly.
    const QRectF box(1, 1, kCheckBoxSide - 2, kCheckBoxSide - 2);
    const QColor active = m_active.value_or(AppColors::brandLight());
    if (m_checked) {
        p.setPen(QPen(active, 2));
        p.setBrush(active);
        p.drawRoundedRect(box, 5, 5);
        QPen tick(AppColors::white(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        QPainterPath path;
        path.moveTo(6.5, 12.5);
        path.lineTo(10.5, 16.5);
        path.lineTo(17.5, 8.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else {
        p.setPen(QPen(t.scheme.outline, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 5, 5);
    }
}

void CommonCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row and released outside does not count as a tap.
    if (rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void CommonCheckBox::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && m_action) {
        m_action();
        return;
    }
    // Without an action, Space and Return come here too, and the base class leaves them for the
    // parent.
    QWidget::keyPressEvent(event);
}

} // namespace tavrin

#include "moc_common_check_box.cpp"
