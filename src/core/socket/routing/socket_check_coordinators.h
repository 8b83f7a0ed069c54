#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/socket/socket_check_coordinator.h"
#include "core/state/provider.h"
#include "core/state/ref.h"
#include "core/sync/delta_cursor.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// What a cached list gives its check coordinator. Each list's feature
/// overrides its port provider; the empty default has no cursor and no HTTP
/// path, so its checks end quietly.
struct ListCheckPort {
    /// The cursor time of the company's cached list (as stored); nullopt
    /// when nothing is cached.
    std::function<QCoro::Task<std::optional<QString>>(QString companyId)> cachedSince;
    /// The list's own HTTP check and sync, run only on a list that exists
    /// (nothing is created for it).
    std::function<void()> recheck;
};

/// Company memories keep two lists, "feed" and "pending", each with its time.
struct CoreMemoryCheckPort {
    std::function<QCoro::Task<std::optional<QString>>(QString companyId, QString list)> cachedSince;
    /// Rechecks the memory list and the pending list, each when it exists.
    std::function<void()> recheck;
};

/// The conversation lists' cursors and AI-action values.
struct ConversationCheckPort {
    /// The list's cursor; nullopt when the list has no cached row.
    std::function<QCoro::Task<std::optional<SyncCursor>>(QString companyId, QString listTypeName)>
        cachedCursor;
    /// The value sent as "ai_action" for a list type.
    std::function<QString(ConversationListType)> aiAction;
};

inline const Provider<ListCheckPort> noteCheckPortProvider{[](Ref &) { return ListCheckPort(); },
                                                           {.name = "noteCheckPortProvider"}};
inline const Provider<ListCheckPort> meetingMinuteCheckPortProvider{
    [](Ref &) { return ListCheckPort(); }, {.name = "meetingMinuteCheckPortProvider"}};
inline const Provider<ListCheckPort> collectionCheckPortProvider{
    [](Ref &) { return ListCheckPort(); }, {.name = "collectionCheckPortProvider"}};
inline const Provider<CoreMemoryCheckPort> coreMemoryCheckPortProvider{
    [](Ref &) { return CoreMemoryCheckPort(); }, {.name = "coreMemoryCheckPortProvider"}};
inline const Provider<ConversationCheckPort> conversationCheckPortProvider{
    [](Ref &) { return ConversationCheckPort(); }, {.name = "conversationCheckPortProvider"}};

/// The newer of the two memory lists' times (the pending one on a tie); the
/// one that parses when only one does; nullopt when neither parses.
[[nodiscard]] std::optional<QString> newestCoreMemorySince(const std::optional<QString> &feed,
                                                           const std::optional<QString> &pending);

/// The socket leg of the conversation lists' check. A request for one list
/// while another's check is waiting sends that list over HTTP at once.
class ConversationSocketCheckCoordinator final {
public:
    /// `ref` is the owning provider's build.
    ConversationSocketCheckCoordinator(Ref ref, ConversationCheckPort port);
    ~ConversationSocketCheckCoordinator();

    [[nodiscard]] QCoro::Task<> requestCheck(ConversationListKey key);
    void onResultReceived(std::optional<quint64> generation = std::nullopt);
    void dispose();

    [[nodiscard]] bool isWaiting() const { return m_engine->isWaiting(); }
    [[nodiscard]] bool isInFlight() const { return m_engine->isInFlight(); }

private:
    std::unique_ptr<SocketCheckCoordinator> m_engine;
};

// The five coordinators of the session, created on first read; each stops
// waiting when its list's check-result provider publishes an answer, and
// cancels its wait when the container goes.
extern const Provider<std::shared_ptr<ConversationSocketCheckCoordinator>>
    conversationSocketCheckProvider;
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> collectionSocketCheckProvider;
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> coreMemorySocketCheckProvider;
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> noteSocketCheckProvider;
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> meetingMinuteSocketCheckProvider;

} // namespace tavrin
