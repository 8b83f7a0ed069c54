/*
 * Computes where everything in a message row goes, as lists of fills, texts, icons, avatars,
 * blocks, bodies and hit areas for a later painter. For a normal bubble the frame's limits come
 * first, then the pieces are stacked in a column at the origin, and then the finished column is
 * moved into its box. The frame, badge, selection slot and footer follow in row coordinates;
 * adding them before the move would shift them twice. System lines and deleted messages skip the
 * column and are laid out directly.
 */
#include "features/chat/presentation/message_view/bubble_row_builders.h"

#include "features/chat/presentation/message_view/bubble_layout.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/message_marker_painter.h"
#include "features/chat/presentation/message_view/sending_attachment_stack.h"
#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/message_body/collapsible_message_body.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/icons/file_extension_icon_util.h"
#include "utils/text/text_helpers.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavrin::bubble_rows {

namespace {

// A body equal to this text counts as no text at all: the message is laid out without a caption,
// and a reply quote shows its attachment's label instead.
const QString kBubbleRowVoiceBody = QStringLiteral(u"🎤 Voice message");
// Serves both as the key looked up in the viewer's reactions and as the text drawn on the badge.
const QString kBubbleRowTick = QStringLiteral(u"✅");

// Member id -> avatar of a body's mentions, none without mentions.
std::optional<MentionProfiles> bubbleMentionProfiles(const QList<MessageMention> &mentions)
{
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
    // One character replaces one character, so the positions the text layout reports below still
    // fit `text`.
    text.replace(u'\n', u' ');
    QStringList lines;
    if (width <= 0 || text.isEmpty())
        return lines;
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no length until its width is set, so the text range may only be read after
        // this call.
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // On the last allowed line the whole remainder is handed to the elider, not just the part
        // that fits, or no ellipsis would appear. With two lines and 80 characters, if the first
        // line takes 30, the second is elided from characters 30 to 79.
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
    // Held by reference, so the column must not outlive the layout and the metrics it was made
    // with.
    BubbleLayout &out;
    const BubbleMetrics &m;
    int width = 0; ///< widest item so far
    // Top of the next item. Helpers place their items here and then move it past them, so the
    // order of the calls is the order on screen.
    int y = 0;
    // The room for content, without the box's padding. It starts at 0 and must be set before the
    // first helper runs, since they wrap and elide against it.
    int maxWidth = 0;

    // Like icon() and hit(), this only records an item. The caller must also call grow() and
    // advance `y`, or the box will not make room for it.
    void text(QRect r, QString s, QFont f, QColor c, int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        out.texts.append({r, std::move(s), std::move(f), std::move(c), flags});
    }
    void icon(QRectF r, QString path, std::optional<QColor> c)
    {
        out.icons.append({r, std::move(path), std::move(c)});
    }
    // `index` points into the layout's bodies for a text area and stays -1 for everything else;
    // `key` carries what the part refers to, such as a reaction's emoji or a link.
    void hit(QRect r, BubblePart part, QString key = {}, int index = -1)
    {
        out.hits.append({r, part, std::move(key), index});
    }
    void grow(int w) { width = std::max(width, w); }
};

// An avatar, and for another member the name in their colour beside it.
struct BubbleFooterLine {
    QRect avatar;
    std::optional<QRect> name;
};

// Works in row coordinates, so it may run only after the column has been moved into its box. It
// draws the avatar and name but adds no hit areas: the callers decide whether they can be tapped.
// Without a `nameMax` the name is not elided.
BubbleFooterLine bubbleAddFooter(BubbleLayout &out, const ChatMessage &m, const BubbleMetrics &bm,
                                 const QRect &box, int top, std::optional<int> nameMax)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    // QRect::right() is the last pixel inside, hence the + 1. A box 100 wide at x 200 ends at 299,
    // so the user's own 32 pixel avatar starts at 268 and ends at 299 too.
    const QRect avatar(m.isMe ? box.right() + 1 - bm.avatar : 0, top, bm.avatar, bm.avatar);
    out.avatars.append({avatar, m.senderName, m.senderAvatar});
    out.geometry.avatar = avatar;
    BubbleFooterLine line{avatar, std::nullopt};
    if (!m.isMe) {
        const QFontMetrics fm(s.label12Semi);
        const QString name =
            nameMax ? fm.elidedText(m.senderName, Qt::ElideRight, std::max(10, *nameMax))
                    : m.senderName;
        const QRect nameRect(avatar.right() + 1 + t.spacing.sm, avatar.top(),
                             fm.horizontalAdvance(name) + 1, bm.avatar);
        out.texts.append({nameRect, name, s.label12Semi,
                          senderNameColor(m.senderName, t.scheme.surface),
                          Qt::AlignLeft | Qt::AlignVCenter});
        line.name = nameRect;
    }
    return line;
}

// Returns an empty label without an attachment, which makes the caller lay out the quoted body
// instead.
QString bubbleQuoteMediaLabel(const AppLocalizations &texts, const Attachment *a)
{
    if (!a)
        return {};
    switch (a->type) {
    case AttachmentType::Image: return texts.messageViewImage();
    case AttachmentType::Audio: return texts.messageViewVoiceMessage();
    case AttachmentType::File:
    case AttachmentType::Video:
    case AttachmentType::Unknown:
        // An absent and an empty file name are treated alike; both give the general word for a
        // file.
        return a->fileName && !a->fileName->isEmpty() ? *a->fileName : texts.messageViewFile();
    }
    return {};
}

// A small glyph and a footer-sized label in one colour, on one line at the
// column's current height (the forwarded label, the failure line).
void bubbleAddGlyphLine(BubbleColumn &col, const QString &iconPath, const QString &label,
                        const QColor &color)
{
    const BubbleTextStyles s = bubbleTextStyles(theme());
    const QFontMetrics fm(s.footer11);
    const int icon = col.m.smallIcon;
    const int h = std::max(icon, fm.height());
    // The glyph is centred by this offset and the label by its alignment flag. With a 14 pixel
    // glyph and a font 17 high, the line is 17 high and the glyph sits 1.5 lower.
    col.icon(QRectF(0, col.y + (h - icon) / 2.0, icon, icon), iconPath, color);
    const int w = fm.horizontalAdvance(label) + 1;
    const int textX = icon + col.m.smallIconGap;
    col.text(QRect(textX, col.y, w, h), label, s.footer11, color);
    col.grow(textX + w);
    col.y += h;
}

void bubbleAddForwardedLabel(BubbleColumn &col, const AppLocalizations &texts)
{
    bubbleAddGlyphLine(col, QStringLiteral("assets/svgs/forward_icon.svg"),
                       texts.messageViewForwarded(), AppColors::bubbleForwardedGrey());
    col.y += theme().spacing.xs;
}

// Measures the name and the quoted content first, because the card shrinks to the wider of the
// two, and only then adds the card, the thumbnail and the texts. The quoted content is either
// plain elided lines, for a media label, or a laid-out body with its mentions.
void bubbleAddReplyQuote(BubbleColumn &col, const ChatMessage &quoted,
                         const AppLocalizations &texts, const BubbleLayoutContext &context)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const BubbleMetrics &bm = col.m;
    const Attachment *first = quoted.attachments.isEmpty() ? nullptr : &quoted.attachments.first();
    const QString trimmed = quoted.message.trimmed();
    QString label;
    // Only a quote without real text gets a media label. The voice text without any attachment
    // yields an empty label and so is shown as an ordinary body.
    if (trimmed.isEmpty() || trimmed == kBubbleRowVoiceBody)
        label = bubbleQuoteMediaLabel(texts, first);
    const int mediaW = first ? bm.quoteMedia + t.spacing.sm : 0;
    // With a 276 wide column and no attachment this leaves 276 - 20 = 256. The floor of 20 keeps
    // the width positive when the thumbnail takes up a narrow column.
    const int textMax = std::max(20, col.maxWidth - 2 * bm.cardPadH - mediaW);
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
        if (!context.viewerId.isEmpty())
            request.selfId = context.viewerId;
        request.maxWidth = textMax;
        body = layoutBubblePreviewBody(request);
        bodyW = body->size().width();
        // At least one line high, so an empty quoted body doesn't make the card collapse under the
        // name.
        bodyH = std::max(body->size().height(), bodyFm.height());
    }
    const int textW = std::min(textMax, std::max(nameFm.horizontalAdvance(name), bodyW));
    const int textH = nameFm.height() + bm.quoteNameGap + bodyH;
    // The taller of thumbnail and text sets the height, and the other is centred in it. A 40 pixel
    // thumbnail beside 34 pixels of text gives 40, and the text starts 3 lower.
    const int innerH = std::max(first ? bm.quoteMedia : 0, textH);
    const QRect card(0, col.y, bm.cardPadH + mediaW + textW + bm.cardPadH,
                     bm.cardPadV + innerH + bm.cardPadV);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), t.radius.md, t.radius.md);
    col.out.fills.append(
        {path, t.isDark() ? AppColors::replyCardBgDark() : AppColors::bubbleReplyTintLight(),
         std::nullopt, 0});
    QPainterPath bar;
    bar.addRect(QRectF(card.left(), card.top(), bm.cardBar, card.height()));
    // Cutting the bar with the card's own outline makes it follow the rounded corners on the left
    // instead of sticking out of them.
    col.out.fills.append({path.intersected(bar), t.colors.brand, std::nullopt, 0});
    int x = card.left() + bm.cardPadH;
    if (first) {
        const QRect media(x, card.top() + bm.cardPadV + (innerH - bm.quoteMedia) / 2, bm.quoteMedia,
                          bm.quoteMedia);
        QPainterPath box;
        box.addRoundedRect(QRectF(media), bm.quoteMediaRadius, bm.quoteMediaRadius);
        col.out.fills.append({box, bubbleSurfaceContainer(t), std::nullopt, 0});
        if (first->type == AttachmentType::Image) {
            // The smaller version of the picture is preferred; the full file is used only when
            // there is none.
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
    int y = card.top() + bm.cardPadV + (innerH - textH) / 2;
    col.text(QRect(x, y, textW, nameFm.height()), name, s.label12Semi, t.colors.brand);
    y += nameFm.height() + bm.quoteNameGap;
    if (body) {
        col.out.bodies.append({QPoint(x, y), body, false});
    } else {
        for (const QString &l : lines) {
            col.text(QRect(x, y, textW, bodyFm.height()), l, s.caption12,
                     bubbleOnSurfaceVariant(t));
            y += bodyFm.height();
        }
    }
    col.hit(card, BubblePart::ReplyQuote);
    col.grow(card.width());
    // QRect::bottom() is the last row inside the card, so + 1 gives the first free one. A 60 high
    // card at 0 followed by the gap of 6 puts the next item at 66.
    col.y = card.bottom() + 1 + bm.quoteAfter;
}

// Unlike the reply quote, this card takes the column's full width however short its texts are, so
// a bubble with a preview becomes as wide as it is allowed to be.
void bubbleAddLinkPreview(BubbleColumn &col, const LinkPreview &preview)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const BubbleMetrics &bm = col.m;
    col.y += bm.previewBefore;
    const int w = col.maxWidth;
    // The bar comes off once and the padding twice: a 276 wide card leaves 276 - 3 - 20 = 253 for
    // the text, starting at x 13.
    const int innerW = w - bm.cardBar - 2 * bm.cardPadH;
    const int textX = bm.cardBar + bm.cardPadH;
    QString site = preview.siteName.value_or(QString()).trimmed();
    if (site.isEmpty()) {
        const QUrl url(preview.url);
        // Without a site name the host of the address stands in, and the raw address when no host
        // can be read from it.
        site = url.isValid() && !url.host().isEmpty() ? url.host() : preview.url;
    }
    const QFontMetrics siteFm(s.label12Semi);
    int y = col.y + bm.cardPadV;
    // The texts are collected while `y` runs down the card, because the card's height is known
    // only where they end. An absent title or description takes neither a line nor a gap.
    QList<BubbleTextItem> items;
    items.append({QRect(textX, y, innerW, siteFm.height()),
                  siteFm.elidedText(site, Qt::ElideRight, innerW), s.label12Semi, t.colors.brand,
                  Qt::AlignLeft | Qt::AlignVCenter});
    y += siteFm.height();
    const QString title = preview.title.value_or(QString()).trimmed();
    if (!title.isEmpty()) {
        y += bm.previewLineGap;
        const QFontMetrics fm(s.title13Semi);
        for (const QString &l : bubbleElidedLines(title, s.title13Semi, innerW, 2)) {
            items.append({QRect(textX, y, innerW, fm.height()), l, s.title13Semi,
                          t.scheme.onSurface, Qt::AlignLeft | Qt::AlignVCenter});
            y += fm.height();
        }
    }
    const QString description = preview.description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        y += bm.previewLineGap;
        const QFontMetrics fm(s.caption12);
        // Rounded up to whole pixels: a font 16 high gives 17.6 and so lines of 18.
        const int lh = int(std::ceil(fm.height() * bm.previewLineHeight));
        for (const QString &l : bubbleElidedLines(description, s.caption12, innerW, 3)) {
            items.append({QRect(textX, y, innerW, lh), l, s.caption12, bubbleOnSurfaceVariant(t),
                          Qt::AlignLeft | Qt::AlignVCenter});
            y += lh;
        }
    }
    y += bm.cardPadV;
    const QString image = preview.image.value_or(QString()).trimmed();
    int imageH = 0;
    if (!image.isEmpty())
        imageH = int(std::round(w / bm.previewAspect));
    const QRect card(0, col.y, w, y - col.y + imageH);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), t.radius.md, t.radius.md);
    const QColor bg =
        t.isDark() ? bubbleSurfaceHighest(t) : AppColors::withAlpha(t.colors.brand, 0.06);
    col.out.fills.append({path, bg, std::nullopt, 0});
    QPainterPath bar;
    bar.addRect(QRectF(card.left(), card.top(), bm.cardBar, card.height()));
    col.out.fills.append({path.intersected(bar), t.colors.brand, std::nullopt, 0});
    if (imageH > 0) {
        const QRect imageBox(card.left(), y, w, imageH);
        QPainterPath ib;
        ib.addRect(QRectF(imageBox));
        // Cut with the card's outline, so that the picture's backdrop keeps the rounded corners at
        // the bottom.
        col.out.fills.append({path.intersected(ib), bubbleSurfaceContainer(t), std::nullopt, 0});
        col.out.avatars.append({imageBox, QString(), image, true, true});
    }
    for (BubbleTextItem &item : items)
        col.out.texts.append(item);
    col.hit(card, BubblePart::LinkPreview, preview.url);
    col.grow(w);
    col.y = card.bottom() + 1;
}

// Adds one stack for the given items, or nothing for an empty list. The stack is measured before
// it is moved into the layout, since the local pointer is empty after that.
void bubbleAddSendingStack(BubbleColumn &col, const QList<Attachment> &items,
                           const BubbleLayoutContext &context)
{
    if (items.isEmpty())
        return;
    auto stack = std::make_shared<SendingAttachmentStack>(items, true, context.picture,
                                                          context.devicePicture);
    const QSize size = stack->measure(col.maxWidth);
    col.out.blocks.append({QRect(0, col.y, size.width(), size.height()), std::move(stack)});
    col.grow(size.width());
    col.y += size.height();
}

void bubbleAddAttachments(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                          const BubbleLayoutContext &context)
{
    const int gap = col.m.attachmentGap;
    // While a message is being sent, its pictures and its other attachments form two separate
    // stacks, pictures first. Each keeps the message's order, and the gap is added only when both
    // are there.
    if (m.status == MessageStatus::Sending) {
        QList<Attachment> images, others;
        for (const Attachment &a : m.attachments)
            (a.type == AttachmentType::Image ? images : others).append(a);
        bubbleAddSendingStack(col, images, context);
        if (!images.isEmpty() && !others.isEmpty())
            col.y += gap;
        bubbleAddSendingStack(col, others, context);
        return;
    }
    const BubbleAttachmentContext actx{inputs.conversationSlug, m.id, m.isMe, m.autoDeleteSeconds,
                                       false};
    // Places one block at the column's current height. A null block takes no room and no gap, and
    // the last one leaves no gap behind it.
    const auto place = [&](std::shared_ptr<const BubbleAttachmentBlock> block, bool last) {
        if (!block)
            return;
        const QSize size = block->measure(col.maxWidth);
        const QRect r(0, col.y, size.width(), size.height());
        col.out.blocks.append({r, std::move(block)});
        col.grow(size.width());
        col.y += size.height() + (last ? 0 : gap);
    };
    // Asks the context's attachment views first and falls back to a plain file block when there
    // are none or they return null for this attachment.
    const auto blockFor = [&](const Attachment &a, int index) {
        std::shared_ptr<const BubbleAttachmentBlock> block;
        if (context.attachments)
            block = context.attachments->single(a, index, actx);
        return block ? block : plainFileAttachmentBlock(a, index, m.isMe);
    };
    QList<Attachment> mosaic;
    QList<int> mosaicIndices;
    // Pictures are grouped only in messages with an auto-delete time. Their positions in the
    // message's own list are kept beside them, because inside the group they are numbered anew.
    if (m.autoDeleteSeconds) {
        for (int i = 0; i < m.attachments.size(); ++i)
            if (m.attachments[i].type == AttachmentType::Image) {
                mosaic.append(m.attachments[i]);
                mosaicIndices.append(i);
            }
    }
    std::shared_ptr<const BubbleAttachmentBlock> mosaicBlock;
    // A group needs at least two pictures. When there are fewer, or no mosaic comes back, the loop
    // at the end places every attachment on its own.
    if (mosaic.size() >= 2 && context.attachments)
        mosaicBlock = context.attachments->mosaic(mosaic, mosaicIndices, actx);
    if (mosaicBlock) {
        // What remains is remembered by original position: for a picture, a file and a picture the
        // mosaic gets 0 and 2, and this list holds 1, which is also the index passed to the file's
        // block.
        QList<int> rest;
        for (int i = 0; i < m.attachments.size(); ++i)
            if (m.attachments[i].type != AttachmentType::Image)
                rest.append(i);
        place(mosaicBlock, rest.isEmpty());
        for (int k = 0; k < rest.size(); ++k) {
            if (k == 0)
                col.y += gap;
            place(blockFor(m.attachments[rest[k]], rest[k]), k + 1 == rest.size());
        }
        return;
    }
    for (int i = 0; i < m.attachments.size(); ++i)
        place(blockFor(m.attachments[i], i), i + 1 == m.attachments.size());
}

// An image, file or audio message whose media never arrived: the attachment
// views' placeholder, else a plain grey box with a file glyph.
void bubbleAddMissingAttachment(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                                const BubbleLayoutContext &context)
{
    const AppTheme &t = theme();
    const BubbleMetrics &bm = col.m;
    std::shared_ptr<const BubbleAttachmentBlock> missing;
    if (context.attachments) {
        missing = context.attachments->missing(
            m, BubbleAttachmentContext{inputs.conversationSlug, m.id, m.isMe, m.autoDeleteSeconds,
                                       false});
    }
    if (missing) {
        const QSize size = missing->measure(col.maxWidth);
        col.out.blocks.append({QRect(0, col.y, size.width(), size.height()), missing});
        col.grow(size.width());
        col.y += size.height();
        return;
    }
    const QRect box(0, col.y, std::min(col.maxWidth, bm.missingBoxWidth), bm.missingBoxHeight);
    QPainterPath p;
    p.addRoundedRect(QRectF(box), t.radius.md, t.radius.md);
    col.out.fills.append({p, bubbleSurfaceContainer(t), std::nullopt, 0});
    const qreal icon = bm.missingIcon;
    col.icon(
        QRectF(box.center().x() + 0.5 - icon / 2, box.center().y() + 0.5 - icon / 2, icon, icon),
        QStringLiteral("assets/svgs/file_attachment_icon.svg"), t.hintColor);
    col.grow(box.width());
    col.y = box.bottom() + 1;
}

// Where the copy button went in the column: it moves to the column's right
// edge once the box's width is known.
struct BubbleCopyButton {
    // Positions in the layout's icons and hits, -1 without a button. They hold only while nothing
    // is put in front of those lists; bubbleAddFrame() prepends a hit, so the button has to be
    // moved before that.
    int icon = -1;
    int hit = -1;
};

// The text of the message (or its translation), the copy button above it and
// "See More" below it.
void bubbleAddText(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                   const BubbleLayoutContext &context, BubbleCopyButton &copy)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const BubbleMetrics &bm = col.m;
    // Dereferenced without a test: the context must carry its texts.
    const AppLocalizations &texts = *context.texts;
    if (inputs.canCopy) {
        // Placed at the column's start for now: its right edge is known
        // only once the whole column is measured.
        const QRect button(0, col.y, bm.copyButton, bm.copyButton);
        // The position is taken just before the append, so it is that of the icon added next. The
        // hit below is handled the same way.
        copy.icon = int(col.out.icons.size());
        col.icon(QRectF(button.adjusted(bm.copyIconInset, bm.copyIconInset, -bm.copyIconInset,
                                        -bm.copyIconInset)),
                 QStringLiteral("assets/svgs/copy_icon.svg"), bubbleOnSurfaceVariant(t));
        copy.hit = int(col.out.hits.size());
        col.hit(button, BubblePart::CopyButton);
        col.grow(bm.copyButton);
        col.y += bm.copyButton;
    }
    const bool translated = inputs.translation.isShown();
    // Relies on isShown() being true only when a translated text is present.
    const QString shown = translated ? *inputs.translation.translatedText : m.message;
    BubbleBodyRequest request;
    request.text = shown;
    // The mentions belong to the original text, so a translation is laid out without their
    // avatars.
    if (!translated)
        request.mentionProfiles = bubbleMentionProfiles(m.mentions);
    if (!context.viewerId.isEmpty())
        request.selfId = context.viewerId;
    request.selectable = inputs.canCopy;
    request.maxWidth = col.maxWidth;
    auto block = layoutBubbleBody(request);
    const QSize bs = block->size();
    BubbleBodyItem item{QPoint(0, col.y), block, false, true};
    // Length is judged by the text on show, so a translation can be long where its original is
    // not. A message flagged `seeMore` isn't folded here; its label is handled by the second
    // condition below.
    const bool collapsible = !m.seeMore && LongBodyRule::isLong(shown, col.maxWidth);
    int bodyH = bs.height();
    // Folding changes only the height given to the body; the whole text is still laid out. A body
    // 400 high takes 252 in the column and is marked collapsed, while one of 200 keeps its height.
    if (collapsible && !inputs.isExpanded && bodyH > bm.collapsedHeight) {
        bodyH = bm.collapsedHeight;
        item.collapsed = true;
    }
    col.out.bodies.append(item);
    col.out.geometry.body = QRect(0, col.y, bs.width(), bodyH);
    // This area names no part; it leads to the body through its index. That is why the body must
    // be appended first: the index is the last position in the list.
    col.out.hits.append({QRect(0, col.y, bs.width(), bodyH), BubblePart::None, QString(),
                         int(col.out.bodies.size() - 1)});
    col.grow(bs.width());
    col.y += bodyH;
    const bool serverMore = m.seeMore && !translated;
    if (collapsible || serverMore) {
        // Only a body folded here can offer to show less. For a `seeMore` message the label stays
        // the same whether or not the bubble is expanded.
        const QString label = collapsible && inputs.isExpanded ? texts.messageViewSeeLess()
                                                               : texts.messageViewSeeMore();
        const QFontMetrics fm(s.more13Semi);
        const QRect r(0, col.y + bm.seeMoreGap, fm.horizontalAdvance(label) + 1, fm.height());
        col.text(r, label, s.more13Semi, t.colors.brand);
        // A label for a body folded here can always be tapped. The other kind needs the host's
        // action, and without it the label is drawn but does not respond.
        if (collapsible || inputs.hasSeeMoreAction)
            col.hit(r, BubblePart::SeeMore);
        col.grow(r.width());
        col.y = r.bottom() + 1;
    }
}

// The text part (the editor's room, or the text), the link preview and the attachments.
void bubbleAddContent(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                      const BubbleLayoutContext &context, BubbleCopyButton &copy)
{
    const bool editing = inputs.isEditing;
    // Only a text message gives up its body for the editor. Another type keeps its caption visible
    // while it is being edited.
    const bool editorInPlace = editing && m.messageType == MessageType::Text;
    const bool hasCaption = !m.message.isEmpty() && m.message != kBubbleRowVoiceBody;
    if (editorInPlace) {
        const QRect editor(0, col.y, col.maxWidth, col.m.editorHeight);
        // The layout draws nothing here; it reserves the column's full width and 132 pixels of
        // height and publishes the place as the body's rectangle.
        col.out.geometry.body = editor;
        col.grow(col.maxWidth);
        col.y = editor.bottom() + 1;
    } else if (hasCaption) {
        bubbleAddText(col, m, inputs, context, copy);
    }
    if (!editing && inputs.linkPreview)
        bubbleAddLinkPreview(col, *inputs.linkPreview);
    if (!m.attachments.isEmpty()) {
        // The gap separates attachments from text above them. Without a caption they start right
        // at the column's current height, and so they do below the editor.
        if (hasCaption && !editorInPlace)
            col.y += col.m.attachmentGap;
        bubbleAddAttachments(col, m, inputs, context);
    } else if (m.status != MessageStatus::Failed &&
               (m.messageType == MessageType::Image || m.messageType == MessageType::File ||
                m.messageType == MessageType::Audio)) {
        bubbleAddMissingAttachment(col, m, inputs, context);
    }
}

// Chips left (wrapping), the status group right.
void bubbleAddStatusRow(BubbleColumn &col, const ChatMessage &m, const BubbleInputs &inputs,
                        const BubbleLayoutContext &context)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const BubbleMetrics &bm = col.m;
    const AppLocalizations &texts = *context.texts;
    // The status group, laid out right to left later; first its width.
    struct Piece {
        int width;
        int height;
        // Run at the end of this function, once the row's height and right edge are known. Several
        // of these capture local styles and the theme by reference, so they must not be kept
        // beyond it.
        std::function<void(QRect)> place;
    };
    QList<Piece> status;
    if (m.isEdited) {
        QFont italic = s.footer11;
        italic.setItalic(true);
        const QString label = texts.messageViewEdited();
        const int w = bubbleTextWidth(italic, label);
        status.append({w, QFontMetrics(italic).height(), [&col, label, italic, &t](QRect r) {
                           col.text(r, label, italic, bubbleMuted(t));
                       }});
    }
    if (m.autoDeleteSeconds) {
        // A value of exactly 1 selects the after-seen mark; every other value gets the chip with
        // the time window.
        if (*m.autoDeleteSeconds == 1) {
            status.append({bm.afterSeenIcon, bm.afterSeenIcon, [&col](QRect r) {
                               col.icon(QRectF(r),
                                        QStringLiteral("assets/svgs/expiry_after_seen.svg"),
                                        std::nullopt);
                               col.hit(r, BubblePart::ExpiryChip);
                           }});
        } else {
            // The chip's text isn't stored here, only its window and clock, so its width is
            // reserved from the sample "59m": 27 pixels for padding, icon and gap plus the
            // sample's own width.
            const int w = bm.expiryChipPadH + bm.expiryIcon + bm.smallIconGap +
                          bubbleTextWidth(s.micro10, QStringLiteral("59m")) + bm.expiryChipPadH;
            const int h = QFontMetrics(s.micro10).height() + bm.expiryChipHeightPad;
            const qint64 window = *m.autoDeleteSeconds;
            const auto clock = inputs.expiryClock;
            status.append({w, h, [&col, window, clock](QRect r) {
                               col.out.expiry = BubbleExpiryItem{r, window, clock};
                               col.hit(r, BubblePart::ExpiryChip);
                           }});
        }
    }
    {
        // The time is written into the layout in the context's zone, which is why the layout cache
        // compares the zone before it reuses a row.
        const QString time = UtilDateTimeParser::formatClockTimeAmPm(
            QDateTime::fromMSecsSinceEpoch(m.createdAt.millis(), context.zone), context.zone);
        const int w = bubbleTextWidth(s.footer11, time);
        status.append({w, QFontMetrics(s.footer11).height(), [&col, time, &s, &t](QRect r) {
                           col.text(r, time, s.footer11, bubbleMuted(t));
                       }});
    }
    // Only the user's own messages show a receipt: the check icon while nobody has seen them, then
    // the first reader. One that is still sending or has failed shows none unless it already has
    // readers.
    const bool showsReceipt = !(m.seenCount < 1 && (m.status == MessageStatus::Sending ||
                                                    m.status == MessageStatus::Failed));
    if (m.isMe && showsReceipt) {
        if (m.seenCount < 1) {
            if (m.status != MessageStatus::Sending && m.status != MessageStatus::Failed)
                status.append({bm.receiptIcon, bm.receiptIcon, [&col, &t](QRect r) {
                                   col.icon(QRectF(r),
                                            QStringLiteral("assets/svgs/message_read_icon.svg"),
                                            t.colors.brand);
                                   col.hit(r, BubblePart::ReadReceipt);
                               }});
        } else if (!m.seenBy.isEmpty()) {
            const SeenBy first = m.seenBy.first();
            const QString more =
                m.seenCount > 1 ? QStringLiteral("+ %1").arg(m.seenCount - 1) : QString();
            const int moreW =
                more.isEmpty() ? 0 : bm.seenMoreGap + bubbleTextWidth(s.footer11, more);
            status.append(
                {bm.seenAvatar + moreW, bm.seenAvatar, [&col, first, more, moreW, &s, &t](QRect r) {
                     const BubbleMetrics &cm = col.m;
                     const QString name = first.name.isEmpty() ? QString() : first.name;
                     col.out.avatars.append({QRect(r.left(), r.top(), cm.seenAvatar, cm.seenAvatar),
                                             name, first.profile});
                     if (!more.isEmpty())
                         col.text(QRect(r.left() + cm.seenAvatar + cm.seenMoreGap, r.top(),
                                        moreW - cm.seenMoreGap, r.height()),
                                  more, s.footer11, bubbleMuted(t));
                     col.hit(r, BubblePart::SeenByAvatars);
                 }});
        }
    }
    int statusW = 0;
    int statusH = 0;
    for (const Piece &p : status) {
        // The gap is added only between pieces, so a single piece is as wide as itself.
        statusW += p.width + (statusW > 0 ? t.spacing.xs : 0);
        statusH = std::max(statusH, p.height);
    }
    // Chips.
    const QList<QPair<QString, qint64>> chips = chipReactions(inputs);
    // The chips get what the status group leaves, but at least 40 pixels, so that a wide group in
    // a narrow column doesn't squeeze them to nothing.
    const int chipsMax = std::max(bm.chipsMinWidth, col.maxWidth - statusW - t.spacing.sm);
    const QFontMetrics chipFm(s.caption12);
    const int chipH = chipFm.height() + bm.chipHeightPad;
    int cx = 0, cy = 0, chipsW = 0, chipsH = 0;
    struct ChipPlace {
        QRect rect;
        QString emoji;
        qint64 count;
    };
    QList<ChipPlace> placed;
    for (const auto &[emoji, count] : chips) {
        const QString label = count > 1 ? emoji + QLatin1Char(' ') + QString::number(count) : emoji;
        const int w = chipFm.horizontalAdvance(label) + 2 * bm.chipPadH;
        // The first chip of a line is placed even when it is too wide, so no line stays empty.
        // With 100 pixels of room and chips 40 wide, two fit at 0 and 44; the third would end at
        // 128 and starts the next line.
        if (cx > 0 && cx + w > chipsMax) {
            cx = 0;
            cy += chipH + bm.chipGap;
        }
        placed.append({QRect(cx, cy, w, chipH), emoji, count});
        cx += w + bm.chipGap;
        chipsW = std::max(chipsW, cx - bm.chipGap);
        chipsH = cy + chipH;
    }
    const int top = col.y + (chips.isEmpty() ? bm.statusTop : bm.chipsTop);
    const int rowH = std::max(chipsH, statusH);
    const int rowW = chipsW + (chipsW > 0 ? t.spacing.sm : 0) + statusW;
    col.grow(rowW);
    // The status group ends at the widest item so far. Pieces added later may still widen the
    // column, but they don't move this row, so the content has to be in the column before it.
    const int rowWidth = std::max(col.width, rowW);
    for (const ChipPlace &c : placed) {
        // Chips and status are each centred in the row's height: with chips 40 high in two lines
        // and a status group 20 high, the group sits 10 lower.
        QRect r = c.rect.translated(0, top + (rowH - chipsH) / 2);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
        const bool mine = inputs.myReactions.contains(c.emoji);
        col.out.fills.append({pill, t.scheme.surface,
                              mine ? std::optional<QColor>(t.colors.brand) : std::nullopt,
                              mine ? 1.0 : 0.0});
        col.text(QRect(r.left() + bm.chipPadH, r.top(), chipFm.horizontalAdvance(c.emoji) + 1,
                       r.height()),
                 c.emoji, s.caption12, t.scheme.onSurface);
        // The count starts after the width of the emoji plus a blank, as in the label the chip was
        // measured with; otherwise it would not fit the pill. A count of 1 is not written out.
        if (c.count > 1)
            col.text(
                QRect(r.left() + bm.chipPadH + chipFm.horizontalAdvance(c.emoji + QLatin1Char(' ')),
                      r.top(), chipFm.horizontalAdvance(QString::number(c.count)) + 1, r.height()),
                QString::number(c.count), s.caption12, bubbleLightAccent(t));
        col.hit(r, BubblePart::ReactionChip, c.emoji);
    }
    // Walks from the right edge backwards, so the pieces keep their order on screen: edited,
    // expiry, time, receipt. In a row 200 wide, a last piece of 50 starts at 150, and the one
    // before it ends a small gap to the left.
    int x = rowWidth;
    for (qsizetype i = status.size() - 1; i >= 0; --i) {
        const Piece &p = status[i];
        x -= p.width;
        p.place(QRect(x, top + (rowH - p.height) / 2, p.width, p.height));
        x -= t.spacing.xs;
    }
    col.y = top + rowH;
}

void bubbleAddFailureLine(BubbleColumn &col, const AppLocalizations &texts)
{
    const AppTheme &t = theme();
    col.y += t.spacing.xs;
    bubbleAddGlyphLine(col, QStringLiteral("assets/svgs/warning_icon.svg"),
                       texts.messageViewFailed(), t.scheme.error);
}

// Uses the column's width so far for its rule and for the globe at the right, so it has to come
// after the content and the status row.
void bubbleAddTranslationFooter(BubbleColumn &col, const BubbleTranslationView &translation,
                                const AppLocalizations &texts)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const BubbleMetrics &bm = col.m;
    col.y += bm.translationTop;
    const QColor rule = t.isDark() ? t.scheme.outline : AppColors::bubbleRuleLight();
    const QColor muted =
        t.isDark() ? bubbleOnSurfaceVariant(t) : AppColors::bubbleMutedVioletLight();
    QPainterPath line;
    // The rule is one pixel high in a band of 9, so it lies 4 below the band's top.
    line.addRect(QRectF(0, col.y + (bm.translationRule - 1) / 2,
                        std::max(col.width, bm.translationRuleMin), 1));
    col.out.fills.append({line, rule, std::nullopt, 0});
    col.y += bm.translationRule;
    const QFontMetrics fm(s.micro10);
    const int icon = bm.smallIcon;
    const int h = std::max(icon, fm.height());
    const bool pending = translation.isPending;
    // A running translation wins over the other two states, and neither the label nor the globe
    // gets a hit area until it is done.
    const QString label = pending                       ? texts.messageViewTranslating()
                          : translation.showingOriginal ? texts.messageViewShowTranslated()
                                                        : texts.messageViewShowOriginal();
    const int labelW = fm.horizontalAdvance(label) + 1;
    const QRect control(0, col.y, icon + bm.smallIconGap + labelW, h);
    col.icon(QRectF(0, col.y, icon, icon),
             pending ? QStringLiteral("assets/svgs/refresh_icon.svg")
                     : QStringLiteral("assets/svgs/translate_icon.svg"),
             muted);
    col.text(QRect(icon + bm.smallIconGap, col.y, labelW, h), label, s.micro10, muted);
    if (!pending)
        col.hit(control, BubblePart::TranslationToggle);
    // The globe keeps to the right edge. With a label 60 wide the row needs 78 + 8 + 28 = 114; in
    // a column already 200 wide the globe's area starts at 172 and its icon at 186.
    const int rowW = std::max(col.width, control.width() + bm.globeGap + bm.globeWidth);
    const QRect globe(rowW - bm.globeWidth, col.y, bm.globeWidth, icon);
    col.icon(QRectF(globe.right() + 1 - icon, globe.top(), icon, icon),
             QStringLiteral("assets/svgs/world_icon.svg"), rule);
    if (!pending)
        col.hit(globe, BubblePart::TranslationLanguage);
    col.grow(rowW);
    col.y += h;
}

// Expects a count above zero, which bubbleRow() checks. The tinted box spans the column's width so
// far, so it is added as the last piece, but only the text itself can be tapped.
void bubbleAddCommentLine(BubbleColumn &col, qint64 count, const AppLocalizations &texts)
{
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const BubbleMetrics &bm = col.m;
    col.y += t.spacing.xs;
    const QString label =
        count == 1 ? texts.messageViewShowOneReply() : texts.messageViewShowReplies(count);
    const QFontMetrics fm(s.label13);
    const int w = std::max(col.width, fm.horizontalAdvance(label) + bm.commentExtra);
    const QRect box(0, col.y, w, fm.height() + 2 * bm.commentPadV);
    QPainterPath p;
    p.addRoundedRect(QRectF(box), t.radius.sm, t.radius.sm);
    col.out.fills.append({p, AppColors::withAlpha(t.colors.brand, 0.06), std::nullopt, 0});
    const QRect textRect(bm.commentPadH, col.y + bm.commentPadV, fm.horizontalAdvance(label) + 1,
                         fm.height());
    col.text(textRect, label, s.label13, t.colors.brand);
    col.hit(textRect, BubblePart::CommentLine);
    col.grow(w);
    col.y = box.bottom() + 1;
}

// What the host's inputs decide about the whole bubble's frame.
struct BubbleFrame {
    // Worked out once in bubbleFrameFor() and only read afterwards, so that the steps that place
    // the box, its frame, the badge and the slots agree on the same widths.
    bool isMe = false;
    bool desktop = false;
    bool selection = false;
    bool editing = false;
    bool showQuickReact = false;
    /// The lobe outline with the tick badge.
    bool lobe = false;
    bool optimisticFailed = false;
    bool showsFooter = false;
    int maxW = 0;
    int padBottom = 0;
    int marginL = 0;
    int marginR = 0;
    /// The selection slot before another member's box.
    int leading = 0;
    /// The selection slot or gap after the user's own box.
    int trailing = 0;
    int badgeGap = 0;
    // The widest outer box, padding included. The column gets this less the padding on both sides.
    int boxMax = 0;
};

BubbleFrame bubbleFrameFor(const ChatMessage &m, const BubbleInputs &inputs,
                           const BubbleLayoutContext &context, const BubbleMetrics &bm, int width)
{
    BubbleFrame f;
    f.isMe = m.isMe;
    f.desktop = ScreenSizeUtil::isDesktopSize(context.window);
    // The optional has two meanings: being set says that selection is going on in the list, and
    // its value says whether this bubble is selected.
    f.selection = inputs.selectedInSelection.has_value();
    f.editing = inputs.isEditing;
    // The quick reaction is offered only on other members' messages. Editing takes away the lobe,
    // and with it the badge and its room.
    f.showQuickReact = inputs.hasTickAction && !f.isMe && !f.selection;
    f.lobe = f.showQuickReact && !f.editing;
    f.optimisticFailed = m.isOptimistic() && m.status == MessageStatus::Failed;
    f.showsFooter = inputs.showAvatar && !m.senderName.isEmpty();
    f.maxW = bubbleMaxWidth(context.window, f.editing);
    f.padBottom = inputs.showAvatar ? bm.rowBottomFooter : bm.rowBottom;
    // Selection swaps the margins for a slot of the same size: 40 before another member's box, and
    // 30 + 8 = 38 after the user's own. The box's outer edge therefore stays where it is when
    // selection starts; these numbers must be changed together.
    f.marginL = !f.isMe && !f.selection ? bm.otherMargin : 0;
    f.marginR = f.isMe && !f.selection ? bm.ownMargin : 0;
    f.leading = !f.isMe && f.selection ? bm.checkOther : 0;
    f.trailing = f.isMe ? (f.selection ? bm.checkOwn : bm.ownGap) : 0;
    f.badgeGap = f.lobe ? bm.badgeGap : 0;
    // In a 400 wide row another member's bubble with a lobe gets 400 - 40 - 32 = 328, and the
    // user's own gets 400 - 30 - 8 = 362, each capped by the window's limit. The minimum of 48
    // wins even in a row too narrow for it.
    f.boxMax = std::max(bm.minBox, std::min(f.maxW, width - f.marginL - f.marginR - f.leading -
                                                        f.trailing - f.badgeGap));
    return f;
}

// Moves the column (built at 0, 0) into the box and returns the box.
QRect bubblePlaceColumn(BubbleLayout &out, const BubbleColumn &col, const BubbleFrame &f,
                        const BubbleCopyButton &copy, int width)
{
    const BubbleMetrics &bm = col.m;
    // The box shrinks to its content: a column 100 wide gives 124 with padding, one 10 wide is
    // raised to 48, and one too wide stops at the limit.
    const int boxW = std::max(bm.minBox, std::min(f.boxMax, col.width + 2 * bm.padH));
    const int boxH = col.y + 2 * bm.padV;
    // The user's own box is placed from the right. In a 400 wide row a box of 124 starts at 400 -
    // 8 - 30 - 124 = 238.
    const int boxX = f.isMe ? width - f.trailing - f.marginR - boxW : f.leading + f.marginL;
    const QRect box(boxX, bm.rowTop, boxW, boxH);
    // The copy button sits at the right of the bubble's own column, however
    // short or long the bubble is.
    const int copyDx = boxW - 2 * bm.padH - bm.copyButton;
    if (copy.icon >= 0)
        out.icons[copy.icon].rect.translate(copyDx, 0);
    if (copy.hit >= 0)
        out.hits[copy.hit].rect.translate(copyDx, 0);
    // Every kind of item the column can hold has to be moved here. A new list in the layout needs
    // its own loop, or its items stay at the row's top left corner.
    const QPoint shift(box.left() + bm.padH, box.top() + bm.padV);
    for (auto &x : out.fills)
        x.path.translate(shift);
    for (auto &x : out.texts)
        x.rect.translate(shift);
    for (auto &x : out.icons)
        x.rect.translate(shift);
    for (auto &x : out.avatars)
        x.rect.translate(shift);
    for (auto &x : out.blocks)
        x.rect.translate(shift);
    for (auto &x : out.bodies)
        x.origin += shift;
    for (auto &x : out.hits)
        x.rect.translate(shift);
    if (out.expiry)
        out.expiry->rect.translate(shift);
    if (out.geometry.body)
        out.geometry.body->translate(shift);
    return box;
}

// Fill, border and outline go below everything of the column.
void bubbleAddFrame(BubbleLayout &out, const BubbleInputs &inputs, const BubbleFrame &f,
                    const QRect &box)
{
    const AppTheme &t = theme();
    const BubbleCornerRadii radii = bubbleCornerRadii(t, f.isMe);
    // Editing wins over selection, and it leaves the box without a fill.
    QColor fill = bubbleFill(t);
    if (f.editing)
        fill = AppColors::transparent();
    else if (inputs.selectedInSelection.value_or(false))
        fill = bubbleSelectedFill(t);
    BubbleFillItem frame;
    // A lobe exists only for another member's message, so it comes out on the right here. This
    // branch sets no border; the failure and highlight borders belong to the plain outline, where
    // failure wins.
    if (f.lobe) {
        ReactionLobeBubbleBorder::Fields fields;
        fields.borderRadius = radii;
        fields.lobeOnLeft = f.isMe;
        frame.path = ReactionLobeBubbleBorder(fields).outerPath(QRectF(box));
    } else {
        frame.path = roundedBubblePath(QRectF(box), radii);
        if (f.optimisticFailed) {
            frame.stroke = t.scheme.error;
            frame.strokeWidth = 1.5;
        } else if (inputs.isBuzzHighlighted) {
            frame.stroke = t.colors.highlight;
            frame.strokeWidth = 1;
        }
    }
    frame.fill = fill;
    // Prepended because the column's fills are already in the list and have to lie on top of the
    // bubble. The bubble's hit likewise goes before those of the parts inside it.
    out.fills.prepend(frame);
    out.hits.prepend({box, BubblePart::Bubble, QString(), -1});
    out.geometry.box = box;
}

// The quick "✅" badge in the lobe beside another member's box.
void bubbleAddTickBadge(BubbleLayout &out, const BubbleInputs &inputs, const BubbleMetrics &bm,
                        const BubbleFrame &f, const QRect &box)
{
    const AppTheme &t = theme();
    // The 44 pixel area is wider than the 32 pixel gap, so it reaches 12 pixels into the box: for
    // a box ending at 200 it runs from 188 to 232. The disc and its icon are centred in this area.
    const QRect badge(box.right() + 1 + f.badgeGap - bm.badgeHit,
                      box.center().y() - bm.badgeHit / 2 + 1, bm.badgeHit, bm.badgeHit);
    out.geometry.tickBadge = badge;
    const QRectF circle(badge.center().x() + 0.5 - bm.badgeCircle / 2.0,
                        badge.center().y() + 0.5 - bm.badgeCircle / 2.0, bm.badgeCircle,
                        bm.badgeCircle);
    const bool iTicked = inputs.myReactions.contains(kBubbleRowTick);
    QPainterPath disc;
    disc.addEllipse(circle);
    const QColor discFill = t.isDark() ? bubbleSurfaceHighest(t)
                            : iTicked  ? AppColors::softBrandTint()
                                       : t.scheme.surface;
    std::optional<QColor> discStroke;
    if (t.isDark())
        discStroke = AppColors::withAlpha(bubbleOnSurfaceVariant(t), 0.28);
    out.fills.append({disc, discFill, discStroke, discStroke ? 1.0 : 0.0});
    // Once the viewer has given this reaction the emoji itself is drawn; until then a plain check
    // icon is inset in the disc.
    if (iTicked) {
        QFont emoji = t.unscaledFont(t.text.bodySmall);
        out.texts.append(
            {circle.toAlignedRect(), kBubbleRowTick, emoji, t.scheme.onSurface, Qt::AlignCenter});
    } else {
        const qreal inset = bm.badgeIconInset;
        out.icons.append({circle.adjusted(inset, inset, -inset, -inset),
                          QStringLiteral("assets/svgs/quick_react_check_icon.svg"),
                          bubbleOnSurfaceVariant(t)});
    }
    out.hits.append({badge, BubblePart::TickBadge, QString(), -1});
}

// Where the hover actions go: left of the user's own box, right of another's
// (past the badge).
void bubbleAddSideActions(BubbleLayout &out, const BubbleMetrics &bm, const BubbleFrame &f,
                          const QRect &box)
{
    const AppTheme &t = theme();
    // One more gap past the badge. This goes by the quick reaction flag, so a bubble without one
    // starts its actions closer to the box.
    const int extra = f.showQuickReact ? t.spacing.sm : 0;
    // Only an anchor is stored: the rectangle has a height but no width, because how many actions
    // there are isn't known here. For the user's own box it marks the right end of the actions,
    // for others the left end.
    const int y = box.center().y() - bm.actionButton / 2;
    if (f.isMe)
        out.geometry.sideActions = QRect(box.left() - t.spacing.sm, y, 0, bm.actionButton);
    else
        out.geometry.sideActions =
            QRect(box.right() + 1 + f.badgeGap + extra + t.spacing.sm, y, 0, bm.actionButton);
}

void bubbleAddSelectionSlot(BubbleLayout &out, const BubbleInputs &inputs, const BubbleMetrics &bm,
                            const BubbleFrame &f, const QRect &box, int width)
{
    const AppTheme &t = theme();
    // In a 400 wide row the user's own slot starts at 362 and its check box at 364. Another
    // member's slot starts at 0, with the check box at 2.
    const int slotX = f.isMe ? width - bm.checkOwn : 0;
    const QRect check(slotX + bm.checkInset, box.center().y() - bm.checkBox / 2, bm.checkBox,
                      bm.checkBox);
    out.geometry.selectionCheckBox = check;
    QPainterPath p;
    p.addRoundedRect(QRectF(check).adjusted(0.5, 0.5, -0.5, -0.5), bm.checkRadius, bm.checkRadius);
    // A selected box is filled and has a tick but no border; an unselected one is only a border.
    const bool on = inputs.selectedInSelection.value_or(false);
    out.fills.append({p, on ? t.colors.brand : AppColors::transparent(),
                      on ? std::nullopt : std::optional<QColor>(t.colors.fieldBorder),
                      on ? 0.0 : 1.5});
    if (on)
        out.icons.append({QRectF(check.adjusted(bm.checkIconInset, bm.checkIconInset,
                                                -bm.checkIconInset, -bm.checkIconInset)),
                          QStringLiteral("assets/svgs/check_icon.svg"), AppColors::white()});
    // The whole slot beside the box responds, over the box's full height, not just the 20 pixel
    // square.
    out.hits.append({QRect(slotX, box.top(), f.isMe ? bm.checkOwn : bm.checkOther, box.height()),
                     BubblePart::SelectionCheckBox, QString(), -1});
}

} // namespace

// Stores the message itself and its measured size, and adds no items or hit areas. The measuring
// takes the context, so the text shown depends on it too.
std::shared_ptr<BubbleLayout> systemRow(const ChatMessage &m, const BubbleLayoutContext &context,
                                        int width)
{
    auto out = std::make_shared<BubbleLayout>();
    out->kind = BubbleKind::System;
    out->systemMessage = m;
    out->size = MessageMarkerPainter::measureSystemEvent(m, context, width);
    out->geometry.row = QRect(QPoint(0, 0), out->size);
    return out;
}

// Lays out a deleted message directly in row coordinates, without a column, so nothing is shifted
// afterwards. The inputs matter only for the footer and its space; selection and editing have no
// effect on this row.
std::shared_ptr<BubbleLayout> tombstoneRow(const ChatMessage &m, const BubbleInputs &inputs,
                                           const BubbleLayoutContext &context,
                                           const BubbleMetrics &bm, int width)
{
    auto out = std::make_shared<BubbleLayout>();
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const bool isMe = m.isMe;
    const bool desktop = ScreenSizeUtil::isDesktopSize(context.window);
    out->kind = BubbleKind::Tombstone;
    // The limit is a share of the window, not of the row: a 400 wide phone window allows 280. The
    // row's own width may reduce it further below.
    const int maxW = int(context.window.width() * (desktop ? 0.3 : 0.7));
    const int padBottom = inputs.showAvatar ? bm.tombstoneFooter : bm.rowBottom;
    const int marginL = isMe ? 0 : bm.otherMargin;
    const int marginR = isMe ? bm.ownMargin : 0;
    const int trailing = isMe ? bm.ownGap : 0;
    const int boxMax = std::max(bm.minBox, std::min(maxW, width - marginL - marginR - trailing));
    const QString label = tombstoneLabel(*context.texts, m.autoDeleteSeconds);
    const int icon = t.iconSize.sm;
    const int textMax = boxMax - 2 * bm.padH - icon - t.spacing.xs;
    const QRect tb =
        QFontMetrics(s.label13).boundingRect(QRect(0, 0, textMax, 10000), Qt::TextWordWrap, label);
    const int boxW = 2 * bm.padH + icon + t.spacing.xs + tb.width();
    const int boxH = 2 * bm.padV + std::max(tb.height(), icon);
    const int x = isMe ? width - trailing - marginR - boxW : marginL;
    const QRect box(x, bm.rowTop, boxW, boxH);
    const auto radii = bubbleCornerRadii(t, isMe);
    out->fills.append({roundedBubblePath(QRectF(box), radii), bubbleFill(t), std::nullopt, 0});
    out->icons.append({QRectF(box.left() + bm.padH, box.top() + (boxH - icon) / 2.0, icon, icon),
                       QStringLiteral("assets/svgs/trash_icon.svg"), bubbleOnSurfaceVariant(t)});
    out->texts.append({QRect(box.left() + bm.padH + icon + t.spacing.xs, box.top() + bm.padV,
                             tb.width() + 1, boxH - 2 * bm.padV),
                       label, s.label13, bubbleOnSurfaceVariant(t),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap});
    int bottom = box.bottom() + 1;
    if (inputs.showAvatar && !m.senderName.isEmpty()) {
        // The name is never cut short under a tombstone.
        const BubbleFooterLine footer = bubbleAddFooter(*out, m, bm, box, bottom, std::nullopt);
        out->hits.append({footer.avatar, BubblePart::Avatar, m.senderId, -1});
        bottom = footer.avatar.bottom() + 1;
    }
    out->size = QSize(width, bottom + padBottom);
    out->geometry.row = QRect(QPoint(0, 0), out->size);
    out->geometry.box = box;
    // The box's hit is put before the avatar's, the same order as in a normal bubble.
    out->hits.prepend({box, BubblePart::Bubble, QString(), -1});
    return out;
}

// The order of the steps matters: the column's pieces go from top to bottom, then the column is
// moved, and only then come the items that already use row coordinates. The column refers to the
// layout being built and isn't touched again after the move.
std::shared_ptr<BubbleLayout> bubbleRow(const ChatMessage &m, const BubbleInputs &inputs,
                                        const BubbleLayoutContext &context, const BubbleMetrics &bm,
                                        int width)
{
    auto out = std::make_shared<BubbleLayout>();
    const AppTheme &t = theme();
    const AppLocalizations &texts = *context.texts;
    const BubbleFrame f = bubbleFrameFor(m, inputs, context, bm, width);
    BubbleColumn col{*out, bm};
    // A box limit of 300 leaves 276 for the content. It is set before any piece is added, since
    // all of them measure against it.
    col.maxWidth = f.boxMax - 2 * bm.padH;

    BubbleCopyButton copy;
    // While editing, only the content is laid out: no forwarded label, no quote, and none of the
    // lines below the text.
    if (!f.editing && m.isForwarded)
        bubbleAddForwardedLabel(col, texts);
    if (!f.editing && m.replyTo)
        bubbleAddReplyQuote(col, *m.replyTo, texts, context);
    bubbleAddContent(col, m, inputs, context, copy);
    if (!f.editing) {
        bubbleAddStatusRow(col, m, inputs, context);
        if (m.status == MessageStatus::Failed)
            bubbleAddFailureLine(col, texts);
        // The footer also stays while the original is on show, because a translated text is still
        // there to switch back to.
        if (inputs.translation.translatedText || inputs.translation.isPending)
            bubbleAddTranslationFooter(col, inputs.translation, texts);
        if (inputs.commentCount > 0)
            bubbleAddCommentLine(col, inputs.commentCount, texts);
    }

    const QRect box = bubblePlaceColumn(*out, col, f, copy, width);
    bubbleAddFrame(*out, inputs, f, box);
    if (f.lobe)
        bubbleAddTickBadge(*out, inputs, bm, f, box);
    if (f.desktop && !f.editing && !f.selection)
        bubbleAddSideActions(*out, bm, f, box);
    if (f.selection)
        bubbleAddSelectionSlot(*out, inputs, bm, f, box, width);
    int bottom = box.bottom() + 1;
    if (f.showsFooter) {
        const BubbleFooterLine footer =
            bubbleAddFooter(*out, m, bm, box, bottom + t.spacing.xxs,
                            f.maxW + bm.otherMargin - bm.avatar - t.spacing.sm);
        // The avatar and name are drawn in any case but respond only under these conditions;
        // during selection they don't open a profile.
        const bool active = inputs.avatarOpensProfile && !f.selection && !m.isMe &&
                            !inputs.conversationSlug.isEmpty();
        if (active) {
            out->hits.append({footer.avatar, BubblePart::Avatar, m.senderId, -1});
            if (footer.name)
                out->hits.append({*footer.name, BubblePart::SenderName, m.senderId, -1});
        }
        bottom = footer.avatar.bottom() + 1;
    }
    out->halfOpacity = m.status == MessageStatus::Sending;
    // The row takes the full width it was given, however narrow the box is, so that the margins
    // and slots beside the box belong to it too.
    out->size = QSize(width, bottom + f.padBottom);
    out->geometry.row = QRect(QPoint(0, 0), out->size);
    return out;
}

} // namespace tavrin::bubble_rows
