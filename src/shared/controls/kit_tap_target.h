#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QPainterPath;
QT_END_NAMESPACE

namespace tavrin {

class HoverPopover;

/// Base of the kit's small painted tap targets (icon buttons, discs, tiles):
/// a hand pointer, keyboard focus, the brand-tinted hover and press feedback,
/// and an optional hover tooltip. A tap calls the action while the target is
/// enabled; subclasses paint the rest.
class KitTapTarget : public QAbstractButton {
    Q_OBJECT
public:
    ~KitTapTarget() override;

    void setAction(std::function<void()> action);
    [[nodiscard]] bool hasAction() const { return static_cast<bool>(m_action); }
    /// Replaces the tooltip (an empty text removes it).
    void setTooltipText(const QString &text);
    [[nodiscard]] bool hasTooltip() const { return m_tooltip != nullptr; }
    [[nodiscard]] bool isHovered() const { return m_hovered; }

    /// The brand feedback of kit tap areas: 15 % while hovered, 10 % while
    /// pressed (the splash), 5 % while focused (the highlight).
    [[nodiscard]] static QColor inkColor(bool hovered, bool pressed, bool focused);

protected:
    explicit KitTapTarget(std::function<void()> action, QWidget *parent = nullptr);

    /// Fills `shape` with the current feedback colour (nothing when idle).
    void paintInk(QPainter &painter, const QPainterPath &shape) const;
    /// Paints the round surface of disc buttons (the whole rect) with its
    /// feedback, and an icon of `iconSide` centred on it (none when empty).
    void paintDisc(QPainter &painter, const QColor &fill, const QString &icon, qreal iconSide,
                   std::optional<QColor> iconColor) const;
    /// Whether a tap runs the action now (enabled, with an action).
    [[nodiscard]] virtual bool isTappable() const;
    /// Called when the hovered flag changes.
    virtual void hoverChanged(bool hovered);
    /// Called after setAction.
    virtual void actionChanged() {}

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_action;
    HoverPopover *m_tooltip = nullptr;
    bool m_hovered = false;
};

} // namespace tavrin
