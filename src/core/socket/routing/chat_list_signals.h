#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/socket/socket_check_result.h"
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"

#include <QString>

#include <optional>

namespace tavrin {

// The records and signals through which the chat-list router (and the
// conversation check coordinator) reach the conversation lists, the open
// room and the keyword mentions. Their features listen to them; each record
// replaces the last, and its generation makes equal records distinct.

/// A conversation-list check answer; `key` is the list it was asked for, or
/// none when nobody waits for it any more (then every live list applies it).
struct ConversationCheckAnswer {
    quint64 gen = 0;
    std::optional<ConversationListKey> key;
    SocketCheckResult result;

    bool operator==(const ConversationCheckAnswer &) const = default;
};

/// A check answer about one conversation (its messages, mention candidates,
/// AI keywords or pinned messages).
struct SlugCheckAnswer {
    quint64 gen = 0;
    SocketCheckResult result;
    QString slug;

    bool operator==(const SlugCheckAnswer &) const = default;
};

/// A conversation archived elsewhere.
struct ConversationArchivedEvent {
    quint64 gen = 0;
    QString slug;

    bool operator==(const ConversationArchivedEvent &) const = default;
};

/// The signed-in user was banned from, or let back into, a conversation.
struct SelfMembershipEvent {
    bool isBanned = false;
    QString name;
    QString slug;

    bool operator==(const SelfMembershipEvent &) const = default;
};

/// Every live conversation list drops this conversation.
struct FlatListEviction {
    QString conversationId;
    quint64 gen = 0;

    bool operator==(const FlatListEviction &) const = default;
};

template <class T>
using EventRecordProvider = StateProvider<std::optional<T>>;

inline const EventRecordProvider<ConversationCheckAnswer> conversationSocketCheckResultProvider{
    [](Ref &) { return std::optional<ConversationCheckAnswer>(); },
    {.name = "conversationSocketCheckResultProvider"}};
inline const EventRecordProvider<SlugCheckAnswer> messageSocketCheckResultProvider{
    [](Ref &) { return std::optional<SlugCheckAnswer>(); },
    {.name = "messageSocketCheckResultProvider"}};
inline const EventRecordProvider<SlugCheckAnswer> mentionableUsersSocketCheckResultProvider{
    [](Ref &) { return std::optional<SlugCheckAnswer>(); },
    {.name = "mentionableUsersSocketCheckResultProvider"}};
inline const EventRecordProvider<SlugCheckAnswer> mentionableKeywordsSocketCheckResultProvider{
    [](Ref &) { return std::optional<SlugCheckAnswer>(); },
    {.name = "mentionableKeywordsSocketCheckResultProvider"}};
inline const EventRecordProvider<SlugCheckAnswer> pinnedMessagesSocketCheckResultProvider{
    [](Ref &) { return std::optional<SlugCheckAnswer>(); },
    {.name = "pinnedMessagesSocketCheckResultProvider"}};
inline const EventRecordProvider<ConversationArchivedEvent> conversationArchivedEventProvider{
    [](Ref &) { return std::optional<ConversationArchivedEvent>(); },
    {.name = "conversationArchivedEventProvider"}};
inline const EventRecordProvider<SelfMembershipEvent> selfMembershipEventProvider{
    [](Ref &) { return std::optional<SelfMembershipEvent>(); },
    {.name = "selfMembershipEventProvider"}};
inline const EventRecordProvider<FlatListEviction> conversationFlatListEvictionSignalProvider{
    [](Ref &) { return std::optional<FlatListEviction>(); },
    {.name = "conversationFlatListEvictionSignalProvider"}};

/// Each increase makes every live conversation list reload silently over HTTP.
inline const StateProvider<quint64> conversationListSilentRefreshSignalProvider{
    [](Ref &) { return quint64(0); }, {.name = "conversationListSilentRefreshSignalProvider"}};
/// Each increase makes the open conversation refresh its messages.
inline const StateProvider<quint64> messageRefreshSignalProvider{
    [](Ref &) { return quint64(0); }, {.name = "messageRefreshSignalProvider"}};

/// Every live conversation list reloads silently (HTTP check and sync).
inline void bumpConversationListSilentRefresh(ProviderContainer &container)
{
    container.read(conversationListSilentRefreshSignalProvider.notifier()).update([](quint64 n) {
        return n + 1;
    });
}

// Which check of each kind is waiting for its answer (set by the senders).
inline const StateProvider<std::optional<ConversationListKey>> pendingConversationCheckKeyProvider{
    [](Ref &) { return std::optional<ConversationListKey>(); },
    {.name = "pendingConversationCheckKeyProvider"}};
inline const StateProvider<std::optional<QString>> pendingMessageCheckSlugProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "pendingMessageCheckSlugProvider"}};
inline const StateProvider<std::optional<QString>> pendingMentionableCheckSlugProvider{
    [](Ref &) { return std::optional<QString>(); },
    {.name = "pendingMentionableCheckSlugProvider"}};
inline const StateProvider<std::optional<QString>> pendingMentionableKeywordCheckSlugProvider{
    [](Ref &) { return std::optional<QString>(); },
    {.name = "pendingMentionableKeywordCheckSlugProvider"}};

} // namespace tavrin
