/*
 * Measures, draws and hit-tests chat rows as plain text: bubbles for ordinary messages, centred
 * text for dates, join groups and system messages. plainRowLayout() computes a bubble row's
 * rectangles from the message, the context and the width, and heightForWidth(), paint() and
 * hitTest() each call it again instead of sharing a cached result. They agree only while they are
 * given the same inputs. The wording also comes from shared helpers, with readableBody() turning
 * rich text into plain text. A change to a text or font therefore has to reach both measuring and
 * painting, or rows will clip or leave gaps.
 */
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/mention/mention_tokens.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPlainRowBubbleMaxPercent = 70;
constexpr int kPlainRowAvatar = 28;
constexpr int kPlainRowSlot = 28;

// All rectangles are relative to the row's top left corner. The avatar, slot and retry rectangles
// stay null when the row has no such part, and paint() skips them on that test.
struct PlainRowGeometry {
    QRect bubble;
    QRect text;
    QRect name;
    QRect avatar;
    QRect slot;
    QRect retry;
};

QString plainRowSenderLine(const ChatMessage &m)
{
    return m.isMe ? QString() : m.senderName;
}

// Puts the body first and then one line per attachment, so "Hi" with two files makes three lines.
// An attachment without a file name shows the part of its address after the last slash:
// "files/a/report.pdf" gives "report.pdf".
QString plainRowMessageText(const ChatMessage &m)
{
    if (m.isDeleted)
        return QString();
    QString text = PlainChatRowRenderer::readableBody(m.message);
    for (const Attachment &a : m.attachments) {
        if (!text.isEmpty())
            text += u'\n';
        text += u"📎 "_s + a.fileName.value_or(a.fileUrl.section(u'/', -1));
    }
    return text;
}

PlainRowGeometry plainRowLayout(const ChatMessage &m, const ChatRowContext &context, int width)
{
    const AppTheme &t = theme();
    const int pad = int(t.spacing.md);
    // Room for the selection circle. An optimistic message gets none, so entering selection mode
    // does not move it.
    const int slot = context.selecting && !m.isOptimistic() ? kPlainRowSlot + pad : 0;
    // Reserved for other people's messages even when this row shows no avatar, so that their
    // bubbles line up on the left.
    const int gutter = m.isMe ? 0 : kPlainRowAvatar + int(t.spacing.sm);
    // For example, with a width of 400, a pad of 12, a gutter of 36 and no slot, the limit is (400
    // - 36 - 24) * 70 / 100 = 238, which leaves 214 for text. The floor of 80 keeps the text box
    // from collapsing in very narrow windows.
    const int maxBubble =
        std::max(80, (width - slot - gutter - 2 * pad) * kPlainRowBubbleMaxPercent / 100);
    const QFontMetrics body(t.font(t.text.bodyMedium));
    const QFontMetrics small(t.font(t.text.labelSmall));
    const QString text = m.isDeleted ? u"—"_s : plainRowMessageText(m);
    // The height of 100000 stands for "unlimited", so only the width wraps the text. An empty text
    // is measured as one space, which keeps the bubble one line high.
    const QRect textBox = body.boundingRect(QRect(0, 0, maxBubble - 2 * pad, 100000),
                                            Qt::TextWordWrap, text.isEmpty() ? u" "_s : text);
    const QString name = plainRowSenderLine(m);
    const int nameHeight = name.isEmpty() ? 0 : small.height() + int(t.spacing.xxs);
    const int nameWidth =
        name.isEmpty() ? 0 : std::min(maxBubble - 2 * pad, small.horizontalAdvance(name));
    const int bubbleWidth = std::max(textBox.width(), nameWidth) + 2 * pad;
    const int bubbleHeight = textBox.height() + nameHeight + 2 * int(t.spacing.sm);
    PlainRowGeometry g;
    const int top = int(t.spacing.xxs);
    // Own bubbles are placed from the right edge, so a selection slot only lowers their width
    // limit; other bubbles are pushed right by it.
    const int x = m.isMe ? width - pad - bubbleWidth : pad + slot + gutter;
    g.bubble = QRect(x, top, bubbleWidth, bubbleHeight);
    g.name = QRect(x + pad, top + int(t.spacing.sm), bubbleWidth - 2 * pad, nameHeight);
    g.text =
        QRect(x + pad, top + int(t.spacing.sm) + nameHeight, textBox.width(), textBox.height());
    // Aligned with the foot of the bubble. QRect::bottom() is the last row inside the rectangle,
    // hence the + 1: a bubble ending at 41 puts a 28 px avatar at 14, which also ends at 41.
    if (!m.isMe && context.showAvatar)
        g.avatar = QRect(pad + slot, g.bubble.bottom() - kPlainRowAvatar + 1, kPlainRowAvatar,
                         kPlainRowAvatar);
    if (slot > 0)
        g.slot =
            QRect(pad, g.bubble.center().y() - kPlainRowSlot / 2, kPlainRowSlot, kPlainRowSlot);
    if (m.status == MessageStatus::Failed && m.isOptimistic())
        g.retry = QRect(x - kPlainRowSlot - int(t.spacing.xs),
                        g.bubble.center().y() - kPlainRowSlot / 2, kPlainRowSlot, kPlainRowSlot);
    return g;
}

// Read in UTC so that the machine's time zone cannot move the header to a neighbouring day.
QString plainRowDayText(Instant day)
{
    return UtilDateTimeParser::formatDateShort(
        QDateTime::fromMSecsSinceEpoch(day.millis(), QTimeZone::utc()));
}

QString plainRowGroupText(const ChatGroupJoinItem &g)
{
    QStringList names;
    for (const ChatMessage &m : g.messages)
        names.append(PlainChatRowRenderer::readableBody(m.message));
    return names.join(u'\n');
}

} // namespace

QString PlainChatRowRenderer::readableBody(const QString &body)
{
    QString text = body;
    const QString trimmed = body.trimmed();
    // The first character is only a cheap filter before parsing. A body such as "[draft] hello"
    // passes it but is not valid JSON, so `ops` stays empty and the original text is kept, outer
    // spaces included.
    if (trimmed.startsWith(u'[') || trimmed.startsWith(u'{')) {
        const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8());
        QJsonArray ops;
        if (doc.isArray())
            ops = doc.array();
        else if (doc.isObject())
            ops = doc.object().value(u"ops"_s).toArray();
        if (!ops.isEmpty()) {
            text.clear();
            for (const QJsonValue &op : ops) {
                const QJsonValue insert = op.toObject().value(u"insert"_s);
                // Inserts that are not strings, such as embedded objects, add nothing: "Hi ", an
                // object and "you" followed by a line break become "Hi you" after trimming.
                if (insert.isString())
                    text += insert.toString();
            }
            text = text.trimmed();
        }
    }
    // Runs after the inserts are joined, so plain and rich-text bodies get the same mention
    // handling.
    return stripMentionTokens(text);
}

// A message's key joins the body's hash, the attachment count, the deleted flag and the status. A
// join group is keyed by its message count alone, and a date has an empty key.
QString PlainChatRowRenderer::contentKey(const ChatDisplayItem &item) const
{
    if (const auto *m = std::get_if<ChatMessageItem>(&item)) {
        const ChatMessage &msg = m->message;
        return QString::number(qHash(msg.message)) + u':' +
               QString::number(msg.attachments.size()) + u':' +
               QString::number(int(msg.isDeleted)) + u':' + QString::number(int(msg.status));
    }
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item))
        return QString::number(g->messages.size());
    return QString();
}

int PlainChatRowRenderer::heightForWidth(const ChatDisplayItem &item, const ChatRowContext &context,
                                         int width)
{
    const AppTheme &t = theme();
    if (std::holds_alternative<ChatDateItem>(item))
        return QFontMetrics(t.font(t.text.labelSmall)).height() + 2 * int(t.spacing.md);
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item)) {
        const QFontMetrics small(t.font(t.text.labelSmall));
        // Measured with a narrower width than paint() uses (336 of 400 when the large spacing is
        // 16), so the painted text does not wrap sooner than the measured text and fits the
        // height.
        return small
                   .boundingRect(QRect(0, 0, std::max(40, width - 4 * int(t.spacing.lg)), 100000),
                                 Qt::TextWordWrap | Qt::AlignHCenter, plainRowGroupText(*g))
                   .height() +
               2 * int(t.spacing.md);
    }
    const ChatMessage &m = std::get<ChatMessageItem>(item).message;
    if (m.messageType == MessageType::System) {
        const QFontMetrics small(t.font(t.text.labelSmall));
        return small
                   .boundingRect(QRect(0, 0, std::max(40, width - 4 * int(t.spacing.lg)), 100000),
                                 Qt::TextWordWrap | Qt::AlignHCenter, readableBody(m.message))
                   .height() +
               2 * int(t.spacing.sm);
    }
    const PlainRowGeometry g = plainRowLayout(m, context, width);
    // bottom() + 1 is the first free row below the bubble. A row that shows the avatar gets the
    // small spacing after it, the others the tighter one, which keeps a run of messages together.
    return g.bubble.bottom() + 1 + (context.showAvatar ? int(t.spacing.sm) : int(t.spacing.xxs));
}

void PlainChatRowRenderer::paint(QPainter &painter, const QRect &rect, const ChatDisplayItem &item,
                                 const ChatRowContext &context)
{
    const AppTheme &t = theme();
    // Moves the origin so that the row-relative rectangles can be used as they are. The shift,
    // render hint, pen, brush and font are not restored here, so a caller drawing more with the
    // same painter has to save and restore it around this call.
    painter.translate(rect.topLeft());
    const int width = rect.width();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto *d = std::get_if<ChatDateItem>(&item)) {
        painter.setFont(t.font(t.text.labelSmall));
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.drawText(QRect(0, 0, width, rect.height()), Qt::AlignCenter,
                         plainRowDayText(d->day));
        return;
    }
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item)) {
        painter.setFont(t.font(t.text.labelSmall));
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.drawText(QRect(0, 0, width, rect.height()), Qt::AlignCenter | Qt::TextWordWrap,
                         plainRowGroupText(*g));
        return;
    }
    const ChatMessage &m = std::get<ChatMessageItem>(item).message;
    if (m.messageType == MessageType::System) {
        painter.setFont(t.font(t.text.labelSmall));
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.drawText(QRect(0, 0, width, rect.height()), Qt::AlignCenter | Qt::TextWordWrap,
                         readableBody(m.message));
        return;
    }
    const PlainRowGeometry g = plainRowLayout(m, context, width);
    if (context.flash > 0) {
        QColor flash = t.scheme.primary;
        // The strength scales with `flash`: at 0.5 the alpha is 0.11 on a dark theme and 0.06 on a
        // light one.
        flash.setAlphaF(float((t.isDark() ? 0.22 : 0.12) * context.flash));
        QPainterPath glow;
        glow.addRoundedRect(QRectF(0, 0, width, rect.height()), t.radius.xl, t.radius.xl);
        painter.fillPath(glow, flash);
    }
    if (context.hovered || context.selected) {
        QColor hover = t.scheme.onSurface;
        // Selection wins over hovering, so a row that is both gets the 0.08 tint once, not the sum
        // of the two.
        hover.setAlphaF(context.selected ? 0.08f : 0.04f);
        painter.fillRect(QRect(0, 0, width, rect.height()), hover);
    }
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(g.bubble), t.radius.xl, t.radius.xl);
    const QColor fill = m.isMe ? t.scheme.primaryContainer : t.scheme.surfaceContainerHigh;
    painter.fillPath(bubble, fill);
    if (context.buzzHighlighted) {
        painter.setPen(QPen(t.colors.warning, 1.5));
        painter.drawPath(bubble);
    }
    const QString name = plainRowSenderLine(m);
    if (!name.isEmpty()) {
        painter.setFont(t.font(t.text.labelSmall.withWeight(QFont::DemiBold)));
        painter.setPen(t.colors.brand);
        // The elision is measured with the font just set on the painter, so the weight that
        // decides the cut is the one being drawn.
        painter.drawText(
            g.name, Qt::AlignLeft | Qt::AlignTop,
            QFontMetrics(painter.font()).elidedText(name, Qt::ElideRight, g.name.width()));
    }
    painter.setFont(t.font(t.text.bodyMedium));
    painter.setPen(m.isDeleted ? t.hintColor
                               : (m.isMe ? t.scheme.onPrimaryContainer : t.scheme.onSurface));
    painter.drawText(g.text, Qt::TextWordWrap, m.isDeleted ? u"—"_s : plainRowMessageText(m));
    if (!g.avatar.isNull()) {
        // The disc is filled without an outline; the pen has to be set again below, since text
        // drawn with NoPen would not appear.
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.colors.accentSurface);
        painter.drawEllipse(g.avatar);
        painter.setPen(t.colors.brand);
        painter.setFont(t.font(t.text.labelSmall));
        painter.drawText(g.avatar, Qt::AlignCenter, m.senderName.left(1).toUpper());
    }
    if (!g.slot.isNull()) {
        painter.setPen(QPen(context.selected ? t.colors.brand : t.scheme.outline, 1.5));
        painter.setBrush(context.selected ? t.colors.brand : QBrush(Qt::NoBrush));
        // Shrinks the 28 px slot by 5.5 on each side to a circle 17 px across. Slot and retry mark
        // never share a row: one needs a message that is not optimistic, the other one that is.
        painter.drawEllipse(QRectF(g.slot).adjusted(5.5, 5.5, -5.5, -5.5));
    }
    if (!g.retry.isNull()) {
        painter.setPen(QPen(t.scheme.error, 1.5));
        // Clears any brush left by the avatar, which would otherwise fill the ring.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(g.retry).adjusted(5.5, 5.5, -5.5, -5.5));
        painter.drawText(g.retry, Qt::AlignCenter, u"!"_s);
    }
}

// `point` must be relative to the row, like the layout's rectangles, and only the width of
// `rowSize` is used. Dates, join groups and system messages return a default hit without a message
// id.
ChatRowHit PlainChatRowRenderer::hitTest(const ChatDisplayItem &item, const ChatRowContext &context,
                                         QSize rowSize, QPoint point)
{
    const auto *mi = std::get_if<ChatMessageItem>(&item);
    if (!mi || mi->message.messageType == MessageType::System)
        return {};
    const ChatMessage &m = mi->message;
    const PlainRowGeometry g = plainRowLayout(m, context, rowSize.width());
    // While selecting, the point is not looked at: a press anywhere in a selectable row counts as
    // its selection slot, and this comes before the retry and bubble tests.
    if (context.selecting && isSelectableMessage(m))
        return ChatRowHit{ChatRowHitKind::SelectionSlot, m.id, g.bubble, {}, -1, std::nullopt, {}};
    if (!g.retry.isNull() && g.retry.contains(point))
        return ChatRowHit{ChatRowHitKind::Retry, m.id, g.bubble, {}, -1, std::nullopt, {}};
    if (g.bubble.contains(point))
        return ChatRowHit{ChatRowHitKind::Bubble, m.id, g.bubble, {}, -1, std::nullopt, {}};
    // A miss still carries the message id and the bubble's rectangle, so the caller can tell which
    // row was beside the point.
    return ChatRowHit{ChatRowHitKind::None, m.id, g.bubble, {}, -1, std::nullopt, {}};
}

// Leaves out attachment names, unlike the painted text, and gives an empty string for deleted
// messages, dates and join groups. System messages do return their text.
QString PlainChatRowRenderer::plainText(const ChatDisplayItem &item) const
{
    if (const auto *m = std::get_if<ChatMessageItem>(&item))
        return m->message.isDeleted ? QString() : readableBody(m->message.message);
    return QString();
}

} // namespace tavrin
