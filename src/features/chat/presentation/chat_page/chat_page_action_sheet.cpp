/*
 * Decides which actions a message offers and packs them as callbacks for the bottom sheet and the
 * desktop menu card. The choice runs from the most limited case to the fullest: a read-only
 * conversation, then a failed send, then every other message, whose actions depend on who sent it
 * and whether it is still optimistic. The callbacks hold a weak pointer to the page and copies of
 * the message or its id, so they can run after the call that made them has returned.
 */
#include "core/async/detached_task.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/chat_page_buzz.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "features/chat/presentation/room_view_state.h"
#include "shared/emoji/common_emoji_picker.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// The actions of one message, by one set of rules for both surfaces: the
// bottom sheet of narrow windows and the menu card of desktop ones.

namespace tavrin {

namespace {

// The sheet runs an action after it has closed: the page may be gone by then.
std::function<void()> chatSheetGuarded(QPointer<ChatDetailPage> page,
                                       std::function<void(ChatDetailPage &)> act)
{
    // The pointer is tested when the action runs, not when it is made, so a page destroyed in
    // between turns the action into a no-op.
    return [page, act = std::move(act)] {
        if (page)
            act(*page);
    };
}

} // namespace

void ChatDetailPage::showActionSheet(const ChatMessage &message, QPoint globalPos)
{
    startDetached(showMessageActionBottomSheet(this, messageActions(message, globalPos)));
}

MessageSheetActions ChatDetailPage::messageActions(const ChatMessage &message, QPoint globalPos)
{
    const QPointer<ChatDetailPage> self(this);
    // Copied because the callbacks outlive the reference passed in.
    const QString id = message.id;
    MessageSheetActions a;
    a.anchor = globalPos;
    a.isPinned = message.isPinned;
    const bool copyable =
        !isConfidential() && !PlainChatRowRenderer::readableBody(message.message).isEmpty();
    if (copyable)
        a.onCopy = chatSheetGuarded(self, [message](ChatDetailPage &p) { p.copyMessage(message); });
    // Read-only is tested first, so such a conversation offers at most the copy action set above,
    // even for a failed send.
    if (m_config.readOnly) {
        // An archived conversation is only read.
    } else if (isFailedSend(message)) {
        // Withdraws the copy action set above, leaving a failed send with retry and delete. Both
        // go to the outbox by id, and delete here dismisses the failed entry without the question
        // that deleteMessage() asks.
        a.onCopy = {};
        a.onRetry = chatSheetGuarded(
            self, [id](ChatDetailPage &p) { startDetached(p.room().outbox().retryMessage(id)); });
        a.onDelete = chatSheetGuarded(self, [id](ChatDetailPage &p) {
            startDetached(p.room().outbox().dismissFailedMessage(id));
        });
    } else {
        if (!message.isMe && !message.isOptimistic())
            a.onQuickReact = [self, id](QString emoji) {
                if (self)
                    startDetached(self->react(id, std::move(emoji)));
            };
        // The full picker opens at the pressed bubble; its pick reacts like the strip.
        if (!message.isMe)
            a.onEmojiPickerTap = [self, id](QPoint anchor) {
                if (!self)
                    return;
                // The page is checked again inside the pick callback, because it can go away while
                // the picker is open. The anchor arrives in global coordinates and is mapped to
                // the window's.
                CommonEmojiPicker::showAsDialog(
                    self->m_container, self,
                    [self, id](const QString &emoji) {
                        if (self)
                            startDetached(self->react(id, emoji));
                    },
                    self->window()->mapFromGlobal(anchor));
            };
        if (!message.reactions.isEmpty())
            a.onShowReactors = chatSheetGuarded(self, [message, globalPos](ChatDetailPage &p) {
                p.m_pane->showReactors(message, globalPos);
            });
        a.onReply = chatSheetGuarded(self, [message](ChatDetailPage &p) { p.replyTo(message); });
        if (!message.isOptimistic() &&
            !PlainChatRowRenderer::readableBody(message.message).isEmpty())
            a.onTranslate = chatSheetGuarded(
                self, [message](ChatDetailPage &p) { p.translateMessage(message); });
        // Buzz without an anchor: the recipient picker rises as a sheet.
        if (message.isMe && !message.isOptimistic()) {
            // A page without a conversation in its config counts as not private.
            const bool isPrivate =
                m_config.conversation && m_config.conversation->type == u"private"_s;
            a.onBuzz = chatSheetGuarded(self, [id, isPrivate](ChatDetailPage &p) {
                buzzChatMessage(p.m_container, &p, p.slug(), id, isPrivate, std::nullopt);
            });
        }
        // One callback serves both directions: togglePin() looks at the copied message's isPinned
        // to choose between pinning and unpinning.
        a.onPin = chatSheetGuarded(
            self, [message](ChatDetailPage &p) { startDetached(p.togglePin(message)); });
        if (canForward() && !message.isOptimistic())
            a.onForward = chatSheetGuarded(
                self, [id](ChatDetailPage &p) { startDetached(p.forwardMessage(id)); });
        if (message.isMe && isCaptionEditable(message))
            a.onEdit =
                chatSheetGuarded(self, [message](ChatDetailPage &p) { p.startEdit(message); });
        if (isSelectableMessage(message))
            a.onSelect = chatSheetGuarded(self, [id](ChatDetailPage &p) { p.startSelection(id); });
        // Unlike the failed-send case, this goes through deleteMessage(), which asks for
        // confirmation first.
        if (message.isMe)
            a.onDelete = chatSheetGuarded(
                self, [id](ChatDetailPage &p) { startDetached(p.deleteMessage(id)); });
    }
    return a;
}

} // namespace tavrin
