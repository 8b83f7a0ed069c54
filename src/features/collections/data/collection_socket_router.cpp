/*
 * Turns collection events from the socket into changes of the cached collections, the open
 * collection's detail and the conversation lists. Each payload is unwrapped first; for the
 * collection and move events, one that names no collection falls back to reloading the whole list,
 * while a usable id allows a targeted change. Check answers change no list here but are published
 * through result providers. The provider at the end builds a scope and a router for a user and
 * hands the bound handlers to startSocketRouter.
 */
#include "features/collections/data/collection_socket_router.h"

#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/check_answer_publisher.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/socket/routing/conversation_list_key.h"
#include "core/socket/routing/socket_router.h"
#include "core/socket/routing/socket_session.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "features/collections/data/collection_socket_target.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Kept alive by its handlers: events() binds each of them to a shared_ptr of the router, so no
// other owner is needed after the provider returns.
class CollectionRouter final {
public:
    explicit CollectionRouter(std::shared_ptr<SocketRouterScope> scope)
        : m_scope(std::move(scope))
        , m_listCheck({u"CollectionSocket"_s, u"client-collection-check"_s,
                       u"Ignoring client-collection-check echo (no gate fields)"_s,
                       u"Malformed check reply — ignored"_s},
                      [owner = m_scope](SocketCheckAnswer answer) {
                          // Tested when an answer is delivered: once the scope is no longer live,
                          // the answer is dropped and the container is not touched.
                          if (owner->isLive())
                              owner->container()
                                  .read(collectionSocketCheckResultProvider.notifier())
                                  .setState(std::move(answer));
                      })
    {
    }

    SocketEventMap events(const std::shared_ptr<CollectionRouter> &self) const;

    void onNewOrModified(const QJsonValue &payload, bool isNew);
    void onDeleted(const QJsonValue &payload);
    void onConversationAdded(const QJsonValue &payload);
    void onConversationRemoved(const QJsonValue &payload);
    void onListCheck(const QJsonValue &payload) { m_listCheck(payload); }
    void onConversationsCheck(const QJsonValue &payload);

private:
    [[nodiscard]] ProviderContainer &container() const { return m_scope->container(); }
    [[nodiscard]] std::shared_ptr<CollectionSocketTarget> target() const
    {
        // Read anew on each call instead of being kept as a member, so the router holds no target
        // of its own between events.
        return container().read(collectionSocketTargetProvider);
    }
    [[nodiscard]] QString companyId() const
    {
        // Empty when the session has no company; the cache calls that use it then get an empty
        // company id.
        return container().read(socketSessionProvider).companyId.value_or(QString());
    }
    // A conversation moved into or out of a collection.
    struct Move {
        QString collectionId;
        QString conversationId; ///< "" when the event names none
    };
    /// Without a collection id the list reloads and there is no move;
    /// otherwise the list syncs first.
    [[nodiscard]] std::optional<Move> beginMove(const QString &event,
                                                const QJsonValue &payload) const;
    void refreshDetailIfSelected(const QString &collectionId) const;

    std::shared_ptr<SocketRouterScope> m_scope;
    CheckAnswerPublisher m_listCheck;
    // Goes up with each published answer, so two answers with the same contents for the same
    // collection still differ.
    quint64 m_conversationsGeneration = 0;
};

void CollectionRouter::refreshDetailIfSelected(const QString &collectionId) const
{
    // Other collections are left alone, so an event for one that is not on screen costs no detail
    // request.
    if (target()->selectedCollectionId() == collectionId)
        target()->refreshDetail(collectionId);
}

// Three cases end in a list reload: no readable payload, an id that cannot be parsed and an empty
// id. Only a payload with an id is applied directly, as an addition or as an update.
void CollectionRouter::onNewOrModified(const QJsonValue &payload, bool isNew)
{
    const QString event = isNew ? u"NewCollection"_s : u"CollectionModified"_s;
    m_scope->log(event + u" received"_s);
    const std::optional<QJsonObject> collection = unwrapSocketData(payload);
    const std::shared_ptr<CollectionSocketTarget> collections = target();
    if (!collection) {
        collections->refreshList();
        return;
    }
    QString id;
    // A throwing reader must not end the event: the failure is logged as a warning and the reload
    // brings the list up to date instead.
    try {
        id = collections->readCollectionId(*collection);
    } catch (const std::exception &e) {
        m_scope->warn(event + u" parse failed: "_s + QString::fromUtf8(e.what()) +
                      u" — refreshing"_s);
        collections->refreshList();
        return;
    }
    if (id.isEmpty()) {
        m_scope->log(event + u" missing id — refreshing"_s);
        collections->refreshList();
        return;
    }
    if (isNew) {
        collections->addCollectionFromSocket(*collection);
    } else {
        collections->updateCollectionFromSocket(*collection);
        refreshDetailIfSelected(id);
    }
}

void CollectionRouter::onDeleted(const QJsonValue &payload)
{
    m_scope->log(u"CollectionDeleted received"_s);
    const std::optional<QJsonObject> map = unwrapSocketData(payload);
    const std::shared_ptr<CollectionSocketTarget> collections = target();
    // A collection_id key wins whenever it is present, even if it yields no text; id is consulted
    // only when that key is absent. An empty result from either leads to the reload below.
    const QString id = !map ? QString()
                       : map->contains(u"collection_id"_s)
                           ? socketIdText(map->value(u"collection_id"_s))
                           : socketIdText(map->value(u"id"_s));
    if (id.isEmpty()) {
        collections->refreshList();
        return;
    }
    collections->removeLocal(id);
    // The selection is cleared only when it is the deleted collection; another open collection
    // stays open.
    if (collections->selectedCollectionId() == id)
        collections->clearSelectedCollection();
}

// Common first half of both move events. A returned move has a non-empty collectionId, but its
// conversationId may be empty, so callers must test that before using it.
std::optional<CollectionRouter::Move> CollectionRouter::beginMove(const QString &event,
                                                                  const QJsonValue &payload) const
{
    m_scope->log(event + u" received"_s);
    const std::optional<QJsonObject> map = unwrapSocketData(payload);
    const QString collectionId = map ? socketIdText(map->value(u"collection_id"_s)) : QString();
    if (collectionId.isEmpty()) {
        target()->refreshList();
        return std::nullopt;
    }
    target()->syncList();
    return Move{collectionId, socketIdText(map->value(u"conversation_id"_s))};
}

void CollectionRouter::onConversationAdded(const QJsonValue &payload)
{
    const std::optional<Move> move = beginMove(u"CollectionConversationAdded"_s, payload);
    if (!move)
        return;
    const std::shared_ptr<CollectionSocketTarget> collections = target();
    const QString &collectionId = move->collectionId;
    const QString &conversationId = move->conversationId;
    // Without a conversation id no single row can be moved, so the cache steps are skipped and
    // only the refreshes after this block run.
    if (!conversationId.isEmpty()) {
        const QString company = companyId();
        collections->markCachedConversationInCollection(collectionId, company, conversationId);
        // The conversation now belongs to the collection, so its cached row is deleted from each
        // ordinary list. A list type that yields no key for this company is skipped.
        for (const ConversationListType type : kConversationListTypes) {
            if (const auto key = conversationListKeyOrNull(company, type))
                collections->deleteCachedConversation(key->companyId, conversationId,
                                                      conversationListTypeName(type));
        }
        auto &eviction = container().read(conversationFlatListEvictionSignalProvider.notifier());
        // The first eviction carries 1, and one after generation 4 carries 5. The rising number
        // makes evicting the same conversation twice two different states.
        const quint64 gen = eviction.state() ? eviction.state()->gen + 1 : 1;
        eviction.setState(FlatListEviction{conversationId, gen});
    }
    // Runs after the cached rows are gone, so the refresh does not start while they are still in
    // place.
    bumpConversationListSilentRefresh(container());
    refreshDetailIfSelected(collectionId);
}

void CollectionRouter::onConversationRemoved(const QJsonValue &payload)
{
    const std::optional<Move> move = beginMove(u"CollectionConversationRemoved"_s, payload);
    if (!move)
        return;
    const std::shared_ptr<CollectionSocketTarget> collections = target();
    const QString &collectionId = move->collectionId;
    const QString &conversationId = move->conversationId;
    if (!conversationId.isEmpty()) {
        // A collection's conversations are cached under a list name built from its id: collection
        // 12 uses "collection:12".
        collections->deleteCachedConversation(companyId(), conversationId,
                                              u"collection:"_s + collectionId);
        // The open detail holds its own rows, so the conversation is taken out there as well, but
        // only if this collection is the one shown.
        if (collections->selectedCollectionId() == collectionId)
            collections->removeConversationFromDetail(collectionId, conversationId);
    }
    // Nothing is put back into the ordinary lists by hand; this refresh is what lets the
    // conversation reappear there. It runs even when the event named no conversation.
    bumpConversationListSilentRefresh(container());
}

// An answer passes three gates before it is published: it must unwrap, name its collection and not
// be an echo. Failing any of these ends the call without a result.
void CollectionRouter::onConversationsCheck(const QJsonValue &payload)
{
    const std::optional<QJsonObject> answer = unwrapSocketData(payload);
    if (!answer)
        return;
    const QString collectionId = socketIdText(answer->value(u"collection_id"_s));
    if (collectionId.isEmpty()) {
        m_scope->log(u"Ignoring client-collection-conversation-check — no collection_id"_s);
        return;
    }
    // Tested before the result is read, so an echo of the check is never published as if it were
    // an answer.
    if (isCheckEcho(*answer)) {
        m_scope->log(u"Ignoring client-collection-conversation-check echo (no gate fields)"_s);
        return;
    }
    const std::optional<SocketCheckResult> result = readSocketCheckResult(*answer);
    // Unlike the quiet returns above, this leaves the method as an exception; nothing is published
    // and the generation does not advance.
    if (!result)
        throw std::runtime_error("unreadable client-collection-conversations-check answer");
    // Keeps a gate field that was not given apart from one given as false: the log shows null for
    // the first.
    const auto text = [](std::optional<bool> v) {
        return !v ? u"null"_s : *v ? u"true"_s : u"false"_s;
    };
    m_scope->log(u"client-collection-conversation-check result: collectionId="_s + collectionId +
                 u" needToSync="_s + text(result->needToSync) + u" reset="_s + text(result->reset));
    // The number is raised before use, so the first answer carries 1. The collection id travels
    // with it, since one provider serves all collections.
    container()
        .read(collectionConversationsSocketCheckResultProvider.notifier())
        .setState(
            CollectionConversationsCheckAnswer{collectionId, ++m_conversationsGeneration, *result});
}

SocketEventMap CollectionRouter::events(const std::shared_ptr<CollectionRouter> &self) const
{
    // The stored handler captures self but not this, which is used only while the map is being
    // built; the router therefore cannot die before its handlers.
    const auto bind = [this,
                       self](std::function<void(CollectionRouter &, const QJsonValue &)> run) {
        return m_scope->handler([self, run](const QJsonValue &payload) { run(*self, payload); });
    };
    return {
        {u"NewCollection"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onNewOrModified(p, true); })},
        {u"CollectionModified"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onNewOrModified(p, false); })},
        {u"CollectionDeleted"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onDeleted(p); })},
        {u"CollectionConversationAdded"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onConversationAdded(p); })},
        {u"CollectionConversationRemoved"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onConversationRemoved(p); })},
        {u"client-collection-check"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onListCheck(p); })},
        {u"client-collection-conversations-check"_s,
         bind([](CollectionRouter &r, const QJsonValue &p) { r.onConversationsCheck(p); })},
    };
}

} // namespace

const FutureProvider<std::monostate>::family<QString> collectionSocketProvider{
    [](Ref ref, QString userId) {
        // Made from ref before ref is moved into startSocketRouter below; the other order would
        // hand the scope a moved-from ref.
        auto scope = std::make_shared<SocketRouterScope>(ref, u"CollectionSocket"_s);
        auto router = std::make_shared<CollectionRouter>(scope);
        // The callback holds the scope weakly, so it does not keep it alive, and does nothing once
        // the scope is gone or no longer live.
        return startSocketRouter(std::move(ref), std::move(userId), scope, router->events(router),
                                 [weak = std::weak_ptr<SocketRouterScope>(scope)] {
                                     const auto live = weak.lock();
                                     if (!live || !live->isLive())
                                         return;
                                     const auto target =
                                         live->container().read(collectionSocketTargetProvider);
                                     // A list that does not exist yet is not reloaded, so this
                                     // callback asks for no refresh before there is a list to
                                     // update.
                                     if (target->listExists())
                                         target->refreshList();
                                 });
    },
    {.name = "collectionSocketProvider"}};

} // namespace tavrin
