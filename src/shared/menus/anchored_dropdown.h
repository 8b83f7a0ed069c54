#pragma once

#include "shared/menus/anchored_placement.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class OverlayHost;

/// How wide an anchored menu is: as wide as its trigger when it opens, or a
/// fixed width.
struct AnchoredDropdownWidth {
    std::optional<qreal> fixed;

    [[nodiscard]] static AnchoredDropdownWidth matchTrigger() { return {}; }
    [[nodiscard]] static AnchoredDropdownWidth fixedWidth(qreal width) { return {width}; }
    bool operator==(const AnchoredDropdownWidth &) const = default;
};

/// A trigger with a menu floating in the window's overlay, hung from the
/// trigger's lower edge and following it while it moves or scrolls; with
/// auto-flip the menu is measured once after it is shown and turns upwards
/// when there is no room below. A press outside the menu closes it (a press
/// on the trigger included, so tapping an open trigger closes it once).
/// Choosing in the menu never closes it by itself: the content calls close.
class AnchoredDropdown : public QWidget {
    Q_OBJECT
public:
    /// Builds the trigger once; it reads isOpen(), listens to openChanged()
    /// and calls toggle().
    using TriggerBuilder = std::function<QWidget *(AnchoredDropdown &dropdown)>;
    /// Builds the menu's content each time it opens; `close` closes it.
    using MenuBuilder = std::function<QWidget *(std::function<void()> close)>;

    struct Options {
        TriggerBuilder trigger;
        MenuBuilder menu;
        AnchoredDropdownWidth width;
        /// dx shifts the menu sideways; dy is the gap to the trigger.
        QPoint offset{0, 4};
        bool autoFlip = false;
    };

    explicit AnchoredDropdown(Options options, QWidget *parent = nullptr);
    ~AnchoredDropdown() override;

    [[nodiscard]] bool isOpen() const { return !m_menu.isNull(); }
    [[nodiscard]] QWidget *trigger() const { return m_trigger; }
    /// The menu's frame in the overlay while open, else nullptr.
    [[nodiscard]] QWidget *menu() const { return m_menu; }
    [[nodiscard]] const AnchoredMenuPlacement &placement() const { return m_placement; }
    /// The trigger's width taken at the last opening.
    [[nodiscard]] qreal triggerWidth() const { return m_triggerWidth; }
    /// The menu's width for the current opening.
    [[nodiscard]] int menuWidth() const;

    void open();
    void close();
    void toggle();
    /// Places the open menu again (its content changed size).
    void relayoutMenu();

signals:
    void openChanged(bool open);

protected:
    /// The menu's rectangle in the overlay for the current opening.
    [[nodiscard]] virtual QRect menuGeometry(QSize overlay) const;
    /// Whether the menu moves with the trigger.
    [[nodiscard]] virtual bool followsTrigger() const { return true; }
    /// Takes what the opening needs from the trigger; false keeps it closed.
    virtual bool beginOpen();
    /// The trigger's rectangle in the overlay now.
    [[nodiscard]] QRect triggerRectInOverlay() const;
    /// The menu's natural height at `width`.
    [[nodiscard]] int menuHeightFor(int width) const;
    [[nodiscard]] const Options &options() const { return m_options; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeMenu();
    void applyPlacement();
    void follow(bool on);

    Options m_options;
    QWidget *m_trigger = nullptr;
    QPointer<QWidget> m_menu;
    QPointer<OverlayHost> m_host;
    QList<QPointer<QWidget>> m_followed;
    AnchoredMenuPlacement m_placement = AnchoredMenuPlacement::visibleBelow();
    qreal m_triggerWidth = 0;
};

} // namespace tavrin
