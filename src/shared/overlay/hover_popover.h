#pragma once

#include "core/time/timer_handle.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Which side of its target a popover card prefers.
enum class TooltipDirection : quint8 { Up, Down };

/// Where a card of `card` size goes in an overlay of `overlay` size for a
/// target rectangle: centred on the target, 8 px from it, flipped to the
/// other side when it would leave the overlay, and kept 8 px from every edge.
[[nodiscard]] QPoint popoverPosition(QSize overlay, QSize card, QRect target,
                                     TooltipDirection direction);
/// The largest card the overlay allows (8 px of margin on each side).
[[nodiscard]] QSize popoverMaxSize(QSize overlay);

/// The engine of tooltips and rich hover cards: a card in the window's
/// overlay that opens above or below a target on hover (or on tap, which
/// pins it), survives the pointer's trip from the target onto the card, and
/// closes 60 ms after the pointer has left both. A child of the target.
class HoverPopover final : public QObject {
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget *()>;
    using DirectionResolver =
        std::function<TooltipDirection(QPoint targetTopLeft, QSize windowSize)>;

    struct Options {
        TooltipDirection direction = TooltipDirection::Up;
        DirectionResolver directionResolver;
        /// Default: 0.7 × the window width.
        std::optional<int> maxWidth;
        std::optional<int> maxHeight;
        QMargins padding{12, 8, 12, 8};
        bool tapToToggle = false;
        bool showOnHover = true;
    };

    HoverPopover(QWidget *target, ContentFactory content, Options options);
    ~HoverPopover() override;

    [[nodiscard]] bool isShown() const { return !m_card.isNull(); }
    [[nodiscard]] bool isPinned() const { return m_pinned; }
    [[nodiscard]] QWidget *card() const { return m_card; }
    [[nodiscard]] TooltipDirection currentDirection() const { return m_direction; }

    /// Replaces what the card shows from the next opening on.
    void setContent(ContentFactory content) { m_content = std::move(content); }

    void show();
    void scheduleHide();
    void hardHide();
    void tapToggle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideCard();
    [[nodiscard]] QRect placeCard(QSize overlay) const;

    QWidget *m_target;
    ContentFactory m_content;
    Options m_options;
    QPointer<QWidget> m_card;
    TimerHandle m_hideTimer;
    bool m_hoveringTarget = false;
    bool m_hoveringCard = false;
    bool m_pinned = false;
    TooltipDirection m_direction;
    QRect m_targetRect;
};

/// Wraps a target in a text tooltip (the scheme's on-surface colour, 12 px,
/// centred) above it. An empty message adds nothing and returns nullptr.
HoverPopover *attachTooltip(QWidget *target, const QString &message,
                            TooltipDirection direction = TooltipDirection::Up);

/// The tooltip's text as a card's content: the scheme's on-surface colour,
/// 12 px, centred and wrapped.
[[nodiscard]] QLabel *popoverTextLabel(const QString &text);

} // namespace tavrin
