/*
 * Shows the session's current pop-up notification as a small frameless window that floats at the
 * lower left of the application window. `bindNotificationPopup` listens to the pop-up provider and
 * hands each value to a host, which creates, reuses or drops a single card. The card paints itself
 * in one of two layouts, ordinary or reminder, and takes its geometry from `follow()`, driven by
 * the window's events and by the entrance animation. Clicks run the two callbacks given by the
 * host: these tell the provider to dismiss the item and mark it read, and opening also routes to
 * the notification. Painting, size hint and hit testing share the same metrics, so a change to one
 * layout has to be made in all three.
 */
#include "features/notification/presentation/notification_popup_overlay.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_event_filter.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/presentation/logging.h"
#include "features/notification/presentation/notification_metrics.h"
#include "features/notification/presentation/notification_router.h"
#include "l10n/app_localizations.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kOverlayLogName = u"NotificationPopupOverlayHost"_s;

} // namespace

NotificationPopupCard::NotificationPopupCard(NotificationItem item, std::function<void()> onClose,
                                             std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus)
    , m_item(std::move(item))
    , m_onClose(std::move(onClose))
    , m_onOpen(std::move(onOpen))
{
    setObjectName(u"notificationPopupCard"_s);
    // The row beside the close button and the strip right of the body are left unpainted, so the
    // window behind has to show through them.
    setAttribute(Qt::WA_TranslucentBackground);
    // Together with the no-focus window flag, this keeps a pop-up from taking the keyboard away
    // from whatever the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAccessibleName(m_item.title);
    // A reminder's body ignores clicks, so it gets the plain arrow. `replace()` repeats this line
    // because the new item may change the answer.
    setCursor(isReminder() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

NotificationPopupCard::~NotificationPopupCard()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool NotificationPopupCard::isReminder() const
{
    return m_item.type == NotificationType::calendarReminder;
}

// The height is worked out from the parts `paintEvent` stacks. An ordinary card is 28 for the
// close button's row, 44 for the avatar and twice the large spacing. A reminder counts its 40
// pixel icon, two gaps and six text lines: date, title and up to four of subtitle. The lines are
// measured in the medium font, though date and subtitle are painted in the small one.
QSize NotificationPopupCard::sizeHint() const
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    const int content = isReminder() ? m.reminderIcon + 2 * t.spacing.md +
                                           QFontMetrics(t.font(t.text.bodyMedium)).height() *
                                               (2 + m.reminderSubtitleLines)
                                     : m.popupAvatar;
    return {m.popupMaxWidth, m.popupBodyTop + content + 2 * t.spacing.lg};
}

// Used for both painting and hit testing. On an ordinary card 420 wide the button spans x 392 to
// 419 at the very top, outside the body, which ends near 390. On a reminder it sits inside the
// body's top right corner, inset by the large spacing.
QRect NotificationPopupCard::closeRect() const
{
    const NotificationMetrics m = notificationMetrics(theme());
    if (isReminder())
        return QRect(width() - m.popupBodyRight - theme().spacing.lg - m.popupCloseDisc,
                     m.popupBodyTop + theme().spacing.lg, m.popupCloseDisc, m.popupCloseDisc);
    return QRect(width() - m.popupCloseDisc, 0, m.popupCloseDisc, m.popupCloseDisc);
}

void NotificationPopupCard::replace(NotificationItem item, std::function<void()> onClose,
                                    std::function<void()> onOpen)
{
    m_item = std::move(item);
    m_onClose = std::move(onClose);
    m_onOpen = std::move(onOpen);
    setAccessibleName(m_item.title);
    setCursor(isReminder() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void NotificationPopupCard::showOver(QWidget *window)
{
    // A replaced card enters again, from where its last entrance stood.
    if (m_entrance)
        m_entrance->stop();
    // The filter has to come off the old window before `m_window` changes, since afterwards there
    // is no pointer left to reach that window by.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    // Set ahead of the first `follow()`, so that the card first appears 12 pixels below its
    // resting place instead of jumping down when the animation starts.
    m_rise = m.popupRise;
    follow();
    show();
    raise();
    // With motion turned off there is no animation to bring the rise down to zero, so the card is
    // put in its final position here.
    if (!t.motion.enabled) {
        m_rise = 0;
        follow();
        return;
    }
    m_entrance = new QVariantAnimation(this);
    m_entrance->setDuration(m.popupEntranceMs);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(QEasingCurve::OutCubic);
    // The metrics are captured by value because the animation goes on after this function has
    // returned. Progress is already eased: at 0.25 the opacity is 0.25 and the rise is 0.75 * 12 =
    // 9 pixels.
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this, m](const QVariant &value) {
        const qreal progress = value.toReal();
        setWindowOpacity(progress);
        m_rise = (1.0 - progress) * m.popupRise;
        follow();
    });
    // The animation frees itself both when it finishes and when `stop()` ends it early.
    m_entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

// Places the card from the window's present geometry and the current rise; without a window the
// geometry is left alone. The width keeps a 20 pixel inset on both sides: a window 800 wide gives
// 420 (the cap), one 300 wide gives 260, and one under 40 gives 0 rather than a negative width. A
// positive rise moves the card down, so the entrance travels upwards as the rise shrinks.
void NotificationPopupCard::follow()
{
    if (!m_window)
        return;
    const NotificationMetrics m = notificationMetrics(theme());
    const QRect frame = m_window->geometry();
    const int width = std::clamp(frame.width() - 2 * m.popupInset, 0, m.popupMaxWidth);
    const int height = sizeHint().height();
    setGeometry(frame.left() + m.popupInset, frame.bottom() - m.popupInset - height + int(m_rise),
                width, height);
}

// The card is a window of its own, so it has to be moved, hidden and shown along with the one it
// follows. The event is only observed: it goes on to the base class and still reaches the window.
bool NotificationPopupCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: follow(); break;
        case QEvent::Hide: hide(); break;
        case QEvent::Show:
            show();
            follow();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NotificationPopupCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (closeRect().contains(event->position().toPoint())) {
        if (m_onClose)
            m_onClose();
        return;
    }
    const NotificationMetrics m = notificationMetrics(theme());
    // The part that opens the notification is the painted body alone. Clicks in the see-through
    // row above it or in the 30 pixel strip at its right do nothing, unless they hit the close
    // button.
    const QRect body = rect().adjusted(0, m.popupBodyTop, -m.popupBodyRight, 0);
    if (!isReminder() && body.contains(event->position().toPoint()) && m_onOpen)
        m_onOpen();
}

void NotificationPopupCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel insets centre the one pixel border on whole pixels, which keeps its straight
    // edges sharp.
    const QRectF body =
        QRectF(rect()).adjusted(0.5, m.popupBodyTop + 0.5, -m.popupBodyRight - 0.5, -0.5);
    painter.setPen(QPen(t.colors.cardBorder, 1));
    painter.setBrush(isReminder() && !t.isDark() ? t.colors.tintedSurface : t.scheme.surface);
    painter.drawRoundedRect(body, t.radius.xl, t.radius.xl);

    // The close button: raised on an ordinary card, with the elbow joining it
    // to the body; plain on the reminder card.
    const QRectF close(closeRect());
    if (!isReminder()) {
        painter.setPen(QPen(t.scheme.outline, 1.5));
        painter.setBrush(Qt::NoBrush);
        QPainterPath elbow;
        const qreal x = close.center().x();
        elbow.moveTo(x, close.bottom());
        elbow.lineTo(x, body.top() + m.popupCloseDisc);
        // Sweeping -90 degrees from angle 0 runs clockwise from the circle's rightmost point to
        // its lowest. The rightmost point is exactly where the vertical line ended, so the path
        // turns left towards the body without a break.
        elbow.arcTo(QRectF(x - 2 * t.radius.xs, body.top() + m.popupCloseDisc - t.radius.xs,
                           2 * t.radius.xs, 2 * t.radius.xs),
                    0, -90);
        elbow.lineTo(body.right(), body.top() + m.popupCloseDisc + t.radius.xs);
        painter.drawPath(elbow);
        painter.setPen(QPen(t.colors.border, 1));
        painter.setBrush(t.scheme.surface);
        painter.drawEllipse(close.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const qreal glyph = m.popupCloseIcon;
    paintPickerIcon(
        painter,
        QRectF(close.center().x() - glyph / 2, close.center().y() - glyph / 2, glyph, glyph),
        u"assets/svgs/cross_icon.svg"_s, t.scheme.onSurfaceVariant);

    const QRectF inner = body.adjusted(t.spacing.lg, t.spacing.lg, -t.spacing.lg, -t.spacing.lg);
    const QFont titleFont = [&t] {
        QFont font = t.font(t.text.bodyMedium);
        font.setWeight(QFont::DemiBold);
        return font;
    }();
    const QFont textFont = t.font(t.text.bodySmall);
    if (isReminder()) {
        const QRectF icon(inner.left(), inner.top(), m.reminderIcon, m.reminderIcon);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.colors.accentSurface);
        painter.drawEllipse(icon);
        const qreal half = t.iconSize.lg / 2.0;
        paintPickerIcon(
            painter, QRectF(icon.center().x() - half, icon.center().y() - half, 2 * half, 2 * half),
            notificationFilterIcon(m_item.rawEvent), t.colors.brand);
        const qreal textLeft = icon.right() + t.spacing.md;
        // The text stops short of the close button, which on this layout shares the row with the
        // heading.
        const qreal textWidth = close.left() - t.spacing.sm - textLeft;
        painter.setFont(titleFont);
        painter.setPen(t.scheme.onSurface);
        painter.drawText(QRectF(textLeft, icon.top(), textWidth, icon.height() / 2),
                         Qt::AlignLeft | Qt::AlignVCenter, l10n.notifReminderHeading());
        painter.setFont(textFont);
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.drawText(QRectF(textLeft, icon.center().y(), textWidth, icon.height() / 2),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(textFont).elidedText(l10n.notifReminderPrompt(),
                                                           Qt::ElideRight, int(textWidth)));
        const qreal rule = icon.bottom() + t.spacing.md;
        painter.setPen(QPen(t.dividerColor, 1));
        painter.drawLine(QPointF(inner.left(), rule), QPointF(inner.right(), rule));
        const int line = QFontMetrics(textFont).height();
        qreal y = rule + t.spacing.sm;
        painter.setPen(t.hintColor);
        painter.drawText(QRectF(inner.left(), y, inner.width(), line), Qt::AlignLeft,
                         UtilDateTimeParser::formatDateShort(m_item.createdAt));
        y += line;
        painter.setFont(titleFont);
        painter.setPen(t.scheme.onSurface);
        const int titleLine = QFontMetrics(titleFont).height();
        painter.drawText(
            QRectF(inner.left(), y, inner.width(), titleLine), Qt::AlignLeft,
            QFontMetrics(titleFont).elidedText(m_item.title, Qt::ElideRight, int(inner.width())));
        y += titleLine;
        if (!m_item.subtitle.isEmpty()) {
            painter.setFont(textFont);
            painter.setPen(t.scheme.onSurfaceVariant);
            // The box is four lines high, matching the room reserved in `sizeHint()`. Longer text
            // is cut off at its lower edge without an ellipsis.
            painter.drawText(QRectF(inner.left(), y, inner.width(), line * m.reminderSubtitleLines),
                             Qt::AlignLeft | Qt::TextWordWrap, m_item.subtitle);
        }
        return;
    }
    const QRectF avatar(inner.left(), inner.center().y() - m.popupAvatar / 2.0, m.popupAvatar,
                        m.popupAvatar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.colors.accentSurface);
    painter.drawEllipse(avatar);
    painter.setFont(titleFont);
    painter.setPen(t.colors.brand);
    // The title's first letter stands in for a picture; an empty title leaves the disc blank.
    painter.drawText(avatar, Qt::AlignCenter, m_item.title.left(1).toUpper());
    const qreal textLeft = avatar.right() + t.spacing.md;
    const qreal textWidth = inner.right() - textLeft;
    painter.setPen(t.scheme.onSurface);
    // Without a subtitle the title's box takes the avatar's full height, which centres it
    // vertically beside the disc.
    const bool twoLines = !m_item.subtitle.isEmpty();
    const QRectF titleRect(textLeft, twoLines ? avatar.top() : avatar.top(), textWidth,
                           twoLines ? avatar.height() / 2 : avatar.height());
    painter.drawText(
        titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(m_item.title, Qt::ElideRight, int(textWidth)));
    if (twoLines) {
        painter.setFont(textFont);
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.drawText(
            QRectF(textLeft, avatar.center().y(), textWidth, avatar.height() / 2),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(textFont).elidedText(m_item.subtitle, Qt::ElideRight, int(textWidth)));
    }
}

namespace {

// The card of the session's pop-up, replaced when a newer one comes.
struct PopupHost {
    ProviderContainer *container = nullptr;
    QPointer<NotificationPopupCard> card;

    // The card may already have been destroyed by its parent window; the `QPointer` is then null
    // and the delete does nothing.
    ~PopupHost() { delete card.data(); }

    void show(const std::optional<NotificationItem> &item)
    {
        // The same notification reported again must not restart the entrance. This compares ids
        // only, so other changes to an item already on show are not picked up.
        if (card && item && card->item().id == item->id)
            return;
        const bool sameKind =
            card && item &&
            card->isReminder() == (item->type == NotificationType::calendarReminder);
        // Also taken when the item is empty, which is how a dismissal removes the card. Deletion
        // is deferred because the provider may change while the card's own mouse handler is still
        // running.
        if (card && !sameKind) {
            card->hide();
            card->deleteLater();
            card = nullptr;
        }
        if (!item)
            return;
        Navigator *root = Navigator::root();
        QWidget *window = root ? root->window() : nullptr;
        ProviderContainer *session = container;
        const QString id = item->id;
        // The callbacks run long after this call, so they hold copies instead of the listener's
        // reference.
        const NotificationItem shown = *item;
        std::function<void()> onClose = [session, id] {
            startDetached(
                session->read(notificationPopupProvider.notifier()).dismissAndMarkRead(id));
        };
        // Dismissal comes first and does not depend on navigation: with no root navigator the item
        // is still dismissed and marked read, and only opening it is skipped.
        std::function<void()> onOpen = [session, shown] {
            startDetached(
                session->read(notificationPopupProvider.notifier()).dismissAndMarkRead(shown.id));
            Navigator *navigator = Navigator::root();
            if (!navigator) {
                devLog(lcNotificationView(), kOverlayLogName,
                       u"no root navigator — notification detail nav skipped for id="_s + shown.id);
                return;
            }
            NotificationRouter::open(*session, navigator, shown);
        };
        // A card that is still here is of the right kind, so its window can be reused with new
        // content and callbacks.
        if (card)
            card->replace(shown, std::move(onClose), std::move(onOpen));
        else
            card = new NotificationPopupCard(shown, std::move(onClose), std::move(onOpen), window);
        card->showOver(window);
    }
};

} // namespace

// The listener's closure keeps the host alive, and destroying that closure deletes the host and
// with it the card. The host stores a plain pointer to the container, which therefore has to
// outlive the listener and the card's callbacks.
Subscription bindNotificationPopup(ProviderContainer &container)
{
    auto host = std::make_shared<PopupHost>();
    host->container = &container;
    return container.listen(
        notificationPopupProvider,
        [host](const std::optional<NotificationItem> &item) { host->show(item); },
        FireImmediately::Yes);
}

} // namespace tavrin

#include "moc_notification_popup_overlay.cpp"
