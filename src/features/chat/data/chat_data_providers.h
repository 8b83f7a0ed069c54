#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

class ConversationLocalDataSource;
class MentionableUsersLocalDataSource;
class MessageLocalDataSource;
class MessageRemoteDataSource;
class MessageExpiryClocks;
class MessageExpiryRepository;
class PinnedMessagesLocalDataSource;

/// The device copy of the conversation lists, over the session's database.
extern const Provider<std::shared_ptr<ConversationLocalDataSource>>
    conversationLocalDataSourceProvider;
/// The device copy of the messages and the outbox, over the session's database.
extern const Provider<std::shared_ptr<MessageLocalDataSource>> messageLocalDataSourceProvider;

/// The cached mention candidates, the member directory, over the session's database.
extern const Provider<std::shared_ptr<MentionableUsersLocalDataSource>>
    mentionableUsersLocalDataSourceProvider;

/// The cached first page of each conversation's pinned list, over the session's database.
extern const Provider<std::shared_ptr<PinnedMessagesLocalDataSource>>
    pinnedMessagesLocalDataSourceProvider;

/// The message requests of the session on the service at DEFAULT_URL; the
/// composition sets it (messageRemoteDataSourceOverride).
extern const Provider<std::shared_ptr<MessageRemoteDataSource>> messageRemoteDataSourceProvider;

/// The start-of-session sweep of the message store: idle conversations
/// dropped, sends a kill interrupted turned into failed ones, stale uploads
/// expired. Reading the provider starts it once per session.
struct ChatBootSweep {
    std::shared_ptr<MessageLocalDataSource> store;
    QCoro::Task<> running;
};
extern const Provider<std::shared_ptr<ChatBootSweep>> chatBootSweepProvider;

/// Makes conversationRepositoryProvider answer the service-backed repository
/// for the service at `baseUrl` (DEFAULT_URL), and gives the socket's
/// conversation check the lists' cursors.
[[nodiscard]] Override conversationRepositoryImplOverride(QString baseUrl);
[[nodiscard]] Override conversationCheckPortOverride();
[[nodiscard]] Override messageRemoteDataSourceOverride(QString baseUrl);
/// Makes messageRepositoryProvider answer the service-backed repository over
/// the session's message requests, stores and socket.
[[nodiscard]] Override messageRepositoryImplOverride();
/// The rewrite requests on the service at `baseUrl` (DEFAULT_URL) and the
/// active-now whisper over the session's socket.
[[nodiscard]] Override messageRefactorRepositoryImplOverride(QString baseUrl);
/// Makes messageExpiryClocksProvider answer the clocks of messageExpiryRepositoryProvider.
[[nodiscard]] Override messageExpiryClocksOverride();
/// The room's clocks over one expiry repository.
[[nodiscard]] std::shared_ptr<MessageExpiryClocks>
expiryClocksOver(std::shared_ptr<MessageExpiryRepository> repository);
[[nodiscard]] Override activeNowRepositoryImplOverride();

} // namespace tavrin
