/*
 * Wires the conversation lists, the confidentiality set and the live socket frames together
 * through the provider container. A list notifier is built per key and then driven by refresh
 * signals, socket check answers and evictions. The rows it reports feed a set of confidential
 * slugs that only grows, and the permission policy and screen capture flag are derived from that
 * set. Live frames enter through the socket target, which parses them and hands the row to the
 * notifier of the matching key, so a confidential row arriving live reaches the set by the same
 * path as a loaded one.
 */
#include "features/conversations/presentation/conversation_list_providers.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/time/clock.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/shared_flight.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/archive_notifiers.h"
#include "features/conversations/presentation/logging.h"
#include "features/member/domain/conversation_roster.h"
#include "features/settings/domain/settings_providers.h"

#include <QJsonDocument>

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Bounds only the callers that join an activation already running; the caller that started the
// request awaits it without this limit.
constexpr std::chrono::seconds kConfidentialityJoinWait{60};

ConversationCheckResult conversationListCheckOf(const SocketCheckResult &answer)
{
    ConversationCheckResult out;
    out.latestUpdatedAt = answer.latestUpdatedAt;
    out.latestUpdatedAtText = answer.latestUpdatedAtText;
    out.reset = answer.reset;
    out.needToSync = answer.needToSync;
    return out;
}

} // namespace

const Provider<bool> conversationListExternalOnlyProvider{
    [](Ref &ref) {
        // A session with both an external conversation and a company gives false: one company is
        // enough to lift the restriction.
        return ref.watch(sessionProvider.select([](const SessionState &session) {
            return session.hasExternalConversation && !session.hasCompany;
        }));
    },
    {.name = "conversationListExternalOnlyProvider"}};

const NotifierProvider<ConversationListNotifier>::family<ConversationListKey>
    conversationListProvider{
        [](Ref &ref, const ConversationListKey &key) {
            ConversationListNotifier::Dependencies deps;
            deps.repository = ref.watch(conversationRepositoryProvider);
            deps.getConversations = ref.watch(getConversationsUseCaseProvider);
            deps.checkConversations = ref.watch(checkConversationsUseCaseProvider);
            deps.syncConversations = ref.watch(syncConversationsUseCaseProvider);
            deps.createConversation = ref.watch(createConversationUseCaseProvider);
            deps.externalOnly = ref.watch(conversationListExternalOnlyProvider);
            // The callbacks keep this bare pointer and read through it when called, so the
            // container must outlive the notifier. Reading at call time gives the slug open at
            // that moment, not the one open when the list was built.
            ProviderContainer *container = &ref.container();
            deps.activeSlug = [container] {
                return container->read(conversationListActiveSlugProvider);
            };
            deps.onRows = [container](const QList<ConversationModel> &rows) {
                container->read(conversationConfidentialityProvider.notifier()).hydrate(rows);
            };
            auto notifier = std::make_unique<ConversationListNotifier>(key, std::move(deps));
            ConversationListNotifier *list = notifier.get();
            // The listeners below hold a bare pointer to the notifier returned at the end, so they
            // must not run once it is destroyed. The loads are detached: the signal's sender does
            // not wait for them.
            ref.listen(conversationListRefreshSignalProvider,
                       [list](quint64) { startDetached(list->loadConversations(false)); });
            ref.listen(conversationListSilentRefreshSignalProvider,
                       [list](quint64) { startDetached(list->loadConversations(true)); });
            ref.listen(conversationSocketCheckResultProvider,
                       [list](const std::optional<ConversationCheckAnswer> &answer) {
                           // An answer without a key is applied by whichever lists are listening;
                           // one with a key is applied only by the list whose key equals it.
                           if (!answer || (answer->key && *answer->key != list->key()))
                               return;
                           startDetached(list->applySocketCheckResult(
                               conversationListCheckOf(answer->result)));
                       });
            ref.listen(conversationFlatListEvictionSignalProvider,
                       [list](const std::optional<FlatListEviction> &eviction) {
                           if (eviction)
                               list->removeConversationById(eviction->conversationId);
                       });
            return notifier;
        },
        {.name = "conversationListProvider"}};

// Shared between the map and the coroutine that started the request, so the flight can still be
// finished after its map entry is removed or the notifier is gone.
struct ConversationConfidentialityNotifier::Pending {
    std::shared_ptr<SharedFlight<VoidResult>> flight = std::make_shared<SharedFlight<VoidResult>>();
};

ConversationConfidentialityNotifier::ConversationConfidentialityNotifier(Ref &ref)
    : StateNotifier<QSet<QString>>(QSet<QString>())
    , m_ref(ref)
{
}

ConversationConfidentialityNotifier::~ConversationConfidentialityNotifier() = default;

// Adds slugs and never takes one out: a row that comes back as not confidential leaves its slug in
// the set. With "a" already held and confidential rows "a", "b", "b", only one slug is added,
// because each row is checked against the growing copy.
void ConversationConfidentialityNotifier::hydrate(const QList<ConversationModel> &conversations)
{
    QSet<QString> next = state();
    int added = 0;
    for (const ConversationModel &row : conversations) {
        if (row.isConfidential && !row.slug.isEmpty() && !next.contains(row.slug)) {
            next.insert(row.slug);
            ++added;
        }
    }
    // The lists report rows on every change, so the set is published only when it has really
    // grown.
    if (added == 0)
        return;
    devLog(lcChatLists(), u"ConversationConfidentiality",
           u"confidentiality hydrated from the conversation list: %1 conversation(s) the server "
           u"reports as confidential"_s.arg(added));
    setState(std::move(next));
}

// Changes the local set only and sends nothing; activateOnServer calls it once the service has
// agreed.
void ConversationConfidentialityNotifier::activate(const QString &slug)
{
    if (slug.isEmpty() || state().contains(slug))
        return;
    QSet<QString> next = state();
    next.insert(slug);
    devLog(lcChatLists(), u"ConversationConfidentiality",
           u"confidentiality activated for "_s + slug +
               u" — copy, forward, screenshot and download are now withdrawn"_s);
    setState(std::move(next));
}

// Keeps one request per slug in flight: the first caller sends it, and callers arriving meanwhile
// wait for the same result. The notifier may end during a wait, so its members are used afterwards
// only behind the alive token.
QCoro::Task<VoidResult> ConversationConfidentialityNotifier::activateOnServer(QString slug)
{
    if (state().contains(slug))
        co_return VoidResult::success();
    const AliveToken alive = m_alive.token();
    Clock &clock = m_ref.clock();
    if (const auto pending = m_pending.constFind(slug); pending != m_pending.constEnd()) {
        // Copied out of the map before waiting: the starter removes the entry while this caller is
        // suspended, and the iterator would then be invalid.
        std::shared_ptr<SharedFlight<VoidResult>> flight = (*pending)->flight;
        auto joining = joinFlight(flight, clock, kConfidentialityJoinWait);
        std::optional<VoidResult> outcome = co_await std::move(joining);
        // An empty outcome fails this caller alone. The pending entry stays until the starter's
        // own call returns, and a success then still adds the slug.
        if (!outcome)
            co_return Failure{u"Confidentiality activation timed out"_s};
        co_return *outcome;
    }
    auto pending = std::make_shared<Pending>();
    // Registered before the first suspension, so a second call made during the request finds it
    // and joins instead of sending another.
    m_pending.insert(slug, pending);
    // The local shared pointer keeps the use case alive across the wait, even if the provider lets
    // go of it.
    std::shared_ptr<ActivateConfidentialityUseCase> useCase =
        m_ref.read(activateConfidentialityUseCaseProvider);
    auto activating = useCase->call(slug);
    VoidResult result = co_await std::move(activating);
    if (alive) {
        // Removed on failure as well as success, so that a later call can send a new request
        // instead of joining a finished one.
        m_pending.remove(slug);
        if (const Failure *failure = result.failure())
            devLog(lcChatLists(), u"ConversationConfidentiality",
                   u"confidentiality activation failed for "_s + slug + u" — "_s +
                       failureLogText(*failure));
        else
            activate(slug);
    }
    // Stands outside the alive check because joiners wait on the flight, not on the notifier;
    // skipping it would leave them waiting until their 60 seconds run out. It comes after the
    // activation, so the slug is already in the set when a joiner gets a success.
    pending->flight->finish(result);
    co_return result;
}

const NotifierProvider<ConversationConfidentialityNotifier> conversationConfidentialityProvider{
    [](Ref &ref) { return std::make_unique<ConversationConfidentialityNotifier>(ref); },
    {.name = "conversationConfidentialityProvider"}};

const Provider<bool>::family<QString> isConversationConfidentialProvider{
    [](Ref &ref, const QString &slug) {
        // Selects the membership of one slug, so another conversation turning confidential does
        // not change this value.
        return ref.watch(conversationConfidentialityProvider.select(
            [slug](const QSet<QString> &set) { return set.contains(slug); }));
    },
    {.autoDispose = true, .name = "isConversationConfidentialProvider"}};

const Provider<ConversationPermissionPolicy>::family<QString> conversationPermissionPolicyProvider{
    [](Ref &ref, const QString &slug) {
        return ref.watch(isConversationConfidentialProvider(slug))
                   ? ConversationPermissionPolicy::confidential()
                   : ConversationPermissionPolicy::ordinary();
    },
    {.name = "conversationPermissionPolicyProvider"}};

const Provider<bool> screenCaptureProtectionProvider{
    [](Ref &ref) {
        const std::optional<QString> slug = ref.watch(conversationListActiveSlugProvider);
        // With no conversation open there is nothing to protect, and an empty slug is treated the
        // same way. An open confidential conversation has `allowsScreenCapture` false, which the
        // negation below turns into true.
        if (!slug || slug->isEmpty())
            return false;
        return !ref.watch(conversationPermissionPolicyProvider(*slug)).allowsScreenCapture;
    },
    {.name = "screenCaptureProtectionProvider"}};

const Provider<ConversationSortStrategy> conversationSortStrategyProvider{
    [](Ref &ref) {
        // Follows the `committed` field alone; a change elsewhere in the setting's state does not
        // change the strategy.
        return ref.watch(chatSettingProvider.select(
            [](const ChatSettingNotifier::State &s) { return s.committed; }));
    },
    {.name = "conversationSortStrategyProvider"}};

const Provider<bool> appIconBadgeProvider{[](Ref &) { return false; },
                                          {.name = "appIconBadgeProvider"}};

const Provider<bool>::family<QString> canArchiveConversationProvider{
    [](Ref &ref, const QString &creatorId) {
        // Ownership is tested first, so a company owner may archive even when the creator is
        // unknown.
        if (ref.watch(isCurrentCompanyOwnerProvider))
            return true;
        const std::optional<User> &user = ref.watch(sessionProvider).user;
        // Both identifiers must be non-empty, otherwise a missing creator and a user without an
        // identifier would compare equal and allow archiving.
        return !creatorId.isEmpty() && user && !user->id.isEmpty() && user->id == creatorId;
    },
    {.autoDispose = true, .name = "canArchiveConversationProvider"}};

namespace {

/// The lists as the chat-list router drives them.
class ChatConversationListTarget final : public ConversationListSocketTarget {
public:
    explicit ChatConversationListTarget(ProviderContainer &container)
        : m_container(container)
    {
    }

    SocketConversation readConversation(const QJsonObject &conversation) override
    {
        SocketConversation read = ConversationListSocketTarget::readConversation(conversation);
        const QJsonObject map = objectOf(conversation);
        // "none" with `is_external_enabled` true gives the client list; a missing or non-boolean
        // flag reads as false and gives the chat list. Any other action keeps the list type the
        // base class read.
        if (read.aiAction == u"feed"_s)
            read.listType = ConversationListType::Report;
        else if (read.aiAction == u"none"_s)
            read.listType = map.value(u"is_external_enabled"_s).toBool()
                                ? ConversationListType::Client
                                : ConversationListType::Chat;
        // A null or absent latest message leaves the identifier as the base class read it.
        const QJsonValue latest = map.value(u"latest_message"_s);
        if (latest.isObject())
            read.latestMessageId = socketIdText(latest.toObject().value(u"id"_s));
        return read;
    }

    bool insertNewConversation(const QJsonObject &frame,
                               const std::optional<QString> &companyId) override
    {
        const std::optional<ConversationModel> model = modelOf(frame);
        // True is answered only here, when the frame yields no row with both an identifier and a
        // slug. False covers a row handed to its list as well as one that no list takes.
        if (!model || model->id.isEmpty() || model->slug.isEmpty())
            return true;
        const SocketConversation read = readConversation(frame);
        if (!read.listType)
            return false;
        const std::optional<ConversationListKey> key =
            conversationListKeyOrNull(companyId, *read.listType);
        // The key comes from the raw frame while membership is tested on the parsed model, so both
        // readings must agree. This also keeps out archived conversations and those in a
        // collection, which the frame's list type does not tell.
        if (!key || !conversationListAccepts(key->type, *model))
            return false;
        m_container.read(conversationListProvider(*key).notifier())
            .addConversationFromSocket(*model);
        return false;
    }

    void updateConversationFromSocket(const ConversationListKey &key,
                                      const QJsonObject &conversation, bool keepUnread) override
    {
        std::optional<ConversationModel> model = modelOf(conversation);
        // Unlike an insertion, an unreadable update throws, so the caller must be ready for the
        // exception. The caller's key picks the list; membership is not tested here.
        if (!model)
            throw std::runtime_error("conversation payload does not read");
        m_container.read(conversationListProvider(key).notifier())
            .updateConversationFromSocket(std::move(*model), keepUnread);
    }

    void removeConversationBySlug(const ConversationListKey &key, const QString &slug) override
    {
        m_container.read(conversationListProvider(key).notifier()).removeConversationBySlug(slug);
    }

    void invalidateConversationRoster(const QString &slug) override
    {
        // The member feature keeps the rosters; a change seen here refetches it.
        tavrin::invalidateConversationRoster(m_container, slug);
    }

    QString activeChatSlug() override
    {
        // No open conversation is answered as an empty string, so callers must not take that for a
        // slug.
        return m_container.read(conversationListActiveSlugProvider).value_or(QString());
    }

    bool archivedListLoaded() override
    {
        return m_container.read(archivedConversationsProvider).currentPage > 0;
    }

    void reloadArchivedFirstPage() override
    {
        // Returns before the page has arrived; the caller must not expect the new rows yet.
        startDetached(m_container.read(archivedConversationsProvider.notifier()).loadFirstPage());
    }

    void removeArchivedLocal(const QString &conversationId) override
    {
        m_container.read(archivedConversationsProvider.notifier()).removeLocal(conversationId);
    }

private:
    // Accepts a conversation either bare or wrapped in `data`. The inner object wins when there is
    // one; with `data` null or of another type, the frame itself is read.
    static QJsonObject objectOf(const QJsonObject &conversation)
    {
        return conversation.value(u"data"_s).isObject() ? conversation.value(u"data"_s).toObject()
                                                        : conversation;
    }

    std::optional<ConversationModel> modelOf(const QJsonObject &conversation) const
    {
        // The model's reader takes JSON text, so the object is written out again first. The
        // container's clock supplies the current time, which keeps parsing on the same clock as
        // the rest of the container.
        const QByteArray text =
            QJsonDocument(objectOf(conversation)).toJson(QJsonDocument::Compact);
        Result<ConversationModel> read =
            ConversationModel::fromJsonText(text, m_container.clock().now());
        if (!read.isSuccess())
            return std::nullopt;
        return std::move(*read.data());
    }

    // Held by reference, so the target must not be used after its container has ended.
    ProviderContainer &m_container;
};

} // namespace

// The target is bound to the container that builds it, so its frames reach the lists of that
// container.
Override conversationListSocketTargetOverride()
{
    return conversationListSocketTargetProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<ConversationListSocketTarget>(
            std::make_shared<ChatConversationListTarget>(ref.container()));
    });
}

} // namespace tavrin
