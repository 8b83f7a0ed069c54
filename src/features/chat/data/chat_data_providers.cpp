/*
 * Builds the chat's device stores from the session's database, preferences and clock, and makes
 * the overrides that bind the chat's repository providers to their implementations. Stores are
 * plain providers, whereas whatever talks to the service takes a base address through an override.
 * The message repository joins both sides: it watches the request source, the stores and the
 * socket service. The boot sweep and the conversation check reach their data through these same
 * providers.
 */
#include "features/chat/data/chat_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/socket/reverb_providers.h"
#include "core/state/required_override.h"
#include "core/time/random_source.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/data/attachment_data_providers.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_refactor_repository_impl.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/data/pinned_messages_local_data_source.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/chat/domain/message_expiry_clocks.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace chat_wiring_detail {

// Reduces the repository's cursor to the pair the socket check sends, with none when nothing is
// cached. The repository comes by value, so the coroutine frame owns a share of it until the read
// is done, even if the caller's own share goes away during the wait.
QCoro::Task<std::optional<SyncCursor>>
cachedConversationCursor(std::shared_ptr<ConversationRepository> repository, QString companyId,
                         QString listType)
{
    auto reading =
        repository->getCachedConversationCursor(std::move(companyId), std::move(listType));
    const std::optional<ConversationCursor> cursor = co_await std::move(reading);
    if (!cursor)
        co_return std::nullopt;
    co_return SyncCursor{cursor->updatedSince, cursor->sinceId};
}

// The frame holds the store, so a session that ends mid-sweep frees it only
// after the sweep's last step.
QCoro::Task<> sweepKeepingStore(std::shared_ptr<MessageLocalDataSource> store)
{
    auto sweeping = store->runBootSweep();
    co_await std::move(sweeping);
}

} // namespace chat_wiring_detail

// The database and the preferences are both dereferenced while the store is built, so this
// provider may be read only once the session has the two of them open.
const Provider<std::shared_ptr<ConversationLocalDataSource>> conversationLocalDataSourceProvider{
    [](Ref &ref) {
        AppDatabase *database = ref.watch(appDatabaseProvider);
        return std::make_shared<ConversationLocalDataSource>(
            database->cachedConversationsDao(), *ref.watch(sessionPrefsProvider), ref.clock());
    },
    {.name = "conversationLocalDataSourceProvider"}};

// One store gets the DAO of cached messages and the DAO of pending ones, which lets the boot sweep
// below treat idle conversations and interrupted sends through a single object.
const Provider<std::shared_ptr<MessageLocalDataSource>> messageLocalDataSourceProvider{
    [](Ref &ref) {
        AppDatabase *database = ref.watch(appDatabaseProvider);
        return std::make_shared<MessageLocalDataSource>(
            database->cachedMessagesDao(), database->pendingMessagesDao(),
            *ref.watch(sessionPrefsProvider), ref.clock());
    },
    {.name = "messageLocalDataSourceProvider"}};

// This store is built without a clock, while the pinned list below has a clock and no preferences;
// the stores do not share one constructor shape.
const Provider<std::shared_ptr<MentionableUsersLocalDataSource>>
    mentionableUsersLocalDataSourceProvider{
        [](Ref &ref) {
            AppDatabase *database = ref.watch(appDatabaseProvider);
            return std::make_shared<MentionableUsersLocalDataSource>(
                database->cachedMentionableUsersDao(), *ref.watch(sessionPrefsProvider));
        },
        {.name = "mentionableUsersLocalDataSourceProvider"}};

const Provider<std::shared_ptr<PinnedMessagesLocalDataSource>>
    pinnedMessagesLocalDataSourceProvider{
        [](Ref &ref) {
            AppDatabase *database = ref.watch(appDatabaseProvider);
            return std::make_shared<PinnedMessagesLocalDataSource>(
                database->cachedPinnedMessagesDao(), ref.clock());
        },
        {.name = "pinnedMessagesLocalDataSourceProvider"}};

const Provider<std::shared_ptr<ChatBootSweep>> chatBootSweepProvider{
    [](Ref &ref) {
        std::shared_ptr<MessageLocalDataSource> store = ref.watch(messageLocalDataSourceProvider);
        auto sweep = std::make_shared<ChatBootSweep>();
        sweep->store = store;
        // A QCoro task starts eagerly: this call already runs the sweep up to its first
        // suspension, and nobody has to await `running` for it to go on. The store is passed by
        // value, which gives the coroutine a share of its own beside the one in `sweep->store`.
        sweep->running = chat_wiring_detail::sweepKeepingStore(store);
        return sweep;
    },
    {.name = "chatBootSweepProvider"}};

const Provider<std::shared_ptr<MessageRemoteDataSource>> messageRemoteDataSourceProvider{
    mustBeOverridden<std::shared_ptr<MessageRemoteDataSource>>("messageRemoteDataSourceProvider"),
    {.name = "messageRemoteDataSourceProvider"}};

Override messageRemoteDataSourceOverride(QString baseUrl)
{
    // The address is captured by value because the builder runs after this function has returned.
    // The inner factory borrows `ref` instead, so it has to be called before the outer callback
    // ends and must not be kept for later.
    return messageRemoteDataSourceProvider.overrideWith([baseUrl](Ref &ref) {
        return overSessionApi<MessageRemoteDataSource>(ref, baseUrl, [&ref](BaseAPIService &api) {
            return std::make_shared<MessageRemoteDataSource>(api, ref.clock(), systemRandom());
        });
    });
}

Override messageRepositoryImplOverride()
{
    // No address is needed here, since the requests come from messageRemoteDataSourceProvider.
    // That provider has no working default, so this override depends on
    // messageRemoteDataSourceOverride being installed too.
    return messageRepositoryProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<MessageRepository> {
            return std::make_shared<MessageRepositoryImpl>(
                ref.watch(messageRemoteDataSourceProvider),
                ref.watch(messageLocalDataSourceProvider),
                ref.watch(mentionableUsersLocalDataSourceProvider),
                ref.watch(reverbServiceProvider), ref.clock(),
                ref.watch(pinnedMessagesLocalDataSourceProvider));
        });
}

namespace {

// The room's clocks over the device's expiry records; each call's frame holds
// the records' repository until it is done.
class ExpiryClocksOverRepository final : public MessageExpiryClocks {
public:
    explicit ExpiryClocksOverRepository(std::shared_ptr<MessageExpiryRepository> repository)
        : m_repository(std::move(repository))
    {
    }

    QCoro::Task<QList<ExpiringMessage>> clocksForConversation(QString slug) override
    {
        // Take the copy before the first suspension and use only the copy afterwards: the adapter
        // may be destroyed while the call waits, and `m_repository` would go with it. The two
        // methods below follow the same rule.
        std::shared_ptr<MessageExpiryRepository> repository = m_repository;
        auto reading = repository->clocksForConversation(std::move(slug));
        co_return co_await std::move(reading);
    }
    QCoro::Task<std::optional<ExpiringMessage>>
    startClock(QString messageId, QString slug, Instant startedAt, qint64 windowSeconds) override
    {
        std::shared_ptr<MessageExpiryRepository> repository = m_repository;
        auto starting =
            repository->startClock(std::move(messageId), std::move(slug), startedAt, windowSeconds);
        co_return co_await std::move(starting);
    }
    QCoro::Task<> markFired(QString messageId) override
    {
        std::shared_ptr<MessageExpiryRepository> repository = m_repository;
        auto marking = repository->markFired(std::move(messageId));
        co_await std::move(marking);
    }

private:
    std::shared_ptr<MessageExpiryRepository> m_repository;
};

} // namespace

// Callers see the interface alone, as the adapter is local to this translation unit. The
// repository must not be null, because each of the adapter's methods calls straight through it.
std::shared_ptr<MessageExpiryClocks>
expiryClocksOver(std::shared_ptr<MessageExpiryRepository> repository)
{
    return std::make_shared<ExpiryClocksOverRepository>(std::move(repository));
}

Override messageExpiryClocksOverride()
{
    return messageExpiryClocksProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<MessageExpiryClocks> {
            return expiryClocksOver(ref.watch(messageExpiryRepositoryProvider));
        });
}

Override messageRefactorRepositoryImplOverride(QString baseUrl)
{
    return messageRefactorRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<MessageRefactorRepository> {
            // The helper is instantiated for the interface and not for the implementation, so the
            // pointer made here converts on return to the type the provider holds. The factory
            // captures nothing, as the rewrite requests need neither clock nor random source.
            return overSessionApi<MessageRefactorRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<MessageRefactorRepositoryImpl>(api);
            });
        });
}

Override activeNowRepositoryImplOverride()
{
    // The socket service is the sole dependency, so this override takes no base address.
    return activeNowRepositoryProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<ActiveNowRepository> {
            return std::make_shared<ActiveNowRepositoryImpl>(ref.watch(reverbServiceProvider));
        });
}

Override conversationRepositoryImplOverride(QString baseUrl)
{
    return conversationRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<ConversationRepository> {
            // The request source is built in place and moved into the repository, with no provider
            // of its own, unlike the message requests above. A change to how it is built therefore
            // belongs here. The device store does come from its provider.
            auto remote = overSessionApi<ConversationRemoteDataSource>(
                ref, baseUrl, [&ref](BaseAPIService &api) {
                    return std::make_shared<ConversationRemoteDataSource>(api, ref.clock(),
                                                                          systemRandom());
                });
            return std::make_shared<ConversationRepositoryImpl>(
                std::move(remote), ref.watch(conversationLocalDataSourceProvider),
                ref.watch(reverbServiceProvider), ref.clock());
        });
}

Override conversationCheckPortOverride()
{
    return conversationCheckPortProvider.overrideWith([](Ref &ref) {
        std::shared_ptr<ConversationRepository> repository =
            ref.watch(conversationRepositoryProvider);
        ConversationCheckPort port;
        // The callback owns a share of the repository, so a port that was handed out can still
        // read cursors after this builder has returned. It goes through the repository interface,
        // which means it works over whatever implementation conversationRepositoryProvider is
        // bound to.
        port.cachedCursor = [repository](QString companyId, QString listTypeName) {
            return chat_wiring_detail::cachedConversationCursor(repository, std::move(companyId),
                                                                std::move(listTypeName));
        };
        // The service files reports under "feed"; chats and client talks under "none".
        port.aiAction = [](ConversationListType type) {
            return type == ConversationListType::Report ? u"feed"_s : u"none"_s;
        };
        return port;
    });
}

} // namespace tavrin
