/*
 * Connects the pane to the painted rows of its list. Two host structs of callbacks let the
 * attachment views and the row renderer ask the pane for its window, viewer, slug and providers at
 * the moment they need them, so most values are looked up per call instead of being stored. Clicks
 * and tooltips travel the other way: a hit carries a message id, which is looked up in the pane's
 * last room state before anything acts on it. Preview tracking and the expiry tick compare what is
 * on screen or running now with what was kept from the previous call.
 */
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/sender_profile_port.h"
#include "features/chat/presentation/attachment_views/painted_attachment_blocks.h"
#include "features/chat/presentation/chat_page/bubble_chat_row_renderer.h"
#include "features/chat/presentation/chat_page/chat_list_overlays.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "features/chat/presentation/message_view/bubble_link_previews.h"
#include "features/chat/presentation/message_view/bubble_text_actions.h"
#include "features/chat/presentation/message_view/message_reactions.h"
#include "features/chat/presentation/message_view/message_translation_port.h"
#include "features/chat/presentation/message_view/sending_attachment_stack.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "l10n/app_localizations.h"
#include "shared/images/painted_picture_cache.h"
#include "shared/message_body/link_copy_menu.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/theme_controller.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>

// The pane's rows: the renderer's host (pictures, attachment views, link
// previews, expiry clocks) and what the rows show besides their text:
// tooltips, the answers to a secondary click, the link previews of the rows
// on screen, the countdown tick, and the dim under dragged files.

namespace tavrin {

namespace {

// Avatars in rows are at most this wide (logical pixels).
constexpr int kChatPanePictureSide = 40;
// A fixed decode width: unlike the avatar side, it is not multiplied by the device pixel ratio.
constexpr int kChatPanePreviewWidth = 900;
// The list while files are dragged over the page.
constexpr qreal kChatPaneDraggedOpacity = 0.2;

} // namespace

// The picture cache has to exist before this runs, because it is handed over here. The list may
// come later: the callbacks read `m_list` only when they are called. They capture the bare pane
// pointer, so they must not be called once the pane is gone.
std::shared_ptr<PaintedAttachmentBlocks> ChatMessagePane::makeAttachmentBlocks()
{
    PaintedAttachmentBlocks::Host host;
    host.texts = [this] { return AppLocalizations::find(this); };
    host.windowWidth = [this] { return qreal(window() ? window()->width() : width()); };
    host.devicePixelRatio = [this] { return devicePixelRatioF(); };
    host.repaint = [this](const QString &messageId) { m_list->updateMessageRow(messageId); };
    // The changed row is the only one whose height key moved: the others keep
    // their measures.
    host.relayout = [this](const QString &) { m_list->relayout(); };
    return std::make_shared<PaintedAttachmentBlocks>(m_container, m_pictures, std::move(host));
}

// Ownership goes to the caller; `m_renderer` keeps only a plain pointer to the same object, valid
// for as long as the caller's renderer lives.
std::unique_ptr<ChatRowRenderer> ChatMessagePane::makeRenderer()
{
    BubbleChatRowRenderer::Host host;
    // Built afresh on each call, so a new window size, language, viewer or time reaches the rows
    // without replacing the renderer. A missing viewer becomes an empty id.
    host.context = [this] {
        BubbleLayoutContext c;
        c.window = window() ? window()->size() : size();
        c.viewerId = viewerId().value_or(QString());
        c.texts = AppLocalizations::find(this);
        c.now = m_container.clock().now();
        c.picture = [this](const QString &url) {
            // Avatars and small pictures: decoded once at the avatar's size.
            const int side = qRound(kChatPanePictureSide * devicePixelRatioF());
            // The decode side is in device pixels: at a ratio of 1.5 the 40 logical pixels become
            // 60.
            return m_pictures->picture(url, ImageDecodeRequest{side, side, true},
                                       devicePixelRatioF());
        };
        // A preview card's picture: decoded 900 wide, as wide as a card gets.
        c.widePicture = [this](const QString &url) {
            return m_pictures->picture(url, ImageDecodeRequest{kChatPanePreviewWidth, {}, false},
                                       devicePixelRatioF());
        };
        c.devicePicture = [this](const QString &path) {
            const int side = qRound(SendingAttachmentStack::kTile * devicePixelRatioF());
            return m_pictures->devicePicture(path, ImageDecodeRequest{side, side, true},
                                             devicePixelRatioF());
        };
        c.attachments = m_attachmentBlocks;
        return c;
    };
    host.slug = [this] { return m_slug; };
    host.expandedIds = [this] { return m_container.read(expandedMessageIdsProvider); };
    host.attachmentRevision = [this](const QString &messageId) {
        return m_attachmentBlocks->sizeRevision(messageId);
    };
    // Depends on whether a profile card factory is set at the time of asking, not when the
    // renderer was made.
    host.avatarOpensProfile = [this] {
        return bool(m_container.read(senderProfileCardFactoryProvider));
    };
    host.linkPreview = [this](const QString &messageId) {
        return m_previews->previewFor(messageId);
    };
    host.expiryClock = [this](const QString &messageId) {
        return m_container.read(messageExpiryNotifierProvider(m_slug)).clockFor(messageId);
    };
    // Without a translation port the row gets a default-constructed view.
    host.translation = [this](const ChatMessage &message) {
        const std::shared_ptr<MessageTranslationPort> &port =
            m_container.read(messageTranslationPortProvider);
        return port ? port->viewFor(message.message, message.id) : BubbleTranslationView{};
    };
    auto renderer = std::make_unique<BubbleChatRowRenderer>(std::move(host));
    m_renderer = renderer.get();
    return renderer;
}

// Copies the current facts and changes one field, so the others, such as `selecting`, keep their
// values.
void ChatMessagePane::setCopyAllowed(bool allowed)
{
    MessageListView::RowFacts facts = m_list->rowFacts();
    facts.copyAllowed = allowed;
    m_list->setRowFacts(std::move(facts));
}

// The hit names its message only by id. If that message is no longer in the room state, or no
// state has arrived yet, the click does nothing.
void ChatMessagePane::activateAttachment(const ChatRowHit &hit)
{
    if (!m_state)
        return;
    for (const ChatMessage &m : std::as_const(m_state->messages)) {
        if (m.id == hit.messageId) {
            m_attachmentBlocks->activate(this, m_slug, m, hit.index, hit.key, m_conversationId);
            return;
        }
    }
}

// Returns a copy, so the result stays valid when `m_state` is replaced. An empty id never matches.
std::optional<ChatMessage> ChatMessagePane::messageById(const QString &id) const
{
    if (!m_state || id.isEmpty())
        return std::nullopt;
    for (const ChatMessage &m : m_state->messages)
        if (m.id == id)
            return m;
    return std::nullopt;
}

bool ChatMessagePane::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll bar coming or going moves the rows' right edge.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_latestButton->move(latestButtonPlace());
    // A viewport resize also leaves through here, so it is still passed on after the button has
    // moved. Only tooltip events are consumed.
    if (watched != m_list->viewport() || event->type() != QEvent::ToolTip)
        return QWidget::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const auto hit = m_list->hitAt(help->pos());
    const std::optional<ChatMessage> message =
        hit ? messageById(hit->second.messageId) : std::nullopt;
    // The text stays empty without a hit or a known message, so a non-empty one below implies that
    // `hit` holds a value.
    const QString tip = message ? bubblePartToolTip(BubbleHit{hit->second.part, hit->second.area,
                                                              hit->second.key, hit->second.index},
                                                    *message, AppLocalizations::of(this))
                                : QString();
    // The hit area is relative to its row, while the tooltip wants viewport coordinates: an area
    // at (10, 5) in a row starting at (0, 200) becomes (10, 205). Qt hides the tip once the cursor
    // leaves that rectangle.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_list->viewport(),
                           hit->second.area.translated(m_list->rowRect(hit->first).topLeft()));
    return true;
}

// While rows are being selected nothing is answered here, not even a link.
bool ChatMessagePane::answerRowContext(int index, const ChatRowHit &hit, QPoint globalPos)
{
    if (m_list->rowFacts().selecting)
        return false;
    // The body's own links offer their copy entry where copying is allowed.
    if (hit.part == BubblePart::BodyLink && hit.link && hit.link->tappable &&
        m_list->rowFacts().copyAllowed) {
        (void)showLinkCopyMenu(m_list->viewport(), *hit.link, globalPos);
        return true;
    }
    // A tick badge counts too, but with no reactions on the message the click falls through to the
    // page's menu.
    if (hit.part == BubblePart::ReactionChip || hit.part == BubblePart::TickBadge) {
        const std::optional<ChatMessage> message = messageById(hit.messageId);
        if (!message || message->reactions.isEmpty())
            return false;
        // Anchored at the chip or badge itself.
        const QRect area = hit.area.translated(m_list->rowRect(index).topLeft());
        showReactors(*message,
                     area.isEmpty() ? globalPos : m_list->viewport()->mapToGlobal(area.center()));
        return true;
    }
    return false;
}

// The anchor is converted to the coordinates of the overlay host's widget, or of the window when
// there is no host.
void ChatMessagePane::showReactors(const ChatMessage &message, QPoint globalAnchor)
{
    OverlayHost *host = OverlayHost::of(this);
    QWidget *surface = host ? host->hostWidget() : window();
    showMessageReactors(surface->mapFromGlobal(globalAnchor), this,
                        messageReactors(message, viewerId().value_or(QString())));
}

// Compares the rows on screen now with `m_shownIds` from the last call. Ids that dropped out are
// reported hidden, then the new set replaces the old one.
void ChatMessagePane::trackShownRows()
{
    QSet<QString> shown;
    for (const ChatItemPosition &p : m_list->itemPositions()) {
        // Skips rows wholly outside the view: one spanning 1.0 to 1.3 is dropped, one spanning
        // -0.2 to 0.1 still counts.
        if (p.leading >= 1.0 || p.trailing <= 0)
            continue;
        const ChatDisplayItem *item = m_list->itemAtIndex(p.index);
        const auto *m = item ? std::get_if<ChatMessageItem>(item) : nullptr;
        // A message deleted while on screen is skipped here as well, so the loop below reports it
        // hidden.
        if (!m || m->message.isDeleted || m->message.messageType == MessageType::System)
            continue;
        shown.insert(m->message.id);
        // Called on each pass, also for rows that were already on screen.
        m_previews->shown(m->message.id, m->message.message);
    }
    for (const QString &id : std::as_const(m_shownIds))
        if (!shown.contains(id))
            m_previews->hidden(id);
    m_shownIds = std::move(shown);
}

// Holds the tick subscription only while some unfired clock has a window above one second. With
// windows of 1 and 30 seconds the second starts it; once that one has fired, the next call drops
// it.
void ChatMessagePane::followExpiryTick()
{
    const MessageExpiryState &clocks = m_container.read(messageExpiryNotifierProvider(m_slug));
    const bool running =
        std::any_of(clocks.clocks.cbegin(), clocks.clocks.cend(),
                    [](const ExpiringMessage &c) { return !c.isFired && c.windowSeconds > 1; });
    if (!running) {
        m_expiryTickSub = Subscription();
        return;
    }
    // Keeps a running subscription instead of starting another on each call.
    if (m_expiryTickSub.isActive())
        return;
    // The clocks are read again on each tick, under the slug of that moment, so clocks added since
    // are repainted too, including those with a one-second window.
    m_expiryTickSub = m_container.listen(expiryTickProvider, [this](const Instant &) {
        const MessageExpiryState &now = m_container.read(messageExpiryNotifierProvider(m_slug));
        for (const ExpiringMessage &c : now.clocks)
            if (!c.isFired)
                m_list->updateMessageRow(c.messageId);
    });
}

void ChatMessagePane::setDragDimmed(bool dimmed)
{
    auto *veil = static_cast<ChatListDimVeil *>(m_dimVeil);
    // Made on first use and then reused; the pane owns it as its parent.
    if (!m_dimAnimation) {
        m_dimAnimation = new QVariantAnimation(this);
        connect(m_dimAnimation, &QVariantAnimation::valueChanged, this,
                [veil](const QVariant &v) { veil->setStrength(v.toReal()); });
    }
    m_dimAnimation->stop();
    // Starts from the strength the veil has now, so reversing halfway through a fade continues
    // without a jump.
    m_dimAnimation->setStartValue(veil->strength());
    // Strength is the inverse of opacity: an opacity of 0.2 needs a strength of 0.8.
    m_dimAnimation->setEndValue(dimmed ? 1.0 - kChatPaneDraggedOpacity : 0.0);
    m_dimAnimation->setDuration(theme().motion.ms(theme().motion.listDim));
    m_dimAnimation->start();
}

// Read from the veil itself, so during a fade it gives the value in between, not the target.
qreal ChatMessagePane::listOpacity() const
{
    return 1.0 - static_cast<ChatListDimVeil *>(m_dimVeil)->strength();
}

} // namespace tavrin
