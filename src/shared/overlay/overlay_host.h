#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace tavrin {

/// Which band of the overlay an item sits in; later bands are drawn above.
enum class OverlayLayer : quint8 { Modal, Popover, Toast };

/// The window's overlay layer: side sheets, dialogs, menus, popovers and
/// toasts drawn above the page. Items are children of the host widget and are
/// placed from their anchor whenever the host resizes. One per window (the
/// Navigator makes it). UI thread only.
class OverlayHost final : public QObject {
    Q_OBJECT
public:
    /// Where an item goes, given the host's size.
    using Placement = std::function<QRect(QSize hostSize)>;

    explicit OverlayHost(QWidget *host);
    ~OverlayHost() override;

    [[nodiscard]] QWidget *hostWidget() const { return m_host; }
    [[nodiscard]] QSize size() const { return m_host->size(); }

    /// Adds an item covering the whole host (it catches every click: a
    /// barrier). With `onEscape`, an Escape that no control in the window
    /// took runs it while the item is the topmost one that has such an
    /// action. Takes ownership.
    void addModal(QWidget *item, std::function<void()> onEscape = {});
    /// Adds an item placed by `place`. With `onTapOutside`, a transparent
    /// layer under the item catches every press outside it and calls it.
    /// Escape does what `onEscape` says, else what a tap outside does.
    /// Takes ownership.
    void addFloating(QWidget *item, OverlayLayer layer, Placement place,
                     std::function<void()> onTapOutside = {}, std::function<void()> onEscape = {});
    /// Runs the item's placement again (its size hint changed).
    void relayout(QWidget *item);
    /// Takes the item out of the overlay and deletes it later.
    void remove(QWidget *item);
    [[nodiscard]] bool contains(const QWidget *item) const;
    /// Whether Escape would close an item now: a control below the overlay
    /// that closes itself on Escape leaves the key to the overlay then.
    [[nodiscard]] bool hasEscapeAction() const;
    /// Items of a layer, bottom first.
    [[nodiscard]] QList<QWidget *> items(OverlayLayer layer) const;

    /// The overlay of the window `widget` is in (the nearest ancestor that
    /// hosts one), or nullptr.
    [[nodiscard]] static OverlayHost *of(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> item;
        OverlayLayer layer = OverlayLayer::Modal;
        Placement place;
        QPointer<QWidget> catcher;
        std::function<void()> onEscape;
    };
    void place(Entry &entry);
    void restack();
    void prune();
    void watchWindowKeys();
    /// Runs the Escape action of the topmost item that has one; false when
    /// no item has one.
    bool escapeTopmost(bool run);
    [[nodiscard]] const Entry *topmostEscapable() const;

    QWidget *m_host;
    QList<Entry> m_entries;
    QPointer<QWidget> m_keyWindow;
};

} // namespace tavrin
