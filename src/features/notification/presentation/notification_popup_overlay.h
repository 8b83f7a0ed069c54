#pragma once

#include "core/state/subscription.h"
#include "features/notification/domain/notification_item.h"

#include <QPointer>
#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The one pop-up card, drawn bottom left over the main window. Dialogs and
/// side sheets may be windows of their own, so the card is a frameless tool
/// window of its own that follows the main window and stays above them. A
/// calendar reminder gets the reminder card, which only closes; any other
/// card opens what it is about.
class NotificationPopupCard final : public QWidget {
    Q_OBJECT
public:
    NotificationPopupCard(NotificationItem item, std::function<void()> onClose,
                          std::function<void()> onOpen, QWidget *parent = nullptr);
    ~NotificationPopupCard() override;

    [[nodiscard]] const NotificationItem &item() const { return m_item; }
    [[nodiscard]] bool isReminder() const;
    /// The close button's place.
    [[nodiscard]] QRect closeRect() const;
    /// Places the card over `window` (20 px from its left and bottom edges,
    /// at most 420 px wide) and plays the entrance.
    void showOver(QWidget *window);
    /// Shows `item` in place of the current one: a storm of arrivals
    /// replaces one card's content rather than opening a window each.
    void replace(NotificationItem item, std::function<void()> onClose,
                 std::function<void()> onOpen);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    NotificationItem m_item;
    std::function<void()> m_onClose;
    std::function<void()> m_onOpen;
    QPointer<QWidget> m_window;
    QPointer<QVariantAnimation> m_entrance;
    qreal m_rise = 0;
};

/// Shows the session's pop-up for the life of the window: a newer
/// notification replaces the card, closing marks it read, opening marks it
/// read and routes it.
[[nodiscard]] Subscription bindNotificationPopup(ProviderContainer &container);

} // namespace tavrin
