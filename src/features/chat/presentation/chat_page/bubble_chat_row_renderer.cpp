/*
 * Measures, paints and hit-tests the rows of the chat list as message bubbles, day separators and
 * join cards. Measuring, painting, hit testing and text selection each take a fresh layout context
 * from the host callbacks, build BubbleInputs from the message and the row's facts, and give both
 * to one bubble painter; markers go to static functions instead. These paths must agree on the
 * inputs and on the side inset, or a click would land beside what was drawn. The content key
 * condenses what a row's height depends on, and painting notes which row asked for which picture.
 */
#include "features/chat/presentation/chat_page/bubble_chat_row_renderer.h"

#include "features/chat/domain/message_reactions.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "features/chat/presentation/message_view/bubble_body_block.h"
#include "features/chat/presentation/message_view/bubble_layout.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"
#include "features/chat/presentation/message_view/message_marker_painter.h"
#include "l10n/app_localizations.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Everything of a message that changes its row's height.
size_t bubbleRowMessageHash(const ChatMessage &m)
{
    // Starting with the id keeps two messages of equal text apart. Any new field that can change a
    // bubble's height has to be mixed in here too.
    size_t h = qHashMulti(0, m.id, m.message, m.isDeleted, int(m.status), m.isEdited, m.seeMore,
                          m.isPinned, m.commentCount, m.seenCount, m.unseenCount, m.isForwarded,
                          m.senderName);
    // The running hash is the seed of each round, so the number and order of attachments count. A
    // missing file name hashes like an empty one.
    for (const Attachment &a : m.attachments)
        h = qHashMulti(h, a.fileUrl, a.fileName.value_or(QString()));
    // Type and member are hashed together, so one member's reaction replaced by another's changes
    // the hash even where the chip's count stays the same.
    for (const MessageReaction &r : m.reactions)
        h = qHashMulti(h, r.type, r.userId);
    h = qHashMulti(h, m.seenUserIds, m.unseenUserIds);
    // The quoted message has a life of its own: its text can change or be deleted while the reply
    // stays as it was.
    if (m.replyTo)
        h = qHashMulti(h, m.replyTo->id, m.replyTo->message, m.replyTo->isDeleted);
    return h;
}

// Past this many addresses the record of which row drew which picture starts
// afresh (rows on screen record theirs again on their next paint).
constexpr qsizetype kBubbleRowPictureRowsCap = 4000;

// Bubbles and avatars keep off the list's edges.
constexpr int kBubbleRowInset = 12;

// Only the sides move in: a row 600 pixels wide gives a content 576 wide that starts 12 pixels in,
// with top and height unchanged. heightForWidth subtracts the same two insets by hand, so both
// must change together.
QRect bubbleRowContent(const QRect &row)
{
    return row.adjusted(kBubbleRowInset, 0, -kBubbleRowInset, 0);
}

} // namespace

// The cache is held by shared ownership, so a caller may keep it beyond this renderer; when none
// is given, the painter receives an empty pointer.
BubbleChatRowRenderer::BubbleChatRowRenderer(Host host, std::shared_ptr<BubbleLayoutCache> cache)
    : m_host(std::move(host))
    , m_painter(std::make_unique<MessageBubblePainter>(std::move(cache)))
{
}

// Defined here because the header only forward-declares the bubble painter, and the unique_ptr
// needs the complete type to delete it.
BubbleChatRowRenderer::~BubbleChatRowRenderer() = default;

// Adds the row's inset to the bubble's own gap and margin, the same inset that bubbleRowContent
// takes off on the right.
int BubbleChatRowRenderer::ownRowsTrailingRoom(const AppTheme &t)
{
    const BubbleMetrics bm = bubbleMetrics(t);
    return kBubbleRowInset + bm.ownGap + bm.ownMargin;
}

// Asks the host again on every call and stores nothing, which is why measuring and painting see a
// new window or language without being told.
BubbleLayoutContext BubbleChatRowRenderer::layoutContext() const
{
    // Without a host callback a default context is used. The texts must still point at something,
    // so English stands in for a missing table.
    BubbleLayoutContext c = m_host.context ? m_host.context() : BubbleLayoutContext{};
    if (!c.texts)
        c.texts = &AppLocalizations::forLanguageCode(u"en");
    return c;
}

// Every host callback is optional, and calling an empty std::function throws, so each is tested
// before use and its field otherwise keeps a neutral value. Measure, paint and hit test all come
// through here, which is what keeps their layouts alike for the same state.
BubbleInputs BubbleChatRowRenderer::inputsFor(const ChatMessage &message,
                                              const ChatRowContext &context,
                                              const QString &viewerId) const
{
    BubbleInputs in;
    in.conversationSlug = m_host.slug ? m_host.slug() : QString();
    // The room's grouping: one reaction per member, chips in the order each
    // type first occurs among the members' reactions.
    const MessageReactionGroups groups = reactionGroupsFor(viewerId, message);
    in.reactionCounts.reserve(groups.countsByType.size());
    for (const QPair<QString, int> &g : groups.countsByType)
        in.reactionCounts.append({g.first, qint64(g.second)});
    for (const QString &type : groups.ownTypes)
        in.myReactions.insert(type);
    in.showAvatar = context.showAvatar;
    in.avatarOpensProfile = m_host.avatarOpensProfile && m_host.avatarOpensProfile();
    // The quick tick is the page's quick reaction.
    in.hasTickAction = !message.isOptimistic();
    in.isPinned = message.isPinned;
    in.isBuzzHighlighted = context.buzzHighlighted;
    in.canCopy = context.copyAllowed;
    in.commentCount = message.commentCount;
    // Set only while messages are being selected and only for one that can be chosen; other rows
    // keep the field's default and so are not told of a selection state.
    if (context.selecting && isSelectableMessage(message))
        in.selectedInSelection = context.selected;
    in.hasSeeMoreAction = true;
    in.isExpanded = m_host.expandedIds && m_host.expandedIds().contains(message.id);
    in.attachmentRevision = m_host.attachmentRevision ? m_host.attachmentRevision(message.id) : 0;
    if (m_host.linkPreview && !message.isDeleted)
        in.linkPreview = m_host.linkPreview(message.id);
    // A missing duration counts as 0. Both 0 and 1 leave the clock out; from 2 upwards the host is
    // asked for it.
    if (m_host.expiryClock && message.autoDeleteSeconds.value_or(0) > 1)
        in.expiryClock = m_host.expiryClock(message.id);
    if (m_host.translation && !message.isDeleted)
        in.translation = m_host.translation(message);
    return in;
}

// Folds everything the item's measure depends on into one string. An input added to inputsFor that
// can change the height belongs here as well, or the key would stay the same while the row grows.
QString BubbleChatRowRenderer::contentKey(const ChatDisplayItem &item) const
{
    // The texts enter the hash as the address of their table, so a new language is noticed because
    // its table is another object.
    const BubbleLayoutContext c = layoutContext();
    // The language, theme and window change every bubble's measure.
    size_t h = qHashMulti(0, quintptr(c.texts), themeController().revision(), c.window.width(),
                          c.viewerId);
    if (const auto *m = std::get_if<ChatMessageItem>(&item)) {
        // Expansion and attachment size are kept by the host and not in the message, so the
        // message's own hash cannot show them changing.
        h = qHashMulti(h, bubbleRowMessageHash(m->message),
                       m_host.expandedIds && m_host.expandedIds().contains(m->message.id),
                       m_host.attachmentRevision ? m_host.attachmentRevision(m->message.id) : 0);
        // A translation shown, pending or flipped changes the bubble's text.
        if (m_host.translation) {
            const BubbleTranslationView t = m_host.translation(m->message);
            // The has_value flag keeps an empty translation apart from none at all, since value_or
            // turns both into the same empty string.
            h = qHashMulti(h, t.translatedText.value_or(QString()), t.translatedText.has_value(),
                           t.showingOriginal, t.isPending);
        }
        // A preview card that arrived makes the row taller.
        if (const std::optional<LinkPreview> preview =
                m_host.linkPreview ? m_host.linkPreview(m->message.id) : std::nullopt)
            h = qHashMulti(h, preview->url, preview->title.value_or(QString()),
                           preview->description.value_or(QString()),
                           preview->image.value_or(QString()),
                           preview->siteName.value_or(QString()));
    } else if (const auto *g = std::get_if<ChatGroupJoinItem>(&item)) {
        // Every joined message is mixed in by order, so the key changes when one more member is
        // added to the card.
        for (const ChatMessage &message : g->messages)
            h = qHashMulti(h, bubbleRowMessageHash(message));
    } else {
        // The clock is cut down to whole hours, so the key moves on once an hour and not at each
        // call: 7,199,999 ms gives 1 and 7,200,000 ms gives 2. std::get throws for any other
        // alternative, so a new kind of item needs its own branch before this one.
        h = qHashMulti(h, std::get<ChatDateItem>(item).day.millis(), c.now.millis() / 3'600'000);
    }
    // Base 36 keeps the key short: a 64-bit hash fits in at most 13 characters.
    return QString::number(h, 36);
}

// Markers are measured over the full row and bubbles over the row less both insets, just as paint
// lays them out. A width of 600 measures the bubble at 576, while 20 would give -4 and is raised
// to 1 so that the layout never gets a width below one pixel.
int BubbleChatRowRenderer::heightForWidth(const ChatDisplayItem &item,
                                          const ChatRowContext &context, int width)
{
    const BubbleLayoutContext c = layoutContext();
    if (const auto *d = std::get_if<ChatDateItem>(&item))
        return MessageMarkerPainter::measureDateSeparator(d->day, c, width).height();
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item))
        return MessageMarkerPainter::measureGroupJoined(g->messages, c, width).height();
    const ChatMessage &m = std::get<ChatMessageItem>(item).message;
    return m_painter
        ->measure(m, inputsFor(m, context, c.viewerId), c, std::max(1, width - 2 * kBubbleRowInset))
        .height();
}

// Works in layers: the flash glow, the selection tint, then the bubble on top of them. Markers
// return before the layers begin, so they neither flash nor show as selected.
void BubbleChatRowRenderer::paint(QPainter &painter, const QRect &rect, const ChatDisplayItem &item,
                                  const ChatRowContext &context)
{
    // A changeable copy, because the picture callbacks in it are wrapped below for this one row.
    BubbleLayoutContext c = layoutContext();
    if (c.picture) {
        // Which rows draw which picture, so that an arrival repaints only them.
        QString rowId;
        // A join card is recorded under its first message's id. A day separator has no message and
        // leaves the id empty.
        if (const auto *mi = std::get_if<ChatMessageItem>(&item))
            rowId = mi->message.id;
        else if (const auto *gi = std::get_if<ChatGroupJoinItem>(&item);
                 gi && !gi->messages.isEmpty())
            rowId = gi->messages.first().id;
        // Checked before this row records anything, so clearing cannot drop what the present paint
        // is about to add. The limit counts addresses and not rows: 4000 may stay, 4001 are
        // cleared.
        if (m_pictureRows.size() > kBubbleRowPictureRowsCap)
            m_pictureRows.clear();
        // Wraps a picture callback so that each request first notes this row under the address and
        // then goes on to the original. Noting comes first so that a picture which has not arrived
        // is recorded too. The wrapper points at m_pictureRows, so it must not be kept beyond this
        // renderer's life.
        const auto recorded =
            [rowId, rows = &m_pictureRows](std::function<QImage(const QString &)> inner) {
                return [inner = std::move(inner), rowId, rows](const QString &url) {
                    (*rows)[url].insert(rowId);
                    return inner(url);
                };
            };
        c.picture = recorded(std::move(c.picture));
        // An empty callback must stay empty: once wrapped it would look set, and calling it would
        // throw.
        if (c.widePicture)
            c.widePicture = recorded(std::move(c.widePicture));
        if (c.devicePicture)
            c.devicePicture = recorded(std::move(c.devicePicture));
    }
    if (const auto *d = std::get_if<ChatDateItem>(&item)) {
        MessageMarkerPainter::paintDateSeparator(painter, d->day, c, rect);
        return;
    }
    if (const auto *g = std::get_if<ChatGroupJoinItem>(&item)) {
        MessageMarkerPainter::paintGroupJoined(painter, g->messages, c, rect);
        return;
    }
    const ChatMessage &m = std::get<ChatMessageItem>(item).message;
    const AppTheme &t = theme();
    if (context.flash > 0 || context.selected) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (context.flash > 0) {
            QColor flash = t.scheme.primary;
            // The flash strength scales the alpha: 1 gives 0.22 in a dark theme and 0.12 in a
            // light one, and smaller values fade the glow in proportion.
            flash.setAlphaF(float((t.isDark() ? 0.22 : 0.12) * context.flash));
            QPainterPath glow;
            glow.addRoundedRect(QRectF(rect), t.radius.xl, t.radius.xl);
            painter.fillPath(glow, flash);
        }
        if (context.selected) {
            QColor selected = t.scheme.onSurface;
            selected.setAlphaF(0.08f);
            painter.fillRect(rect, selected);
        }
        painter.restore();
    }
    // Saved around the bubble so that pens, clips or transforms left by its painting do not reach
    // the next row drawn with the same painter.
    painter.save();
    // Filled by position, so a change in the order of BubblePaintState's fields has to be followed
    // here.
    const BubblePaintState state{context.hovered,       c.now, 0, 1, context.textSelection,
                                 context.quoteSelection};
    m_painter->paint(painter, m, inputsFor(m, context, c.viewerId), c, bubbleRowContent(rect),
                     state);
    painter.restore();
}

// Translates a point, counted from the row's top left corner, into what the page should act on.
// The geometry is built from the same inputs and inset as in paint. Markers and system messages
// give an empty hit, which carries no message id.
ChatRowHit BubbleChatRowRenderer::hitTest(const ChatDisplayItem &item,
                                          const ChatRowContext &context, QSize rowSize,
                                          QPoint point)
{
    const auto *mi = std::get_if<ChatMessageItem>(&item);
    if (!mi || mi->message.messageType == MessageType::System)
        return {};
    const ChatMessage &m = mi->message;
    const BubbleLayoutContext c = layoutContext();
    const BubbleInputs inputs = inputsFor(m, context, c.viewerId);
    const QRect rect = bubbleRowContent(QRect(QPoint(0, 0), rowSize));
    const BubbleGeometry g = m_painter->geometry(m, inputs, c, rect);
    // The bubble's box and message id are filled in from the start, so the caller has them even
    // when the point met nothing.
    ChatRowHit out{ChatRowHitKind::None, m.id, g.box, {}, -1, std::nullopt, {}};
    // While selecting, the whole row is one target and the point is not looked at, so links and
    // reactions cannot fire by accident.
    if (context.selecting && isSelectableMessage(m)) {
        out.kind = ChatRowHitKind::SelectionSlot;
        return out;
    }
    const BubbleHit hit = m_painter->hitTest(m, inputs, c, rect, point);
    out.key = hit.key;
    out.index = hit.index;
    out.area = hit.rect;
    out.part = hit.part;
    switch (hit.part) {
    case BubblePart::None: break;
    case BubblePart::BodyLink: {
        // The body's own link area keeps whether its text names another place.
        const std::shared_ptr<const BubbleLayout> layout =
            m_painter->layoutFor(m, inputs, c, rect.width());
        for (const BubbleBodyItem &body : layout ? layout->bodies : QList<BubbleBodyItem>{}) {
            // The point is moved into the body's own coordinates by taking off the content's
            // corner and then the body's origin: (112, 40) with a body at (50, 30) becomes (50,
            // 10).
            const BubbleHit inner = body.body->hitTest(point - rect.topLeft() - body.origin);
            const QList<DeltaLinkArea> &links = body.body->layout().links();
            if (inner.part == BubblePart::BodyLink && inner.index >= 0 &&
                inner.index < links.size()) {
                out.link = links.at(inner.index);
                break;
            }
        }
        // A link that was not found or cannot be tapped counts as a press on the bubble itself.
        if (out.link && out.link->tappable)
            out.kind = ChatRowHitKind::Link;
        else
            out.kind = ChatRowHitKind::Bubble;
        break;
    }
    // The hit's key is the card's address and serves as both text and target, so the two cannot
    // name different places.
    case BubblePart::LinkPreview: {
        out.kind = ChatRowHitKind::Link;
        DeltaLinkArea preview;
        preview.kind = LinkKind::Url;
        preview.text = hit.key;
        preview.target = QUrl(hit.key);
        out.link = preview;
        break;
    }
    case BubblePart::ReactionChip: out.kind = ChatRowHitKind::Reaction; break;
    // The badge is reported as a reaction with a fixed key, so the page treats it exactly like a
    // press on a chip.
    case BubblePart::TickBadge:
        out.kind = ChatRowHitKind::Reaction;
        out.key = u"✅"_s;
        break;
    case BubblePart::ReplyQuote: out.kind = ChatRowHitKind::Quote; break;
    case BubblePart::SeeMore: out.kind = ChatRowHitKind::SeeMore; break;
    case BubblePart::Avatar:
    case BubblePart::SenderName:
    case BubblePart::BodyMention:
        out.kind = ChatRowHitKind::Avatar;
        // A key the painter supplied is kept; only an empty one falls back to the message's
        // sender.
        if (out.key.isEmpty())
            out.key = m.senderId;
        break;
    case BubblePart::Attachment: out.kind = ChatRowHitKind::Attachment; break;
    case BubblePart::CopyButton: out.kind = ChatRowHitKind::Copy; break;
    case BubblePart::SelectionCheckBox: out.kind = ChatRowHitKind::SelectionSlot; break;
    // The area beside the bubble acts only for a failed send, where a press means another try.
    case BubblePart::SideActions:
        out.kind = isFailedSend(m) ? ChatRowHitKind::Retry : ChatRowHitKind::None;
        break;
    // Parts without a case of their own become a plain bubble hit, but out.part still names them;
    // the chat page relies on this for the two translation parts.
    default: out.kind = ChatRowHitKind::Bubble; break;
    }
    return out;
}

// The geometry is worked out at the origin and then moved to where the row stands. For a row at
// (0, 200), 600 wide, the content starts at (12, 200), so actions laid out at (300, 10) come back
// at (312, 210).
std::optional<QRect> BubbleChatRowRenderer::hoverActionsRect(const ChatDisplayItem &item,
                                                             const ChatRowContext &context,
                                                             const QRect &rect)
{
    const auto *mi = std::get_if<ChatMessageItem>(&item);
    if (!mi || mi->message.messageType == MessageType::System || mi->message.isDeleted ||
        context.selecting)
        return std::nullopt;
    const BubbleLayoutContext c = layoutContext();
    const QRect content = bubbleRowContent(rect);
    const BubbleGeometry g =
        m_painter->geometry(mi->message, inputsFor(mi->message, context, c.viewerId), c,
                            QRect(QPoint(0, 0), content.size()));
    if (!g.sideActions)
        return std::nullopt;
    return g.sideActions->translated(content.topLeft());
}

// Gives the laid-out text together with its place in the row, so that a selection works on the
// very layout that was painted. Nothing is offered where copying is not allowed.
std::optional<ChatSelectableText>
BubbleChatRowRenderer::selectableText(const ChatDisplayItem &item, const ChatRowContext &context,
                                      int rowWidth, ChatRowText which)
{
    const auto *mi = std::get_if<ChatMessageItem>(&item);
    if (!mi || mi->message.messageType == MessageType::System || mi->message.isDeleted ||
        context.selecting || !context.copyAllowed)
        return std::nullopt;
    const BubbleLayoutContext c = layoutContext();
    // Only the width and the corner of this rectangle are used, so a height of 1 will do.
    const QRect rect = bubbleRowContent(QRect(0, 0, rowWidth, 1));
    const std::shared_ptr<const BubbleLayout> layout = m_painter->layoutFor(
        mi->message, inputsFor(mi->message, context, c.viewerId), c, rect.width());
    if (!layout)
        return std::nullopt;
    switch (which) {
    // The row's height is not known here, so the area is made 1 << 20, or 1,048,576 pixels tall,
    // which reaches past the end of any ordinary row.
    case ChatRowText::Body: {
        const BubbleBodyItem *body = layout->mainBody();
        if (!body)
            return std::nullopt;
        // A press anywhere on the row picks the nearest place of its body.
        return ChatSelectableText{body->body->layoutPtr(), rect.topLeft() + body->origin,
                                  QRect(0, 0, rowWidth, 1 << 20)};
    }
    case ChatRowText::Quote: {
        const BubbleBodyItem *quote = layout->quoteBody();
        if (!quote)
            return std::nullopt;
        // The quote's text alone is the fallback area; the whole card replaces it when the layout
        // lists one. Both are relative to the content, so both are shifted by its corner before
        // they are returned.
        QRect card(quote->origin, quote->body->size());
        for (const BubbleHitItem &h : layout->hits)
            if (h.part == BubblePart::ReplyQuote)
                card = h.rect;
        return ChatSelectableText{quote->body->layoutPtr(), rect.topLeft() + quote->origin,
                                  card.translated(rect.topLeft())};
    }
    }
    return std::nullopt;
}

// An address nobody asked for gives an empty set, and looking it up adds no entry.
QSet<QString> BubbleChatRowRenderer::messagesShowingPicture(const QString &url) const
{
    return m_pictureRows.value(url);
}

QString BubbleChatRowRenderer::plainText(const ChatDisplayItem &item) const
{
    if (const auto *m = std::get_if<ChatMessageItem>(&item))
        return m->message.isDeleted ? QString()
                                    : PlainChatRowRenderer::readableBody(m->message.message);
    return QString();
}

} // namespace tavrin
