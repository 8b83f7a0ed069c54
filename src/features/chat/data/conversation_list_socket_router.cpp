/*
 * Applies the chat-list events of one user's socket to the app's state: it changes the
 * conversation lists, asks for refreshes and publishes the answers to sync checks. The provider at
 * the end builds a scope and a router per user id, and events() ties event names to handlers that
 * share ownership of the router. A handler decodes its payload first and leaves the state alone
 * when it cannot be read, then works through the list target or the provider container. Check
 * answers may not say what they answer, so the pending providers supply the list or room that was
 * asked about.
 */
#include "features/chat/data/conversation_list_socket_router.h"

#include "core/logging/wake_diag.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/socket/routing/socket_router.h"
#include "core/socket/routing/socket_session.h"
#include "core/socket/socket_channels.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/types/api_envelope.h"

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The least time between two refreshes of the open room. A confirmed room channel can deliver
// messages by itself, which makes the refresh a backstop; without it the refresh matters more, and
// 3 s merely merges bursts.
constexpr std::chrono::seconds kConfirmedRoomRefreshSpacing{60};
constexpr std::chrono::seconds kUnconfirmedRoomRefreshSpacing{3};

// One router instance's counters: each publication takes the next number.
struct ChatListCounters {
    // Numbers are taken by pre-increment, so the first publication carries 1, and two answers with
    // the same content still differ in their number.
    quint64 conversationCheck = 0;
    quint64 archive = 0;
    quint64 messageCheck = 0;
    quint64 mentionableUsersCheck = 0;
    quint64 mentionableKeywordsCheck = 0;
    quint64 pinnedListCheck = 0;
    // Empty until the first refresh, which therefore has no spacing to wait for. There is one time
    // for all rooms: opening another chat does not restart the spacing.
    std::optional<Instant> lastOpenChatRefresh;
};

// A reference returned by conversationRef() has a slug that is not empty; the name may be.
struct ConversationRef {
    QString slug;
    QString name;
};

class ChatListRouter final {
public:
    explicit ChatListRouter(std::shared_ptr<SocketRouterScope> scope)
        : m_scope(std::move(scope))
    {
    }

    SocketEventMap events(const std::shared_ptr<ChatListRouter> &self) const;

    void route(const QJsonValue &payload, bool isNew);
    void onConversationDeleted(const QJsonValue &payload);
    void onConversationArchived(const QJsonValue &payload);
    void onMessageBuzzed(const QJsonValue &payload);
    void onConversationUnarchived(const QJsonValue &payload);
    void onMembership(const QJsonValue &payload, bool banned);
    void onConversationCheckResult(const QJsonValue &payload);
    void onSlugCheckResult(const QJsonValue &payload, const QString &event);

private:
    [[nodiscard]] ProviderContainer &container() const { return m_scope->container(); }
    [[nodiscard]] std::shared_ptr<ConversationListSocketTarget> target() const
    {
        return container().read(conversationListSocketTargetProvider);
    }
    // Read anew for each event and not stored, so after a change of company the next event already
    // goes to the new company's lists.
    [[nodiscard]] std::optional<QString> companyId() const
    {
        return container().read(socketSessionProvider).companyId;
    }
    [[nodiscard]] std::optional<QJsonObject> unwrap(const QJsonValue &payload) const;
    [[nodiscard]] std::optional<ConversationRef> conversationRef(const QJsonValue &payload) const;
    void removeFromAllLists(const QString &slug) const;
    void applyModified(const QJsonObject &conversation, const SocketConversation &read,
                       ConversationListType type);

    std::shared_ptr<SocketRouterScope> m_scope;
    ChatListCounters m_counters;
};

QString boolText(std::optional<bool> value)
{
    if (!value)
        return u"null"_s;
    return *value ? u"true"_s : u"false"_s;
}

// Pinned-list answers read values of the wrong type as none or false.
SocketCheckResult readLenientCheckResult(const QJsonObject &answer)
{
    if (std::optional<SocketCheckResult> strict = readSocketCheckResult(answer))
        return *strict;
    // Reached only after the strict reader refused the answer. Fields may sit under "data" or at
    // the top level, and each is judged by itself: with "reset" 1 and "need_to_sync" true, reset
    // reads as false because 1 is no JSON boolean, while needToSync is still true.
    const QJsonObject map =
        answer.value(u"data"_s).isObject() ? answer.value(u"data"_s).toObject() : answer;
    SocketCheckResult result;
    if (map.value(u"latest_updated_at"_s).isString()) {
        result.latestUpdatedAtText = map.value(u"latest_updated_at"_s).toString();
        result.latestUpdatedAt = Instant::parse(*result.latestUpdatedAtText);
    }
    result.reset = map.value(u"reset"_s).isBool() && map.value(u"reset"_s).toBool();
    if (map.value(u"need_to_sync"_s).isBool())
        result.needToSync = map.value(u"need_to_sync"_s).toBool();
    return result;
}

std::optional<QJsonObject> ChatListRouter::unwrap(const QJsonValue &payload) const
{
    std::optional<QJsonObject> object = unwrapSocketData(payload);
    if (!object)
        m_scope->warn(u"Unexpected payload type: "_s + ApiEnvelope::typeName(payload));
    return object;
}

std::optional<ConversationRef> ChatListRouter::conversationRef(const QJsonValue &payload) const
{
    if (!payload.isObject()) {
        m_scope->warn(u"Conversation ref payload not a map: "_s + ApiEnvelope::typeName(payload));
        return std::nullopt;
    }
    const QJsonObject map = payload.toObject();
    const auto text = [&map](const QString &first, const QString &second) {
        // The first key wins by being present, not by having a usable value. With
        // "conversation_slug" null and "slug" "a", the text is empty and the payload is refused
        // below, without a look at "slug".
        return map.contains(first) ? map.value(first).toString() : map.value(second).toString();
    };
    ConversationRef ref{text(u"conversation_slug"_s, u"slug"_s),
                        text(u"conversation_name"_s, u"name"_s)};
    if (ref.slug.isEmpty()) {
        m_scope->warn(u"Conversation ref payload missing slug"_s);
        return std::nullopt;
    }
    return ref;
}

void ChatListRouter::removeFromAllLists(const QString &slug) const
{
    const std::optional<QString> company = companyId();
    const std::shared_ptr<ConversationListSocketTarget> lists = target();
    // These events do not say which list holds the conversation, so the slug is taken out of every
    // type's list. Without an active company there are no keys and nothing is removed.
    for (const ConversationListType type : kConversationListTypes) {
        if (const auto key = conversationListKeyOrNull(company, type))
            lists->removeConversationBySlug(*key, slug);
    }
}

void ChatListRouter::route(const QJsonValue &payload, bool isNew)
{
    m_scope->log(isNew ? u"NewConversation received"_s : u"ConversationModified received"_s);
    const std::optional<QJsonObject> conversation = unwrap(payload);
    if (!conversation)
        return;
    // An exception while a frame is read or applied ends as a warning in this handler. Changes
    // made before the throw are not rolled back.
    try {
        if (isNew) {
            // A true answer means the frame held too little to build a row from, so the lists are
            // asked to refetch silently in its place.
            if (target()->insertNewConversation(*conversation, companyId())) {
                bumpConversationListSilentRefresh(container());
                m_scope->log(u"NewConversation frame too slim — silent refetch fallback"_s);
            }
            return;
        }
        const SocketConversation read = target()->readConversation(*conversation);
        if (!read.listType) {
            m_scope->log(u"Unknown aiAction \""_s + read.aiAction + u"\" — skipping"_s);
            return;
        }
        applyModified(*conversation, read, *read.listType);
        m_scope->log(u"Updated conversation "_s + read.id + u" (type: "_s +
                     conversationListTypeName(*read.listType) + u")"_s);
    } catch (const std::exception &e) {
        m_scope->warn(u"Error processing conversation payload: "_s + QString::fromUtf8(e.what()));
    }
}

// Updates the conversation in the list of its type and drops it from the others. When its room is
// open, the room's refresh is decided first, under the spacing rules of
// shouldBumpOpenChatRefresh().
void ChatListRouter::applyModified(const QJsonObject &conversation, const SocketConversation &read,
                                   ConversationListType type)
{
    const QString typeName = conversationListTypeName(type);
    logWakeTick(u"conversationModified"_s, u"type="_s + typeName);
    const std::optional<QString> company = companyId();
    const std::optional<ConversationListKey> key = conversationListKeyOrNull(company, type);
    if (!key) {
        m_scope->log(u"No active company — skipping "_s + typeName + u" update"_s);
        return;
    }
    const std::shared_ptr<ConversationListSocketTarget> lists = target();
    const QString active = lists->activeChatSlug();
    const bool isOpenChat = !active.isEmpty() && active == read.slug;
    if (isOpenChat) {
        const bool roomConfirmed =
            !read.slug.isEmpty() &&
            container()
                .read(reverbServiceProvider)
                ->isChannelConfirmed(SocketChannels::presenceChat(read.slug));
        // Counts as delivered only if the room's channel is confirmed, the frame names its latest
        // message and the room says it knows that message. Anything short of a plain yes leaves
        // room for a refresh, so doubt costs a request and not a message.
        const bool delivered = roomConfirmed && read.latestMessageId &&
                               lists->roomKnowsMessage(read.slug, *read.latestMessageId) == true;
        const Instant now = m_scope->ref().clock().now();
        if (shouldBumpOpenChatRefresh(roomConfirmed, m_counters.lastOpenChatRefresh, delivered,
                                      now)) {
            // The time moves only when a refresh is really sent. With a confirmed room and
            // undelivered messages, a refresh at 0 s holds back frames at 30 s and 59 s, and one
            // at 60 s passes; were held-back frames to move it too, a steady stream could postpone
            // the refresh without end. A held-back refresh is not queued: a later frame has to
            // bring it.
            m_counters.lastOpenChatRefresh = now;
            container().read(messageRefreshSignalProvider.notifier()).update([](quint64 n) {
                return n + 1;
            });
        } else if (delivered) {
            m_scope->log(u"open-chat refresh skipped — "_s + read.id +
                         u" already delivered by NewMessage"_s);
        }
    }
    lists->updateConversationFromSocket(*key, conversation, isOpenChat);
    // A conversation belongs to the list of its current type. If the type has changed, the old
    // list still has a row for it, and this loop takes that row out.
    for (const ConversationListType other : kConversationListTypes) {
        if (other == type)
            continue;
        if (const auto otherKey = conversationListKeyOrNull(company, other))
            lists->removeConversationBySlug(*otherKey, read.slug);
    }
}

void ChatListRouter::onConversationDeleted(const QJsonValue &payload)
{
    m_scope->log(u"ConversationDeleted received: "_s + socketPayloadSummary(payload));
    if (const auto ref = conversationRef(payload))
        removeFromAllLists(ref->slug);
}

void ChatListRouter::onConversationArchived(const QJsonValue &payload)
{
    m_scope->log(u"ConversationArchived received: "_s + socketPayloadSummary(payload));
    const std::optional<QJsonObject> map = unwrap(payload);
    if (!map)
        return;
    const QString slug = map->value(u"slug"_s).toString();
    const QString id = socketIdText(map->value(u"id"_s));
    // Either field lets the event through, but they do not reach equally far. The slug is needed
    // to remove the row and to publish the event; with an id alone, all that happens is the reload
    // of the archived list, if it is loaded.
    if (slug.isEmpty() && id.isEmpty()) {
        m_scope->log(u"ConversationArchived payload missing id/slug"_s);
        return;
    }
    if (!slug.isEmpty())
        removeFromAllLists(slug);
    if (target()->archivedListLoaded())
        target()->reloadArchivedFirstPage();
    // Published after the removal, so a listener that reacts to the event finds the conversation
    // already gone from the lists.
    if (!slug.isEmpty()) {
        container()
            .read(conversationArchivedEventProvider.notifier())
            .setState(ConversationArchivedEvent{++m_counters.archive, slug});
    }
}

void ChatListRouter::onMessageBuzzed(const QJsonValue &payload)
{
    std::optional<QJsonObject> map = decodeSocketPayload(payload, u"MessageBuzzed"_s);
    if (!map)
        return;
    // The fields may come wrapped in "data" or at the top level; from here on both shapes read
    // alike.
    if (map->value(u"data"_s).isObject())
        map = map->value(u"data"_s).toObject();
    const QString slug = map->value(u"conversation"_s).toObject().value(u"slug"_s).toString();
    if (slug.isEmpty()) {
        m_scope->log(u"MessageBuzzed payload missing conversation.slug"_s);
        return;
    }
    // Only the slug is required. The message id is passed on without a check for empty text.
    const QString messageId = socketIdText(map->value(u"message_id"_s));
    m_scope->log(u"MessageBuzzed: slug="_s + slug + u" message="_s + messageId);
    target()->onBuzzReceived(messageId, slug, true);
}

void ChatListRouter::onConversationUnarchived(const QJsonValue &payload)
{
    m_scope->log(u"ConversationUnarchived received: "_s + socketPayloadSummary(payload));
    const std::optional<QJsonObject> map = unwrap(payload);
    if (!map)
        return;
    const QString id = socketIdText(map->value(u"id"_s));
    // The id serves just to drop the archived row. The refresh below runs without it too, because
    // the conversation's return to its list comes from a refetch and not from this frame.
    if (!id.isEmpty())
        target()->removeArchivedLocal(id);
    bumpConversationListSilentRefresh(container());
}

// Handles the user's own ban from a conversation and its lifting. A ban can be applied on the
// device by removing the rows; a lifted ban needs a refetch, since the payload is read for slug
// and name alone and holds no row to insert.
void ChatListRouter::onMembership(const QJsonValue &payload, bool banned)
{
    m_scope->log((banned ? u"ConversationMemberBanned received: "_s
                         : u"ConversationMemberUnbanned received: "_s) +
                 socketPayloadSummary(payload));
    const std::optional<ConversationRef> ref = conversationRef(payload);
    if (!ref)
        return;
    if (banned)
        removeFromAllLists(ref->slug);
    else
        bumpConversationListSilentRefresh(container());
    // The roster is dropped in both cases. The event goes out last, so after a ban its listeners
    // find the lists already without the conversation.
    target()->invalidateConversationRoster(ref->slug);
    container()
        .read(selfMembershipEventProvider.notifier())
        .setState(SelfMembershipEvent{banned, ref->name, ref->slug});
}

void ChatListRouter::onConversationCheckResult(const QJsonValue &payload)
{
    const QString event = u"client-conversation-check"_s;
    const std::optional<QJsonObject> answer = unwrap(payload);
    if (!answer)
        return;
    // Echoes have to be dropped before the pending key is taken. Otherwise the echo would use up
    // the key, and the real answer after it would be published without a list.
    if (isCheckEcho(*answer)) {
        m_scope->log(u"Ignoring "_s + event + u" echo (no gate fields)"_s);
        return;
    }
    const std::optional<SocketCheckResult> result = readSocketCheckResult(*answer);
    if (!result) {
        m_scope->warn(u"Malformed conversation-check reply — ignored"_s);
        return;
    }
    auto &pending = container().read(pendingConversationCheckKeyProvider.notifier());
    // The key is read and cleared together, so one readable answer uses it up. A second answer
    // with no new check in between is still published, with an empty key. A malformed answer has
    // returned above and leaves the key for the next one.
    const std::optional<ConversationListKey> key = pending.state();
    pending.setState(std::nullopt);
    m_scope->log(u"client-conversation-check result: needToSync="_s + boolText(result->needToSync) +
                 u" reset="_s + boolText(result->reset) + u" list="_s +
                 (key ? conversationListTypeName(key->type) : u"unattributed"_s));
    container()
        .read(conversationSocketCheckResultProvider.notifier())
        .setState(ConversationCheckAnswer{++m_counters.conversationCheck, key, *result});
}

// One handler serves four kinds of check. The event name picks the pending slug, the provider to
// publish to, the counter and the text for a malformed answer; the steps after that are shared,
// apart from the pinned list's own rules.
void ChatListRouter::onSlugCheckResult(const QJsonValue &payload, const QString &event)
{
    const std::optional<QJsonObject> answer = unwrap(payload);
    if (!answer)
        return;
    if (isCheckEcho(*answer)) {
        m_scope->log(u"Ignoring "_s + event + u" echo (no gate fields)"_s);
        return;
    }
    const bool pinned = event == u"client-pinned-list-check"_s;
    // The starting values are those of the pinned-list check, which has no pending slug, so the
    // pointer stays null for it and is used only where `pinned` is false. A new event name routed
    // here needs its own branch below, or that null pointer would be dereferenced.
    const StateProvider<std::optional<QString>> *pendingSlug = nullptr;
    const EventRecordProvider<SlugCheckAnswer> *published =
        &pinnedMessagesSocketCheckResultProvider;
    quint64 *counter = &m_counters.pinnedListCheck;
    QString malformed;
    if (event == u"client-message-check"_s) {
        pendingSlug = &pendingMessageCheckSlugProvider;
        published = &messageSocketCheckResultProvider;
        counter = &m_counters.messageCheck;
    } else if (event == u"client-mentionable-users-check"_s) {
        pendingSlug = &pendingMentionableCheckSlugProvider;
        published = &mentionableUsersSocketCheckResultProvider;
        counter = &m_counters.mentionableUsersCheck;
        malformed = u"Malformed mentionable-users-check reply — ignored"_s;
    } else if (event == u"client-mentionable-keywords-check"_s) {
        pendingSlug = &pendingMentionableKeywordCheckSlugProvider;
        published = &mentionableKeywordsSocketCheckResultProvider;
        counter = &m_counters.mentionableKeywordsCheck;
        malformed = u"Malformed mentionable-keywords-check reply — ignored"_s;
    }
    QString slug = answer->value(u"conversation_slug"_s).toString();
    // The answer's own slug comes before the pending one: with "slug" "a" in the answer and "b"
    // pending, the result goes to "a". A pinned-list answer has no such fallback and must carry
    // "conversation_slug".
    if (!pinned) {
        if (slug.isEmpty())
            slug = answer->value(u"slug"_s).toString();
        if (slug.isEmpty())
            slug = container().read(*pendingSlug).value_or(QString());
    }
    if (slug.isEmpty()) {
        m_scope->log(pinned ? u"Ignoring client-pinned-list-check — no conversation_slug"_s
                            : u"Ignoring "_s + event + u" — no slug and no pending check"_s);
        return;
    }
    std::optional<SocketCheckResult> result;
    if (pinned) {
        result = readLenientCheckResult(*answer);
    } else {
        result = readSocketCheckResult(*answer);
        if (!result) {
            if (!malformed.isEmpty()) {
                m_scope->warn(malformed);
                return;
            }
            // The message check has no failure line of its own: the
            // dispatcher logs it and the other handlers go on.
            throw std::runtime_error("unreadable client-message-check answer");
        }
        // Cleared only after the answer proved readable, so a malformed one leaves the pending
        // slug for the next. It is cleared whether or not the slug above was taken from it.
        container().read(pendingSlug->notifier()).setState(std::nullopt);
    }
    m_scope->log(event + u" result: slug="_s + slug + u" needToSync="_s +
                 boolText(result->needToSync) + u" reset="_s + boolText(result->reset));
    // The pointer leads to the counter chosen above, so the kinds of check are numbered apart:
    // after one mentionable-users answer, the first message-check answer still gets 1.
    container().read(published->notifier()).setState(SlugCheckAnswer{++*counter, *result, slug});
}

SocketEventMap ChatListRouter::events(const std::shared_ptr<ChatListRouter> &self) const
{
    // Builds a handler that owns a share of the router through `self`; `this` is used only while
    // the map is being built. `self` must therefore be the owner of this very object, as a stored
    // handler with a bare pointer could outlive the router.
    const auto bind = [this, self](std::function<void(ChatListRouter &, const QJsonValue &)> run) {
        return m_scope->handler([self, run](const QJsonValue &payload) { run(*self, payload); });
    };
    // The event name is copied into the handler, because the shared slug-check method has nothing
    // else to tell it which check was answered.
    const auto check = [&bind](const QString &event) {
        return QPair<QString, SocketHandler>(event,
                                             bind([event](ChatListRouter &r, const QJsonValue &p) {
                                                 r.onSlugCheckResult(p, event);
                                             }));
    };
    return {
        {u"NewConversation"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.route(p, true); })},
        {u"ConversationModified"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.route(p, false); })},
        {u"ConversationDeleted"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onConversationDeleted(p); })},
        {u"ConversationArchived"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onConversationArchived(p); })},
        {u"MessageBuzzed"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onMessageBuzzed(p); })},
        {u"ConversationUnarchived"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onConversationUnarchived(p); })},
        {u"ConversationMemberBanned"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onMembership(p, true); })},
        {u"ConversationMemberUnbanned"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onMembership(p, false); })},
        {u"client-conversation-check"_s,
         bind([](ChatListRouter &r, const QJsonValue &p) { r.onConversationCheckResult(p); })},
        check(u"client-message-check"_s),
        check(u"client-mentionable-users-check"_s),
        check(u"client-mentionable-keywords-check"_s),
        check(u"client-pinned-list-check"_s),
    };
}

} // namespace

// Decides without side effects; the caller keeps the time of the last refresh. Delivery counts
// only together with a confirmed channel, and then no refresh follows however long ago the last
// one was. Otherwise the spacing decides, and its exact end passes: unconfirmed, with the last
// refresh at 10 s, 12 s is refused (2 < 3) and 13 s is accepted.
bool shouldBumpOpenChatRefresh(bool roomConfirmed, std::optional<Instant> lastRefresh,
                               bool alreadyDelivered, Instant now)
{
    if (roomConfirmed && alreadyDelivered)
        return false;
    if (lastRefresh) {
        const auto spacing =
            roomConfirmed ? kConfirmedRoomRefreshSpacing : kUnconfirmedRoomRefreshSpacing;
        if (now - *lastRefresh < spacing)
            return false;
    }
    return true;
}

const FutureProvider<std::monostate>::family<QString> conversationListSocketProvider{
    [](Ref ref, QString userId) {
        // The scope is made while `ref` is still whole; the last line moves it away. The router is
        // handed to its own events() so that the handlers keep it alive once this lambda has
        // returned.
        auto scope = std::make_shared<SocketRouterScope>(ref, u"ConvListSocket"_s);
        auto router = std::make_shared<ChatListRouter>(scope);
        return startSocketRouter(std::move(ref), std::move(userId), scope, router->events(router));
    },
    {.name = "conversationListSocketProvider"}};

} // namespace tavrin
