#include "features/chat/presentation/chat_page/chat_page_badge_sync.h"

#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/presentation/room_providers.h"
#include "utils/notifications/notification_utils.h"

namespace tavrin {

namespace {

// The preference is written without waiting: nothing on the page depends on it.
QCoro::Task<> chatBadgeSyncSave(SharedPrefUtils *prefs, QString value)
{
    auto saving = prefs->saveString(QString::fromLatin1(NotificationUtils::kActiveChatPreference),
                                    std::move(value));
    (void)co_await std::move(saving);
}

SharedPrefUtils *chatBadgeSyncPrefs(ProviderContainer &container)
{
    SharedPrefUtils *prefs = container.read(sessionPrefsProvider);
    return prefs && prefs->isInitialised() ? prefs : nullptr;
}

} // namespace

ChatPageBadgeSync::ChatPageBadgeSync(ProviderContainer &container)
    : m_container(container)
{
}

ChatPageBadgeSync::~ChatPageBadgeSync()
{
    if (m_target.slug.isEmpty())
        return;
    SharedPrefUtils *prefs = chatBadgeSyncPrefs(m_container);
    if (prefs && prefs->getString(QString::fromLatin1(NotificationUtils::kActiveChatPreference)) ==
                     m_target.slug)
        startDetached(chatBadgeSyncSave(prefs, QString()));
}

void ChatPageBadgeSync::bind(ConversationBadgeTarget target)
{
    m_target = std::move(target);
    if (SharedPrefUtils *prefs = chatBadgeSyncPrefs(m_container))
        startDetached(chatBadgeSyncSave(prefs, m_target.slug));
    m_last = select(m_container.read(messageListProvider(m_target.slug)));
    // Each selection acts only when it changes, never on binding.
    m_roomSub = m_container.listen(messageListProvider(m_target.slug),
                                   [this](const MessageState &state) { onRoom(state); });
}

void ChatPageBadgeSync::seedUnread(std::optional<int> fallback)
{
    const std::optional<int> listed =
        m_container.read(conversationBadgePortProvider).listBadge(m_target);
    m_container.read(messageListProvider(m_target.slug).notifier())
        .history()
        .seedUnreadCount(listed ? listed : fallback);
}

void ChatPageBadgeSync::clearIfCaughtUp()
{
    const MessageState &state = m_container.read(messageListProvider(m_target.slug));
    if (state.error || state.deltaSyncFailed || state.isLoading || state.mode == ChatMode::Jumped)
        return;
    if (!state.isCaughtUpFor(viewerId()))
        return;
    if (const std::shared_ptr<ConversationBadgeOwner> owner =
            m_container.read(conversationBadgePortProvider).owner(m_target))
        owner->markConversationReadBySlug(m_target.slug);
}

void ChatPageBadgeSync::ensureListLoaded()
{
    const ConversationBadgePort &port = m_container.read(conversationBadgePortProvider);
    if (!m_target.slug.isEmpty() && port.ensureListLoaded)
        port.ensureListLoaded(m_target);
}

ChatPageBadgeSync::Selection ChatPageBadgeSync::select(const MessageState &state) const
{
    const std::optional<QString> viewer = viewerId();
    return Selection{state.isCaughtUpFor(viewer), state.mode == ChatMode::Jumped, state.isLoading,
                     state.unseenCountFor(viewer)};
}

void ChatPageBadgeSync::onRoom(const MessageState &state)
{
    const Selection now = select(state);
    const Selection before = m_last;
    m_last = now;
    const bool settledChanged = now.caughtUp != before.caughtUp || now.jumped != before.jumped ||
                                now.loading != before.loading;
    if (settledChanged && !now.jumped && now.caughtUp && !now.loading)
        clearIfCaughtUp();
    const bool countChanged = now.count != before.count || now.jumped != before.jumped;
    if (countChanged && !now.jumped)
        pushUnread(now.count);
}

void ChatPageBadgeSync::pushUnread(int count)
{
    // A cleared badge only ever comes from marking the row read.
    if (count <= 0)
        return;
    const MessageState &state = m_container.read(messageListProvider(m_target.slug));
    if (state.isLoading || state.deltaSyncFailed || state.seededUnreadCount)
        return;
    if (const std::shared_ptr<ConversationBadgeOwner> owner =
            m_container.read(conversationBadgePortProvider).owner(m_target))
        owner->setConversationUnreadBySlug(m_target.slug, count);
}

std::optional<QString> ChatPageBadgeSync::viewerId() const
{
    return m_container.read(roomViewerProvider).id;
}

} // namespace tavrin
