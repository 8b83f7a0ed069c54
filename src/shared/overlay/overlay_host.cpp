/*
 * Keeps a list of widgets floating above a host widget and looks after their geometry, their
 * stacking and the Escape key. Adding an item makes it a child of the host, places it, shows it
 * and then raises the whole list again in layer order. From then on an event filter drives the
 * work: a resize of the host places every entry anew, and an Escape press runs the action of the
 * topmost visible item that has one. Entries hold weak pointers, because an item may be destroyed
 * elsewhere; such leftovers are swept out before an add, a resize or an Escape is handled.
 */
#include "shared/overlay/overlay_host.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavrin {

namespace {

// Lies under a floating item and turns every press outside it into the
// item's tap-outside callback; paints nothing.
class TapOutsideCatcher final : public QWidget {
public:
    TapOutsideCatcher(QWidget *parent, std::function<void()> onTap)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press keeps it from travelling on to the host widget underneath.
        event->accept();
        // The callback may remove this catcher.
        const auto onTap = m_onTap;
        onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

OverlayHost::OverlayHost(QWidget *host)
    : QObject(host)
    , m_host(host)
{
    m_host->installEventFilter(this);
}

OverlayHost::~OverlayHost() = default;

void OverlayHost::addModal(QWidget *item, std::function<void()> onEscape)
{
    // The placement ignores everything but the host's size and fills it from the top left corner.
    // The empty tap-outside callback means no catcher is made, and without onEscape the entry has
    // no Escape action either.
    addFloating(
        item, OverlayLayer::Modal, [](QSize s) { return QRect(QPoint(), s); }, {},
        std::move(onEscape));
}

void OverlayHost::addFloating(QWidget *item, OverlayLayer layer, Placement placement,
                              std::function<void()> onTapOutside, std::function<void()> onEscape)
{
    prune();
    watchWindowKeys();
    // The fallback copies onTapOutside rather than moving it, since the catcher created below
    // still needs the callback.
    Entry entry{
        item, layer, std::move(placement), {}, onEscape ? std::move(onEscape) : onTapOutside};
    if (onTapOutside) {
        entry.catcher = new TapOutsideCatcher(m_host, std::move(onTapOutside));
        entry.catcher->setGeometry(QRect(QPoint(), m_host->size()));
        entry.catcher->show();
    }
    item->setParent(m_host);
    m_entries.append(std::move(entry));
    place(m_entries.last());
    item->show();
    // A new widget starts on top of its siblings, so a modal added while a toast is open would
    // cover it until the layers are raised again in order.
    restack();
}

void OverlayHost::relayout(QWidget *item)
{
    for (Entry &e : m_entries) {
        if (e.item == item)
            place(e);
    }
}

void OverlayHost::remove(QWidget *item)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].item != item)
            continue;
        // The entry leaves the list before its widgets are hidden, so code that reacts to the
        // hiding no longer finds it. Deletion is deferred because the call can come from the
        // catcher's own mouse handler.
        Entry entry = m_entries.takeAt(i);
        if (entry.catcher) {
            entry.catcher->hide();
            entry.catcher->deleteLater();
        }
        if (entry.item) {
            entry.item->hide();
            entry.item->deleteLater();
        }
        return;
    }
}

bool OverlayHost::contains(const QWidget *item) const
{
    for (const Entry &e : m_entries) {
        if (e.item == item)
            return true;
    }
    return false;
}

QList<QWidget *> OverlayHost::items(OverlayLayer layer) const
{
    QList<QWidget *> result;
    for (const Entry &e : m_entries) {
        if (e.item && e.layer == layer)
            result.append(e.item);
    }
    return result;
}

OverlayHost *OverlayHost::of(const QWidget *widget)
{
    // The overlay is a plain QObject child of its host widget, so each ancestor is asked for
    // direct children only; a recursive search could return an overlay nested in another branch.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *host = w->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

void OverlayHost::watchWindowKeys()
{
    // Escape is taken where it arrives once no control on its way up took it
    // (a field may close its own list first): at the window. The window is
    // looked up late because the host is often placed after it is made.
    QWidget *window = m_host->window();
    if (window == m_keyWindow)
        return;
    if (m_keyWindow)
        m_keyWindow->removeEventFilter(this);
    m_keyWindow = window;
    if (window != m_host)
        window->installEventFilter(this);
}

const OverlayHost::Entry *OverlayHost::topmostEscapable() const
{
    for (const OverlayLayer layer :
         {OverlayLayer::Toast, OverlayLayer::Popover, OverlayLayer::Modal}) {
        // Goes through the layers from the top and through each layer from the newest entry, the
        // reverse of the order in which restack raises them. Hidden items and items without an
        // action are passed over, so Escape reaches the next one below.
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
            const Entry &e = m_entries[i];
            if (e.layer == layer && e.onEscape && e.item && e.item->isVisible())
                return &e;
        }
    }
    return nullptr;
}

bool OverlayHost::hasEscapeAction() const
{
    return topmostEscapable() != nullptr;
}

// With run false this only reports whether an action exists, which lets the override event be
// claimed without closing anything.
bool OverlayHost::escapeTopmost(bool run)
{
    prune();
    const Entry *entry = topmostEscapable();
    if (!entry)
        return false;
    if (run) {
        // The action may remove the entry.
        const auto onEscape = entry->onEscape;
        onEscape();
    }
    return true;
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        prune();
        for (Entry &e : m_entries)
            place(e);
    }
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        (watched == m_keyWindow || watched == m_host)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            escapeTopmost(type == QEvent::KeyPress)) {
            // Accepting the override keeps a window shortcut from taking it.
            event->accept();
            // An Escape press can arrive as two events: the override is accepted but passed on,
            // and the key press that follows runs the action and is consumed. Running it on both
            // would close two items with one press.
            return type == QEvent::KeyPress;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OverlayHost::place(Entry &entry)
{
    if (entry.catcher)
        entry.catcher->setGeometry(QRect(QPoint(), m_host->size()));
    if (entry.item)
        entry.item->setGeometry(entry.place(m_host->size()));
}

// Each raise puts a widget above all its siblings, so the last one raised ends on top. Entries
// added as toast T, modal M, popover P are raised as M, P, T. A catcher goes just before its own
// item and so covers everything lower but not that item.
void OverlayHost::restack()
{
    for (const OverlayLayer layer :
         {OverlayLayer::Modal, OverlayLayer::Popover, OverlayLayer::Toast}) {
        for (const Entry &e : std::as_const(m_entries)) {
            if (e.layer != layer)
                continue;
            if (e.catcher)
                e.catcher->raise();
            if (e.item)
                e.item->raise();
        }
    }
}

// A destroyed item leaves its catcher behind as a child of the host, where it would go on
// swallowing presses, so the catcher goes with the entry.
void OverlayHost::prune()
{
    m_entries.removeIf([](const Entry &e) {
        if (!e.item.isNull())
            return false;
        if (e.catcher)
            e.catcher->deleteLater();
        return true;
    });
}

} // namespace tavrin

#include "moc_overlay_host.cpp"
