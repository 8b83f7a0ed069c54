/*
 * Builds the chat page's header, banners and bottom area, and carries out what the user does to
 * messages: reply, edit, delete, pin, react, copy, select and translate. Reply, edit and selection
 * live in providers of the container, so methods here write state there rather than changing the
 * widgets directly. Actions that wait for a dialog or the service remember the conversation's slug
 * and, before touching the page again, check that it still exists and still shows that
 * conversation. The menu and the hover buttons are two ways into the same action methods.
 */
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/chat_page_buzz.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/chat_page/pinned_messages_side_sheet.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"
#include "features/chat/presentation/message_view/message_translation_port.h"
#include "features/chat/presentation/pinned_messages_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/action_menu_card.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The page's per-message actions, its menu and its fixed parts (header and
// bottom area).

namespace tavrin {

namespace {

AppToast::Options chatErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

// Shared by the error banner, the selection bar and the reply preview, so their buttons have one
// height. The caller places the button in a layout; the parent given here owns it.
CommonButton *chatActionButton(const QString &name, const QString &label,
                               std::function<void()> action, QWidget *parent)
{
    CommonButton::Options options;
    options.label = label;
    options.height = 32;
    auto *button = new CommonButton(std::move(options), syncAction(std::move(action)), parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Creates the header and two banners as children of the page, without placing them in a page
// layout here. Both banners start hidden. It must run before anything that reads these members.
void ChatDetailPage::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(u"chatHeader"_s);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.md,
                            theme().spacing.sm);
    row->setSpacing(theme().spacing.md);
    m_avatar = new QLabel(m_header);
    m_avatar->setObjectName(u"chatAvatar"_s);
    m_avatar->setFixedSize(chatMetrics(theme()).headerAvatar);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setMask(QRegion(0, 0, 25, 25, QRegion::Ellipse));
    row->addWidget(m_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(m_header);
    m_title->setObjectName(u"chatTitle"_s);
    // Plain text, here and on the labels below, keeps QLabel from detecting markup: a title such
    // as <b>Team</b> is shown with its tags.
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(m_header);
    m_subtitle->setObjectName(u"chatSubtitle"_s);
    m_subtitle->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The stretch gives the texts all the spare width, which pushes the buttons to the far end of
    // the row.
    row->addLayout(texts, 1);
    CommonButton *search = CommonButton::square(
        u"assets/svgs/search.svg"_s, syncAction([this] {
            // The last argument picks the launcher: false opens search, true opens the pinned
            // messages, as the banner does in eventFilter().
            startDetached(runLauncher(QPointer<ChatDetailPage>(this), slug(), false));
        }),
        30, std::nullopt, false, AppLocalizations::of(this).homeSearchHint(), m_header);
    search->setObjectName(u"searchButton"_s);
    row->addWidget(search);
    m_inviteButton = CommonButton::square(
        u"assets/svgs/invite_member.svg"_s, syncAction([this] { openMemberInvitation(); }), 30,
        std::nullopt, false, AppLocalizations::of(this).chatAddMembers(), m_header);
    m_inviteButton->setObjectName(u"inviteMemberButton"_s);
    row->addWidget(m_inviteButton);
    m_groupInfoButton = CommonButton::square(
        u"assets/svgs/three_dots_icon.svg"_s, syncAction([this] { openGroupInfo(); }), 30,
        std::nullopt, false, AppLocalizations::of(this).chatGroupInfo(), m_header);
    m_groupInfoButton->setObjectName(u"groupInfoButton"_s);
    row->addWidget(m_groupInfoButton);

    m_pinnedBanner = new QWidget(this);
    m_pinnedBanner->setObjectName(u"pinnedBanner"_s);
    m_pinnedBanner->setCursor(Qt::PointingHandCursor);
    auto *pinnedRow = new QHBoxLayout(m_pinnedBanner);
    pinnedRow->setContentsMargins(chatMetrics(theme()).bannerPadding);
    m_pinnedText = new QLabel(m_pinnedBanner);
    m_pinnedText->setObjectName(u"pinnedText"_s);
    m_pinnedText->setTextFormat(Qt::PlainText);
    pinnedRow->addWidget(m_pinnedText, 1);
    // A plain QWidget has no clicked signal, so the page watches the banner's events and
    // eventFilter() handles the mouse release.
    m_pinnedBanner->installEventFilter(this);
    m_pinnedBanner->hide();

    m_errorBanner = new QWidget(this);
    m_errorBanner->setObjectName(u"errorBanner"_s);
    auto *errorRow = new QHBoxLayout(m_errorBanner);
    errorRow->setContentsMargins(SpacingTokens::all(theme().spacing.md));
    m_errorText = new QLabel(m_errorBanner);
    m_errorText->setObjectName(u"errorText"_s);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    errorRow->addWidget(m_errorText, 1);
    // Dismissing clears the error held by the room; the banner itself is not hidden in this
    // callback.
    errorRow->addWidget(chatActionButton(
        u"dismissError"_s, AppLocalizations::of(this).uiKitDismiss(),
        [this] { room().clearError(); }, m_errorBanner));
    m_errorBanner->hide();
}

// Creates the banned notice, selection bar, reply preview and composer slot. The first three start
// hidden; the slot gets an empty layout without margins for the composer.
void ChatDetailPage::buildBottom()
{
    m_bannedNotice = new QLabel(this);
    m_bannedNotice->setObjectName(u"bannedNotice"_s);
    m_bannedNotice->setAlignment(Qt::AlignCenter);
    m_bannedNotice->setContentsMargins(SpacingTokens::all(theme().spacing.lg));
    m_bannedNotice->hide();

    m_selectionBar = new QWidget(this);
    m_selectionBar->setObjectName(u"selectionBar"_s);
    auto *bar = new QHBoxLayout(m_selectionBar);
    bar->setContentsMargins(SpacingTokens::symmetric(theme().spacing.lg, theme().spacing.sm));
    m_selectionCount = new QLabel(m_selectionBar);
    m_selectionCount->setObjectName(u"selectionCount"_s);
    bar->addWidget(m_selectionCount, 1);
    // The three selection buttons read the selection when clicked, not now, so one set of buttons
    // serves whatever is selected at that moment.
    m_selectionDelete = chatActionButton(
        u"selectionDelete"_s, AppLocalizations::of(this).pendingCardDelete(),
        [this] { startDetached(deleteSelected()); }, m_selectionBar);
    m_selectionCopy = chatActionButton(
        u"selectionCopy"_s, AppLocalizations::of(this).messageViewCopy(),
        [this] { copySelected(); }, m_selectionBar);
    m_selectionForward = chatActionButton(
        u"selectionForward"_s, AppLocalizations::of(this).messageViewForward(),
        [this] { startDetached(forwardSelected()); }, m_selectionBar);
    bar->addWidget(m_selectionDelete);
    bar->addWidget(m_selectionCopy);
    bar->addWidget(m_selectionForward);
    // Cancel clears the selection of the conversation shown at the time of the click, since slug()
    // is called inside the callback.
    bar->addWidget(chatActionButton(
        u"selectionCancel"_s, AppLocalizations::of(this).cancel(),
        [this] { m_container.read(messageSelectionProvider(slug()).notifier()).clear(); },
        m_selectionBar));
    m_selectionBar->hide();

    m_replyPreview = new QWidget(this);
    m_replyPreview->setObjectName(u"replyPreview"_s);
    auto *reply = new QHBoxLayout(m_replyPreview);
    reply->setContentsMargins(chatMetrics(theme()).previewPadding);
    m_replyText = new QLabel(m_replyPreview);
    m_replyText->setTextFormat(Qt::PlainText);
    reply->addWidget(m_replyText, 1);
    reply->addWidget(chatActionButton(
        u"cancelReply"_s, u"×"_s,
        [this] {
            // Writing an empty optional ends the reply that replyTo() started.
            m_container.read(replyToMessageProvider(slug()).notifier())
                .setState(std::optional<ChatMessage>());
        },
        m_replyPreview));
    m_replyPreview->hide();

    m_composerSlot = new QWidget(this);
    m_composerSlot->setObjectName(u"composerSlot"_s);
    auto *slotLayout = new QVBoxLayout(m_composerSlot);
    slotLayout->setContentsMargins(QMargins());
}

// Watches three widgets: the area for resizes, the sync pill and the pinned banner for clicks.
// Handled clicks return true and go no further, while a resize only triggers placeOverlays() and
// is then passed on, so the area still lays itself out.
bool ChatDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        placeOverlays();
    if (event->type() == QEvent::MouseButtonRelease) {
        // The pill acts as a retry button only while the last sync has failed. In any other state
        // the release falls through to the base class.
        if (watched == m_syncPill && room().state().syncStatus == MessageSyncStatus::Failed) {
            startDetached(room().catchUp().retryMessageSync());
            return true;
        }
        if (watched == m_pinnedBanner) {
            startDetached(runLauncher(QPointer<ChatDetailPage>(this), slug(), true));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Opens search or the pinned messages, waits for a message id and scrolls to it. The arguments are
// taken by value because the coroutine needs them after the caller has returned.
QCoro::Task<> ChatDetailPage::runLauncher(QPointer<ChatDetailPage> self, QString slug, bool pinned)
{
    if (!self)
        co_return;
    // A reference into the page, so it is used only before the first wait. An unset launcher ends
    // the call quietly.
    auto &open = pinned ? self->openPinned : self->openSearch;
    if (!open)
        co_return;
    auto opening = open(slug);
    const std::optional<QString> chosen = co_await std::move(opening);
    // If the user opens search in room A and moves to room B before choosing, the slugs differ and
    // the id from A is not looked up in B. No choice also ends here.
    if (!self || self->slug() != slug || !chosen)
        co_return;
    auto jumping = self->m_pane->scrollToMessageById(*chosen);
    co_await std::move(jumping);
}

// Stores a copy of the whole message under this conversation's slug, so each conversation keeps
// its own reply.
void ChatDetailPage::replyTo(const ChatMessage &message)
{
    m_container.read(replyToMessageProvider(slug()).notifier()).setState(std::optional(message));
}

void ChatDetailPage::startEdit(const ChatMessage &message)
{
    // A message that fails the test leaves any edit in progress as it was. The editing provider
    // takes no slug, unlike the reply one, so a container holds one edit at a time across
    // conversations.
    if (message.isMe && !isFailedSend(message) && isCaptionEditable(message))
        m_container.read(editingMessageProvider.notifier()).setState(std::optional(message));
}

// Not a coroutine itself: it fixes the page pointer and the slug at the moment of the call and
// hands back the task of confirmAndDelete().
QCoro::Task<> ChatDetailPage::deleteMessage(QString messageId)
{
    return confirmAndDelete(QPointer<ChatDetailPage>(this), slug(), std::move(messageId));
}

QCoro::Task<> ChatDetailPage::confirmAndDelete(QPointer<ChatDetailPage> self, QString slug,
                                               QString messageId)
{
    if (!self)
        co_return;
    auto asking = confirmMessageDelete(self);
    const bool confirmed = co_await std::move(asking);
    // The dialog may stay open for any length of time, so the page, the conversation and the
    // answer are all checked before anything is deleted. The same check follows the delete itself.
    if (!self || self->slug() != slug || !confirmed)
        co_return;
    MessageNotifier *room = &self->room();
    auto deleting = room->changes().deleteMessage(messageId);
    const bool deleted = co_await std::move(deleting);
    // A refused delete is the room's error, in its banner: nothing more here.
    if (!self || self->slug() != slug || !deleted)
        co_return;
    // The composer stops editing a message that is gone: saving it would
    // send an edit of a deleted message.
    self->endEditOf({messageId});
    AppToast::show(AppLocalizations::of(self).messageViewMessageDeleted());
}

// Asks the question for both single and bulk deletes. The page must be alive when this is called:
// its texts are read without a check, before the first wait.
QCoro::Task<bool> ChatDetailPage::confirmMessageDelete(QPointer<ChatDetailPage> self)
{
    ConfirmDialogOptions options;
    options.confirmBgColor = theme().scheme.error;
    options.cancelText = AppLocalizations::of(self).cancel();
    auto asking = showCommonConfirmDialog(self, AppLocalizations::of(self).chatDeleteMessage(),
                                          AppLocalizations::of(self).chatAreYouSureToDelete(),
                                          AppLocalizations::of(self).pendingCardDelete(), options);
    co_return co_await std::move(asking);
}

// Ends the edit only if the message being edited is among the given ids; an edit of another
// message stays open.
void ChatDetailPage::endEditOf(const QStringList &messageIds)
{
    const std::optional<ChatMessage> editing = m_container.read(editingMessageProvider);
    if (editing && messageIds.contains(editing->id))
        m_container.read(editingMessageProvider.notifier()).setState(std::optional<ChatMessage>());
}

// Chooses by the isPinned of the copy it was given, not by a fresh lookup, and returns the task of
// the chosen flow.
QCoro::Task<> ChatDetailPage::togglePin(ChatMessage message)
{
    // A pinned message is unpinned through the one flow that asks first.
    if (message.isPinned)
        return confirmUnpinMessage(m_container, QPointer<QWidget>(this), slug(), message.id);
    return pinMessage(QPointer<ChatDetailPage>(this), slug(), std::move(message));
}

QCoro::Task<> ChatDetailPage::pinMessage(QPointer<ChatDetailPage> self, QString slug,
                                         ChatMessage message)
{
    if (!self)
        co_return;
    PinnedMessagesNotifier *pins = &self->m_container.read(pinnedMessagesProvider(slug).notifier());
    auto pinning = pins->pin(std::move(message));
    const bool done = co_await std::move(pinning);
    // Past this point the result is reported to the user, so a page that is gone or has moved to
    // another conversation shows no toast.
    if (!self || self->slug() != slug)
        co_return;
    if (done) {
        AppToast::show(AppLocalizations::of(self).chatMessagePinned());
        co_return;
    }
    // Prefers the error stored by the pins provider and falls back to the general text when it
    // holds none.
    AppToast::show(self->m_container.read(pinnedMessagesProvider(slug))
                       .error.value_or(AppLocalizations::of(self).chatFailedToPinMessage()),
                   chatErrorToast());
}

// Nothing of the page is used after the wait, so no pointer check follows it. Keep it that way, or
// add a guard as the other coroutines do.
QCoro::Task<> ChatDetailPage::react(QString messageId, QString emoji)
{
    MessageNotifier *target = &room();
    auto reacting = target->changes().reactMessage(std::move(messageId), std::move(emoji));
    co_await std::move(reacting);
}

void ChatDetailPage::startSelection(const QString &messageId)
{
    m_container.read(messageSelectionProvider(slug()).notifier()).start(messageId);
}

QCoro::Task<> ChatDetailPage::deleteSelected()
{
    const QPointer<ChatDetailPage> self(this);
    const QString selectedIn = slug();
    // Only the user's own messages are collected: with three selected and two of them own, two ids
    // are sent. The list is fixed before the dialog opens, so later changes to the selection do
    // not alter what is deleted.
    QStringList own;
    for (const ChatMessage &m : selectedMessages()) {
        if (m.isMe)
            own.append(m.id);
    }
    if (own.isEmpty())
        co_return;
    auto asking = confirmMessageDelete(self);
    const bool confirmed = co_await std::move(asking);
    if (!self || self->slug() != selectedIn || !confirmed)
        co_return;
    MessageSelectionNotifier *selection =
        &m_container.read(messageSelectionProvider(selectedIn).notifier());
    // The selection is marked busy only once the user has confirmed, and for as long as the
    // request runs.
    selection->setBusy(true);
    MessageNotifier *target = &room();
    auto deleting = target->changes().deleteMessages(own);
    const QStringList deleted = co_await std::move(deleting);
    if (!self || self->slug() != selectedIn)
        co_return;
    selection->setBusy(false);
    self->endEditOf(own);
    // A delete the service did not take whole keeps the selection for
    // another try; the room's banner tells why.
    if (!std::all_of(own.cbegin(), own.cend(),
                     [&deleted](const QString &id) { return deleted.contains(id); }))
        co_return;
    // Reached only when every id asked for came back as deleted. If a and b were sent and just a
    // returned, the method has already left with the selection intact and no toast.
    selection->clear();
    AppToast::show(AppLocalizations::of(self).messageViewMessageDeleted());
}

void ChatDetailPage::copySelected()
{
    QStringList texts;
    for (const ChatMessage &m : selectedMessages()) {
        const QString text = PlainChatRowRenderer::readableBody(m.message);
        // Messages without readable text add no blank line: bodies of "Hi", nothing and "Bye" are
        // copied as two lines.
        if (!text.isEmpty())
            texts.append(text);
    }
    // Leaving here keeps the selection and shows no toast, so the user does not see a copy
    // reported that did not happen.
    if (texts.isEmpty() || isConfidential())
        return;
    // Oldest first, one line feed between, nothing else added.
    QApplication::clipboard()->setText(texts.join(u'\n'));
    m_container.read(messageSelectionProvider(slug()).notifier()).clear();
    AppToast::show(AppLocalizations::of(this).messageViewCopied());
}

// Returns the rectangle in global coordinates, which the callers can map to whichever surface they
// draw on.
QRect ChatDetailPage::pressedBubble(int index, QPoint globalPos) const
{
    // The bubble under the point; the row when the point missed the bubble.
    MessageListView *list = m_pane->list();
    const QPoint inViewport = list->viewport()->mapFromGlobal(globalPos);
    QRect bubble = list->rowRect(index);
    // A hit gives the bubble relative to its own row, so the row's corner is added: a bubble at
    // (12, 4) in a row at (0, 300) becomes (12, 304). The row comes from the hit rather than from
    // index.
    if (const auto hit = list->hitAt(inViewport); hit && !hit->second.bubble.isEmpty())
        bubble = hit->second.bubble.translated(list->rowRect(hit->first).topLeft());
    return QRect(list->viewport()->mapToGlobal(bubble.topLeft()), bubble.size());
}

// Opens the menu card for a message on desktop windows and the action sheet on narrow ones. Both
// take their actions from messageActions(), so the same rules decide what each offers.
void ChatDetailPage::showActionMenu(int index, const ChatMessage &message, QPoint globalPos)
{
    // For a bubble with left 100 and width 200, the picker's anchor below comes out at x = 200, on
    // the bubble's top edge.
    const QRect bubble = pressedBubble(index, globalPos);
    // The emoji picker of both surfaces opens at the bubble's top centre,
    // wherever on it the press landed.
    const QPoint bubbleTop(bubble.left() + bubble.width() / 2, bubble.top());
    // Narrow windows have no hover actions: a long press (a secondary click
    // here) opens the action sheet instead of the menu.
    if (!ScreenSizeUtil::isDesktopSize(this)) {
        showActionSheet(message, bubbleTop);
        return;
    }
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return;
    // Removes a card left open by an earlier press, so two message menus never stand side by side.
    if (m_menu)
        host->remove(m_menu);
    const QList<ActionMenuRow> rows =
        messageActionMenuRows(messageActions(message, bubbleTop), AppLocalizations::of(this));
    if (rows.isEmpty())
        return;
    auto *menu = new ActionMenuCard(rows, kMessageMenuWidth);
    menu->setObjectName(u"messageActionMenu"_s);
    m_menu = menu;
    // The card keeps off the bubble it belongs to.
    QWidget *surface = host->hostWidget();
    // The placement function below works within the host's size, so the bubble and the pointer are
    // first mapped from global to host coordinates.
    const QRect subject(surface->mapFromGlobal(bubble.topLeft()), bubble.size());
    const QPoint pointer = surface->mapFromGlobal(globalPos);
    const QPointer<QWidget> menuGuard(menu);
    // Used both when a row is chosen and as the host's close callback. The weak pointer makes a
    // call after the card is destroyed do nothing, and the host is looked up again each time
    // instead of being kept.
    const auto close = [this, menuGuard] {
        if (menuGuard)
            if (OverlayHost *h = OverlayHost::of(this))
                h->remove(menuGuard);
    };
    connect(menu, &ActionMenuCard::chosen, this, close);
    const ActionMenuMetrics metrics = actionMenuMetrics(theme());
    // The position is given as a function of the host's size, with the bubble, pointer and card
    // size captured by value as they were when the menu opened.
    host->addFloating(
        menu, OverlayLayer::Popover,
        [subject, pointer, size = menu->size(), metrics](QSize hostSize) {
            return menuRectOffSubject(subject, size, hostSize, pointer, 0, metrics.edge);
        },
        close);
    // Focus on the first button lets the keyboard reach the menu straight away.
    if (auto *first = menu->findChild<QAbstractButton *>())
        first->setFocus(Qt::PopupFocusReason);
}

void ChatDetailPage::copyMessage(const ChatMessage &message)
{
    const QString text = PlainChatRowRenderer::readableBody(message.message);
    // Checked again although the menus already leave copy out in these cases, so the rule holds
    // for every caller.
    if (isConfidential() || text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    AppToast::show(AppLocalizations::of(this).messageBodyCopied());
}

// Builds the hover buttons for one message. A message still being sent gets no callbacks, a failed
// one gets retry and delete, and a sent one gets the set its sender and content allow.
QWidget *ChatDetailPage::makeHoverActions(const ChatMessage &message)
{
    MessageHoverActions::Options o;
    o.isMe = message.isMe;
    o.isPinned = message.isPinned;
    o.optimisticPending = message.isOptimistic();
    // A failed send is still optimistic but no longer sending: it has optimisticPending true and
    // isSending false.
    o.isSending = message.isOptimistic() && !isFailedSend(message);
    BubbleActions &a = o.actions;
    if (message.isOptimistic()) {
        if (isFailedSend(message)) {
            a.onRetry = [this, id = message.id] {
                startDetached(room().outbox().retryMessage(id));
            };
            a.onDelete = [this, id = message.id] {
                startDetached(room().outbox().dismissFailedMessage(id));
            };
            a.showDeleteAction = true;
        }
    } else {
        // The message is captured by value, since the reference passed in need not outlive this
        // call while the buttons do.
        a.onReply = [this, message] { replyTo(message); };
        a.showReplyAction = true;
        // The emoji button opens the full picker at itself; its pick reacts.
        if (!message.isMe)
            a.onPickReaction = [this, id = message.id](QPoint centre) {
                // The picker can outlast the page, so its callback holds a weak pointer rather
                // than this.
                const QPointer<ChatDetailPage> self(this);
                CommonEmojiPicker::showAsDialog(
                    m_container, this,
                    [self, id](const QString &emoji) {
                        if (self)
                            startDetached(self->react(id, emoji));
                    },
                    centre);
            };
        a.onPin = [this, message] { startDetached(togglePin(message)); };
        a.showPinAction = true;
        if (message.isMe && isCaptionEditable(message)) {
            a.onEdit = [this, message] { startEdit(message); };
            a.showEditAction = true;
        }
        if (canForward()) {
            a.onForward = [this, id = message.id] { startDetached(forwardMessage(id)); };
            a.showForwardAction = true;
        }
        if (isSelectableMessage(message))
            a.onSelect = [this, id = message.id] { startSelection(id); };
        // Copy needs both a readable body and a conversation that is not confidential, as
        // copyMessage() demands too.
        if (!isConfidential() && !PlainChatRowRenderer::readableBody(message.message).isEmpty())
            a.onCopy = [this, message] { copyMessage(message); };
        if (!PlainChatRowRenderer::readableBody(message.message).isEmpty())
            a.onTranslate = [this, message] { translateMessage(message); };
        if (message.isMe) {
            a.onDelete = [this, id = message.id] { startDetached(deleteMessage(id)); };
            a.showDeleteAction = true;
        }
        // Buzz on the user's own sent messages: the picker floats by the "more" button.
        if (message.isMe) {
            const bool isPrivate =
                m_config.conversation && m_config.conversation->type == u"private"_s;
            a.onBuzz = [this, id = message.id, isPrivate](QPoint anchor) {
                buzzChatMessage(m_container, this, slug(), id, isPrivate, anchor);
            };
        }
    }
    // As a child of the list's viewport the buttons are drawn over the rows and clipped to the
    // visible list.
    auto *actions = new MessageHoverActions(std::move(o), m_pane->list()->viewport());
    actions->setObjectName(u"chatHoverActions"_s);
    return actions;
}

void ChatDetailPage::retireHoverActions()
{
    m_hoverActions.retire();
}

void ChatDetailPage::updateHoverActions()
{
    // Hover buttons are off in read-only conversations and while messages are being selected. The
    // rule is worked out afresh on each call, so this has to run again after either changes.
    const bool allowed =
        !m_config.readOnly && !m_container.read(messageSelectionProvider(slug())).isActive;
    m_hoverActions.update(m_pane->list(), allowed, this,
                          [this](const ChatMessage &message) { return makeHoverActions(message); });
}

// The message's translate action: English at once; the footer's globe
// chooses another language.
void ChatDetailPage::translateMessage(const ChatMessage &message)
{
    // Passes both the stored text and its readable form along with the id; the result is not
    // returned here.
    m_container.read(messageTranslationPortProvider)
        ->translate(message.id, message.message,
                    PlainChatRowRenderer::readableBody(message.message), u"en"_s);
}

} // namespace tavrin
