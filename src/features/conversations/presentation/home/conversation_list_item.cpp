/*
 * Draws one row of a conversation list and works out the texts and motion values that row needs.
 * The functions keep no state between calls: everything comes from the row data, the options, the
 * theme and the translations. Painting goes from back to front, so the archive button lies under
 * the sliding content, and the frame, avatar and two text lines lie on top of that. On each text
 * line the right-hand item (time, bird or badge) is placed first, and what is left of the width
 * goes to the name or the preview. The sender and body rules are shared by the plain-text and the
 * laid-out preview.
 */
#include "features/conversations/presentation/home/conversation_list_item.h"

#include "features/chat/domain/expiry_labels.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/message_body/delta_content_layout.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/rich_text/delta_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// In a row at rest the texts start 16 + 45 + 14 = 75 px from its left edge.
constexpr int kRowItemAvatar = 45;
constexpr int kRowItemPadH = 16;
constexpr int kRowItemGap = 14;
constexpr double kRowItemRingRadius = 6;

/// The x of a CSS cubic Bézier timing curve (0,0)-(x1,y1)-(x2,y2)-(1,1) at t.
double rowItemBezier(double t, double p1, double p2)
{
    // Serves either axis, given that axis's two control values: the start point 0 adds no term and
    // the end point 1 leaves t³. With t = 0.5, p1 = 0.42 and p2 = 0.58 this is 0.1575 + 0.2175 +
    // 0.125 = 0.5.
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

/// The curve's y at progress x, solved for t by bisection (monotone in x).
double rowItemTiming(double x, double x1, double y1, double x2, double y2)
{
    // Progress outside 0..1 is held at the ends, since the search below covers that range of t
    // alone.
    x = std::clamp(x, 0.0, 1.0);
    double lo = 0;
    double hi = 1;
    // Forty halvings shrink the interval to 2^-40, far finer than a pixel. The search relies on x
    // rising with t, which holds while x1 and x2 lie in 0..1.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (rowItemBezier(mid, x1, x2) < x ? lo : hi) = mid;
    }
    return rowItemBezier((lo + hi) / 2, y1, y2);
}

// Starts fast and settles: halfway through the time it has already covered about 0.68 of the way.
double rowItemEaseOut(double x)
{
    return rowItemTiming(x, 0, 0, 0.58, 1);
}

// Slow at both ends and symmetric, so 0.5 maps to 0.5.
double rowItemEaseInOut(double x)
{
    return rowItemTiming(x, 0.42, 0, 0.58, 1);
}

QString rowItemOneLine(QString text)
{
    // Runs of white space shrink to one space and the ends are trimmed, so "a\n\n b" becomes "a
    // b".
    return text.replace(u'\n', u' ').simplified();
}

/// A cheap Gaussian stand-in: down-scaled and scaled back smoothly, which
/// leaves the words unreadable but the line's shape in place.
QImage rowItemBlurred(const QImage &source)
{
    if (source.isNull())
        return source;
    // A side shorter than 6 px would divide to 0 and leave nothing to scale back up, hence the
    // minimum of 1. A side of 120 px goes down to 20.
    const QSize small(std::max(1, source.width() / 6), std::max(1, source.height() / 6));
    return source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::optional<QString> ConversationListItem::senderPrefix(const Conversation &conversation,
                                                          const std::optional<QString> &userId,
                                                          const AppLocalizations &l10n)
{
    // Without a latest message there is no sender to name, even if the conversation carries a
    // preview text.
    if (!conversation.latestMessage)
        return std::nullopt;
    const LatestMessage &latest = *conversation.latestMessage;
    // Tested before the name, so the user's own message reads "You" even when it carries a sender
    // name. An empty sender id never matches, so an empty user id cannot claim such a message.
    if (userId && latest.senderId && !latest.senderId->isEmpty() && *latest.senderId == *userId)
        return l10n.rowYou();
    if (!latest.senderName.isEmpty())
        return latest.senderName;
    return std::nullopt;
}

namespace {

// A deleted newest message reads as its tombstone in the conversation does,
// never as a sender with nothing after the colon.
QString rowItemPreviewBody(const Conversation &conversation, const AppLocalizations &l10n)
{
    if (conversation.latestMessage && conversation.latestMessage->isDeleted)
        return deletedMessageLabel(l10n, conversation.latestMessage->autoDeleteSeconds);
    return conversation.lastMessage;
}

} // namespace

QString ConversationListItem::previewText(const Conversation &conversation,
                                          const std::optional<QString> &userId,
                                          const AppLocalizations &l10n)
{
    // The rich text is flattened before the prefix is joined on, so the sender's name is left
    // exactly as it came. previewInputs takes the same body and prefix, and a change to one
    // usually belongs in the other too.
    const QString body =
        rowItemOneLine(deltaToReadableText(rowItemPreviewBody(conversation, l10n)));
    const std::optional<QString> prefix = senderPrefix(conversation, userId, l10n);
    if (!prefix)
        return body;
    return *prefix + u" : "_s + body;
}

DeltaContentInputs ConversationListItem::previewInputs(const Conversation &conversation,
                                                       const std::optional<QString> &userId,
                                                       const AppLocalizations &l10n,
                                                       const AppTheme &theme)
{
    DeltaContentInputs inputs;
    // The body goes in unflattened, unlike in previewText, because the layout needs the rich text
    // to turn mentions into chips. The one-line limit is set on the layout instead.
    inputs.text = rowItemPreviewBody(conversation, l10n);
    if (const std::optional<QString> prefix = senderPrefix(conversation, userId, l10n))
        inputs.prefix = *prefix + u" : "_s;
    inputs.maxLines = 1;
    inputs.overflow = DeltaOverflow::Ellipsis;
    inputs.style.role = theme.text.bodySmall;
    inputs.style.color = theme.scheme.onSurfaceVariant;
    inputs.chipsInPreview = true;
    // A row is tapped as a whole: nothing in it is selected.
    inputs.selectable = false;
    return inputs;
}

bool ConversationListItem::showsUnread(const Conversation &conversation)
{
    // An invitation keeps the muted name however many messages wait in it.
    return conversation.unreadCount >= 1 &&
           conversation.participantStatus != ParticipantStatus::Pending;
}

std::optional<QString> ConversationListItem::badgeText(const Conversation &conversation)
{
    // The same condition as showsUnread, turned round, so badge and name colour agree. Archived
    // rows are the exception: paint leaves out their badge but still brightens the name.
    if (conversation.participantStatus == ParticipantStatus::Pending ||
        conversation.unreadCount <= 0)
        return std::nullopt;
    return homeCountText(conversation.unreadCount);
}

// Spreads the stops evenly over 0..1 and eases within each segment. For stops {0, -1, 1} and x =
// 0.75, p is 1.5, so k = 1 and f = 0.5, which gives -1 + 2 * 0.5 = 0.
double ConversationListItem::interpolateStops(const QList<double> &stops, double x)
{
    // Fewer than two stops form no segment, and the clamp of k below needs n - 2 to be at least 0.
    if (stops.isEmpty())
        return 0;
    if (stops.size() == 1)
        return stops.first();
    x = std::clamp(x, 0.0, 1.0);
    const qsizetype n = stops.size();
    const double p = x * double(n - 1);
    // At x = 1 the floor gives n - 1, whose right neighbour would lie past the end. Holding k at n
    // - 2 makes it the end of the last segment instead.
    const qsizetype k = std::clamp<qsizetype>(qsizetype(std::floor(p)), 0, n - 2);
    const double f = rowItemEaseInOut(p - double(k));
    return stops[k] + (stops[k + 1] - stops[k]) * f;
}

double ConversationListItem::shakeOffset(double v)
{
    // The row shakes in the first fifth of the clock and rests for the remainder, so the default
    // shake value of 1.0 means standing still.
    if (v >= 0.2)
        return 0;
    static const QList<double> kStops{0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 0};
    // Swings up to 4 px each way. At v = 0.02 the stop position is 1, so the row stands 4 px to
    // the left.
    return 4.0 * interpolateStops(kStops, v / 0.2);
}

double ConversationListItem::peckAngle(double v)
{
    // The bird rests for the first 70 % of the clock and pecks three times in what remains.
    if (v < 0.7)
        return 0;
    static const QList<double> kStops{0, 1, 0, 1, 0, 1, 0};
    // At v = 0.75 the progress is 0.05 / 0.3, a sixth, which lands on the second stop: the full
    // -35 degrees.
    return -35.0 * interpolateStops(kStops, (v - 0.7) / 0.3);
}

void ConversationListItem::paint(QPainter &painter, const QRect &rect,
                                 const ConversationRowData &row, const Options &options,
                                 const AppTheme &t, const AppLocalizations &l10n)
{
    const Conversation &c = row.conversation;
    painter.save();
    // Keeps the shaken content and the growing rings out of the neighbouring rows.
    painter.setClipRect(rect);

    // The archive button under a swiped row.
    if (row.archivable && options.swipeOffset > 0) {
        // QRect::right() is the last pixel inside, hence the + 1. In a row 400 px wide from x = 0,
        // right() is 399, and the button runs from 328 for 72 px.
        const QRect button(rect.right() - ConversationListItem::kSwipeWidth + 1, rect.top(),
                           ConversationListItem::kSwipeWidth, rect.height());
        painter.fillRect(button, t.scheme.surfaceContainerHigh);
        CommonSvg::paint(painter,
                         QRectF(button.center().x() - 12, button.center().y() - 12, 24, 24),
                         u"assets/svgs/archive_icon.svg"_s, AppColors::dangerRed());
    }

    // All that follows is placed relative to this rectangle, so swipe and shake carry the whole
    // row along. A QRectF's right() and bottom() are the true edges, without the off-by-one of
    // QRect.
    QRectF content = QRectF(rect).translated(-options.swipeOffset, 0);
    if (row.buzzing && !options.motion.reducedMotion)
        content.translate(shakeOffset(options.motion.shake), 0);

    // An opaque ground hides the part of the archive button that the swipe has not yet uncovered.
    painter.fillRect(content, t.scheme.surface);
    if (row.selected) {
        QColor tint = t.scheme.primary;
        tint.setAlphaF(0.10);
        painter.fillRect(content, tint);
    }

    if (row.buzzing) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF frame = content.adjusted(2.5, 2.5, -2.5, -2.5);
        QColor accent = t.brandAccent(AppColors::brandLight());
        painter.setPen(QPen(accent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, kRowItemRingRadius, kRowItemRingRadius);
        // With reduced motion the still frame alone marks the buzz.
        if (!options.motion.reducedMotion) {
            for (int i = 0; i < 3; ++i) {
                // Three rings run a third of a cycle apart. fmod keeps the sign of its input, so a
                // ripple of 0.1 gives the third ring about -0.567, and adding 1 brings it to
                // 0.433.
                double phase = std::fmod(options.motion.ripple - i / 3.0, 1.0);
                if (phase < 0)
                    phase += 1;
                const double e = rowItemEaseOut(phase);
                QColor ring = accent;
                // Each ring fades from 0.6 to nothing while it grows by 8 %, so it is already
                // invisible when its cycle starts again.
                ring.setAlphaF((1 - e) * 0.6);
                const double scale = 1 + 0.08 * e;
                QRectF grown(0, 0, frame.width() * scale, frame.height() * scale);
                grown.moveCenter(frame.center());
                painter.setPen(QPen(ring, 1.5));
                painter.drawRoundedRect(grown, kRowItemRingRadius, kRowItemRingRadius);
            }
        }
    }

    // Set after the ground, tint and frame, so those stay at full strength while the avatar and
    // texts of a banned conversation are dimmed.
    if (c.isBanned)
        painter.setOpacity(0.5);

    // Avatar.
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF avatar(content.left() + kRowItemPadH, content.center().y() - kRowItemAvatar / 2.0,
                        kRowItemAvatar, kRowItemAvatar);
    if (options.isReportRow && c.isChatRoleParticipant) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::brandLight());
        painter.drawEllipse(avatar);
        CommonSvg::paint(painter,
                         QRectF(avatar.center().x() - 11, avatar.center().y() - 11, 22, 22),
                         u"assets/svgs/participant_report_icon.svg"_s, AppColors::white());
    } else {
        const bool dark = t.isDark();
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark ? AppColors::avatarFallbackBgDark() : AppColors::softBrandTint());
        painter.drawEllipse(avatar);
        painter.setPen(dark ? AppColors::avatarFallbackTextDark() : AppColors::brandLight());
        painter.setFont(t.font(t.text.titleMedium.withWeight(QFont::DemiBold)));
        painter.drawText(avatar, Qt::AlignCenter, c.avatarLetter());
    }

    const double infoLeft = avatar.right() + kRowItemGap;
    const double infoRight = content.right() - kRowItemPadH;
    const QColor muted = t.scheme.onSurfaceVariant;
    const QColor full = t.scheme.onSurface;

    // First line: name, then the time or the bird.
    const QFont nameFont = t.font(t.text.titleSmall.withWeight(QFont::DemiBold));
    const QFont smallFont = t.font(t.text.bodySmall);
    const double firstTop = content.top() + 14;
    // Narrowed below by the time or the bird. On report rows, which have neither, the name may use
    // the full width.
    double nameRight = infoRight;
    if (!options.isReportRow) {
        if (row.buzzing) {
            const QRectF bird(infoRight - 29, firstTop - 6, 29, 29);
            painter.save();
            // The bird turns about a point near the middle of its bottom edge, as if standing
            // there. Moving the origin to that point and back makes rotate() use it, and the save
            // and restore keep the rotation off the texts.
            const QPointF pivot(bird.center().x(), bird.top() + bird.height() * 0.9);
            if (!options.motion.reducedMotion) {
                painter.translate(pivot);
                painter.rotate(peckAngle(options.motion.peck));
                painter.translate(-pivot);
            }
            CommonSvg::paint(painter, bird, u"assets/svgs/buzz_woodpecker.svg"_s, std::nullopt);
            painter.restore();
            nameRight = bird.left() - 8 - 4;
        } else {
            // Without a zone in the options the system's is looked up for each row painted.
            const QTimeZone zone = options.zone.value_or(QTimeZone::systemTimeZone());
            const QString time = options.isArchivedRow
                                     ? UtilDateTimeParser::formatDateShort(
                                           c.archivedAt.value_or(c.updatedAt).toDateTime(), zone)
                                     : UtilDateTimeParser::formatChatTimestamp(
                                           c.timestamp, QDateTime::currentDateTimeUtc(), zone);
            const QFontMetricsF fm(smallFont);
            const double w = fm.horizontalAdvance(time);
            painter.setFont(smallFont);
            painter.setPen(muted);
            // The extra pixel keeps rounding from cutting the text at its exact width.
            painter.drawText(QRectF(infoRight - w, firstTop, w + 1, fm.height()),
                             Qt::AlignRight | Qt::AlignVCenter, time);
            nameRight = infoRight - w - 8;
        }
    }
    {
        const QFontMetricsF fm(nameFont);
        painter.setFont(nameFont);
        painter.setPen(showsUnread(c) ? full : muted);
        // In a row 400 px wide with a 40 px time, the name gets from 75 to 384 - 40 - 8 = 336, so
        // 261 px before it is elided. A missing name is drawn as an empty one.
        const QString name =
            fm.elidedText(c.name.value_or(QString()), Qt::ElideRight, nameRight - infoLeft);
        painter.drawText(QRectF(infoLeft, firstTop, nameRight - infoLeft, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    // Second line.
    const double secondTop = firstTop + QFontMetricsF(nameFont).height() + 4;
    double lineRight = infoRight;
    if (c.participantStatus == ParticipantStatus::Pending) {
        const QFont inviteFont = t.font(t.text.caption);
        const QFontMetricsF fm(inviteFont);
        painter.setFont(inviteFont);
        painter.setPen(muted);
        const QString text = l10n.rowNewInvitation();
        // The 28 px held back are the 8 px gap and the 20 px icon, which sits right after the text
        // rather than at the row's edge.
        const double w = std::min(fm.horizontalAdvance(text), infoRight - infoLeft - 28);
        painter.drawText(QRectF(infoLeft, secondTop, w + 1, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, w));
        CommonSvg::paint(painter, QRectF(infoLeft + w + 8, secondTop, 20, 20),
                         u"assets/svgs/invite_chat_icon.svg"_s,
                         t.isDark() ? std::optional<QColor>(AppColors::white()) : std::nullopt);
    } else {
        if (const std::optional<QString> badge =
                options.isArchivedRow ? std::nullopt : badgeText(c)) {
            const QFont badgeFont = t.font(t.text.labelSmall.withWeight(QFont::DemiBold));
            const QFontMetricsF fm(badgeFont);
            const double h = fm.height() + 4;
            // Never narrower than it is high, so a short count gives a circle. With a height of
            // 20, a 7 px digit needs 19 and gets 20, while a 22 px text gets 34.
            const double w = std::max(h, fm.horizontalAdvance(*badge) + 12);
            const QRectF pill(infoRight - w, secondTop, w, h);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::brandLight());
            painter.drawRoundedRect(pill, h / 2, h / 2);
            painter.setPen(AppColors::white());
            painter.setFont(badgeFont);
            painter.drawText(pill, Qt::AlignCenter, *badge);
            lineRight = pill.left() - 8;
        }
        const QFontMetricsF fm(smallFont);
        painter.setFont(smallFont);
        painter.setPen(muted);
        if (options.isReportRow) {
            // A report without messages is dated by its own creation.
            const Instant when = c.latestMessage ? c.latestMessage->createdAt : c.createdAt;
            painter.drawText(
                QRectF(infoLeft, secondTop, lineRight - infoLeft, fm.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                UtilDateTimeParser::formatDateWithAmPm(
                    when.toDateTime(), options.zone.value_or(QTimeZone::systemTimeZone())));
        } else {
            double textLeft = infoLeft;
            // Room for the 16 px badge and a 4 px gap.
            if (row.confidential)
                textLeft += 20;
            const DeltaContentContext &bodies =
                options.bodies ? *options.bodies : deltaContentContext();
            DeltaContentEnvironment environment;
            environment.dark = t.isDark();
            environment.selfId = bodies.selfId();
            environment.textScale = t.textScaleFactor;
            // The layout comes through the cache of the chosen context. In a very narrow row the
            // space can reach zero or less, so the width is held at 1 or more.
            const DeltaLayoutPtr preview =
                bodies.cache().layoutFor(previewInputs(c, options.currentUserId, l10n, t),
                                         environment, std::max(1, int(lineRight - textLeft)));
            DeltaPaintState paintState;
            paintState.avatars = bodies.avatars();
            // Centred on the text line, chips included.
            const double lineHeight = fm.height();
            // Chips can make the preview taller than the text line. With a line of 16 and a
            // preview of 20, it starts 2 px above the line's top.
            const double top = secondTop + (lineHeight - preview->size().height()) / 2;
            if (row.confidential) {
                CommonSvg::paint(painter, QRectF(infoLeft, secondTop, 16, 16),
                                 u"assets/svgs/confidential_badge_icon.svg"_s, std::nullopt);
                // Blurred so the words are not readable, as in the open chat.
                const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
                // As tall as the larger of line and preview, so chips are not cut off, and at
                // least 1 px wide so that the image is not empty.
                const QSizeF box(std::max(1.0, lineRight - textLeft),
                                 std::max(lineHeight, preview->size().height()));
                // The image is sized in device pixels: a box of 200 by 20 at ratio 2 needs 400 by
                // 40. The ratio set on it lets the code below keep drawing in logical units.
                QImage image((box * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                // A new QImage holds undefined pixels until it is filled.
                image.fill(Qt::transparent);
                {
                    // The inner scope ends this painter before the image is read for the blur.
                    QPainter p(&image);
                    p.setClipRect(QRectF(QPointF(), box));
                    preview->paint(p, QPointF(0, (box.height() - preview->size().height()) / 2),
                                   paintState, t);
                }
                painter.drawImage(QPointF(textLeft, secondTop + (lineHeight - box.height()) / 2),
                                  rowItemBlurred(image));
            } else {
                painter.save();
                // Limits the preview sideways alone and leaves it the row's full height for tall
                // chips. Intersecting keeps the row's own clip in force.
                painter.setClipRect(
                    QRectF(textLeft, content.top(), lineRight - textLeft, content.height()),
                    Qt::IntersectClip);
                preview->paint(painter, QPointF(textLeft, top), paintState, t);
                painter.restore();
            }
        }
    }

    // The divider is drawn at full strength under a banned row too, and without antialiasing so
    // its single pixel stays sharp.
    painter.setOpacity(1.0);
    if (!options.isReportRow) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRectF(content.left(), content.bottom() - 1, content.width(), 1),
                         t.dividerColor);
    }
    painter.restore();
}

} // namespace tavrin
