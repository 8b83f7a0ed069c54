/*
 * Slides the main screen aside to uncover a menu lying beneath it. A single progress value from 0
 * to 1 drives the geometry: open and close set the state and start the animation, each step stores
 * the progress, and place derives all positions, the corner mask and the visibilities from it.
 * While the drawer is not closed, a transparent child of the main screen catches the mouse, and
 * Escape or a click there closes it.
 */
#include "app/root/slide_drawer.h"

#include "shared/overlay/overlay_host.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVariantAnimation>

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kDrawerSlideDuration = std::chrono::milliseconds(280);

} // namespace

SlideDrawer::SlideDrawer(QWidget *menu, QWidget *mainScreen, QWidget *parent)
    : QWidget(parent)
    , m_menu(menu)
    , m_main(mainScreen)
    , m_catcher(new QWidget(mainScreen))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(u"slideDrawer"_s);
    m_menu->setParent(this);
    m_main->setParent(this);
    m_menu->hide();
    // The main screen must stay above the menu, which it covers while closed.
    m_main->raise();
    m_catcher->setObjectName(u"drawerCloseCatcher"_s);
    m_catcher->hide();
    m_catcher->installEventFilter(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        place();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The last step still ran in the opening or closing state. Only now is the state final,
        // and placing again hides the catcher after a close.
        m_state = m_progress > 0.0 ? State::open : State::closed;
        place();
    });
}

SlideDrawer::~SlideDrawer() = default;

bool SlideDrawer::isOpenOrOpening() const
{
    return m_state == State::open || m_state == State::opening;
}

void SlideDrawer::open()
{
    if (isOpenOrOpening())
        return;
    m_state = State::opening;
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    animateTo(1.0);
    // The keyboard goes where the user looks, so that Escape reaches the drawer.
    const QWidget *focused = QApplication::focusWidget();
    // Focus already inside the menu is left alone.
    if (!focused || !m_menu->isAncestorOf(focused))
        setFocus(Qt::PopupFocusReason);
}

void SlideDrawer::close()
{
    if (m_state == State::closed || m_state == State::closing)
        return;
    m_state = State::closing;
    m_animation->setEasingCurve(QEasingCurve::InCubic);
    animateTo(0.0);
}

void SlideDrawer::toggle()
{
    if (isOpenOrOpening())
        close();
    else
        open();
}

void SlideDrawer::animateTo(qreal target)
{
    // Stopping early does not emit finished, so an interrupted slide cannot overwrite the state
    // just set by open or close.
    m_animation->stop();
    const int duration = theme().motion.ms(kDrawerSlideDuration);
    // With no duration there are no steps and no finished signal, so the end state is set here
    // directly.
    if (duration == 0) {
        m_progress = target;
        m_state = target > 0.0 ? State::open : State::closed;
        place();
        return;
    }
    m_menu->show();
    m_animation->setDuration(duration);
    // Starting from the current progress avoids a jump when the direction changes: closing at 0.4
    // runs from 0.4 to 0, over the full duration.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void SlideDrawer::place()
{
    m_menu->setGeometry(0, 0, int(width() * kSlideFraction), height());
    m_menu->setVisible(m_progress > 0.0);
    // The main screen keeps its full width and is only shifted, so its right part leaves the
    // drawer. At progress 0.5 it has moved by half the menu's width.
    const int offset = int(width() * kSlideFraction * m_progress);
    m_main->setGeometry(offset, 0, width(), height());
    m_catcher->setGeometry(m_main->rect());
    // The catcher stays up during closing too, so the main screen gets no clicks until it is back
    // in place.
    m_catcher->setVisible(m_state != State::closed);
    m_catcher->raise();
    const qreal radius = kMaxCornerRadius * m_progress;
    // A radius under half a pixel would not show, so the mask is removed; at progress 0 the main
    // screen is unclipped.
    if (radius < 0.5) {
        m_main->clearMask();
    } else {
        QPainterPath path;
        path.addRoundedRect(QRectF(m_main->rect()), radius, radius);
        m_main->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}

void SlideDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Progress is a fraction, so a resize in the middle of a slide keeps the proportion.
    place();
}

void SlideDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        isOpenOrOpening()) {
        const OverlayHost *overlay = OverlayHost::of(this);
        // An overlay with its own Escape action goes first: the key is passed on and the drawer
        // stays open.
        if (!overlay || !overlay->hasEscapeAction()) {
            close();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool SlideDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // While the drawer is open the main screen is only a handle to close it.
    if (watched == m_catcher && m_state != State::closed &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonRelease)) {
        // Closing waits for the release, but the press is swallowed as well, so neither reaches
        // the main screen.
        if (event->type() == QEvent::MouseButtonRelease)
            close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_slide_drawer.cpp"
