#include "features/assistant/data/llm_chat_history_socket_target.h"

#include "core/socket/socket_payload.h"

using namespace Qt::StringLiterals;

// The base stands in until the area installs its own target: it changes
// nothing, so the area's events are dropped.

namespace tavrin {

LlmChatHistorySocketTarget::~LlmChatHistorySocketTarget() = default;

QList<SocketAiProvider> LlmChatHistorySocketTarget::aiProviders()
{
    return {};
}

void LlmChatHistorySocketTarget::addSessionFromSocket(const QString &, const QJsonObject &) {}

bool LlmChatHistorySocketTarget::removeSessionFromSocket(const QString &, const QString &)
{
    return false;
}

std::optional<QString> LlmChatHistorySocketTarget::selectedSessionId()
{
    return std::nullopt;
}

void LlmChatHistorySocketTarget::clearSelectedSession() {}

std::optional<QString> LlmChatHistorySocketTarget::selectedProviderKey()
{
    return std::nullopt;
}

void LlmChatHistorySocketTarget::startNewChat(const QString &) {}

std::optional<QString> LlmChatHistorySocketTarget::openChatSession(const QString &)
{
    return std::nullopt;
}

void LlmChatHistorySocketTarget::applyMessageFromSocket(const QString &, const SocketAskMessage &)
{
}
void LlmChatHistorySocketTarget::applyAskMessageById(const QString &, const QString &,
                                                     const QString &, const QString &)
{
}
void LlmChatHistorySocketTarget::invalidateBotBehavior() {}

} // namespace tavrin
