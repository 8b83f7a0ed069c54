/*
 * Finds a window's visible root screen and reports its first settled paint through an
 * application-wide event filter. The watch is a child of the window, so it needs no other owner
 * and disappears with it.
 */
#include "app/first_screen_paint.h"

#include "app/root/root_screen.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <utility>

namespace tavrin {

namespace {

// Watches every paint of the application until the first of the screen's own,
// then stops watching.
class FirstScreenPaintWatch final : public QObject {
public:
    FirstScreenPaintWatch(QMainWindow &window, std::function<void()> painted)
        : QObject(&window)
        , m_window(&window)
        , m_painted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_painted || !m_window)
            return false;
        RootScreen *root = shownRootScreen(*m_window);
        if (!root || root->route() == RootRoute::loading || !root->page())
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Paints outside the page, such as those of other windows, do not count.
        if (!widget || (widget != root->page() && !root->page()->isAncestorOf(widget)))
            return false;
        // The filter is removed and the callback taken out before the call, so paints caused by
        // the callback cannot trigger it again.
        qApp->removeEventFilter(this);
        const std::function<void()> painted = std::exchange(m_painted, {});
        deleteLater();
        painted();
        // False lets the paint event continue to its widget.
        return false;
    }

private:
    QPointer<QMainWindow> m_window;
    std::function<void()> m_painted;
};

} // namespace

RootScreen *shownRootScreen(QMainWindow &window)
{
    for (RootScreen *root : window.findChildren<RootScreen *>()) {
        if (root->isVisible())
            return root;
    }
    return nullptr;
}

void onFirstScreenPaint(QMainWindow &window, std::function<void()> painted)
{
    new FirstScreenPaintWatch(window, std::move(painted));
}

} // namespace tavrin
