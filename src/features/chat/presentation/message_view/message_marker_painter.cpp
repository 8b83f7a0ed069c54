/*
 * Measures and paints the chat rows that are not bubbles: system events, grouped system events,
 * the typing row, date separators and the floating date pill. Each measure call shares its
 * geometry helpers or constants with the matching paint call, so a change to one side must reach
 * the other or rows will overlap or leave gaps. Text is chosen first, then sized with the theme's
 * fonts, then drawn inside the rectangle the caller passes. Nothing is cached here: the theme is
 * read again on every call, so a size measured under one theme does not hold for another. The free
 * functions supply wording, event style, clock times and list position.
 */
#include "features/chat/presentation/message_view/message_marker_painter.h"

#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/bubble_painting.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/sheets/elevation_shadow.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr int kMarkerIconCircle = 26;
constexpr int kMarkerChipPadH = 12;
constexpr int kMarkerChipPadV = 6;
constexpr int kMarkerIconGap = 8;
constexpr int kMarkerTimeGap = 4;
// Vertical padding shared by system event rows, the group header and the typing row, so changing
// it alters the height of all three.
constexpr int kMarkerRowPadV = 6;
constexpr int kDateSeparatorSpace = 16;
constexpr int kDatePillPadH = 12;
constexpr int kDatePillPadV = 4;
constexpr int kTypingAvatar = 21;
// Smaller than the avatar's 21, so neighbouring typing avatars overlap by 9.
constexpr int kTypingAvatarShift = 12;
constexpr int kTypingDot = 5;
constexpr int kTypingDotGap = 2;
constexpr int kTypingPadH = 10;
constexpr int kTypingPadV = 6;

// How one kind of system event looks. An empty `tint` means the icon is painted with no colour
// override, and `iconSize` may be smaller than the circle behind it.
struct SystemEventVisual {
    QString icon;
    QColor circle;
    std::optional<QColor> tint;
    int iconSize;
};

// Invite and join icons fill the whole 26 circle and carry no tint, while the created and generic
// icons are drawn at the theme's small icon size in the colour whose 10% alpha version fills the
// circle.
SystemEventVisual markerVisualFor(SystemEventStyle style, const AppTheme &t)
{
    switch (style) {
    case SystemEventStyle::Invite:
        return {QStringLiteral("assets/svgs/invite_icon.svg"), t.colors.accentSurface, std::nullopt,
                kMarkerIconCircle};
    case SystemEventStyle::Join:
        return {QStringLiteral("assets/svgs/accept_group_icon.svg"),
                AppColors::withAlpha(t.colors.success, 0.1), std::nullopt, kMarkerIconCircle};
    case SystemEventStyle::Created:
        return {QStringLiteral("assets/svgs/comment_icon.svg"),
                AppColors::withAlpha(t.colors.infoForeground, 0.1), t.colors.infoForeground,
                t.iconSize.xs};
    case SystemEventStyle::Generic:
        return {QStringLiteral("assets/svgs/info_icon.svg"),
                AppColors::withAlpha(AppColors::lightHint(), 0.1), AppColors::lightHint(),
                t.iconSize.xs};
    }
    // Reached only by a value outside the cases above; it yields an empty icon path and a zero
    // size.
    return {};
}

// Rectangles of one system event row, relative to the row's own top-left, so the same box serves
// for measuring and, after a translate, for painting.
struct SystemEventBox {
    QRect chip;
    QRect icon;
    QRect text;
    QRect time;
    int height = 0;
};

// The chip (icon circle and wrapped text) centred in `width`, the time under it.
SystemEventBox markerSystemBox(const QString &text, const QString &time, int width)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    // The chip keeps the theme's large spacing on both sides, but its limit never drops below 80.
    // At that floor the text still gets 80 - 24 - 26 - 8 = 22 to wrap in.
    const int maxChip = std::max(80, width - 2 * t.spacing.lg);
    const int maxText = maxChip - 2 * kMarkerChipPadH - kMarkerIconCircle - kMarkerIconGap;
    const QFontMetrics fm(s.systemText);
    // The height of 10000 is just room to wrap into. Only the width and height of the result are
    // used, so the offset that centring gives it does not matter.
    const QRect textBounds =
        fm.boundingRect(QRect(0, 0, maxText, 10000), Qt::AlignHCenter | Qt::TextWordWrap, text);
    // A single short line is lower than the icon circle, so the circle sets the minimum. The chip
    // is then 26 + 2 * 6 = 38 high.
    const int textH = std::max(textBounds.height(), kMarkerIconCircle);
    // Uses the measured text width, not the limit, so the chip shrinks around short text.
    const int chipW = textBounds.width() + 2 * kMarkerChipPadH + kMarkerIconCircle + kMarkerIconGap;
    const int chipH = textH + 2 * kMarkerChipPadV;
    SystemEventBox box;
    box.chip = QRect((width - chipW) / 2, kMarkerRowPadV, chipW, chipH);
    box.icon =
        QRect(box.chip.left() + kMarkerChipPadH, box.chip.top() + (chipH - kMarkerIconCircle) / 2,
              kMarkerIconCircle, kMarkerIconCircle);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the gap. The
    // same applies to the bottom() sums below.
    box.text = QRect(box.icon.right() + 1 + kMarkerIconGap, box.chip.top() + kMarkerChipPadV,
                     textBounds.width(), textH);
    const QFontMetrics tm(s.caption11);
    const int timeW = tm.horizontalAdvance(time);
    box.time =
        QRect((width - timeW) / 2, box.chip.bottom() + 1 + kMarkerTimeGap, timeW, tm.height());
    // For a one-line chip of 38 this adds up to 6 + 38 + 4 + time height + 6, that is 54 plus the
    // height of the time's font.
    box.height = box.time.bottom() + 1 + kMarkerRowPadV;
    return box;
}

void markerPaintSystem(QPainter &p, const ChatMessage &message, const BubbleLayoutContext &context,
                       QPoint origin, int width)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    // Without localized texts the raw message text is shown. measureSystemEvent makes the same
    // choice, and both must agree because the wrapped height depends on the wording.
    const QString text = context.texts ? systemEventText(message, context.viewerId, *context.texts)
                                       : message.message;
    const QString time = markerClockTime(message.createdAt, context.zone);
    SystemEventBox box = markerSystemBox(text, time, width);
    p.save();
    // The box is computed from 0,0, so moving the painter places the whole row at once; the
    // restore at the end undoes it.
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal radius = box.chip.height() / 2.0;
    // The shadow goes first so that the chip's fill covers its inner part.
    paintElevationShadow(p, QRectF(box.chip), radius, t.elevation.card, bubbleShadow(t));
    p.setPen(Qt::NoPen);
    p.setBrush(bubbleSurfaceContainer(t));
    p.drawRoundedRect(QRectF(box.chip), radius, radius);
    const SystemEventVisual visual = markerVisualFor(systemEventStyle(message), t);
    p.setBrush(visual.circle);
    p.drawEllipse(QRectF(box.icon));
    const QRectF iconBox(box.icon.center().x() + 0.5 - visual.iconSize / 2.0,
                         box.icon.center().y() + 0.5 - visual.iconSize / 2.0, visual.iconSize,
                         visual.iconSize);
    CommonSvg::paint(p, iconBox, visual.icon, visual.tint);
    p.setFont(s.systemText);
    p.setPen(t.scheme.onSurface);
    p.drawText(box.text, Qt::AlignCenter | Qt::TextWordWrap, text);
    p.setFont(s.caption11);
    p.setPen(t.hintColor);
    p.drawText(box.time, Qt::AlignCenter, time);
    p.restore();
}

// Takes the list by value so the caller's order is left alone. The stable sort keeps messages that
// compare equal in their incoming order.
QList<ChatMessage> markerSorted(QList<ChatMessage> messages)
{
    std::stable_sort(messages.begin(), messages.end(),
                     [](const ChatMessage &a, const ChatMessage &b) {
                         return compareMessagesChronologically(a, b) < 0;
                     });
    return messages;
}

QString markerPillText(Instant day, const BubbleLayoutContext &context)
{
    // Without localized texts the label is empty, and the pill is then sized by its padding alone.
    if (!context.texts)
        return {};
    return dayPillLabel(day, context.now, context.zone, *context.texts);
}

QSize markerPillSize(const QString &label)
{
    const QFontMetrics fm(bubbleTextStyles(theme()).label12);
    return {fm.horizontalAdvance(label) + 2 * kDatePillPadH, fm.height() + 2 * kDatePillPadV};
}

// Half the height as radius gives fully round ends. Only the floating pill gets a shadow; the one
// inside a date separator lies flat.
void markerPaintPill(QPainter &p, const QRect &box, const QString &label, bool floating)
{
    const AppTheme &t = theme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal radius = box.height() / 2.0;
    if (floating)
        paintElevationShadow(p, QRectF(box), radius, t.elevation.raised, bubbleShadow(t));
    p.setPen(Qt::NoPen);
    p.setBrush(bubbleSurfaceContainer(t));
    p.drawRoundedRect(QRectF(box), radius, radius);
    p.setFont(bubbleTextStyles(t).label12);
    p.setPen(bubbleOnSurfaceVariant(t));
    p.drawText(box, Qt::AlignCenter, label);
    p.restore();
}

} // namespace

bool isInviteOrJoinEvent(const ChatMessage &message)
{
    // The text is searched only when the message has no type. A type that is present decides
    // alone, so a message of another type gives false even if its text contains "joined".
    if (!message.systemMessageType) {
        const QString lower = message.message.toLower();
        return lower.contains(u"invited") || lower.contains(u"joined") ||
               lower.contains(u"accepted");
    }
    return *message.systemMessageType == u"member_invited" ||
           *message.systemMessageType == u"member_joined";
}

SystemEventStyle systemEventStyle(const ChatMessage &message)
{
    // A missing type becomes an empty string, which matches none of the known types and so falls
    // through to the text search. Unlike in isInviteOrJoinEvent, an unknown type falls through as
    // well.
    const QString type = message.systemMessageType.value_or(QString());
    if (type == u"member_invited")
        return SystemEventStyle::Invite;
    if (type == u"member_joined" || type == u"external_user_joined")
        return SystemEventStyle::Join;
    if (type == u"conversation_created")
        return SystemEventStyle::Created;
    const QString lower = message.message.toLower();
    // "invited" is tested before "joined", so a text containing both words gets the invite style.
    if (lower.contains(u"invited"))
        return SystemEventStyle::Invite;
    if (lower.contains(u"joined") || lower.contains(u"accepted"))
        return SystemEventStyle::Join;
    return SystemEventStyle::Generic;
}

QString systemEventText(const ChatMessage &message, const QString &viewerId,
                        const AppLocalizations &texts)
{
    // Only the sender of an invite sees the "you invited" wording. The viewer id must not be
    // empty, otherwise an unknown viewer would match a message with an empty sender. Everyone else
    // gets the stored text.
    if (message.systemMessageType == u"member_invited" && !viewerId.isEmpty() &&
        viewerId == message.senderId) {
        const QString name = message.systemTarget ? message.systemTarget->name : QString();
        return name.isEmpty() ? texts.messageViewYouInvitedMember()
                              : texts.messageViewYouInvited(name);
    }
    return message.message;
}

QString markerClockTime(Instant time, const QTimeZone &zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.millis(), zone);
    const int hour = local.time().hour();
    // Hours 0 and 12 both leave remainder 0 and are shown as 12: 00:05 becomes "12:05 AM" and
    // 13:05 becomes "1:05 PM".
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12)
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString dayPillLabel(Instant day, Instant now, const QTimeZone &zone, const AppLocalizations &texts)
{
    // Calendar dates, not "midnight minus 24 hours": the day after a
    // daylight-saving change is 23 or 25 hours long.
    const QDate date = QDateTime::fromMSecsSinceEpoch(day.millis(), zone).date();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.millis(), zone).date();
    // Both instants are turned into dates in the same zone before comparing. Any other date,
    // including one in the future, gets the full date.
    if (date == today)
        return texts.messageViewToday();
    if (date == today.addDays(-1))
        return texts.messageViewYesterday();
    return UtilDateTimeParser::formatMonthDayYear(
        QDateTime::fromMSecsSinceEpoch(day.millis(), zone), zone);
}

QString typingSummary(const QList<TypingUser> &typers, const AppLocalizations &texts)
{
    QStringList names;
    // Names at most two typers and counts the rest: five typers give "A, B +3".
    for (qsizetype i = 0; i < typers.size() && i < 2; ++i)
        names << typers[i].name;
    QString joined = names.join(QStringLiteral(", "));
    if (typers.size() > 2)
        joined += QStringLiteral(" +%1").arg(typers.size() - 2);
    return texts.messageViewAreTyping(joined);
}

int typingDotsLit(qreal phase)
{
    // Maps a phase from 0 to 1 onto one to three dots: 0 lights 1, 0.5 lights 2 and 0.7 lights 3.
    // Phase 1 would give 4, which the min brings back to 3.
    const qreal v = std::clamp<qreal>(phase, 0, 1);
    return std::min(3, int(std::floor(3 * v)) + 1);
}

std::optional<int> topVisibleIndex(const QList<ListItemPosition> &positions, int itemCount)
{
    std::optional<int> best;
    for (const ListItemPosition &pos : positions) {
        // Skips positions that lie wholly outside the viewport, whose edges are 0 and 1, and
        // indices past the current item count, which can no longer be looked up.
        if (pos.index >= itemCount || pos.leadingEdge >= 1 || pos.trailingEdge <= 0)
            continue;
        // The highest visible index wins, whatever order the positions arrive in. The result stays
        // empty when nothing is visible.
        if (!best || pos.index > *best)
            best = pos.index;
    }
    return best;
}

QSize MessageMarkerPainter::measureSystemEvent(const ChatMessage &message,
                                               const BubbleLayoutContext &context, int width)
{
    const QString text = context.texts ? systemEventText(message, context.viewerId, *context.texts)
                                       : message.message;
    return {width,
            markerSystemBox(text, markerClockTime(message.createdAt, context.zone), width).height};
}

void MessageMarkerPainter::paintSystemEvent(QPainter &painter, const ChatMessage &message,
                                            const BubbleLayoutContext &context, const QRect &rect)
{
    markerPaintSystem(painter, message, context, rect.topLeft(), rect.width());
}

QSize MessageMarkerPainter::measureGroupJoined(const QList<ChatMessage> &messages,
                                               const BubbleLayoutContext &context, int width)
{
    if (messages.isEmpty())
        return {width, 0};
    const QFontMetrics tm(bubbleTextStyles(theme()).caption11);
    // Header line plus padding, then every event's full height. The sum does not depend on order,
    // so sorting is left to the paint call.
    int height = kMarkerRowPadV + tm.height();
    for (const ChatMessage &m : messages)
        height += measureSystemEvent(m, context, width).height();
    return {width, height + kMarkerRowPadV};
}

void MessageMarkerPainter::paintGroupJoined(QPainter &painter, const QList<ChatMessage> &messages,
                                            const BubbleLayoutContext &context, const QRect &rect)
{
    if (messages.isEmpty())
        return;
    // Sorting comes before the header because its range runs from the earliest to the latest time.
    // The empty check above also makes first() and last() valid.
    const QList<ChatMessage> sorted = markerSorted(messages);
    const AppTheme &t = theme();
    const QFont font = bubbleTextStyles(t).caption11;
    const QFontMetrics tm(font);
    const QString header = markerClockTime(sorted.first().createdAt, context.zone) +
                           QStringLiteral(" - ") +
                           markerClockTime(sorted.last().createdAt, context.zone);
    painter.save();
    painter.setFont(font);
    painter.setPen(t.hintColor);
    painter.drawText(QRect(rect.left(), rect.top() + kMarkerRowPadV, rect.width(), tm.height()),
                     Qt::AlignCenter, header);
    painter.restore();
    int y = rect.top() + kMarkerRowPadV + tm.height();
    for (const ChatMessage &m : sorted) {
        // Advances by the same height that measureGroupJoined added up, so the last event ends
        // just above the bottom padding.
        const int h = measureSystemEvent(m, context, rect.width()).height();
        markerPaintSystem(painter, m, context, QPoint(rect.left(), y), rect.width());
        y += h;
    }
}

QSize MessageMarkerPainter::measureTyping(const QList<TypingUser> &typers,
                                          const BubbleLayoutContext &, int width)
{
    if (typers.isEmpty())
        return {width, 0};
    // 21 + 12 + 12 = 45 whatever the number of typers, so the row does not change height as people
    // start or stop typing.
    return {width, kTypingAvatar + 2 * kTypingPadV + 2 * kMarkerRowPadV};
}

void MessageMarkerPainter::paintTyping(QPainter &painter, const QList<TypingUser> &typers,
                                       const BubbleLayoutContext &context, const QRect &rect,
                                       const BubblePaintState &state)
{
    if (typers.isEmpty())
        return;
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const QFontMetrics fm(s.micro10);
    // One typer shows one avatar, two show two, and three or more show three. Three avatars take 2
    // * 12 + 21 = 45 in width.
    const int shown = int(std::min<qsizetype>(typers.size(), typers.size() == 1 ? 1 : 3));
    const int avatarsW = (shown - 1) * kTypingAvatarShift + kTypingAvatar;
    const QString label = typers.size() == 1
                              ? typers.first().name
                              : (context.texts ? typingSummary(typers, *context.texts) : QString());
    const int dotsW = 3 * kTypingDot + 2 * kTypingDotGap;
    const int maxLabel = std::max(40, rect.width() / 2);
    const QString elided = fm.elidedText(label, Qt::ElideRight, maxLabel);
    const int labelW = fm.horizontalAdvance(elided);
    // A single typer has the dots under the name, so the wider of the two counts; several typers
    // have them side by side. Room for all three dots is always included, which keeps the pill
    // from changing width as they light up.
    const int contentW =
        typers.size() == 1 ? std::max(labelW, dotsW) : labelW + t.spacing.xs + dotsW;
    const QRect pill(rect.left() + t.spacing.lg, rect.top() + kMarkerRowPadV,
                     2 * kTypingPadH + avatarsW + t.spacing.sm + contentW,
                     kTypingAvatar + 2 * kTypingPadV);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bubbleFill(t));
    painter.drawRoundedRect(QRectF(pill), pill.height() / 2.0, pill.height() / 2.0);
    // Drawn from last to first so that the first typer's avatar ends up on top of the overlap.
    for (int i = shown - 1; i >= 0; --i) {
        const QRect avatar(pill.left() + kTypingPadH + i * kTypingAvatarShift,
                           pill.top() + kTypingPadV, kTypingAvatar, kTypingAvatar);
        paintBubbleAvatar(painter, avatar, typers[i].name,
                          typers[i].profile.isEmpty() ? std::nullopt
                                                      : std::optional<QString>(typers[i].profile),
                          context);
    }
    const int x = pill.left() + kTypingPadH + avatarsW + t.spacing.sm;
    painter.setFont(s.micro10);
    painter.setPen(bubbleLightAccent(t));
    int dotsX = x;
    int dotsY = pill.center().y() - kTypingDot / 2;
    // The lone name is raised by 2 and the dots sit 1 below its line; with several typers both are
    // centred on the pill's height.
    if (typers.size() == 1) {
        painter.drawText(QRect(x, pill.top() + kTypingPadV - 2, labelW, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, elided);
        dotsY = pill.top() + kTypingPadV - 2 + fm.height() + 1;
    } else {
        painter.drawText(QRect(x, pill.top(), labelW, pill.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, elided);
        dotsX = x + labelW + t.spacing.xs;
    }
    const int lit = typingDotsLit(state.typingPhase);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bubbleLightAccent(t));
    for (int i = 0; i < lit; ++i)
        painter.drawEllipse(
            QRectF(dotsX + i * (kTypingDot + kTypingDotGap), dotsY, kTypingDot, kTypingDot));
    painter.restore();
}

QSize MessageMarkerPainter::measureDateSeparator(Instant day, const BubbleLayoutContext &context,
                                                 int width)
{
    return {width, markerPillSize(markerPillText(day, context)).height() + 2 * kDateSeparatorSpace};
}

void MessageMarkerPainter::paintDateSeparator(QPainter &painter, Instant day,
                                              const BubbleLayoutContext &context, const QRect &rect)
{
    const AppTheme &t = theme();
    const QString label = markerPillText(day, context);
    const QSize size = markerPillSize(label);
    const QRect pill(rect.left() + (rect.width() - size.width()) / 2,
                     rect.top() + kDateSeparatorSpace, size.width(), size.height());
    painter.save();
    // The rules are one pixel high, and without antialiasing they stay sharp. markerPaintPill
    // turns it on again for the round pill.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.dividerColor);
    const int ruleY = pill.center().y();
    const int margin = t.spacing.lg;
    painter.drawRect(
        QRect(rect.left() + margin, ruleY, pill.left() - t.spacing.sm - rect.left() - margin, 1));
    // The right rule starts just past the pill and its gap and ends at rect.right() - margin,
    // mirroring the left rule's inset.
    painter.drawRect(QRect(pill.right() + 1 + t.spacing.sm, ruleY,
                           rect.right() - margin - pill.right() - t.spacing.sm, 1));
    painter.restore();
    markerPaintPill(painter, pill, label, false);
}

QSize MessageMarkerPainter::measureFloatingPill(Instant day, const BubbleLayoutContext &context)
{
    return markerPillSize(markerPillText(day, context));
}

// Fills `rect` as given instead of centring in it, so the caller should size it with
// measureFloatingPill.
void MessageMarkerPainter::paintFloatingPill(QPainter &painter, Instant day,
                                             const BubbleLayoutContext &context, const QRect &rect,
                                             const BubblePaintState &state)
{
    if (state.pillOpacity <= 0)
        return;
    painter.save();
    // Multiplies with the painter's current opacity, so a fade already applied by the caller is
    // kept: 0.5 on top of 0.5 gives 0.25.
    painter.setOpacity(painter.opacity() * std::clamp<qreal>(state.pillOpacity, 0, 1));
    markerPaintPill(painter, rect, markerPillText(day, context), true);
    painter.restore();
}

} // namespace tavrin
