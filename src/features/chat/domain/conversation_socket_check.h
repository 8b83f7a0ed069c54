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

/// The conversation lists' cursors and AI-action values.
struct ConversationCheckPort {
    /// The list's cursor; nullopt when the list has no cached row.
    std::function<QCoro::Task<std::optional<SyncCursor>>(QString companyId, QString listTypeName)>
        cachedCursor;
    /// The value sent as "ai_action" for a list type.
    std::function<QString(ConversationListType)> aiAction;
};

/// Overridden by the chat's data layer; the empty default has no cursor, so
/// its checks end quietly.
inline const Provider<ConversationCheckPort> conversationCheckPortProvider{
    [](Ref &) { return ConversationCheckPort(); }, {.name = "conversationCheckPortProvider"}};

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

/// Created on first read; stops waiting when the router publishes the
/// conversation answer, and cancels its wait when the container goes.
extern const Provider<std::shared_ptr<ConversationSocketCheckCoordinator>>
    conversationSocketCheckProvider;

} // namespace tavrin
