/*
 * Turns a chat message into flat lists of paint items and hit areas for one row width, then paints
 * and hit tests those lists. The build step stacks the content in a column at (0, 0), fits a box
 * around it, moves the items into that box and finally adds what lies outside it, such as the
 * avatar and badge. System events and deleted messages take shorter paths of their own. Colours
 * and fonts are stored while building, so a theme change needs a new layout, whereas pictures and
 * the expiry countdown are resolved at paint time.
 */
#include "features/chat/presentation/message_view/bubble_layout.h"

#include "features/chat/domain/expiry_labels.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/bubble_painting.h"
#include "features/chat/presentation/message_view/message_marker_painter.h"
#include "features/chat/presentation/message_view/sending_attachment_stack.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/layout/screen_size_util.h"
#include "shared/message_body/collapsible_message_body.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/icons/file_extension_icon_util.h"
#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/delta_text.h"
#include "utils/text/text_helpers.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr int kBubblePadH = 12;
constexpr int kBubblePadV = 8;
constexpr int kBubbleMinBox = 48;
constexpr int kBubbleOtherMargin = 40;
constexpr int kBubbleOwnMargin = 30;
// Room kept free to the right of the box for the tick badge. The badge's 44 wide hit area is
// larger than this gap and so reaches 12 into the box.
constexpr int kBubbleBadgeGap = 32;
constexpr int kBubbleBadgeHit = 44;
constexpr int kBubbleBadgeCircle = 26;
constexpr int kBubbleOwnGap = 8;
constexpr int kBubbleCheckOther = 40;
constexpr int kBubbleCheckOwn = 38;
constexpr int kBubbleAvatar = 32;
// Height to which a long body is cut while it is not expanded.
constexpr int kBubbleCollapsedHeight = 252;
constexpr int kBubbleQuoteMedia = 40;
constexpr int kBubbleEditorHeight = 132;
constexpr int kBubbleActionButton = 30;
constexpr int kBubbleCopyButton = 20;
constexpr qreal kBubblePreviewAspect = 1.91;
// A message body equal to this text is a placeholder for a recording: it is not shown as a caption
// and not offered for translation.
const QString kBubbleVoiceBody = QStringLiteral(u"🎤 Voice message");
const QString kBubbleTick = QStringLiteral(u"✅");

// Member id -> avatar of a body's mentions, none without mentions.
std::optional<MentionProfiles> bubbleMentionProfiles(const QList<MessageMention> &mentions)
{
    // Callers get no value at all instead of an empty set when there is nothing to look up.
    if (mentions.isEmpty())
        return std::nullopt;
    MentionProfiles profiles;
    for (const MessageMention &mention : mentions)
        profiles.entries.append({mention.userId, mention.profile});
    return profiles;
}

// At most `maxLines` lines of `text` (line breaks read as blanks), the last elided.
QStringList bubbleElidedLines(const QString &raw, const QFont &font, int width, int maxLines)
{
    QString text = raw;
    // One character replaces one character, so the line offsets found below also fit this text.
    text.replace(u'\n', u' ');
    QStringList lines;
    if (width <= 0 || text.isEmpty())
        return lines;
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        // The line becomes invalid once the text is used up, so short texts return fewer than
        // maxLines lines.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // The last permitted line is elided from all the text that remains, not just from its own
        // part. That part alone fits the width, so eliding it would give no ellipsis and hide that
        // text is missing.
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            lines << fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        else
            lines << part.trimmed();
    }
    layout.endLayout();
    return lines;
}

int bubbleTextWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Collects the items of one column at (0, 0); the caller moves them to the box.
struct BubbleColumn {
    // The layout being filled. The column holds a reference, so the layout has to stay alive as
    // long as the column is used.
    BubbleLayout &out;
    int width = 0; ///< widest item so far
    // Top of the next part. Each part adds its own height and gap, so the order of the calls is
    // the order from top to bottom.
    int y = 0;
    // Width available to the content, which is the widest box less its horizontal padding.
    int maxWidth = 0;

    void text(QRect r, QString s, QFont f, QColor c, int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        out.texts.append({r, std::move(s), std::move(f), std::move(c), flags});
    }
    void icon(QRectF r, QString path, std::optional<QColor> c)
    {
        out.icons.append({r, std::move(path), std::move(c)});
    }
    // A part of None with an index of 0 or more marks a text body, which hitTest asks for links
    // and mentions. Other areas are reported as they are.
    void hit(QRect r, BubblePart part, QString key = {}, int index = -1)
    {
        out.hits.append({r, part, std::move(key), index});
    }
    void grow(int w) { width = std::max(width, w); }
};

QString bubbleQuoteMediaLabel(const AppLocalizations &texts, const Attachment *a)
{
    // With no attachment the label stays empty, and the reply quote then shows the quoted text
    // itself.
    if (!a)
        return {};
    switch (a->type) {
    case AttachmentType::Image: return texts.messageViewImage();
    case AttachmentType::Audio: return texts.messageViewVoiceMessage();
    case AttachmentType::File:
    case AttachmentType::Video:
    case AttachmentType::Unknown:
        // A missing or empty file name falls back to the general word for a file.
        return a->fileName && !a->fileName->isEmpty() ? *a->fileName : texts.messageViewFile();
    }
    return {};
}

void bubbleAddReplyQuote(BubbleColumn &col, const ChatMessage &quoted,
                         const AppLocalizations &texts, const BubbleLayoutContext &context)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const Attachment *first = quoted.attachments.isEmpty() ? nullptr : &quoted.attachments.first();
    const QString trimmed = quoted.message.trimmed();
    QString label;
    // A label stands in for quotes without real text. A recording's placeholder text is replaced
    // by the label of its attachment, if it has one.
    if (trimmed.isEmpty() || trimmed == kBubbleVoiceBody)
        label = bubbleQuoteMediaLabel(texts, first);
    const int mediaW = first ? kBubbleQuoteMedia + t.spacing.sm : 0;
    // The two side paddings of 10 and the thumbnail come off the column: 200 leaves 180 without
    // media. The floor of 20 keeps the width positive in very narrow columns.
    const int textMax = std::max(20, col.maxWidth - 2 * 10 - mediaW);
    const QFontMetrics nameFm(s.label12Semi);
    const QFontMetrics bodyFm(s.caption12);
    const QString name = nameFm.elidedText(quoted.senderName, Qt::ElideRight, textMax);
    QStringList lines;
    std::shared_ptr<const BubbleBodyBlock> body;
    int bodyW = 0;
    int bodyH = 0;
    if (!label.isEmpty()) {
        lines = bubbleElidedLines(label, s.caption12, textMax, 2);
        for (const QString &l : lines)
            bodyW = std::max(bodyW, bodyFm.horizontalAdvance(l));
        bodyH = int(lines.size()) * bodyFm.height();
    } else {
        BubblePreviewBodyRequest request;
        request.text = quoted.message;
        request.maxLines = 2;
        request.role = t.text.bodySmall;
        request.color = bubbleOnSurfaceVariant(t);
        request.mentionProfiles = bubbleMentionProfiles(quoted.mentions);
        // An unknown viewer is passed on as no id, not as an empty one.
        if (!context.viewerId.isEmpty())
            request.selfId = context.viewerId;
        request.maxWidth = textMax;
        body = layoutBubblePreviewBody(request);
        bodyW = body->size().width();
        // At least one text line high, so a quote with neither text nor attachment still has room
        // under the name.
        bodyH = std::max(body->size().height(), bodyFm.height());
    }
    // The card shrinks to the wider of name and text, so a short reply does not stretch the
    // bubble.
    const int textW = std::min(textMax, std::max(nameFm.horizontalAdvance(name), bodyW));
    const int textH = nameFm.height() + 2 + bodyH;
    // The thumbnail and the text block are each centred in the taller of the two.
    const int innerH = std::max(first ? kBubbleQuoteMedia : 0, textH);
    const QRect card(0, col.y, 10 + mediaW + textW + 10, 8 + innerH + 8);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), t.radius.md, t.radius.md);
    col.out.fills.append(
        {path, t.isDark() ? AppColors::replyCardBgDark() : AppColors::bubbleReplyTintLight(),
         std::nullopt, 0});
    // Cutting the 3 wide bar with the card's outline makes it follow the rounded corners on the
    // left.
    QPainterPath bar;
    bar.addRect(QRectF(card.left(), card.top(), 3, card.height()));
    col.out.fills.append({path.intersected(bar), t.colors.brand, std::nullopt, 0});
    int x = card.left() + 10;
    if (first) {
        const QRect media(x, card.top() + 8 + (innerH - kBubbleQuoteMedia) / 2, kBubbleQuoteMedia,
                          kBubbleQuoteMedia);
        QPainterPath box;
        box.addRoundedRect(QRectF(media), 6, 6);
        col.out.fills.append({box, bubbleSurfaceContainer(t), std::nullopt, 0});
        if (first->type == AttachmentType::Image) {
            // Pictures share the list of avatars. The last flag makes painting fill a rounded
            // rectangle with the image, and the smaller resized version is preferred where there
            // is one.
            col.out.avatars.append(
                {media, QString(), first->fileResizeUrl.value_or(first->fileUrl), true});
        } else if (first->type == AttachmentType::Audio) {
            col.icon(QRectF(media.center().x() - 9.5, media.center().y() - 9.5, 20, 20),
                     QStringLiteral("assets/svgs/microphone_icon.svg"), bubbleOnSurfaceVariant(t));
        } else {
            col.icon(QRectF(media.center().x() - 10.5, media.center().y() - 10.5, 22, 22),
                     FileExtensionIconUtil::iconFor(first->fileName), std::nullopt);
        }
        x += mediaW;
    }
    int y = card.top() + 8 + (innerH - textH) / 2;
    col.text(QRect(x, y, textW, nameFm.height()), name, s.label12Semi, t.colors.brand);
    y += nameFm.height() + 2;
    if (body) {
        col.out.bodies.append({QPoint(x, y), body, false});
    } else {
        for (const QString &l : lines) {
            col.text(QRect(x, y, textW, bodyFm.height()), l, s.caption12,
                     bubbleOnSurfaceVariant(t));
            y += bodyFm.height();
        }
    }
    // The quoted body gets no hit area of its own, so a press on a mention or link inside it
    // counts as a press on the card.
    col.hit(card, BubblePart::ReplyQuote);
    col.grow(card.width());
    // QRect::bottom() is the last row inside, hence the 1. The other 6 separate the quote from the
    // content below.
    col.y = card.bottom() + 1 + 6;
}

void bubbleAddLinkPreview(BubbleColumn &col, const LinkPreview &preview)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    col.y += 6;
    // Unlike the reply quote, this card takes the full column width, whatever the length of its
    // texts.
    const int w = col.maxWidth;
    // Takes off the 3 wide bar and 10 on either side: a card 300 wide has 277 for text, starting
    // at x = 13.
    const int innerW = w - 3 - 2 * 10;
    QString site = preview.siteName.value_or(QString()).trimmed();
    // Without a site name the host of the address is shown, and the whole address if no host can
    // be read from it.
    if (site.isEmpty()) {
        const QUrl url(preview.url);
        site = url.isValid() && !url.host().isEmpty() ? url.host() : preview.url;
    }
    const QFontMetrics siteFm(s.label12Semi);
    int y = col.y + 8;
    QList<BubbleTextItem> items;
    items.append({QRect(13, y, innerW, siteFm.height()),
                  siteFm.elidedText(site, Qt::ElideRight, innerW), s.label12Semi, t.colors.brand,
                  Qt::AlignLeft | Qt::AlignVCenter});
    y += siteFm.height();
    const QString title = preview.title.value_or(QString()).trimmed();
    if (!title.isEmpty()) {
        y += 3;
        const QFontMetrics fm(s.title13Semi);
        for (const QString &l : bubbleElidedLines(title, s.title13Semi, innerW, 2)) {
            items.append({QRect(13, y, innerW, fm.height()), l, s.title13Semi, t.scheme.onSurface,
                          Qt::AlignLeft | Qt::AlignVCenter});
            y += fm.height();
        }
    }
    const QString description = preview.description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        y += 3;
        const QFontMetrics fm(s.caption12);
        // Description lines are set a little looser, rounded up: a font height of 15 gives
        // ceil(16.5) = 17.
        const int lh = int(std::ceil(fm.height() * 1.1));
        for (const QString &l : bubbleElidedLines(description, s.caption12, innerW, 3)) {
            items.append({QRect(13, y, innerW, lh), l, s.caption12, bubbleOnSurfaceVariant(t),
                          Qt::AlignLeft | Qt::AlignVCenter});
            y += lh;
        }
    }
    y += 8;
    const QString image = preview.image.value_or(QString()).trimmed();
    int imageH = 0;
    // The picture's height comes from the fixed aspect ratio, not from the picture, which need not
    // be loaded yet. A width of 300 gives 157. Without an image the height stays 0 and the card
    // ends under the text.
    if (!image.isEmpty())
        imageH = int(std::round(w / kBubblePreviewAspect));
    const QRect card(0, col.y, w, y - col.y + imageH);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), t.radius.md, t.radius.md);
    const QColor bg =
        t.isDark() ? bubbleSurfaceHighest(t) : AppColors::withAlpha(t.colors.brand, 0.06);
    col.out.fills.append({path, bg, std::nullopt, 0});
    QPainterPath bar;
    bar.addRect(QRectF(card.left(), card.top(), 3, card.height()));
    col.out.fills.append({path.intersected(bar), t.colors.brand, std::nullopt, 0});
    if (imageH > 0) {
        const QRect imageBox(card.left(), y, w, imageH);
        QPainterPath ib;
        ib.addRect(QRectF(imageBox));
        // The grey ground is cut by the card's outline to keep its lower corners round. It remains
        // visible while painting has no picture to draw.
        col.out.fills.append({path.intersected(ib), bubbleSurfaceContainer(t), std::nullopt, 0});
        col.out.avatars.append({imageBox, QString(), image, true});
    }
    for (BubbleTextItem &item : items)
        col.out.texts.append(item);
    col.hit(card, BubblePart::LinkPreview, preview.url);
    col.grow(w);
    col.y = card.bottom() + 1;
}

void bubbleAddSendingStack(BubbleColumn &col, const QList<Attachment> &items,
                           const BubbleLayoutContext &context)
{
    if (items.isEmpty())
        return;
    auto stack = std::make_shared<SendingAttachmentStack>(items, true, context.picture);
    const QSize size = stack->measure(col.maxWidth);
    col.out.blocks.append({QRect(0, col.y, size.width(), size.height()), std::move(stack)});
    col.grow(size.width());
    col.y += size.height();
}

void bubbleAddAttachments(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                          const BubbleLayoutContext &context)
{
    // While sending, the host's attachment views are not used. Images go into one stack and
    // everything else into a second below it, whatever their order in the message.
    if (m.status == MessageStatus::Sending) {
        QList<Attachment> images, others;
        for (const Attachment &a : m.attachments)
            (a.type == AttachmentType::Image ? images : others).append(a);
        bubbleAddSendingStack(col, images, context);
        // The gap is added only between two real stacks, since an empty list places nothing.
        if (!images.isEmpty() && !others.isEmpty())
            col.y += 8;
        bubbleAddSendingStack(col, others, context);
        return;
    }
    const BubbleAttachmentContext actx{inputs.conversationSlug, m.id, m.isMe, m.autoDeleteSeconds,
                                       false};
    // Puts one block at the current height. Each block but the last is followed by a gap of 8, so
    // the column ends flush with the last one. A missing block takes no space.
    const auto place = [&](std::shared_ptr<const BubbleAttachmentBlock> block, bool last) {
        if (!block)
            return;
        const QSize size = block->measure(col.maxWidth);
        const QRect r(0, col.y, size.width(), size.height());
        col.out.blocks.append({r, std::move(block)});
        col.grow(size.width());
        col.y += size.height() + (last ? 0 : 8);
    };
    const auto blockFor = [&](const Attachment &a, int index) {
        std::shared_ptr<const BubbleAttachmentBlock> block;
        if (context.attachments)
            block = context.attachments->single(a, index, actx);
        // The plain card steps in when no host is set and also when the host returns nothing for
        // this attachment.
        return block ? block : plainFileAttachmentBlock(a, index, m.isMe);
    };
    QList<Attachment> mosaic;
    QList<int> mosaicIndices;
    // Only images of a disappearing message are gathered for a mosaic. Their positions in the
    // message are kept alongside, so hits can still name the right attachment.
    if (m.autoDeleteSeconds) {
        for (int i = 0; i < m.attachments.size(); ++i)
            if (m.attachments[i].type == AttachmentType::Image) {
                mosaic.append(m.attachments[i]);
                mosaicIndices.append(i);
            }
    }
    std::shared_ptr<const BubbleAttachmentBlock> mosaicBlock;
    if (mosaic.size() >= 2 && context.attachments)
        mosaicBlock = context.attachments->mosaic(mosaic, mosaicIndices, actx);
    // If the host declines the mosaic, or there are fewer than two images, the loop at the end
    // places the attachments one by one.
    if (mosaicBlock) {
        QList<int> rest;
        for (int i = 0; i < m.attachments.size(); ++i)
            if (m.attachments[i].type != AttachmentType::Image)
                rest.append(i);
        place(mosaicBlock, rest.isEmpty());
        for (int k = 0; k < rest.size(); ++k) {
            if (k == 0)
                col.y += 8;
            place(blockFor(m.attachments[rest[k]], rest[k]), k + 1 == rest.size());
        }
        return;
    }
    for (int i = 0; i < m.attachments.size(); ++i)
        place(blockFor(m.attachments[i], i), i + 1 == m.attachments.size());
}

// Chips left (wrapping), the status group right; returns the row's height.
void bubbleAddStatusRow(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                        const BubbleLayoutContext &context)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const AppLocalizations &texts = *context.texts;
    // The status group, laid out right to left later; first its width.
    struct Piece {
        int width;
        int height;
        // Called at the end of this function, when the row's height and right edge are known. The
        // lambdas may therefore hold references to the column, theme and styles.
        std::function<void(QRect)> place;
    };
    QList<Piece> status;
    if (m.isEdited) {
        QFont italic = s.footer11;
        italic.setItalic(true);
        const QString label = texts.messageViewEdited();
        const int w = bubbleTextWidth(italic, label);
        // Label and font are captured by copy because they go out of scope before the piece is
        // placed.
        status.append({w, QFontMetrics(italic).height(), [&col, label, italic, &t](QRect r) {
                           col.text(r, label, italic, bubbleMuted(t));
                       }});
    }
    if (m.autoDeleteSeconds) {
        // A window of exactly 1 gets a fixed icon instead of a countdown.
        if (*m.autoDeleteSeconds == 1) {
            status.append({30, 30, [&col](QRect r) {
                               col.icon(QRectF(r),
                                        QStringLiteral("assets/svgs/expiry_after_seen.svg"),
                                        std::nullopt);
                               col.hit(r, BubblePart::ExpiryChip);
                           }});
        } else {
            // The width is reserved for a sample label, not the current one, so the row keeps its
            // layout while the countdown changes. It adds up padding 6, clock 11, gap 4, text and
            // padding 6.
            const int w =
                6 + 11 + 4 +
                bubbleTextWidth(s.micro10.bold() ? s.micro10 : s.micro10, QStringLiteral("59m")) +
                6;
            const int h = QFontMetrics(s.micro10).height() + 4;
            const qint64 window = *m.autoDeleteSeconds;
            const auto clock = inputs.expiryClock;
            status.append({w, h, [&col, window, clock](QRect r) {
                               // Kept apart from the ordinary items because its text depends on
                               // the time of painting. Only the area, the window and the clock are
                               // stored here.
                               col.out.expiry = BubbleExpiryItem{r, window, clock};
                               col.hit(r, BubblePart::ExpiryChip);
                           }});
        }
    }
    {
        // Both the conversion and the formatting use the zone of the context, so the time does not
        // depend on the machine's own zone.
        const QString time = UtilDateTimeParser::formatClockTimeAmPm(
            QDateTime::fromMSecsSinceEpoch(m.createdAt.millis(), context.zone), context.zone);
        const int w = bubbleTextWidth(s.footer11, time);
        status.append({w, QFontMetrics(s.footer11).height(), [&col, time, &s, &t](QRect r) {
                           col.text(r, time, s.footer11, bubbleMuted(t));
                       }});
    }
    // Having been seen outweighs the status: a failed message with a count of 1 still shows its
    // reader, while an unseen one that is sending or failed shows no receipt.
    const bool showsReceipt = !(m.seenCount < 1 && (m.status == MessageStatus::Sending ||
                                                    m.status == MessageStatus::Failed));
    if (m.isMe && showsReceipt) {
        if (m.seenCount < 1) {
            if (m.status != MessageStatus::Sending && m.status != MessageStatus::Failed)
                status.append({14, 14, [&col, &t](QRect r) {
                                   col.icon(QRectF(r),
                                            QStringLiteral("assets/svgs/message_read_icon.svg"),
                                            t.colors.brand);
                                   col.hit(r, BubblePart::ReadReceipt);
                               }});
        } else if (!m.seenBy.isEmpty()) {
            // Just the first reader gets a picture and the others are counted: a count of 3 shows
            // + 2. A positive count with an empty reader list adds no piece.
            const SeenBy first = m.seenBy.first();
            const QString more =
                m.seenCount > 1 ? QStringLiteral("+ %1").arg(m.seenCount - 1) : QString();
            const int moreW = more.isEmpty() ? 0 : 2 + bubbleTextWidth(s.footer11, more);
            status.append({16 + moreW, 16, [&col, first, more, moreW, &s, &t](QRect r) {
                               const QString name = first.name.isEmpty() ? QString() : first.name;
                               col.out.avatars.append(
                                   {QRect(r.left(), r.top(), 16, 16), name, first.profile});
                               if (!more.isEmpty())
                                   col.text(QRect(r.left() + 18, r.top(), moreW - 2, r.height()),
                                            more, s.footer11, bubbleMuted(t));
                               col.hit(r, BubblePart::SeenByAvatars);
                           }});
        }
    }
    int statusW = 0;
    int statusH = 0;
    for (const Piece &p : status) {
        // The gap is added from the second piece on: widths of 40 and 16 with a gap of 4 make 60.
        statusW += p.width + (statusW > 0 ? t.spacing.xs : 0);
        statusH = std::max(statusH, p.height);
    }
    // Chips.
    const QList<QPair<QString, qint64>> chips = chipReactions(inputs);
    // The chips wrap within what the status group leaves free, but get at least 40 even if that
    // makes the row wider than planned.
    const int chipsMax = std::max(40, col.maxWidth - statusW - t.spacing.sm);
    const QFontMetrics chipFm(s.caption12);
    const int chipH = chipFm.height() + 4;
    int cx = 0, cy = 0, chipsW = 0, chipsH = 0;
    struct ChipPlace {
        QRect rect;
        QString emoji;
        qint64 count;
    };
    QList<ChipPlace> placed;
    for (const auto &[emoji, count] : chips) {
        const QString label = count > 1 ? emoji + QLatin1Char(' ') + QString::number(count) : emoji;
        const int w = chipFm.horizontalAdvance(label) + 12;
        // A chip at the start of a line is never wrapped, so one that is too wide does not leave
        // an empty line above it. With a limit of 100 and chips 40 wide, two fit at 0 and 44, and
        // the third, which would end at 128, starts a new line.
        if (cx > 0 && cx + w > chipsMax) {
            cx = 0;
            cy += chipH + 4;
        }
        placed.append({QRect(cx, cy, w, chipH), emoji, count});
        cx += w + 4;
        // The step to the next chip includes a gap of 4, which does not count after the last one:
        // two chips 40 wide measure 84.
        chipsW = std::max(chipsW, cx - 4);
        chipsH = cy + chipH;
    }
    const int top = col.y + (chips.isEmpty() ? 2 : 4);
    const int rowH = std::max(chipsH, statusH);
    const int rowW = chipsW + (chipsW > 0 ? t.spacing.sm : 0) + statusW;
    col.grow(rowW);
    // The status group is aligned to the widest part so far, including this row. Parts added later
    // may widen the bubble further, but they do not move the group.
    const int rowWidth = std::max(col.width, rowW);
    for (const ChipPlace &c : placed) {
        // Chips and status pieces are each centred on the row's common height.
        QRect r = c.rect.translated(m.isMe ? 0 : 0, top + (rowH - chipsH) / 2);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
        // A reaction the viewer has given is marked with an outline in the brand colour.
        const bool mine = inputs.myReactions.contains(c.emoji);
        col.out.fills.append({pill, t.scheme.surface,
                              mine ? std::optional<QColor>(t.colors.brand) : std::nullopt,
                              mine ? 1.0 : 0.0});
        // Emoji and count are separate items because their colours differ. The count is offset by
        // the emoji plus a blank, which matches the label measured for the chip's width.
        col.text(QRect(r.left() + 6, r.top(), chipFm.horizontalAdvance(c.emoji) + 1, r.height()),
                 c.emoji, s.caption12, t.scheme.onSurface);
        if (c.count > 1)
            col.text(QRect(r.left() + 6 + chipFm.horizontalAdvance(c.emoji + QLatin1Char(' ')),
                           r.top(), chipFm.horizontalAdvance(QString::number(c.count)) + 1,
                           r.height()),
                     QString::number(c.count), s.caption12, bubbleLightAccent(t));
        col.hit(r, BubblePart::ReactionChip, c.emoji);
    }
    int x = rowWidth;
    // Runs backwards from the right edge, so the first piece added ends up leftmost. With a row of
    // 200, a time 40 wide, a receipt 16 wide and a gap of 4, the receipt starts at 184 and the
    // time at 140.
    for (qsizetype i = status.size() - 1; i >= 0; --i) {
        const Piece &p = status[i];
        x -= p.width;
        p.place(QRect(x, top + (rowH - p.height) / 2, p.width, p.height));
        x -= t.spacing.xs;
    }
    col.y = top + rowH;
}

} // namespace

// The limit follows the window, not the list. A window 1000 wide gives 300 if it counts as desktop
// and 700 if not, and editing raises these to 500 and 850.
int bubbleMaxWidth(QSize window, bool isEditing)
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(window);
    const double f = desktop ? (isEditing ? 0.5 : 0.3) : (isEditing ? 0.85 : 0.7);
    return int(window.width() * f);
}

qint64 expiryRemainingSeconds(qint64 windowSeconds, const std::optional<ExpiringMessage> &clock,
                              Instant now)
{
    // With no clock yet, or one that has already fired, the full window is returned.
    if (!clock || clock->isFired)
        return windowSeconds;
    const qint64 leftMs = std::max<qint64>(0, clock->expiresAt().millis() - now.millis());
    // Rounded up to whole seconds, so 1 ms left still reads 1 and 1500 ms read 2. Only a deadline
    // that has been reached gives 0.
    return (leftMs + 999) / 1000;
}

QString tombstoneLabel(const AppLocalizations &texts, std::optional<qint64> autoDeleteSeconds)
{
    return deletedMessageLabel(texts, autoDeleteSeconds);
}

QList<QPair<QString, qint64>> chipReactions(const BubbleInputs &inputs)
{
    QList<QPair<QString, qint64>> out;
    const bool iTicked = inputs.myReactions.contains(kBubbleTick);
    for (const auto &entry : inputs.reactionCounts) {
        // The viewer's own tick makes no chip while it is the only one. Once somebody else ticks
        // too, the count is 2 and the chip appears.
        if (iTicked && entry.first == kBubbleTick && entry.second == 1)
            continue;
        // Entries with a count of zero or less are dropped, so an emoji nobody uses any more
        // leaves no chip.
        if (entry.second > 0)
            out.append(entry);
    }
    return out;
}

bool hasTranslatableText(const QString &body)
{
    if (body == kBubbleVoiceBody)
        return false;
    // The body may be delta JSON, so it is reduced to its text first. Otherwise a document holding
    // nothing but blanks would count as translatable.
    return !deltaToPlainText(body).trimmed().isEmpty();
}

QString bubblePlainText(const QString &body)
{
    return deltaToPlainText(body);
}

// Lays out one row `width` wide. The box cannot be placed until its content is measured, because
// own messages are aligned to the right. Up to the shift below, items are therefore relative to
// the content column, and afterwards to the row. New items have to be added on the side that
// matches their coordinates.
std::shared_ptr<const BubbleLayout> BubbleLayout::build(const ChatMessage &m,
                                                        const BubbleInputs &inputs,
                                                        const BubbleLayoutContext &context,
                                                        int width)
{
    auto out = std::make_shared<BubbleLayout>();
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const AppLocalizations &texts =
        context.texts ? *context.texts : AppLocalizations::forLanguageCode(u"en");
    // The copy carries texts that are set for certain, English if the caller gave none, because
    // the helpers read them without checking.
    BubbleLayoutContext ctx = context;
    ctx.texts = &texts;

    if (m.messageType == MessageType::System) {
        out->kind = BubbleKind::System;
        // The message is kept because painting a system event needs it and gets only the layout.
        out->systemMessage = m;
        out->size = MessageMarkerPainter::measureSystemEvent(m, ctx, width);
        out->geometry.row = QRect(QPoint(0, 0), out->size);
        return out;
    }
    const bool isMe = m.isMe;
    const bool desktop = ScreenSizeUtil::isDesktopSize(ctx.window);
    const bool showsFooter = inputs.showAvatar && !m.senderName.isEmpty();

    if (m.isDeleted) {
        out->kind = BubbleKind::Tombstone;
        const int maxW = int(ctx.window.width() * (desktop ? 0.3 : 0.7));
        const int padBottom = inputs.showAvatar ? 16 : 2;
        const int marginL = isMe ? 0 : kBubbleOtherMargin;
        const int marginR = isMe ? kBubbleOwnMargin : 0;
        const int trailing = isMe ? kBubbleOwnGap : 0;
        // What remains beside the margins is capped by the window's share, but never falls below
        // 48.
        const int boxMax =
            std::max(kBubbleMinBox, std::min(maxW, width - marginL - marginR - trailing));
        const QString label = tombstoneLabel(texts, m.autoDeleteSeconds);
        const int textMax = boxMax - 2 * kBubblePadH - t.iconSize.sm - t.spacing.xs;
        // The height of 10000 only gives the text room to wrap; the result is the size it really
        // takes.
        const QRect tb = QFontMetrics(s.label13).boundingRect(QRect(0, 0, textMax, 10000),
                                                              Qt::TextWordWrap, label);
        const int boxW = 2 * kBubblePadH + t.iconSize.sm + t.spacing.xs + tb.width();
        const int boxH = 2 * kBubblePadV + std::max(tb.height(), t.iconSize.sm);
        // Own messages are placed from the right: in a row of 400 a box 120 wide starts at 400 - 8
        // - 30 - 120 = 242.
        const int x = isMe ? width - trailing - marginR - boxW : marginL;
        const QRect box(x, 2, boxW, boxH);
        const auto radii = bubbleCornerRadii(t, isMe);
        out->fills.append({roundedBubblePath(QRectF(box), radii), bubbleFill(t), std::nullopt, 0});
        out->icons.append(
            {QRectF(box.left() + kBubblePadH, box.top() + (boxH - t.iconSize.sm) / 2.0,
                    t.iconSize.sm, t.iconSize.sm),
             QStringLiteral("assets/svgs/trash_icon.svg"), bubbleOnSurfaceVariant(t)});
        out->texts.append({QRect(box.left() + kBubblePadH + t.iconSize.sm + t.spacing.xs,
                                 box.top() + kBubblePadV, tb.width() + 1, boxH - 2 * kBubblePadV),
                           label, s.label13, bubbleOnSurfaceVariant(t),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap});
        int bottom = box.bottom() + 1;
        if (showsFooter) {
            const QRect avatar(isMe ? box.right() + 1 - kBubbleAvatar : 0, bottom, kBubbleAvatar,
                               kBubbleAvatar);
            out->avatars.append({avatar, m.senderName, m.senderAvatar});
            out->hits.append({avatar, BubblePart::Avatar, m.senderId, -1});
            out->geometry.avatar = avatar;
            if (!isMe) {
                const int nameW = bubbleTextWidth(s.label12Semi, m.senderName) + 1;
                out->texts.append(
                    {QRect(avatar.right() + 1 + t.spacing.sm, avatar.top(), nameW, kBubbleAvatar),
                     m.senderName, s.label12Semi, senderNameColor(m.senderName, t.scheme.surface),
                     Qt::AlignLeft | Qt::AlignVCenter});
            }
            bottom = avatar.bottom() + 1;
        }
        out->size = QSize(width, bottom + padBottom);
        out->geometry.row = QRect(QPoint(0, 0), out->size);
        out->geometry.box = box;
        out->hits.prepend({box, BubblePart::Bubble, QString(), -1});
        return out;
    }

    // The full bubble.
    const bool selection = inputs.selectedInSelection.has_value();
    const bool editing = inputs.isEditing;
    // The tick action is offered on other people's messages and is hidden during selection.
    // Editing removes the badge as well.
    const bool showQuickReact = inputs.hasTickAction && !isMe && !selection;
    const bool lobe = showQuickReact && !editing;
    const bool optimisticFailed = m.isOptimistic() && m.status == MessageStatus::Failed;
    const int maxW = bubbleMaxWidth(ctx.window, editing);
    const int padBottom = inputs.showAvatar ? 20 : 2;
    // A value in selectedInSelection means that selection is on, and the value itself says whether
    // this row is picked. In that mode the usual margin gives way to the slot for the check box.
    const int marginL = !isMe && !selection ? kBubbleOtherMargin : 0;
    const int marginR = isMe && !selection ? kBubbleOwnMargin : 0;
    const int leading = !isMe && selection ? kBubbleCheckOther : 0;
    const int trailing = isMe ? (selection ? kBubbleCheckOwn : kBubbleOwnGap) : 0;
    const int badgeGap = lobe ? kBubbleBadgeGap : 0;
    // For another person's message with a badge, in a row and a non-desktop window both 400 wide,
    // the limit is 280 and the free room 400 - 40 - 32 = 328. The box may thus be 280 wide.
    const int boxMax = std::max(
        kBubbleMinBox, std::min(maxW, width - marginL - marginR - leading - trailing - badgeGap));
    BubbleColumn col{*out};
    // Continuing those numbers, the content gets 280 - 24 = 256.
    col.maxWidth = boxMax - 2 * kBubblePadH;

    const QString body = m.message;
    const bool hasCaption = !body.isEmpty() && body != kBubbleVoiceBody;
    // Positions of the copy button's icon and hit area in their lists, or -1 without a button.
    // Positions stay valid when the lists grow, while pointers might not.
    int copyIcon = -1;
    int copyHit = -1;
    if (!editing && m.isForwarded) {
        const QFontMetrics fm(s.footer11);
        const QString label = texts.messageViewForwarded();
        const int h = std::max(14, fm.height());
        col.icon(QRectF(0, (h - 14) / 2.0, 14, 14), QStringLiteral("assets/svgs/forward_icon.svg"),
                 AppColors::bubbleForwardedGrey());
        const int w = fm.horizontalAdvance(label) + 1;
        // Text starts at 18, after the 14 wide icon and a gap of 4.
        col.text(QRect(18, 0, w, h), label, s.footer11, AppColors::bubbleForwardedGrey());
        col.grow(18 + w);
        col.y = h + t.spacing.xs;
    }
    if (!editing && m.replyTo)
        bubbleAddReplyQuote(col, *m.replyTo, texts, ctx);

    // Content.
    bool textPlaced = false;
    if (editing && m.messageType == MessageType::Text) {
        // No text is painted while a text message is edited. The area is merely reserved, at full
        // width and fixed height, and reported in geometry.body.
        const QRect editor(0, col.y, col.maxWidth, kBubbleEditorHeight);
        out->geometry.body = editor;
        col.grow(col.maxWidth);
        col.y = editor.bottom() + 1;
        textPlaced = true;
    } else if (hasCaption) {
        if (inputs.canCopy) {
            // Placed at the column's start for now: its right edge is known
            // only once the whole column is measured (below).
            const QRect copy(0, col.y, kBubbleCopyButton, kBubbleCopyButton);
            copyIcon = int(out->icons.size());
            col.icon(QRectF(copy.adjusted(2, 2, -2, -2)),
                     QStringLiteral("assets/svgs/copy_icon.svg"), bubbleOnSurfaceVariant(t));
            copyHit = int(out->hits.size());
            col.hit(copy, BubblePart::CopyButton);
            col.grow(kBubbleCopyButton);
            col.y += kBubbleCopyButton;
        }
        const bool translated = inputs.translation.isShown();
        // isShown() has to imply that a translated text is present, since it is read here without
        // a check.
        const QString shown = translated ? *inputs.translation.translatedText : body;
        BubbleBodyRequest request;
        request.text = shown;
        // The mention profiles belong to the original text; a translation is plain text and gets
        // none.
        if (!translated)
            request.mentionProfiles = bubbleMentionProfiles(m.mentions);
        if (!ctx.viewerId.isEmpty())
            request.selfId = ctx.viewerId;
        request.selectable = inputs.canCopy;
        request.maxWidth = col.maxWidth;
        auto block = layoutBubbleBody(request);
        const QSize bs = block->size();
        BubbleBodyItem item{QPoint(0, col.y), block, false, true};
        // Text marked seeMore is not collapsed here as well; it gets its own case below.
        const bool collapsible = !m.seeMore && LongBodyRule::isLong(shown, col.maxWidth);
        int bodyH = bs.height();
        // The cut applies only if the laid out body is really taller: 400 becomes 252, while 240
        // stays whole.
        if (collapsible && !inputs.isExpanded && bodyH > kBubbleCollapsedHeight) {
            bodyH = kBubbleCollapsedHeight;
            item.collapsed = true;
        }
        out->bodies.append(item);
        out->geometry.body = QRect(0, col.y, bs.width(), bodyH);
        // Part None with the body's index tells hitTest to ask the body itself. With a quoted body
        // in front the index is 1, otherwise 0. The area uses the cut height, so links hidden by
        // collapsing cannot be hit.
        out->hits.append({QRect(0, col.y, bs.width(), bodyH), BubblePart::None, QString(),
                          int(out->bodies.size() - 1)});
        col.grow(bs.width());
        col.y += bodyH;
        const bool serverMore = m.seeMore && !translated;
        if (collapsible || serverMore) {
            const QString label = collapsible && inputs.isExpanded ? texts.messageViewSeeLess()
                                                                   : texts.messageViewSeeMore();
            const QFontMetrics fm(s.more13Semi);
            const QRect r(0, col.y + 4, fm.horizontalAdvance(label) + 1, fm.height());
            col.text(r, label, s.more13Semi, t.colors.brand);
            // Collapsing works on the text at hand, but a text marked seeMore reacts to a press
            // only if an action for it exists. The label is shown either way.
            if (collapsible || inputs.hasSeeMoreAction)
                col.hit(r, BubblePart::SeeMore);
            col.grow(r.width());
            col.y = r.bottom() + 1;
        }
        textPlaced = true;
    }
    if (!editing && inputs.linkPreview)
        bubbleAddLinkPreview(col, *inputs.linkPreview);
    if (!m.attachments.isEmpty()) {
        // The gap belongs between a body and the attachments, so it is left out when the editor
        // has taken the body's place.
        if (hasCaption && !(editing && m.messageType == MessageType::Text))
            col.y += 8;
        bubbleAddAttachments(col, m, inputs, ctx);
    } else if (m.status != MessageStatus::Failed &&
               (m.messageType == MessageType::Image || m.messageType == MessageType::File ||
                m.messageType == MessageType::Audio)) {
        // A media message without attachments still gets something to show, first from the host
        // and otherwise as a grey box. Failed messages are left out.
        std::shared_ptr<const BubbleAttachmentBlock> missing;
        if (ctx.attachments) {
            missing = ctx.attachments->missing(
                m, BubbleAttachmentContext{inputs.conversationSlug, m.id, m.isMe,
                                           m.autoDeleteSeconds, false});
        }
        if (missing) {
            const QSize size = missing->measure(col.maxWidth);
            col.out.blocks.append({QRect(0, col.y, size.width(), size.height()), missing});
            col.grow(size.width());
            col.y += size.height();
        } else {
            // At most 200 wide and narrower in a small column, always 120 high.
            const QRect box(0, col.y, std::min(col.maxWidth, 200), 120);
            QPainterPath p;
            p.addRoundedRect(QRectF(box), t.radius.md, t.radius.md);
            out->fills.append({p, bubbleSurfaceContainer(t), std::nullopt, 0});
            col.icon(QRectF(box.center().x() - 11.5, box.center().y() - 11.5, 24, 24),
                     QStringLiteral("assets/svgs/file_attachment_icon.svg"), t.hintColor);
            col.grow(box.width());
            col.y = box.bottom() + 1;
        }
    }
    Q_UNUSED(textPlaced);

    // While editing, the bubble ends with its content: status, translation and replies are left
    // out.
    if (!editing) {
        bubbleAddStatusRow(col, m, inputs, ctx);
        if (m.status == MessageStatus::Failed) {
            const QFontMetrics fm(s.footer11);
            const QString label = texts.messageViewFailed();
            const int h = std::max(14, fm.height());
            col.y += t.spacing.xs;
            col.icon(QRectF(0, col.y + (h - 14) / 2.0, 14, 14),
                     QStringLiteral("assets/svgs/warning_icon.svg"), t.scheme.error);
            const int w = fm.horizontalAdvance(label) + 1;
            col.text(QRect(18, col.y, w, h), label, s.footer11, t.scheme.error);
            col.grow(18 + w);
            col.y += h;
        }
        // Present as soon as a translation exists or is on its way, even while the original is
        // being shown.
        if (inputs.translation.translatedText || inputs.translation.isPending) {
            col.y += 4;
            const QColor rule = t.isDark() ? t.scheme.outline : AppColors::bubbleRuleLight();
            const QColor muted =
                t.isDark() ? bubbleOnSurfaceVariant(t) : AppColors::bubbleMutedVioletLight();
            QPainterPath line;
            // At a column height of 100, the 4 above make it 104, the rule is drawn at 108 and the
            // controls start at 113. The rule spans the column as measured so far, but at least
            // 120.
            line.addRect(QRectF(0, col.y + 4, std::max(col.width, 120), 1));
            out->fills.append({line, rule, std::nullopt, 0});
            col.y += 9;
            const QFontMetrics fm(s.micro10);
            const int h = std::max(14, fm.height());
            const bool pending = inputs.translation.isPending;
            // A running translation takes precedence over the toggle labels, and its controls get
            // no hit areas until it is finished.
            const QString label = pending ? texts.messageViewTranslating()
                                  : inputs.translation.showingOriginal
                                      ? texts.messageViewShowTranslated()
                                      : texts.messageViewShowOriginal();
            const int labelW = fm.horizontalAdvance(label) + 1;
            const QRect control(0, col.y, 14 + 4 + labelW, h);
            col.icon(QRectF(0, col.y, 14, 14),
                     pending ? QStringLiteral("assets/svgs/refresh_icon.svg")
                             : QStringLiteral("assets/svgs/translate_icon.svg"),
                     muted);
            col.text(QRect(18, col.y, labelW, h), label, s.micro10, muted);
            if (!pending)
                col.hit(control, BubblePart::TranslationToggle);
            // Keeps at least 8 between the toggle on the left and the globe on the right. The
            // globe's area is 28 wide, twice its icon, which sits at the right end.
            const int rowW = std::max(col.width, control.width() + 8 + 28);
            const QRect globe(rowW - 28, col.y, 28, 14);
            col.icon(QRectF(globe.right() + 1 - 14, globe.top(), 14, 14),
                     QStringLiteral("assets/svgs/world_icon.svg"), rule);
            if (!pending)
                col.hit(globe, BubblePart::TranslationLanguage);
            col.grow(rowW);
            col.y += h;
        }
        if (inputs.commentCount > 0) {
            col.y += t.spacing.xs;
            const QString label = inputs.commentCount == 1
                                      ? texts.messageViewShowOneReply()
                                      : texts.messageViewShowReplies(inputs.commentCount);
            const QFontMetrics fm(s.label13);
            // Added last, so the column's width already includes all other parts and the tinted
            // strip spans them.
            const int w = std::max(col.width, fm.horizontalAdvance(label) + 16);
            const QRect box(0, col.y, w, fm.height() + 8);
            QPainterPath p;
            p.addRoundedRect(QRectF(box), t.radius.sm, t.radius.sm);
            out->fills.append({p, AppColors::withAlpha(t.colors.brand, 0.06), std::nullopt, 0});
            const QRect textRect(8, col.y + 4, fm.horizontalAdvance(label) + 1, fm.height());
            col.text(textRect, label, s.label13, t.colors.brand);
            // Only the words react; a press on the tinted strip beside them counts as one on the
            // bubble.
            col.hit(textRect, BubblePart::CommentLine);
            col.grow(w);
            col.y = box.bottom() + 1;
        }
    }

    // The box around the column.
    const int boxW = std::max(kBubbleMinBox, std::min(boxMax, col.width + 2 * kBubblePadH));
    const int boxH = col.y + 2 * kBubblePadV;
    const int boxX = isMe ? width - trailing - marginR - boxW : leading + marginL;
    const QRect box(boxX, 2, boxW, boxH);
    // The copy button sits at the right of the bubble's own column, however
    // short or long the bubble is.
    const int copyDx = boxW - 2 * kBubblePadH - kBubbleCopyButton;
    // In a box 124 wide the column measures 100, so the button moves right by 80. This has to
    // happen before the bubble's own hit area is put in front of the list, which would shift
    // copyHit by one.
    if (copyIcon >= 0)
        out->icons[copyIcon].rect.translate(copyDx, 0);
    if (copyHit >= 0)
        out->hits[copyHit].rect.translate(copyDx, 0);
    // Maps the column's corner to the inside of the box. Each kind of item a column can hold has
    // to be moved below; one left out would stay at the row's top left corner.
    const QPoint shift(box.left() + kBubblePadH, box.top() + kBubblePadV);
    for (auto &f : out->fills)
        f.path.translate(shift);
    for (auto &x : out->texts)
        x.rect.translate(shift);
    for (auto &x : out->icons)
        x.rect.translate(shift);
    for (auto &x : out->avatars)
        x.rect.translate(shift);
    for (auto &x : out->blocks)
        x.rect.translate(shift);
    for (auto &x : out->bodies)
        x.origin += shift;
    for (auto &x : out->hits)
        x.rect.translate(shift);
    if (out->expiry)
        out->expiry->rect.translate(shift);
    // The one geometry rectangle set in column coordinates. The others are filled in from here on,
    // already relative to the row.
    if (out->geometry.body)
        out->geometry.body->translate(shift);

    // Fill, border and outline go below everything of the column.
    const BubbleCornerRadii radii = bubbleCornerRadii(t, isMe);
    QColor fill = bubbleFill(t);
    // Editing wins over the selected look, and the transparent fill leaves just the editor area
    // visible.
    if (editing)
        fill = AppColors::transparent();
    else if (inputs.selectedInSelection.value_or(false))
        fill = bubbleSelectedFill(t);
    BubbleFillItem frame;
    if (lobe) {
        ReactionLobeBubbleBorder::Fields f;
        f.borderRadius = radii;
        // A lobe exists only on other people's messages, so it lies on the right, where the badge
        // goes.
        f.lobeOnLeft = isMe;
        frame.path = ReactionLobeBubbleBorder(f).outerPath(QRectF(box));
    } else {
        frame.path = roundedBubblePath(QRectF(box), radii);
        // A failed send takes precedence over the buzz highlight, since there is a single outline
        // to colour.
        if (optimisticFailed) {
            frame.stroke = t.scheme.error;
            frame.strokeWidth = 1.5;
        } else if (inputs.isBuzzHighlighted) {
            frame.stroke = t.colors.highlight;
            frame.strokeWidth = 1;
        }
    }
    frame.fill = fill;
    out->fills.prepend(frame);
    // hitTest searches from the end, so as the first entry the box catches just those presses that
    // nothing inside it has taken.
    out->hits.prepend({box, BubblePart::Bubble, QString(), -1});
    out->geometry.box = box;

    if (lobe) {
        // With the box ending at 300 the area runs from 288 to 332. Being added after the box, it
        // wins where the two overlap.
        const QRect badge(box.right() + 1 + badgeGap - kBubbleBadgeHit,
                          box.center().y() - kBubbleBadgeHit / 2 + 1, kBubbleBadgeHit,
                          kBubbleBadgeHit);
        out->geometry.tickBadge = badge;
        // The visible disc is 26 wide and lies in the middle of the 44 wide hit area, which leaves
        // about 9 around it.
        const QRectF circle(badge.center().x() + 0.5 - kBubbleBadgeCircle / 2.0,
                            badge.center().y() + 0.5 - kBubbleBadgeCircle / 2.0, kBubbleBadgeCircle,
                            kBubbleBadgeCircle);
        const bool iTicked = inputs.myReactions.contains(kBubbleTick);
        QPainterPath disc;
        disc.addEllipse(circle);
        // In the light theme the disc changes colour once ticked; in the dark theme only its
        // content changes.
        const QColor discFill = t.isDark() ? bubbleSurfaceHighest(t)
                                : iTicked  ? AppColors::softBrandTint()
                                           : t.scheme.surface;
        std::optional<QColor> discStroke;
        if (t.isDark())
            discStroke = AppColors::withAlpha(bubbleOnSurfaceVariant(t), 0.28);
        out->fills.append({disc, discFill, discStroke, discStroke ? 1.0 : 0.0});
        if (iTicked) {
            QFont emoji = t.unscaledFont(t.text.bodySmall);
            out->texts.append(
                {circle.toAlignedRect(), kBubbleTick, emoji, t.scheme.onSurface, Qt::AlignCenter});
        } else {
            out->icons.append({circle.adjusted(6, 6, -6, -6),
                               QStringLiteral("assets/svgs/quick_react_check_icon.svg"),
                               bubbleOnSurfaceVariant(t)});
        }
        out->hits.append({badge, BubblePart::TickBadge, QString(), -1});
    }
    const bool sideActions = desktop && !editing && !selection;
    if (sideActions) {
        const int extra = showQuickReact ? t.spacing.sm : 0;
        const int y = box.center().y() - kBubbleActionButton / 2;
        // The rectangle has no width: it reports an edge beside the bubble and a height, left of
        // own messages and right of others past the badge.
        if (isMe)
            out->geometry.sideActions = QRect(box.left() - t.spacing.sm, y, 0, kBubbleActionButton);
        else
            out->geometry.sideActions =
                QRect(box.right() + 1 + badgeGap + extra + t.spacing.sm, y, 0, kBubbleActionButton);
    }
    if (selection) {
        // The slot takes the place reserved by leading or trailing. In a row of 400 an own box
        // ends at 362, where the slot starts.
        const int slotX = isMe ? width - kBubbleCheckOwn : 0;
        const QRect check(slotX + 2, box.center().y() - 10, 20, 20);
        out->geometry.selectionCheckBox = check;
        QPainterPath p;
        p.addRoundedRect(QRectF(check).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const bool on = inputs.selectedInSelection.value_or(false);
        out->fills.append({p, on ? t.colors.brand : AppColors::transparent(),
                           on ? std::nullopt : std::optional<QColor>(t.colors.fieldBorder),
                           on ? 0.0 : 1.5});
        if (on)
            out->icons.append({QRectF(check.adjusted(3, 3, -3, -3)),
                               QStringLiteral("assets/svgs/check_icon.svg"), AppColors::white()});
        // The whole slot reacts over the height of the bubble, not just the small square.
        out->hits.append(
            {QRect(slotX, box.top(), isMe ? kBubbleCheckOwn : kBubbleCheckOther, box.height()),
             BubblePart::SelectionCheckBox, QString(), -1});
    }
    int bottom = box.bottom() + 1;
    if (showsFooter) {
        const QRect avatar(isMe ? box.right() + 1 - kBubbleAvatar : 0, bottom + t.spacing.xxs,
                           kBubbleAvatar, kBubbleAvatar);
        out->avatars.append({avatar, m.senderName, m.senderAvatar});
        out->geometry.avatar = avatar;
        // Avatar and name open a profile only under all these conditions; otherwise they are
        // painted without a hit area.
        const bool active =
            inputs.avatarOpensProfile && !selection && !isMe && !inputs.conversationSlug.isEmpty();
        if (active)
            out->hits.append({avatar, BubblePart::Avatar, m.senderId, -1});
        if (!isMe) {
            // The name starts after the avatar and a gap, so both are taken off. Its right end
            // thus stays within 40 + maxW, where the widest bubble of another person would end.
            const int nameMax = maxW + kBubbleOtherMargin - kBubbleAvatar - t.spacing.sm;
            const QFontMetrics fm(s.label12Semi);
            const QString name = fm.elidedText(m.senderName, Qt::ElideRight, std::max(10, nameMax));
            const QRect nameRect(avatar.right() + 1 + t.spacing.sm, avatar.top(),
                                 fm.horizontalAdvance(name) + 1, kBubbleAvatar);
            out->texts.append({nameRect, name, s.label12Semi,
                               senderNameColor(m.senderName, t.scheme.surface),
                               Qt::AlignLeft | Qt::AlignVCenter});
            if (active)
                out->hits.append({nameRect, BubblePart::SenderName, m.senderId, -1});
        }
        bottom = avatar.bottom() + 1;
    }
    out->halfOpacity = m.status == MessageStatus::Sending;
    // The row spans the full width given, however narrow the bubble, so the items' coordinates fit
    // the row without conversion.
    out->size = QSize(width, bottom + padBottom);
    out->geometry.row = QRect(QPoint(0, 0), out->size);
    return out;
}

void BubbleLayout::paint(QPainter &p, const BubbleLayoutContext &context,
                         const BubblePaintState &state) const
{
    if (kind == BubbleKind::System) {
        if (systemMessage)
            MessageMarkerPainter::paintSystemEvent(p, *systemMessage, context,
                                                   QRect(QPoint(0, 0), size));
        return;
    }
    if (halfOpacity) {
        // The whole row at half opacity, as one layer: stacked parts (the
        // sending pile's tiles) must not show through each other.
        const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        // The layer is sized in device pixels, 800 x 200 for a row of 400 x 100 at a ratio of 2.
        // Setting the ratio on it lets the painter keep using the row's own coordinates.
        QImage layer(size * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before the layer is drawn, as an image should not
            // be read while it is still being painted on.
            QPainter lp(&layer);
            lp.setRenderHints(p.renderHints());
            paintOpaque(lp, context, state);
        }
        p.save();
        // Multiplied with the painter's current opacity, so a row already fading at 0.8 is drawn
        // at 0.4.
        p.setOpacity(p.opacity() * 0.5);
        p.drawImage(QPoint(0, 0), layer);
        p.restore();
        return;
    }
    paintOpaque(p, context, state);
}

void BubbleLayout::paintOpaque(QPainter &p, const BubbleLayoutContext &context,
                               const BubblePaintState &state) const
{
    const AppTheme &t = theme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Stacking follows the kind of item first: fills, bodies, blocks, pictures, icons, texts and
    // then the expiry chip. Within a list, later entries cover earlier ones.
    for (const BubbleFillItem &f : fills) {
        p.setPen(f.stroke && f.strokeWidth > 0 ? QPen(*f.stroke, f.strokeWidth) : QPen(Qt::NoPen));
        p.setBrush(f.fill);
        p.drawPath(f.path);
    }
    for (const BubbleBodyItem &b : bodies)
        b.body->paint(p, b.origin, b.collapsed, deltaContentContext().avatars(),
                      b.main ? state.bodySelection : state.quoteSelection);
    for (const BubbleBlockItem &b : blocks)
        b.block->paint(p, b.rect, state);
    for (const BubbleAvatarItem &a : avatars) {
        if (a.picture) {
            QImage image;
            // Without a source, or while it returns no image, nothing is drawn and the fill below
            // shows through.
            if (a.profile && context.picture)
                image = context.picture(*a.profile);
            if (!image.isNull()) {
                p.save();
                QPainterPath clip;
                clip.addRoundedRect(QRectF(a.rect), 6, 6);
                // Intersecting keeps a clip that the caller has already set.
                p.setClipPath(clip, Qt::IntersectClip);
                // The image is scaled to cover the box: 400 x 200 in a 40 x 40 box becomes 80 x
                // 40, and the clip cuts off the sides.
                const QSize scaled =
                    image.size().scaled(a.rect.size(), Qt::KeepAspectRatioByExpanding);
                // QRect::center() rounds down for even sizes, which the added 1 makes up for. In a
                // box from 0 to 40 the image 80 wide starts at 19 - 40 + 1 = -20.
                p.drawImage(QRect(a.rect.center().x() - scaled.width() / 2 + 1,
                                  a.rect.center().y() - scaled.height() / 2 + 1, scaled.width(),
                                  scaled.height()),
                            image);
                p.restore();
            }
            continue;
        }
        paintBubbleAvatar(
            p, a.rect,
            a.name.isEmpty() ? context.texts ? context.texts->messageViewUnknownMember() : QString()
                             : a.name,
            a.profile, context);
    }
    for (const BubbleIconItem &i : icons)
        CommonSvg::paint(p, i.rect, i.path, i.color);
    for (const BubbleTextItem &x : texts) {
        p.setFont(x.font);
        p.setPen(x.color);
        p.drawText(x.rect, x.flags, x.text);
    }
    if (expiry && context.texts) {
        const BubbleTextStyles s = bubbleTextStyles(t);
        // The time in the paint state wins over the one in the context, so the countdown can
        // advance without a new layout.
        const Instant now = state.now.value_or(context.now);
        const qint64 left = expiryRemainingSeconds(expiry->windowSeconds, expiry->clock, now);
        const QString label = expiryShortLabel(*context.texts, left);
        QFont font = s.micro10;
        font.setWeight(QFont::DemiBold);
        const int w = 6 + 11 + 4 + QFontMetrics(font).horizontalAdvance(label) + 6;
        // The chip is as wide as its current label and aligned to the right of the reserved area:
        // one 40 wide in an area from 100 to 150 starts at 110.
        const QRect r(expiry->rect.right() + 1 - w, expiry->rect.top(), w, expiry->rect.height());
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.accentSurface);
        p.drawRoundedRect(QRectF(r), 8, 8);
        CommonSvg::paint(p, QRectF(r.left() + 6, r.center().y() - 5, 11, 11),
                         QStringLiteral("assets/svgs/clock_outline.svg"), t.colors.brand);
        p.setFont(font);
        p.setPen(t.colors.brand);
        // The text begins after padding 6, clock 11 and gap 4, which makes 21; with the right
        // padding of 6, 27 are taken off the width.
        p.drawText(QRect(r.left() + 21, r.top(), w - 27, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    p.restore();
}

const BubbleBodyItem *BubbleLayout::mainBody() const
{
    for (const BubbleBodyItem &b : bodies)
        if (b.main)
            return &b;
    // Reached for system events, deleted messages, text being edited and messages without a
    // caption. Returned pointers lead into this layout and are valid no longer than it is.
    return nullptr;
}

const BubbleBodyItem *BubbleLayout::quoteBody() const
{
    // The reply quote is the only body besides the message's own.
    for (const BubbleBodyItem &b : bodies)
        if (!b.main)
            return &b;
    // Also the result for a quote that shows a label instead of text, because labels are stored as
    // plain text items.
    return nullptr;
}

BubbleHit BubbleLayout::hitTest(QPoint point) const
{
    // Blocks are asked before the other areas, and a block that reports None lets the search go on
    // to the bubble beneath. The point is relative to the row, like the stored rectangles.
    for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
        if (blocks[i].rect.contains(point)) {
            const BubbleHit h = blocks[i].block->hitTest(blocks[i].rect, point);
            if (h.part != BubblePart::None)
                return h;
        }
    }
    for (qsizetype i = hits.size() - 1; i >= 0; --i) {
        const BubbleHitItem &h = hits[i];
        if (!h.rect.contains(point))
            continue;
        if (h.part == BubblePart::None && h.index >= 0 && h.index < bodies.size()) {
            const BubbleBodyItem &b = bodies[h.index];
            // The body works relative to its own origin, so the point is converted on the way in
            // and the found rectangle on the way out.
            BubbleHit inner = b.body->hitTest(point - b.origin);
            if (inner.part != BubblePart::None) {
                inner.rect.translate(b.origin);
                return inner;
            }
            // Plain text is no target, so the search continues and normally ends at the bubble's
            // box.
            continue;
        }
        return {h.part, h.rect, h.key, h.index};
    }
    return {};
}

} // namespace tavrin
