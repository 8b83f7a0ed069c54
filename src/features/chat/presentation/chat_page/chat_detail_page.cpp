/*
 * Builds and runs the page of one conversation: header and banners, the message list with its
 * overlays, and the bottom bars around the composer. Subscriptions made in bindSlug bring in
 * changes, which either redraw one part at once or schedule a full render through m_binding. The
 * constructor creates the widgets, binds the slug, makes the conversation the active one and
 * starts the opening sequence; setConfig goes through the same steps again when the slug changes.
 * openSequence and send can outlast the page or its slug, so they hold a guarded pointer and
 * compare slugs after waiting. A read-only page never becomes the active conversation.
 */
#include "features/chat/presentation/chat_page/chat_detail_page.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/detached_task.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/chat_page/chat_header_subtitle.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/chat_page_badge_sync.h"
#include "features/chat/presentation/chat_page/chat_page_composer.h"
#include "features/chat/presentation/chat_page/chat_page_sender_card.h"
#include "features/chat/presentation/chat_page/forward_conversation_side_sheet.h"
#include "features/chat/presentation/chat_page/message_search_side_sheet.h"
#include "features/chat/presentation/chat_page/pinned_messages_side_sheet.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "features/chat/presentation/message_view/bubble_text_actions.h"
#include "features/chat/presentation/message_view/message_translation_port.h"
#include "features/chat/presentation/pinned_messages_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/conversation_roster.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Whether it opened is the toast's business (openBodyLink shows it).
QCoro::Task<> chatPageOpenRowLink(QPointer<QWidget> page, DeltaLinkArea link)
{
    // The coroutine holds the link and the guarded page pointer by value, so the hit that named
    // the link may be gone before the opening ends.
    auto opening = openBodyLink(page.data(), std::move(link), &deltaContentContext());
    (void)co_await std::move(opening);
}

// Knows nothing of the page, so closing it or switching conversations does not call the sending
// off. The room pointer is used only to start the work, and the text and options are moved along
// with it.
QCoro::Task<> chatPageDeliver(MessageNotifier *room, QString body, MessageType kind,
                              MessageNotifier::SendOptions options)
{
    auto sending = room->outbox().sendMessage(std::move(body), kind, std::move(options));
    (void)co_await std::move(sending);
}

AppToast::Options chatPageErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

// Names and message texts end up in these labels. Plain text format keeps anything in them that
// looks like markup from being rendered, which a label's default format would do.
QLabel *chatPageLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Widgets and row callbacks are set up before any subscription, because some subscriptions report
// at once and their handlers already touch the header and the bars.
ChatDetailPage::ChatDetailPage(ProviderContainer &container, ChatDetailPageConfig config,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_config(std::move(config))
    , m_badgeSync(std::make_unique<ChatPageBadgeSync>(container))
{
    setObjectName(u"chatDetailPage"_s);
    // The user's own avatar, drawn on many rows, is fetched once up front;
    // only an absolute web address is asked for.
    if (const std::optional<QString> photo = m_container.read(roomViewerProvider).photo) {
        const QUrl url(*photo);
        // The listener is empty because nothing on the page waits for the file: holding the
        // subscription is the whole purpose.
        if (url.isValid() && !url.host().isEmpty() &&
            (url.scheme() == u"https"_s || url.scheme() == u"http"_s))
            m_avatarPrewarm =
                m_container.listen(cachedFileProvider(*photo), [](const AsyncValue<QString> &) {});
    }
    // Without this Qt delivers none of the drag and drop events handled further down.
    setAcceptDrops(true);
    // The page hosts its own search and pinned sheets; a host may replace the launchers.
    openSearch = [this](QString searchSlug) {
        return showMessageSearchSideSheet(m_container, std::move(searchSlug), this);
    };
    openPinned = [this](QString pinnedSlug) {
        return showPinnedMessagesSideSheet(m_container, std::move(pinnedSlug), this);
    };
    openForward = [this](QString fromSlug) {
        return showForwardConversationSideSheet(m_container, std::move(fromSlug), this);
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    // Has to run before the next lines, which put the header and both banners it creates into the
    // layout.
    buildHeader();
    layout->addWidget(m_header);
    layout->addWidget(m_pinnedBanner);
    layout->addWidget(m_errorBanner);

    // The list and its overlays share this area without a layout, since they lie on top of one
    // another; placeOverlays sets their positions by hand.
    m_area = new QWidget(this);
    m_area->setObjectName(u"messageArea"_s);
    m_pane = new ChatMessagePane(m_container, m_config.slug, m_area);
    m_typing = chatPageLabel(u"typingIndicator"_s, m_area);
    // Lets clicks and scrolling through to the list rows beneath the line.
    m_typing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_watermark = new TiledWatermark(TiledWatermark::Options{}, m_area);
    m_watermark->setObjectName(u"confidentialWatermark"_s);
    m_syncPill = new QWidget(m_area);
    m_syncPill->setObjectName(u"syncIndicator"_s);
    auto *pillLayout = new QHBoxLayout(m_syncPill);
    pillLayout->setContentsMargins(
        SpacingTokens::symmetric(theme().spacing.md, theme().spacing.xs));
    m_syncText = chatPageLabel(u"syncText"_s, m_syncPill);
    pillLayout->addWidget(m_syncText);
    // A bare QWidget has no click signal, so its events are passed through the page's event
    // filter.
    m_syncPill->installEventFilter(this);
    m_dropOverlay = new QWidget(m_area);
    m_dropOverlay->setObjectName(u"dropOverlay"_s);
    m_dropOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *dropLayout = new QVBoxLayout(m_dropOverlay);
    QLabel *dropText = chatPageLabel(u"dropText"_s, m_dropOverlay);
    dropText->setAlignment(Qt::AlignCenter);
    dropLayout->addWidget(dropText);
    // Hidden explicitly, because a child created before its parent is shown would otherwise appear
    // along with it.
    m_dropOverlay->hide();
    // The list and its overlays are placed from the area's own size: the bars
    // above and below it change height without the page changing size.
    m_area->installEventFilter(this);
    // The stretch of 1 gives the area all the height that the bars above and below leave over.
    layout->addWidget(m_area, 1);

    buildBottom();
    layout->addWidget(m_bannedNotice);
    layout->addWidget(m_selectionBar);
    layout->addWidget(m_replyPreview);
    layout->addWidget(m_composerSlot);

    // Looks the message up again by id at the moment of the click, since the row's message may
    // have left the room's list meanwhile. A hit on a marker carries no id and ends here.
    m_pane->onRowClicked = [this](int, ChatRowHit hit, QPoint at) {
        const std::optional<ChatMessage> message = findMessage(hit.messageId);
        if (!message)
            return;
        // A read-only page drops the hits that would select, resend or react, while links, quotes,
        // copying and unfolding still work.
        if (m_config.readOnly &&
            (hit.kind == ChatRowHitKind::SelectionSlot || hit.kind == ChatRowHitKind::Retry ||
             hit.kind == ChatRowHitKind::Reaction))
            return;
        // Both translation parts arrive with the kind Bubble, for which the switch below does
        // nothing, so they must be caught by their part first.
        if (hit.part == BubblePart::TranslationToggle) {
            m_container.read(messageTranslationPortProvider)->toggleOriginal(message->id);
            return;
        }
        if (hit.part == BubblePart::TranslationLanguage) {
            m_container.read(messageTranslationPortProvider)
                ->chooseLanguage(this, message->id, message->message,
                                 PlainChatRowRenderer::readableBody(message->message));
            return;
        }
        switch (hit.kind) {
        case ChatRowHitKind::SelectionSlot:
            m_container.read(messageSelectionProvider(slug()).notifier()).toggle(message->id);
            break;
        case ChatRowHitKind::Retry: startDetached(room().outbox().retryMessage(message->id)); break;
        // A message without a reply record has nowhere to jump to, so the press is ignored.
        case ChatRowHitKind::Quote:
            if (message->replyTo)
                startDetached(m_pane->scrollToMessageById(message->replyTo->id));
            break;
        case ChatRowHitKind::SeeMore: toggleSeeMore(*message); break;
        case ChatRowHitKind::Link:
            if (hit.link)
                startDetached(chatPageOpenRowLink(QPointer<QWidget>(this), *hit.link));
            break;
        case ChatRowHitKind::Reaction: startDetached(react(message->id, hit.key)); break;
        // Confidentiality is read at the click and not taken from the last render, so a
        // conversation that has just become confidential is no longer copied from.
        case ChatRowHitKind::Copy:
            // The bubble's own copy button, as every bubble copies.
            if (!isConfidential())
                copyBubbleMessage(message->message, {}, AppLocalizations::of(this));
            break;
        case ChatRowHitKind::Avatar:
        case ChatRowHitKind::Attachment:
        case ChatRowHitKind::Bubble:
        case ChatRowHitKind::None: (void)at; break;
        }
    };
    // The card gets functions instead of values, so it follows a later change of slug without
    // being built again.
    m_senderCard = std::make_unique<ChatPageSenderCard>(
        m_container, m_pane->list(), [this] { return slug(); },
        [this](const QString &id) { return findMessage(id); });
    connect(m_pane->list(), &MessageListView::hoveredChanged, this,
            [this] { updateHoverActions(); });
    // Rows can move under a pointer that stands still, as when the list scrolls, so a change of
    // positions has to refresh the hover actions too.
    connect(m_pane->list(), &MessageListView::positionsChanged, this,
            [this] { updateHoverActions(); });
    // While messages are being selected the action menu stays closed.
    m_pane->onRowContext = [this](int index, ChatRowHit hit, QPoint at) {
        if (m_container.read(messageSelectionProvider(slug())).isActive)
            return;
        if (const std::optional<ChatMessage> message = findMessage(hit.messageId))
            showActionMenu(index, *message, at);
    };

    bindSlug();
    m_binding = bindView(this, [this] { render(); });
    becomeActive();
    // A QCoro task runs at once up to its first real wait, so the first steps of the sequence
    // happen inside the constructor and need everything above to be in place.
    startDetached(openSequence(QPointer<ChatDetailPage>(this), slug(), true));
}

ChatDetailPage::~ChatDetailPage()
{
    // The composer goes before what it stands on.
    delete m_composer;
    m_composer = nullptr;
    // The edited message and the expanded ids are kept once for the whole container and not per
    // slug, so they would carry over into the next page. Each is reset only when there is
    // something to clear, which spares its listeners an idle change.
    if (m_container.read(editingMessageProvider))
        m_container.read(editingMessageProvider.notifier()).setState(std::optional<ChatMessage>());
    if (!m_container.read(expandedMessageIdsProvider).isEmpty())
        m_container.read(expandedMessageIdsProvider.notifier()).setState(QSet<QString>());
    // A read-only page never set itself as the active conversation, so it has nothing to take
    // back.
    if (!m_config.readOnly)
        clearActiveConversationIf(m_container, slug());
}

void ChatDetailPage::becomeActive()
{
    // An archived conversation is only read: it is not the open chat, so the
    // lists, the banner and the seen receipts leave it alone.
    if (m_config.readOnly)
        return;
    m_badgeSync->bind(badgeTarget());
    setActiveConversation(m_container, slug());
}

// Handles two kinds of long message. One marked seeMore is always expanded, and the rest of its
// text is requested; any other simply switches between expanded and collapsed. An id not in the
// set is added, and the next press removes it.
void ChatDetailPage::toggleSeeMore(const ChatMessage &message)
{
    QSet<QString> expanded = m_container.read(expandedMessageIdsProvider);
    if (message.seeMore || !expanded.contains(message.id))
        expanded.insert(message.id);
    else
        expanded.remove(message.id);
    m_container.read(expandedMessageIdsProvider.notifier()).setState(std::move(expanded));
    // The expanded ids are not part of the messages, so the list would not learn by itself that a
    // row's height changed.
    m_pane->list()->relayout();
    if (message.seeMore)
        startDetached(room().history().seeMoreMessage(message.id));
}

// The collection given in the config wins, then the one on the conversation record, and an empty
// string counts as none. A config holding "" with a record holding "c1" gives "c1"; empty on both
// sides gives no collection.
ConversationBadgeTarget ChatDetailPage::badgeTarget() const
{
    std::optional<QString> collection = m_config.collectionId;
    if ((!collection || collection->isEmpty()) && m_config.conversation)
        collection = m_config.conversation->collectionId;
    if (collection && collection->isEmpty())
        collection.reset();
    return ConversationBadgeTarget{slug(), m_config.isExternal, std::move(collection)};
}

// Looked up by the current slug at every call, so it follows a switch. Code that waits must fetch
// what it needs beforehand, or it may reach another conversation's room.
MessageNotifier &ChatDetailPage::room() const
{
    return m_container.read(messageListProvider(slug()).notifier());
}

// With the same slug only the details are replaced and drawn again: subscriptions, loaded messages
// and an edit in progress stay. A different slug goes through the whole change of rooms.
void ChatDetailPage::setConfig(ChatDetailPageConfig config)
{
    if (config.slug == m_config.slug) {
        m_config = std::move(config);
        render();
        return;
    }
    const QString leaving = m_config.slug;
    m_config = std::move(config);
    // Both belong to the old conversation. A remembered error would swallow the toast for the same
    // text in the new room, and the ban flag would hide the new room's composer.
    m_lastError.reset();
    m_bannedByEvent = false;
    m_pane->setSlug(slug());
    // Leaving the old conversation: the room tied to the active one is
    // unsubscribed and trimmed by the session's open room.
    becomeActive();
    // The edit is not stored per conversation, so one begun in the old room would otherwise still
    // be open in the new one.
    m_container.read(editingMessageProvider.notifier()).setState(std::optional<ChatMessage>());
    bindSlug();
    render();
    if (onSlugChanged)
        onSlugChanged();
    startDetached(openSequence(QPointer<ChatDetailPage>(this), slug(), false));
    (void)leaving;
}

// Seeds the badge, loads the messages and then settles the badge and the scroll position. The page
// is reached only through self, which turns null when the page is destroyed, and slug keeps the
// conversation this run was started for.
QCoro::Task<> ChatDetailPage::openSequence(QPointer<ChatDetailPage> self, QString slug, bool first)
{
    if (!self)
        co_return;
    if (first) {
        self->m_container.read(chatJumpLoadingProvider(slug).notifier()).setState(false);
        // The row's list too, so its badge is there to seed from and to clear.
        self->m_badgeSync->ensureListLoaded();
    }
    MessageNotifier *room = &self->room();
    // The row's badge first; the given record when the lists do not hold it.
    std::optional<int> fallback;
    if (const std::optional<Conversation> &c = self->m_config.conversation) {
        // A conversation whose membership is still pending counts as having nothing unread,
        // whatever number its record holds.
        fallback = c->participantStatus == ParticipantStatus::Pending ? 0 : int(c->unreadCount);
    }
    if (!self->m_config.readOnly)
        self->m_badgeSync->seedUnread(fallback);
    auto loading = room->history().loadMessages(std::nullopt, true);
    co_await std::move(loading);
    // A switch meanwhile: this answer belongs to a room no longer shown.
    if (!self || self->slug() != slug)
        co_return;
    if (first && !self->m_config.readOnly)
        self->m_badgeSync->clearIfCaughtUp();
    // Comes last because the target's row can be found only once the messages are loaded.
    self->m_pane->consumePendingScrollTarget();
}

// Assigning a new subscription to each member ends the one held for the former slug, so this can
// be called again at every switch. The room reports its present state at once, while most of the
// others speak only when something changes.
void ChatDetailPage::bindSlug()
{
    m_roomSub = m_container.listen(
        messageListProvider(slug()), [this](const MessageState &s) { onRoomState(s); },
        FireImmediately::Yes);
    m_selectionSub = m_container.listen(messageSelectionProvider(slug()),
                                        [this](const MessageSelectionState &) { renderBottom(); });
    m_replySub = m_container.listen(replyToMessageProvider(slug()),
                                    [this](const std::optional<ChatMessage> &) { renderBottom(); });
    m_editSub = m_container.listen(
        editingMessageProvider, [this](const std::optional<ChatMessage> &editing) {
            const std::optional<QString> id = editing ? std::optional(editing->id) : std::nullopt;
            // Only a change of the edited message's id is passed on, so an update to the same
            // message does not reset the composer. Going from A to B reports B, going from A to
            // none reports the end, and none to none reports nothing.
            if (id != m_editingId) {
                const bool ended = m_editingId && !editing;
                m_editingId = id;
                // The loaded text may be cut short, so the rest is requested for the edit.
                if (editing && editing->seeMore)
                    startDetached(room().history().seeMoreMessage(editing->id));
                if ((editing || ended) && onEditTargetChanged)
                    onEditTargetChanged(editing);
            }
            renderBottom();
        });
    m_bannedSub = m_container.listen(
        selfMembershipEventProvider, [this](const std::optional<SelfMembershipEvent> &event) {
            // The event provider serves every conversation, so events naming another slug are
            // skipped.
            if (!event || event->slug != slug())
                return;
            m_bannedByEvent = event->isBanned;
            m_binding.schedule();
            // On a small screen the page closes itself, but only if it is the top route and was
            // pushed there; otherwise pop would close something lying over it. On a desktop size
            // it stays and shows the notice.
            if (event->isBanned && !ScreenSizeUtil::isDesktopSize(this))
                if (Navigator *nav = Navigator::of(this);
                    nav && nav->isTop(nav->routeOf(this)) && nav->isPushedRoute(this))
                    nav->pop();
        });
    // Leaves the same way as after a ban, but keeps no flag: on a desktop size this handler
    // changes nothing.
    m_archivedSub = m_container.listen(
        conversationArchivedEventProvider,
        [this](const std::optional<ConversationArchivedEvent> &event) {
            if (!event || event->slug != slug() || ScreenSizeUtil::isDesktopSize(this))
                return;
            if (Navigator *nav = Navigator::of(this);
                nav && nav->isTop(nav->routeOf(this)) && nav->isPushedRoute(this))
                nav->pop();
        });
    m_confidentialSub = m_container.listen(memberConversationConfidentialProvider(slug()),
                                           [this](bool) { m_binding.schedule(); });
    m_pinnedSub = m_container.listen(pinnedMessagesProvider(slug()),
                                     [this](const PinnedMessagesState &) { renderHeader(); });
    m_permissionsSub = m_container.listen(currentPermissionsProvider,
                                          [this](const QSet<QString> &) { renderHeader(); });
    // The former peer is let go first, so that a group opened after a direct chat does not go on
    // showing that person's presence.
    m_peerSub = Subscription();
    followPeer(std::nullopt);
    if (m_config.conversation && m_config.conversation->type == u"private"_s && !m_config.readOnly)
        m_peerSub = m_container.listen(
            directChatPeerIdProvider(slug()),
            [this](const std::optional<QString> &peer) { followPeer(peer); }, FireImmediately::Yes);
}

// Stops early when the peer is already being watched, or when there was none and still is none.
// The same peer without a running watch goes through, which gives the port another chance to
// supply one.
void ChatDetailPage::followPeer(std::optional<QString> peerId)
{
    if (peerId == m_peerId && (m_presenceWatch || !peerId))
        return;
    // Timer and watch end before the id changes, so no late report about the old peer is drawn
    // under the new one.
    m_presenceTick = TimerHandle();
    m_presenceWatch.reset();
    m_peerId = std::move(peerId);
    m_peerPresence.reset();
    const ChatHeaderPort &port = m_container.read(chatHeaderPortProvider);
    if (m_peerId && port.watchPresence) {
        m_presenceWatch =
            port.watchPresence(*m_peerId, [this](std::optional<ChatPeerPresence> presence) {
                m_peerPresence = std::move(presence);
                renderHeader();
            });
        // "Active Now" lapses and "Last seen" ages with no new presence report.
        m_presenceTick = m_container.clock().startRepeating(std::chrono::minutes(1), [this] {
            // A hidden page skips the minute's redraw; showEvent makes up for it.
            if (isVisible() && m_peerPresence)
                renderHeader();
        });
    }
    renderHeader();
}

// The presence line may have aged while the page was hidden, so it is drawn afresh before the next
// tick is due.
void ChatDetailPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_peerPresence)
        renderHeader();
}

// Needs both a host that can open the sheet and a known conversation; renderHeader hides the
// button under the same two conditions.
void ChatDetailPage::openGroupInfo()
{
    const ChatHeaderPort &port = m_container.read(chatHeaderPortProvider);
    const std::optional<Conversation> &c = m_config.conversation;
    if (!port.openGroupInfo || !c)
        return;
    port.openGroupInfo(this, ChatGroupInfoRequest{slug(), c->id, c->name.value_or(QString()),
                                                  c->photo, c->avatarLetter(),
                                                  c->isBaseConversation, c->isExternalEnabled});
}

void ChatDetailPage::openMemberInvitation()
{
    const ChatHeaderPort &port = m_container.read(chatHeaderPortProvider);
    const std::optional<Conversation> &c = m_config.conversation;
    if (!c)
        return;
    // The company's base conversation invites to the company; any other
    // manages its own people in the members sheet.
    const auto &open = c->isBaseConversation ? port.inviteMembers : port.openMembers;
    if (open)
        open(this, slug(), c->isExternalEnabled);
}

void ChatDetailPage::onRoomState(const MessageState &state)
{
    // The error is compared with the last one seen because the room reports every change of its
    // state, and the same error may still be set. The same text twice in a row gives one toast.
    if (state.error && state.error != m_lastError) {
        // Told once as a toast; the banner stays until dismissed.
        AppToast::show(*state.error, chatPageErrorToast());
    }
    // Stored even when there is no error, so a failure that returns after a good state is told
    // again.
    m_lastError = state.error;
    m_binding.schedule();
}

// Either source is enough: the live membership event or the record the page was given.
bool ChatDetailPage::isBanned() const
{
    return m_bannedByEvent || (m_config.conversation && m_config.conversation->isBanned);
}

// The record covers the time before the provider knows the answer, and the provider covers a
// change made after the page was given its record.
bool ChatDetailPage::isConfidential() const
{
    return m_container.read(memberConversationConfidentialProvider(slug())) ||
           (m_config.conversation && m_config.conversation->isConfidential);
}

// Searches only the messages loaded in the room. The result is a copy, so callers can hold it
// while the room's list changes.
std::optional<ChatMessage> ChatDetailPage::findMessage(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (const ChatMessage &m : room().state().messages) {
        if (m.id == id)
            return m;
    }
    return std::nullopt;
}

// Draws everything from the current state and remembers nothing in between, so it may run at any
// time and as often as needed. The header and the bottom also have their own functions, which
// subscriptions call directly when only that part is concerned.
void ChatDetailPage::render()
{
    renderHeader();
    const AppTheme &t = theme();
    const MessageState &state = room().state();
    fillBackground(this, t.scheme.surface);

    // A lost connection is the shell's banner to tell, once for the whole
    // window, and it goes by itself when the connection is back.
    const bool shownError = state.error && *state.error != AppToast::kNoConnectionText;
    m_errorBanner->setVisible(shownError);
    if (shownError)
        m_errorText->setText(*state.error);
    QColor errorBg = t.scheme.error;
    errorBg.setAlphaF(0.1f);
    fillBackground(m_errorBanner, errorBg);
    setTextColour(m_errorText, t.scheme.error);

    // The typing line: who is typing, over the list's lower edge.
    QStringList typing;
    for (const TypingUser &u : state.typingUsers)
        typing.append(u.name);
    const bool selecting = m_container.read(messageSelectionProvider(slug())).isActive;
    // The typing line gives way during selection and disappears for a banned viewer.
    m_typing->setVisible(!typing.isEmpty() && !isBanned() && !selecting);
    m_typing->setText(typing.join(u", "_s) + u" "_s + AppLocalizations::of(this).chatIsTyping());
    m_typing->setFont(t.font(t.text.bodySmall));
    setTextColour(m_typing, t.scheme.onSurfaceVariant);

    // The watermark names the viewer over a confidential conversation.
    const RoomViewer viewer = m_container.read(roomViewerProvider);
    // Without a viewer name there is nothing to stamp, so the watermark stays hidden even when the
    // conversation is confidential.
    const bool stamp = isConfidential() && viewer.name && !viewer.name->isEmpty();
    m_watermark->setVisible(stamp);
    if (stamp) {
        TiledWatermark::Options options;
        options.text = *viewer.name;
        // A desktop size has room for the conversation's name in front of the viewer's, as in
        // "Sales   Ann"; a small screen shows the viewer's name alone.
        if (ScreenSizeUtil::isDesktopSize(this) && m_config.conversation &&
            m_config.conversation->name && !m_config.conversation->name->isEmpty())
            options.text = *m_config.conversation->name + u"   "_s + *viewer.name;
        if (m_config.conversation && m_config.conversation->confidentialAt)
            options.secondaryText =
                UtilDateTimeParser::formatDateWithAmPm(QDateTime::fromMSecsSinceEpoch(
                    m_config.conversation->confidentialAt->millis(), QTimeZone::utc()));
        options.fontSize = 12;
        options.horizontalGap = 48;
        options.rowStep = 28;
        m_watermark->setOptions(std::move(options));
    }

    // The sync pill: syncing always, a failure only outside a jumped window.
    const bool jumped = state.mode == ChatMode::Jumped;
    const bool syncing = state.syncStatus == MessageSyncStatus::Syncing;
    const bool failed = state.syncStatus == MessageSyncStatus::Failed && !jumped;
    m_syncPill->setVisible(syncing || failed);
    m_syncText->setText(failed ? AppLocalizations::of(this).composerTapToRetry()
                               : AppLocalizations::of(this).chatSyncing());
    m_syncText->setFont(t.font(t.text.bodySmall));
    setTextColour(m_syncText, failed ? t.scheme.error : t.scheme.onSurfaceVariant);
    fillBackground(m_syncPill, t.scheme.surfaceContainerHigh);
    // The pill takes clicks only when there is something to retry. While syncing, they pass
    // through to the list, and the cursor and accessible name follow the same rule.
    m_syncPill->setAttribute(Qt::WA_TransparentForMouseEvents, !failed);
    m_syncPill->setCursor(failed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_syncPill->setAccessibleName(failed ? m_syncText->text() : QString());

    // Found by the object name given in the constructor. The result is used without a check, so
    // the two names must stay the same.
    m_dropOverlay->findChild<QLabel *>(u"dropText"_s)
        ->setText(AppLocalizations::of(this).chatDropFilesHereToUpload());
    renderBottom();
    // Runs last because the texts and fonts set above decide the sizes by which the overlays are
    // placed.
    placeOverlays();
}

// Also called on its own when the presence, the pinned messages or the permissions change, so it
// reads all it needs itself and does not count on render having run.
void ChatDetailPage::renderHeader()
{
    const AppTheme &t = theme();
    // The archived view above a read-only page names the conversation itself.
    m_header->setVisible(!m_config.readOnly);
    fillBackground(m_header, t.scheme.surface);
    const std::optional<Conversation> &c = m_config.conversation;
    m_title->setText(c && c->name ? *c->name : QString());
    m_title->setFont(t.font(t.text.titleMedium.withWeight(QFont::DemiBold)));
    setTextColour(m_title, t.scheme.onSurface);
    m_avatar->setText(c ? c->avatarLetter() : QString());
    m_avatar->setFont(t.font(t.text.labelMedium));
    setTextColour(m_avatar, t.colors.brand);
    fillBackground(m_avatar, t.colors.accentSurface);

    // A direct chat shows its peer's presence, a group its member count from
    // two members up; the confidential mark leads the line while the
    // conversation is confidential.
    QString line;
    bool activeNow = false;
    if (c && c->type == u"private"_s) {
        if (const std::optional<ChatPresenceLine> presence =
                chatPresenceLine(m_peerPresence, m_container.clock().now(), this)) {
            line = presence->text;
            activeNow = presence->activeNow;
        }
    } else if (c) {
        line = chatMemberCountLine(c->participantCount.value_or(0), this).value_or(QString());
    }
    // Trimming removes the two separating spaces when there is no presence or count to follow the
    // mark.
    if (isConfidential())
        line = (AppLocalizations::of(this).chatConfidential() + u"  "_s + line).trimmed();
    m_subtitle->setText(line);
    m_subtitle->setVisible(!line.isEmpty());
    m_subtitle->setFont(t.font(t.text.bodySmall));
    setTextColour(m_subtitle, activeNow ? t.colors.success : t.scheme.onSurfaceVariant);

    const ChatHeaderPort &port = m_container.read(chatHeaderPortProvider);
    // The button also needs a host that can open the sheet, so that it never stands there without
    // effect.
    m_groupInfoButton->setVisible(c && c->type != u"private"_s && bool(port.openGroupInfo));
    // The base conversation's invitation stands behind the role's right to
    // invite; the members sheet of any other conversation checks its own rights.
    m_inviteButton->setVisible(
        c && (c->isBaseConversation
                  ? bool(port.inviteMembers) &&
                        m_container.read(currentPermissionsProvider).contains(u"invite_user"_s)
                  : bool(port.openMembers)));

    const PinnedMessagesState &pinned = m_container.read(pinnedMessagesProvider(slug()));
    m_pinnedBanner->setVisible(!pinned.messages.isEmpty() && !m_config.readOnly);
    // Shows the first pinned message in its readable form. With none pinned the old text may stay,
    // since the banner is hidden.
    if (!pinned.messages.isEmpty())
        m_pinnedText->setText(PlainChatRowRenderer::readableBody(pinned.messages.first().message));
    fillBackground(m_pinnedBanner, t.scheme.surfaceContainerLow);
    setTextColour(m_pinnedText, t.scheme.onSurface);
}

// Shows exactly one of three things: the notice, the selection bar or the composer. A ban goes
// before a selection, and a selection before composing; the reply preview appears only together
// with the composer.
void ChatDetailPage::renderBottom()
{
    const AppTheme &t = theme();
    // A read-only page is treated like a banned one here, which takes away both the composer and
    // the selection bar.
    const bool banned = isBanned() || m_config.readOnly;
    const MessageSelectionState &selection = m_container.read(messageSelectionProvider(slug()));
    const bool selecting = selection.isActive && !banned;
    m_bannedNotice->setVisible(banned);
    m_bannedNotice->setText(AppLocalizations::of(this).chatThisConversationIsNoLonger());
    setTextColour(m_bannedNotice, t.scheme.error);
    m_bannedNotice->setFont(t.font(t.text.caption));

    m_selectionBar->setVisible(selecting);
    const QList<ChatMessage> chosen = selectedMessages();
    const bool copyAllowed = !isConfidential();
    // The pane gets the same answer as the copy button below, so selecting text in a row and
    // copying chosen messages are allowed or refused together.
    m_pane->setCopyAllowed(copyAllowed);
    m_pane->setConversationId(
        m_config.conversation ? std::optional<QString>(m_config.conversation->id) : std::nullopt);
    m_selectionCount->setText(QString::number(chosen.size()) + u" "_s +
                              AppLocalizations::of(this).chatSelected());
    setTextColour(m_selectionCount, t.scheme.onSurface);
    // One own message among those chosen is enough: three from others and one of the viewer's
    // enable the button.
    m_selectionDelete->setEnabled(
        std::any_of(chosen.cbegin(), chosen.cend(), [](const ChatMessage &m) { return m.isMe; }));
    // Some chosen message must have readable text; a selection of bodies without any would copy
    // nothing.
    m_selectionCopy->setEnabled(
        copyAllowed && std::any_of(chosen.cbegin(), chosen.cend(), [](const ChatMessage &m) {
            return !PlainChatRowRenderer::readableBody(m.message).isEmpty();
        }));
    // A busy selection keeps the button off, so a second forward cannot start while the first is
    // running.
    m_selectionForward->setEnabled(canForward() && !chosen.isEmpty() && !selection.isBusy);
    fillBackground(m_selectionBar, t.scheme.surfaceContainerLow);

    const bool composing = !banned && !selecting;
    const std::optional<ChatMessage> reply = m_container.read(replyToMessageProvider(slug()));
    m_replyPreview->setVisible(composing && reply.has_value());
    if (reply)
        m_replyText->setText(reply->senderName + u": "_s +
                             PlainChatRowRenderer::readableBody(reply->message));
    // The message being edited shows in the composer's own edit bar.
    fillBackground(m_replyPreview, t.scheme.surfaceContainerLow);
    // The slot is hidden and not emptied, so a half-written text is still there when the selection
    // ends.
    m_composerSlot->setVisible(composing);
}

// Goes through the room's messages and not through the chosen ids, so the result is in the room's
// order. Ids that are no longer loaded or no longer selectable fall out: three chosen ids with one
// message gone give two, and the bar counts two.
QList<ChatMessage> ChatDetailPage::selectedMessages() const
{
    const MessageSelectionState &selection = m_container.read(messageSelectionProvider(slug()));
    QList<ChatMessage> chosen;
    for (const ChatMessage &m : room().state().messages) {
        if (selection.ids.contains(m.id) && isSelectableMessage(m))
            chosen.append(m);
    }
    return chosen;
}

void ChatDetailPage::placeOverlays()
{
    const QRect area = m_area->rect();
    m_pane->setGeometry(area);
    m_watermark->setGeometry(area);
    m_dropOverlay->setGeometry(area);
    m_typing->adjustSize();
    m_typing->move(16, area.height() - m_typing->height() - 4);
    m_syncPill->adjustSize();
    m_syncPill->move((area.width() - m_syncPill->width()) / 2,
                     area.height() - m_syncPill->height() - 12);
    // The order of these calls is the stacking order: each goes above the one before, so the drop
    // overlay ends up over everything and the list stays at the bottom.
    m_watermark->raise();
    m_typing->raise();
    m_syncPill->raise();
    m_dropOverlay->raise();
}

void ChatDetailPage::dragEnterEvent(QDragEnterEvent *event)
{
    // Returning without accepting tells Qt that the page does not want the drag, so text or other
    // content brings up no overlay.
    if (!event->mimeData()->hasUrls())
        return;
    m_dragHovering = true;
    m_dropOverlay->show();
    m_pane->setDragDimmed(true);
    event->acceptProposedAction();
}

void ChatDetailPage::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragHovering = false;
    m_dropOverlay->hide();
    m_pane->setDragDimmed(false);
}

// Repeats the clean-up of dragLeaveEvent, because Qt sends no leave event after a drop and the
// overlay would stay up.
void ChatDetailPage::dropEvent(QDropEvent *event)
{
    m_dragHovering = false;
    m_dropOverlay->hide();
    m_pane->setDragDimmed(false);
    // Handing over the files is optional for the host, yet the drop is accepted either way.
    if (onFilesDropped && event->mimeData()->hasUrls())
        onFilesDropped(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Takes over the composer: the former one is deleted and the new one becomes a child of the slot.
// Passing null leaves the slot empty.
void ChatDetailPage::setComposer(QWidget *composer, std::shared_ptr<void> keepAlive)
{
    delete m_composer;
    m_composer = composer;
    // Replaced only after the old composer is deleted, so whatever that composer relied on still
    // exists while it is being destroyed.
    m_composerKeepAlive = std::move(keepAlive);
    if (composer) {
        composer->setParent(m_composerSlot);
        m_composerSlot->layout()->addWidget(composer);
    }
}

// Either saves an edit or sends a new message. For an edit the result is the service's answer,
// awaited; for a new message it is true as soon as the message is handed over, before anything is
// known of its delivery.
QCoro::Task<bool> ChatDetailPage::send(QString text, MessageType type, ChatSendArgs args)
{
    // Page, slug and room are fixed before the first wait, since afterwards the page may be gone
    // or show another conversation.
    const QPointer<ChatDetailPage> self(this);
    const QString sentFor = slug();
    MessageNotifier *target = &room();
    const std::optional<ChatMessage> editing = m_container.read(editingMessageProvider);
    // Only text can replace the edited message; any other kind is sent as a new message even while
    // an edit is open.
    if (editing && type == MessageType::Text) {
        // The edit and the composer's text stay until the service took it:
        // a refused edit leaves both for another try.
        auto saving = target->changes().editMessage(editing->id, std::move(text), args.uploadIds);
        const bool saved = co_await std::move(saving);
        // The page has closed or moved on, so the answer is passed back and the edit state, which
        // may by now belong to another conversation, is left alone.
        if (!self || self->slug() != sentFor)
            co_return saved;
        // The edit is closed only if it is still the one just saved, as another may have been
        // started during the wait.
        if (saved && self->m_container.read(editingMessageProvider) &&
            self->m_container.read(editingMessageProvider)->id == editing->id)
            self->m_container.read(editingMessageProvider.notifier())
                .setState(std::optional<ChatMessage>());
        co_return saved;
    }
    MessageNotifier::SendOptions options;
    options.uploadIds = args.uploadIds;
    options.attachmentPreviews = args.attachmentPreviews;
    options.autoDeleteSeconds = args.expirySeconds;
    options.replyTo = m_container.read(replyToMessageProvider(sentFor));
    options.spotlightUploadIds = args.spotlightUploadIds;
    // Cleared only after the options have taken their copy, so this message keeps its quote and
    // the next one starts without it.
    m_container.read(replyToMessageProvider(sentFor).notifier())
        .setState(std::optional<ChatMessage>());
    // The bubble shows at once; a failure stays as a failed bubble to retry.
    startDetached(chatPageDeliver(target, std::move(text), type, std::move(options)));
    co_return true;
}

QWidget *buildChatDetailPage(ProviderContainer &container, ChatDetailPageConfig config,
                             QWidget *parent)
{
    // Read before the config is moved into the page, after which its fields can no longer be
    // relied on.
    const bool readOnly = config.readOnly;
    auto *page = new ChatDetailPage(container, std::move(config), parent);
    // A read-only page gets no composer, so its slot stays empty as well as hidden.
    if (!readOnly)
        attachChatPageComposer(container, *page);
    return page;
}

} // namespace tavrin

#include "moc_chat_detail_page.cpp"
