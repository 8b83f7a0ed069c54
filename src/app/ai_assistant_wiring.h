#pragma once

#include "core/state/override.h"
#include "features/assistant/data/llm_chat_history_socket_target.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;
class ProviderContainer;

/// What the AI chat-history router reaches of the AI chat: the company's
/// providers, the open provider session with its provider, each provider's
/// session list (only lists that exist, except for a new session, whose list
/// is made) and each provider configuration's chat (only chats that exist).
class AiAssistantSocketTarget final : public LlmChatHistorySocketTarget {
public:
    /// `container` is the session container that owns this target.
    explicit AiAssistantSocketTarget(ProviderContainer &container);

    QList<SocketAiProvider> aiProviders() override;
    void addSessionFromSocket(const QString &providerKey, const QJsonObject &session) override;
    bool removeSessionFromSocket(const QString &providerKey, const QString &sessionId) override;
    std::optional<QString> selectedSessionId() override;
    void clearSelectedSession() override;
    std::optional<QString> selectedProviderKey() override;
    void startNewChat(const QString &aiProviderId) override;
    std::optional<QString> openChatSession(const QString &aiProviderId) override;
    void applyMessageFromSocket(const QString &aiProviderId,
                                const SocketAskMessage &message) override;
    void applyAskMessageById(const QString &aiProviderId, const QString &messageId,
                             const QString &role, const QString &sessionId) override;
    void invalidateBotBehavior() override;

private:
    ProviderContainer &m_container;
};

/// The AI chat's rows: the AI chat tab's page and the chat-history router on
/// the user's channel.
void addAiAssistantRows(AreaRegistry &rows);

/// The AI chat's session overrides: its repositories on `baseUrl` (the
/// built-in assistant's and the outside providers'), the
/// signed-in user and company it works for, and the chat-history router's
/// target (AiAssistantSocketTarget).
[[nodiscard]] std::vector<Override> aiAssistantOverrides(QString baseUrl);

} // namespace tavrin
