/*
 * Opens a menu in the window's overlay and keeps it aligned with a trigger widget. Opening records
 * the trigger's width, builds the content, wraps it in a frame and hands the overlay host a
 * callback that computes the geometry whenever it is asked. Later changes, whether the content
 * resizes or the trigger moves, just ask the host for a new layout, which leads back to that
 * callback. With automatic flipping the menu starts out transparent and is measured on a later
 * turn of the event loop, then shown on the side chosen.
 */
#include "shared/menus/anchored_dropdown.h"

#include "shared/overlay/overlay_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Holds the menu's content in the overlay and places it again when the
// content's size changes.
class AnchoredMenuFrame final : public QWidget {
public:
    AnchoredMenuFrame(QWidget *content, std::function<void()> onContentResized)
        : m_onContentResized(std::move(onContentResized))
    {
        setObjectName(u"anchoredMenu"_s);
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(QMargins());
        layout->setSpacing(0);
        // Adding the content to the layout makes it a child of the frame, so it is destroyed
        // together with the frame.
        layout->addWidget(content);
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The content's layout changed its size: place the menu again.
        if (event->type() == QEvent::LayoutRequest)
            m_onContentResized();
        return QWidget::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onContentResized;
};

} // namespace

AnchoredDropdown::AnchoredDropdown(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    // The factory runs inside the constructor, before m_trigger is assigned, so it must not open
    // the menu or otherwise rely on the trigger yet.
    m_trigger = m_options.trigger ? m_options.trigger(*this) : new QWidget;
    layout->addWidget(m_trigger);
}

AnchoredDropdown::~AnchoredDropdown()
{
    follow(false);
    // The menu lives in the overlay, not among this widget's children, so it would stay on screen
    // if it were not taken away here.
    if (m_menu) {
        if (m_host)
            m_host->remove(m_menu);
        else
            m_menu->deleteLater();
    }
}

int AnchoredDropdown::menuWidth() const
{
    // Without a fixed width the menu takes the trigger's width as recorded on opening.
    return qRound(m_options.width.fixed.value_or(m_triggerWidth));
}

void AnchoredDropdown::open()
{
    if (isOpen())
        return;
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return;
    m_host = host;
    // Runs before anything is built, so a false result leaves no menu behind and sends no signal.
    if (!beginOpen())
        return;
    m_placement = m_options.autoFlip ? AnchoredMenuPlacement::hiddenBelow()
                                     : AnchoredMenuPlacement::visibleBelow();
    // The callbacks below are held by the content, the frame and the host, which may call them
    // after this widget is gone; the guarded pointer turns such calls into nothing.
    QPointer<AnchoredDropdown> self(this);
    auto closeMenu = [self] {
        if (self)
            self->close();
    };
    QWidget *content = m_options.menu ? m_options.menu(closeMenu) : new QWidget;
    auto *frame = new AnchoredMenuFrame(content, [self] {
        if (self && self->m_menu && self->m_host)
            self->m_host->relayout(self->m_menu);
    });
    // Must be set before the host is given the frame: the geometry callback reads the height
    // through m_menu and gets 0 without it.
    m_menu = frame;
    applyPlacement();
    // Escape closes the menu as a press outside does and gives the keyboard
    // back to the trigger.
    auto escape = [self] {
        if (!self)
            return;
        self->close();
        self->m_trigger->setFocus(Qt::PopupFocusReason);
    };
    host->addFloating(
        frame, OverlayLayer::Popover,
        [self](QSize overlay) { return self ? self->menuGeometry(overlay) : QRect(); }, closeMenu,
        std::move(escape));
    if (followsTrigger())
        follow(true);
    emit openChanged(true);
    if (m_options.autoFlip)
        QTimer::singleShot(0, this, &AnchoredDropdown::placeMenu);
}

bool AnchoredDropdown::beginOpen()
{
    m_triggerWidth = m_trigger->width();
    return true;
}

void AnchoredDropdown::close()
{
    if (!isOpen())
        return;
    // Filters come off and m_menu is cleared before the host removes the frame, so events raised
    // during removal find no menu to place. The signal goes out last, when the state is already
    // closed.
    follow(false);
    QWidget *menu = m_menu;
    m_menu = nullptr;
    if (m_host)
        m_host->remove(menu);
    emit openChanged(false);
}

void AnchoredDropdown::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

void AnchoredDropdown::relayoutMenu()
{
    if (!m_menu || !m_host)
        return;
    // The frame's layout still holds the content's old size until it is told.
    if (QLayout *layout = m_menu->layout())
        layout->invalidate();
    m_host->relayout(m_menu);
}

void AnchoredDropdown::placeMenu()
{
    // Closed before the frame came: nothing to measure.
    if (!isOpen())
        return;
    m_placement = AnchoredMenuPlacement::measure(m_menu, m_trigger, m_options.offset.y());
    applyPlacement();
    if (m_host)
        m_host->relayout(m_menu);
}

void AnchoredDropdown::applyPlacement()
{
    if (!m_menu)
        return;
    if (m_placement.visible) {
        m_menu->setGraphicsEffect(nullptr);
        return;
    }
    // Full transparency instead of hiding keeps the frame laid out, so placeMenu() can measure it.
    // Clearing the effect above makes it visible again.
    auto *effect = new QGraphicsOpacityEffect(m_menu);
    effect->setOpacity(0);
    m_menu->setGraphicsEffect(effect);
}

QRect AnchoredDropdown::triggerRectInOverlay() const
{
    if (!m_host)
        return {};
    return {m_trigger->mapTo(m_host->hostWidget(), QPoint(0, 0)), m_trigger->size()};
}

int AnchoredDropdown::menuHeightFor(int width) const
{
    if (!m_menu)
        return 0;
    // Ask the content itself: the frame's layout caches the content's old hint.
    QLayoutItem *item = m_menu->layout() ? m_menu->layout()->itemAt(0) : nullptr;
    QWidget *content = item && item->widget() ? item->widget() : m_menu.data();
    // Content that wraps has a height that depends on the width, so it is asked for that width;
    // other content gives its plain hint.
    const int hint = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                  : content->sizeHint().height();
    const int h = qMax(hint, content->minimumHeight());
    // The cap comes last and therefore wins over the minimum: a hint of 200 with a minimum of 240
    // gives 240, and a hint of 500 with a maximum of 360 gives 360.
    return qMin(h, qMin(content->maximumHeight(), m_menu->maximumHeight()));
}

QRect AnchoredDropdown::menuGeometry(QSize) const
{
    const int w = menuWidth();
    const int h = menuHeightFor(w);
    return {anchoredMenuTopLeft(triggerRectInOverlay(), h, m_options.offset, m_placement),
            QSize(w, h)};
}

void AnchoredDropdown::follow(bool on)
{
    // Old filters are removed even when following is switched on, so a repeated call starts over
    // with the present chain of parents. Guarded pointers skip ancestors that have been destroyed
    // since.
    for (const QPointer<QWidget> &w : std::as_const(m_followed)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_followed.clear();
    if (!on || !m_host)
        return;
    // The trigger and every ancestor below the overlay's host: a scroll or a
    // relayout moves one of them.
    for (QWidget *w = m_trigger; w && w != m_host->hostWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_followed.append(w);
    }
}

bool AnchoredDropdown::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The events are watched, not consumed: the base class's result is returned below, so the
        // widgets still receive them.
        if (m_menu && m_host && watched != m_menu) {
            // No target on screen, no menu.
            m_menu->setVisible(m_trigger->isVisibleTo(m_host->hostWidget()));
            m_host->relayout(m_menu);
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_anchored_dropdown.cpp"
