/*
 * Counts and names a message's reactions, and opens the list of who reacted as a popover or a
 * bottom sheet. `showMessageReactors` picks the form from the surface size and puts a
 * `ReactorsPanel` inside a `ReactorBarrier`, so closing the barrier takes the panel with it. The
 * panel keeps the full list of reactors plus one optional filter. A click on a chip changes the
 * filter through the event loop, and `rebuild` then replaces the chips and rows with new ones.
 * Chips and rows paint themselves from the values they were built with.
 */
#include "features/chat/presentation/message_view/message_reactions.h"

#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/bubble_painting.h"
#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/elevation_shadow.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// Used twice by the popover: as its gap to the anchor and as its least distance from the left and
// right screen edges.
constexpr int kReactorEdge = 8;
constexpr int kReactorMinHeight = 140;
constexpr int kReactorMaxHeight = 380;
constexpr int kReactorRowHeight = 48;
constexpr int kReactorAvatar = 30;

// A filter pill with a reaction (or "All") and its count. Whether it is selected is fixed at
// construction: a new filter makes new chips instead of updating these.
class ReactorFilterChip final : public QAbstractButton {
public:
    ReactorFilterChip(QString label, int count, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_count(count)
        , m_selected(selected)
    {
        setText(std::move(label));
        // Read back from the button, because `label` has been moved from by now.
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        const AppTheme &t = theme();
        const QFontMetrics lf(t.font(t.text.caption));
        const QFontMetrics cf(t.font(t.text.labelMedium));
        // The label and the count have different fonts, so each is measured in the font it is
        // painted with.
        setFixedSize(lf.horizontalAdvance(text()) + chatMetrics(t).reactionChipGap +
                         cf.horizontalAdvance(QString::number(count)) + 2 * t.spacing.md,
                     lf.height() + chatMetrics(t).reactionChipHeightPad);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Only the selected chip gets a fill; the others let the panel's surface show through.
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.isDark() ? bubbleSurfaceHighest(t) : AppColors::softBrandTint());
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        const QFont lf = t.font(t.text.caption);
        const QFont cf = t.font(t.text.labelMedium);
        const int lw = QFontMetrics(lf).horizontalAdvance(text());
        p.setFont(lf);
        p.setPen(t.scheme.onSurface);
        p.drawText(QRect(12, 0, lw + 1, height()), Qt::AlignVCenter, text());
        p.setFont(cf);
        p.setPen(m_selected ? t.scheme.onSurface : bubbleOnSurfaceVariant(t));
        p.drawText(QRect(12 + lw + 4, 0, width(), height()), Qt::AlignVCenter,
                   QString::number(m_count));
    }

private:
    int m_count;
    bool m_selected;
};

// One line of the list: avatar, name and, at the right edge, the reaction. The viewer's own row
// has a second line under the name.
class ReactorRow final : public QWidget {
public:
    ReactorRow(MessageReactor reactor, QWidget *parent)
        : QWidget(parent)
        , m_r(std::move(reactor))
    {
        setFixedHeight(kReactorRowHeight);
        setObjectName(QStringLiteral("reactorRow"));
    }
    [[nodiscard]] QString shownName() const
    {
        // The avatar and the text both take the name from here, so a reactor without a name gets
        // the same substitute in both places.
        return m_r.name.isEmpty() ? AppLocalizations::of(this).messageViewUnknownMember()
                                  : m_r.name;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const int x = t.spacing.lg;
        paintBubbleAvatar(p,
                          QRect(x, (height() - kReactorAvatar) / 2, kReactorAvatar, kReactorAvatar),
                          shownName(), m_r.profile, BubbleLayoutContext{});
        const QFont nameFont = t.font(t.text.caption.withWeight(QFont::Medium));
        const QFontMetrics fm(nameFont);
        const QFont emoji = bubbleTextStyles(t).emoji17;
        // The reaction is measured before the name is laid out, since the name gets only the width
        // that is left and is elided to fit it.
        const int emojiW = QFontMetrics(emoji).horizontalAdvance(m_r.type) + 2;
        const int textX = x + kReactorAvatar + t.spacing.md;
        // One of the two large spacings is the right margin, the other separates the name from the
        // reaction.
        const int textW = width() - textX - emojiW - 2 * t.spacing.lg;
        p.setFont(nameFont);
        p.setPen(t.scheme.onSurface);
        // In the viewer's row the name ends at mid-height and the second line starts there; other
        // names are centred. With a 16 high font in the 48 high row, the name starts at 8 and the
        // second line at 24, against 16 for a lone name.
        const int nameY =
            m_r.isCurrentUser ? height() / 2 - fm.height() : (height() - fm.height()) / 2;
        p.drawText(QRect(textX, nameY, textW, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(shownName(), Qt::ElideRight, textW));
        if (m_r.isCurrentUser) {
            p.setFont(t.font(t.text.labelSmall.withWeight(QFont::Normal)));
            p.setPen(bubbleOnSurfaceVariant(t));
            p.drawText(QRect(textX, height() / 2, textW, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                       AppLocalizations::of(this).messageViewYou());
        }
        p.setFont(emoji);
        p.drawText(QRect(width() - t.spacing.lg - emojiW, 0, emojiW, height()), Qt::AlignCenter,
                   m_r.type);
    }

private:
    MessageReactor m_r;
};

// The light barrier of the desktop popover: a press on it closes.
class ReactorBarrier final : public QWidget {
public:
    explicit ReactorBarrier(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("reactorBarrier"));
    }
    void setOnPress(std::function<void()> onPress) { m_onPress = std::move(onPress); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), AppColors::popupBarrier());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // An accepted press goes no further, so the widgets behind the barrier don't react to it.
        event->accept();
        // A press that the panel leaves unhandled travels up to this parent as well. `childAt`
        // finds the panel under such a point, so only a press beside the panel closes.
        if (childAt(event->position().toPoint()) == nullptr && m_onPress)
            m_onPress();
    }

private:
    std::function<void()> m_onPress;
};

} // namespace

QList<MessageReactor> messageReactors(const ChatMessage &message, const QString &viewerId)
{
    return reactorsFor(viewerId, message);
}

QList<QPair<QString, int>> reactorCounts(const QList<MessageReactor> &reactors)
{
    // A list with a linear search, not a hash, because the order of first appearance has to
    // survive for equal counts.
    QList<QPair<QString, int>> out;
    for (const MessageReactor &r : reactors) {
        auto it =
            std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == r.type; });
        if (it == out.end())
            out.append({r.type, 1});
        else
            ++it->second;
    }
    // The sort must be stable to keep that order. Reactions A, B, B, C are collected as A 1, B 2,
    // C 1 and come out as B 2, A 1, C 1.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return out;
}

QList<QPair<QString, QStringList>> reactionNames(const ChatMessage &message)
{
    QList<QPair<QString, QStringList>> out;
    // Goes through the message's raw reactions, not the one-per-member list of `messageReactors`,
    // so a member with two entries is named for both.
    for (const MessageReaction &r : message.reactions) {
        const QString name = r.userName && !r.userName->isEmpty() ? *r.userName : r.userId;
        auto it =
            std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == r.type; });
        if (it == out.end())
            out.append({r.type, {name}});
        else
            it->second.append(name);
    }
    return out;
}

// Opens the popover into the larger half of the screen. For an anchor at (780, 500) on 1000 x 700,
// 500 is past 350, so it goes above: `left` is 780 - 160 = 620, `maxHeight` is 484 cut to 380, and
// `bottomInset` is 208, which puts the bottom edge at 492, 8 over the anchor.
ReactorPopoverPlacement reactorPopoverPlacement(QPoint anchor, QSize screen)
{
    ReactorPopoverPlacement p;
    const int w = screen.width(), h = screen.height();
    p.above = anchor.y() > h / 2;
    // The inner `max` keeps the upper bound from falling under the lower one, which `std::clamp`
    // doesn't allow. On a screen narrower than 336 the popover therefore starts at 8.
    p.left = std::clamp(anchor.x() - kReactorPopoverWidth / 2, kReactorEdge,
                        std::max(kReactorEdge, w - kReactorPopoverWidth - kReactorEdge));
    const int room = p.above ? anchor.y() : h - anchor.y();
    // The 16 covers the gap at the anchor and an equal one at the far screen edge. The minimum
    // height wins when the room is smaller than that.
    p.maxHeight = std::clamp(room - 16, kReactorMinHeight, kReactorMaxHeight);
    if (p.above)
        p.bottomInset = h - anchor.y() + kReactorEdge;
    else
        p.top = anchor.y() + kReactorEdge;
    return p;
}

// Builds the frame that stays for the panel's life: title, chip strip, divider and scroll area.
// `sheet` affects only the painted shape; `maxHeight` caps the whole panel, title included.
ReactorsPanel::ReactorsPanel(QList<MessageReactor> reactors, bool sheet, int maxHeight,
                             QWidget *parent)
    : QWidget(parent)
    , m_reactors(std::move(reactors))
    , m_sheet(sheet)
{
    setObjectName(QStringLiteral("reactorsPanel"));
    setMaximumHeight(maxHeight);
    auto *column = new QVBoxLayout(this);
    const AppTheme &t = theme();
    column->setContentsMargins(0, t.spacing.md, 0, t.spacing.sm);
    column->setSpacing(t.spacing.sm);
    auto *titleLabel = new QLabel(this);
    // `rebuild` finds the label by this name, so the two must stay the same.
    titleLabel->setObjectName(QStringLiteral("reactorsTitle"));
    titleLabel->setContentsMargins(t.spacing.lg, 0, t.spacing.lg, 0);
    titleLabel->setFont(t.font(t.text.titleSmall.withWeight(QFont::DemiBold)));
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, t.scheme.onSurface);
    titleLabel->setPalette(titlePalette);
    column->addWidget(titleLabel);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("reactorFilters"));
    // A layout made with a widget as parent installs itself there; `rebuild` gets it back through
    // `layout()` and casts it to this type.
    new QHBoxLayout(m_chips);
    m_chips->layout()->setContentsMargins(t.spacing.lg, 0, t.spacing.lg, 0);
    m_chips->layout()->setSpacing(chatMetrics(t).itemGap);
    column->addWidget(m_chips);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(int(t.components.dividerThickness));
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, t.dividerColor);
    divider->setPalette(pal);
    column->addWidget(divider);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_rows = new QWidget(scroll);
    new QVBoxLayout(m_rows);
    m_rows->layout()->setContentsMargins(QMargins());
    m_rows->layout()->setSpacing(0);
    scroll->setWidget(m_rows);
    // The rows sit on the panel's own surface.
    scroll->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    // The stretch gives the list all height left by the fixed parts, and longer lists scroll.
    column->addWidget(scroll, 1);
    // Comes last, since it needs the title label and both containers with their layouts.
    rebuild();
}

ReactorsPanel::~ReactorsPanel() = default;

// `std::nullopt` shows everyone. This deletes the existing chips at once, so a chip's own click
// handler must not call it directly.
void ReactorsPanel::setFilter(std::optional<QString> reaction)
{
    m_filter = std::move(reaction);
    rebuild();
}

QList<MessageReactor> ReactorsPanel::visibleReactors() const
{
    if (!m_filter)
        return m_reactors;
    QList<MessageReactor> out;
    for (const MessageReactor &r : m_reactors)
        if (r.type == *m_filter)
            out.append(r);
    return out;
}

QString ReactorsPanel::title() const
{
    // Counts all reactors, whatever the filter.
    return AppLocalizations::of(this).messageViewReactions(m_reactors.size());
}

QStringList ReactorsPanel::chipLabels() const
{
    const auto counts = reactorCounts(m_reactors);
    // The same threshold as in `rebuild`: with a single reaction, its chip would show the same
    // rows as "All".
    if (counts.size() < 2)
        return {};
    QStringList out{AppLocalizations::of(this).messageViewAll()};
    for (const auto &c : counts)
        out << c.first;
    return out;
}

void ReactorsPanel::rebuild()
{
    findChild<QLabel *>(QStringLiteral("reactorsTitle"))->setText(title());
    const auto clear = [](QWidget *w) {
        // `takeAt` hands over the item, and deleting an item doesn't delete its widget, so both
        // are deleted. For the trailing stretch `widget()` is null, which `delete` accepts.
        while (QLayoutItem *item = w->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    };
    clear(m_chips);
    const auto counts = reactorCounts(m_reactors);
    m_chips->setVisible(counts.size() >= 2);
    if (counts.size() >= 2) {
        auto *all = new ReactorFilterChip(AppLocalizations::of(this).messageViewAll(),
                                          int(m_reactors.size()), !m_filter, m_chips);
        all->setObjectName(QStringLiteral("filterAll"));
        connect(all, &QAbstractButton::clicked, this, [this] {
            // The click arrives while the chip is still in its mouse handling, and `rebuild`
            // deletes that chip. Queuing lets the handler return first; with `this` as context,
            // the call is dropped if the panel is gone by then.
            QMetaObject::invokeMethod(
                this, [this] { setFilter(std::nullopt); }, Qt::QueuedConnection);
        });
        m_chips->layout()->addWidget(all);
        for (const auto &[reaction, count] : counts) {
            // An empty filter compares unequal to every reaction, so then only "All" is selected.
            auto *chip = new ReactorFilterChip(reaction, count, m_filter == reaction, m_chips);
            chip->setObjectName(QStringLiteral("filter_") + reaction);
            // The click comes long after `counts` has gone, so the handler keeps its own copy.
            const QString r = reaction;
            connect(chip, &QAbstractButton::clicked, this, [this, r] {
                QMetaObject::invokeMethod(
                    this, [this, r] { setFilter(r); }, Qt::QueuedConnection);
            });
            m_chips->layout()->addWidget(chip);
        }
        static_cast<QHBoxLayout *>(m_chips->layout())->addStretch();
    }
    clear(m_rows);
    for (const MessageReactor &r : visibleReactors())
        m_rows->layout()->addWidget(new ReactorRow(r, m_rows));
    // Takes up spare height, so a few rows stay at the top instead of spreading out.
    static_cast<QVBoxLayout *>(m_rows->layout())->addStretch();
}

void ReactorsPanel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surface);
    const qreal r = t.radius.xl;
    if (m_sheet) {
        QPainterPath path;
        // The shape reaches one radius past the widget's bottom, where the lower curves are
        // clipped away. A sheet thus has round top corners and a straight bottom edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
        p.drawPath(path);
    } else {
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
}

void showMessageReactors(QPoint anchor, QWidget *context, QList<MessageReactor> reactors,
                         std::function<void()> onClosed)
{
    // `onClosed` runs even when nothing opens, so a caller waiting for it isn't left hanging.
    if (reactors.isEmpty() || !context) {
        if (onClosed)
            onClosed();
        return;
    }
    OverlayHost *host = OverlayHost::of(context);
    QWidget *surface = host ? host->hostWidget() : context->window();
    const QSize screen = surface->size();
    const bool desktop = ScreenSizeUtil::isDesktopSize(screen);
    auto *barrier = new ReactorBarrier(nullptr);
    // Turns null when the barrier is deleted, which makes a later `close` do nothing.
    QPointer<QWidget> guard = barrier;
    auto close = [guard, host, onClosed] {
        if (!guard)
            return;
        if (host && host->contains(guard))
            host->remove(guard);
        else
            guard->deleteLater();
        if (onClosed)
            onClosed();
    };
    barrier->setOnPress(close);
    ReactorsPanel *panel = nullptr;
    if (desktop) {
        const ReactorPopoverPlacement place = reactorPopoverPlacement(anchor, screen);
        panel = new ReactorsPanel(std::move(reactors), false, place.maxHeight, barrier);
        panel->setFixedWidth(kReactorPopoverWidth);
        // A short list shrinks the popover to its content; a long one stops at the limit and
        // scrolls.
        const int height = std::min(place.maxHeight, panel->sizeHint().height());
        // The placement sets either `top` or `bottomInset`. The inset becomes a top edge only
        // here, once the height is known: with 700, 208 and a height of 300, it is 192.
        const int top = place.top ? *place.top : screen.height() - *place.bottomInset - height;
        panel->setGeometry(place.left, top, kReactorPopoverWidth, height);
    } else {
        panel = new ReactorsPanel(std::move(reactors), true, kReactorMaxHeight, barrier);
        const int height = std::min(kReactorMaxHeight, panel->sizeHint().height());
        panel->setGeometry(0, screen.height() - height, screen.width(), height);
    }
    if (host) {
        // The host gets the same `close` as the barrier, so both ways out end in `onClosed`.
        host->addModal(barrier, close);
    } else {
        // Without a host the surface becomes the parent and owner. Changing the parent hides a
        // widget, so `show` has to follow, and `raise` puts it over its siblings.
        barrier->setParent(surface);
        barrier->setGeometry(QRect(QPoint(0, 0), screen));
        barrier->show();
        barrier->raise();
    }
}

} // namespace tavrin

#include "moc_message_reactions.cpp"
