/*
 * Shows a card beside a target widget on hover, on tap or both. An event filter on target and card
 * keeps two hover flags; leaving either one starts a short timer, which hides the card only if
 * both flags are clear when it fires. A tap pins the card, which gives it a handler for taps
 * outside. The card lives in the overlay host, which gets its rectangle from placeCard(), and that
 * relies on the target position and direction that show() stored beforehand.
 */
#include "shared/overlay/hover_popover.h"

#include "core/time/clock.h"
#include "shared/overlay/kit_clock.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>

namespace tavrin {

namespace {

// Gives the pointer time to cross the gap between target and card; entering the card cancels the
// hide.
constexpr std::chrono::milliseconds kPopoverHideDelay{60};
// Applies when the options set no maximum width: a window 1000 pixels wide allows a card of 700.
constexpr qreal kPopoverMaxWidthShare = 0.7;

// A slim bar inside the card's outline, in the theme's outline colour, so
// that a scrolling card still looks like the card.
// The card's frame around the padded content: the outline, and one more
// pixel below for the shadow.
const QMargins kPopoverFrame(1, 1, 1, 2);

// The card: surface colour, radius 8, a one-pixel outline and a soft shadow.
// With a maximum height the padded content scrolls inside it. It opens by
// rising from a lower elevation and fading in.
class PopoverCard final : public QWidget {
public:
    // Without a maximum height the content sits directly in the card and QWidget's own size logic
    // applies. With one it sits in a scroll area, and the size functions below measure m_padded
    // instead, because a scroll area's own hint does not follow the content's full height.
    PopoverCard(QWidget *content, QMargins padding, int maxWidth, std::optional<int> maxHeight)
        : m_maxHeight(maxHeight)
    {
        setObjectName(QStringLiteral("popoverCard"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        if (maxHeight) {
            layout->setContentsMargins(kPopoverFrame);
            m_padded = new QWidget;
            m_padded->setObjectName(QStringLiteral("popoverContent"));
            auto *inner = new QVBoxLayout(m_padded);
            inner->setContentsMargins(padding);
            inner->addWidget(content);
            m_scroll = new QScrollArea(this);
            m_scroll->setObjectName(QStringLiteral("popoverScroll"));
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Makes the content follow the viewport's width, so text wraps instead of running off
            // the side where no scroll bar is offered.
            m_scroll->setWidgetResizable(true);
            m_scroll->viewport()->setAutoFillBackground(false);
            m_scroll->setWidget(m_padded);
            // setWidget fills the content with the window colour: the card's
            // own surface must show through.
            m_padded->setAutoFillBackground(false);
            layout->addWidget(m_scroll);
        } else {
            // Padding and frame add up per side: a padding of 8 all round gives 9, 9, 9 and 10 at
            // the bottom.
            layout->setContentsMargins(padding + kPopoverFrame);
            layout->addWidget(content);
        }
        setMaximumWidth(maxWidth);
        themeController().bind(this, [this](const AppTheme &t) {
            if (m_scroll)
                applyThinScrollBar(m_scroll->verticalScrollBar(), t);
            update();
        });
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        if (!m_scroll)
            return QWidget::sizeHint();
        const QSize content = m_padded->sizeHint();
        // Room for the scroll bar is added to the width before the cap, so the bar does not narrow
        // the text unless the maximum width is reached.
        const int w = qMin(maximumWidth(), content.width() + kPopoverFrame.left() +
                                               kPopoverFrame.right() + scrollBarRoom());
        return {w, heightForWidth(w)};
    }
    [[nodiscard]] bool hasHeightForWidth() const override
    {
        return m_scroll ? true : QWidget::hasHeightForWidth();
    }
    [[nodiscard]] int heightForWidth(int w) const override
    {
        if (!m_scroll)
            return QWidget::heightForWidth(w);
        // The maximum height limits the padded content, not the frame. At width 202 the content
        // gets 200; if it then needs 300 and the maximum is 120, the card is 120 + 1 + 2 = 123
        // high.
        const int inner = qMax(0, w - kPopoverFrame.left() - kPopoverFrame.right());
        const int content = m_padded->hasHeightForWidth() ? m_padded->heightForWidth(inner)
                                                          : m_padded->sizeHint().height();
        return qMin(content, *m_maxHeight) + kPopoverFrame.top() + kPopoverFrame.bottom();
    }

    /// Opening progress, 0 to 1: the card's elevation and opacity.
    void setProgress(qreal progress)
    {
        m_progress = progress;
        if (progress >= 1.0) {
            // This deletes the installed effect, so a later progress below 1 has to create a new
            // one.
            setGraphicsEffect(nullptr);
        } else {
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(effect);
            }
            effect->setOpacity(progress);
        }
        update();
    }
    [[nodiscard]] qreal progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on whole pixels. One more pixel is kept
        // free at the bottom for the shadow: in a card 50 high this rectangle ends at 48.5 and the
        // fully lowered shadow at 49.5.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
        QColor shadow = t.scheme.shadow.isValid() ? t.scheme.shadow : AppColors::black();
        // The shadow darkens and sinks together: at progress 0.5 its alpha is 0.06 and it lies
        // half a pixel lower. It is drawn first, so the surface covers all but its lower edge.
        shadow.setAlphaF(float(0.12 * m_progress));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(r.translated(0, m_progress), 8, 8);
        p.setBrush(t.scheme.surface);
        p.setPen(QPen(t.isDark() ? t.dividerColor : AppColors::paleFieldBorder(), 1));
        p.drawRoundedRect(r, 8, 8);
    }

private:
    [[nodiscard]] int scrollBarRoom() const
    {
        // Room for the bar only when the content will not fit.
        const int content = m_padded->sizeHint().height();
        return content > *m_maxHeight ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    }

    std::optional<int> m_maxHeight;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_padded = nullptr;
    qreal m_progress = 1.0;
};

} // namespace

// Keeps the small spacing free on both sides: if that is 8, an overlay of 400 by 300 leaves 384 by
// 284. A tiny overlay gives 0, not a negative size.
QSize popoverMaxSize(QSize overlay)
{
    return {qMax(0, overlay.width() - 2 * theme().spacing.sm),
            qMax(0, overlay.height() - 2 * theme().spacing.sm)};
}

// Centres the card on the target and flips it to the other side when the wished one lacks room.
// With a spacing of 8, an overlay of 400 by 300, a card of 100 by 40 and a target of 20 by 20 at
// (10, 10), Up gives x = -30, raised to 8, and y = -38, which flips to 38 below the target.
QPoint popoverPosition(QSize s, QSize c, QRect t, TooltipDirection direction)
{
    const qreal centre = t.x() + t.width() / 2.0;
    // qBound needs its lower limit not to exceed the upper one, hence the inner qMax. A card too
    // wide for the overlay starts at the left margin.
    const int x = qBound(theme().spacing.sm, qRound(centre - c.width() / 2.0),
                         qMax(s.width() - c.width() - theme().spacing.sm, theme().spacing.sm));
    int y = 0;
    const int above = t.y() - c.height() - theme().spacing.sm;
    const int below = t.y() + t.height() + theme().spacing.sm;
    switch (direction) {
    case TooltipDirection::Up: y = above < theme().spacing.sm ? below : above; break;
    case TooltipDirection::Down:
        y = below + c.height() > s.height() - theme().spacing.sm ? above : below;
        break;
    }
    // When neither side has room the card is pushed back into the overlay, even if it then covers
    // the target.
    y = qBound(theme().spacing.sm, y,
               qMax(s.height() - c.height() - theme().spacing.sm, theme().spacing.sm));
    return {x, y};
}

// The target is the parent, so the popover is destroyed with it.
HoverPopover::HoverPopover(QWidget *target, ContentFactory content, Options options)
    : QObject(target)
    , m_target(target)
    , m_content(std::move(content))
    , m_options(std::move(options))
    , m_direction(m_options.direction)
{
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
}

HoverPopover::~HoverPopover()
{
    // The timer's callback uses this object, so it is cancelled first. The card is not a child of
    // the popover and has to be removed separately.
    m_hideTimer.cancel();
    if (m_card) {
        if (OverlayHost *host = OverlayHost::of(m_card))
            host->remove(m_card);
        else
            m_card->deleteLater();
    }
}

QRect HoverPopover::placeCard(QSize overlay) const
{
    QWidget *card = m_card;
    if (!card)
        return {};
    const QSize max = popoverMaxSize(overlay);
    // The width is settled before the height, because wrapped text grows taller as the card gets
    // narrower.
    const int w = qMin(card->sizeHint().width(), max.width());
    int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
    h = qMin(h, max.height());
    const QSize size(w, h);
    return {popoverPosition(overlay, size, m_targetRect, m_direction), size};
}

void HoverPopover::show()
{
    // Entering the target or the card leads here, which is how a pending hide is called off.
    m_hideTimer.cancel();
    OverlayHost *host = OverlayHost::of(m_target);
    if (!host)
        return;
    QWidget *hostWidget = host->hostWidget();
    // Measured in the host's coordinates, as placeCard() needs, and afresh on each call, so a
    // target that has moved is followed.
    m_targetRect = QRect(m_target->mapTo(hostWidget, QPoint(0, 0)), m_target->size());
    if (m_options.directionResolver) {
        // The resolver works with the window's coordinates and size, not the host's.
        const QPoint inWindow = m_target->mapTo(m_target->window(), QPoint(0, 0));
        m_direction = m_options.directionResolver(inWindow, m_target->window()->size());
    }
    // An open card is only placed again. Its close handlers stay as they were when it was added,
    // so pinning needs a new card.
    if (m_card) {
        host->relayout(m_card);
        return;
    }
    const int maxWidth =
        m_options.maxWidth.value_or(qRound(kPopoverMaxWidthShare * m_target->window()->width()));
    auto *card = new PopoverCard(m_content ? m_content() : new QWidget, m_options.padding, maxWidth,
                                 m_options.maxHeight);
    card->installEventFilter(this);
    card->setAttribute(Qt::WA_Hover);
    m_card = card;
    const int duration = theme().motion.ms(theme().motion.popoverCard);
    // With no duration the card keeps its initial progress of 1 and appears complete at once.
    if (duration > 0) {
        // Set before the card joins the overlay, so it is not painted at full opacity first.
        card->setProgress(0.0);
        auto *rise = new QVariantAnimation(card);
        rise->setDuration(duration);
        rise->setStartValue(0.0);
        rise->setEndValue(1.0);
        rise->setEasingCurve(QEasingCurve::OutCubic);
        connect(rise, &QVariantAnimation::valueChanged, card,
                [card](const QVariant &v) { card->setProgress(v.toReal()); });
        connect(rise, &QVariantAnimation::finished, card, [card] { card->setProgress(1.0); });
        rise->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The handler may outlive the popover; the guard then turns it into a no-op.
    QPointer<HoverPopover> self(this);
    const std::function<void()> close = [self] {
        if (self)
            self->hardHide();
    };
    // Escape closes a hovered card as well as a pinned one.
    host->addFloating(
        card, OverlayLayer::Popover, [this](QSize s) { return placeCard(s); },
        m_pinned ? close : std::function<void()>(), close);
}

void HoverPopover::scheduleHide()
{
    m_hideTimer = kitClock().startTimer(kPopoverHideDelay, [this] {
        // Tested when the timer fires, not when it starts. A pinned card is hidden here too once
        // the pointer has left both.
        if (m_hoveringTarget || m_hoveringCard)
            return;
        if (m_card) {
            m_pinned = false;
            hideCard();
        }
    });
}

void HoverPopover::hardHide()
{
    m_hideTimer.cancel();
    m_pinned = false;
    // With the flags cleared, hover starts afresh: the card returns on the next Enter, not because
    // the pointer is still over the target.
    m_hoveringTarget = false;
    m_hoveringCard = false;
    hideCard();
}

void HoverPopover::tapToggle()
{
    // For a card opened by hover, the first tap replaces it with a pinned one and the second tap
    // closes it.
    if (!m_card || !m_pinned) {
        // Re-open so that the card gets its tap-outside layer.
        hideCard();
        m_pinned = true;
        show();
        return;
    }
    hardHide();
}

void HoverPopover::hideCard()
{
    if (!m_card)
        return;
    QWidget *card = m_card;
    // Cleared before the removal, so events the card receives while it goes no longer match m_card
    // in the event filter.
    m_card = nullptr;
    if (OverlayHost *host = OverlayHost::of(card))
        host->remove(card);
    else
        card->deleteLater();
}

bool HoverPopover::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_target) {
        if (type == QEvent::Enter && m_options.showOnHover) {
            m_hoveringTarget = true;
            show();
        } else if (type == QEvent::Leave && m_options.showOnHover) {
            m_hoveringTarget = false;
            scheduleHide();
        } else if (type == QEvent::MouseButtonRelease && m_options.tapToToggle) {
            tapToggle();
        } else if (type == QEvent::Hide) {
            // The card lies in the overlay, not in the target, so hiding the target does not hide
            // it by itself.
            hardHide();
        }
    } else if (watched == m_card) {
        if (type == QEvent::Enter) {
            m_hoveringCard = true;
            show();
        } else if (type == QEvent::Leave) {
            m_hoveringCard = false;
            scheduleHide();
        }
    }
    // Events are watched, not consumed, so a tap still reaches the target's own handlers.
    return QObject::eventFilter(watched, event);
}

HoverPopover *attachTooltip(QWidget *target, const QString &message, TooltipDirection direction)
{
    if (message.isEmpty())
        return nullptr;
    HoverPopover::Options options;
    options.direction = direction;
    // The target owns the popover, so the result needs no deleting. The label is built anew each
    // time a card is created.
    return new HoverPopover(
        target, [message] { return popoverTextLabel(message); }, options);
}

// Font and colour are taken from the theme at the time of the call. The label has no parent until
// a layout or the caller gives it one.
QLabel *popoverTextLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("tooltipText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(theme().font(theme().text.bodySmall));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, theme().scheme.onSurface);
    label->setPalette(pal);
    return label;
}

} // namespace tavrin

#include "moc_hover_popover.cpp"
