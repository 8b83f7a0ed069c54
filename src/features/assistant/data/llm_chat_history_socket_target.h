#pragma once

#include "core/state/provider.h"
#include "core/time/instant.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// A configured language-model provider: its id and its key (chatgpt, claude...).
struct SocketAiProvider {
    QString id;
    QString providerKey;
};

/// A message pushed into an assistant chat session.
struct SocketAskMessage {
    QString messageId;
    QString sessionId;
    QString role;
    QString content;
    Instant createdAt;
    QList<QJsonObject> attachments;
};

/// The assistant's session histories and open chats as the AI chat-history
/// router drives them. The assistant feature overrides
/// llmChatHistorySocketTargetProvider; the base does nothing.
class LlmChatHistorySocketTarget {
public:
    LlmChatHistorySocketTarget() = default;
    LlmChatHistorySocketTarget(const LlmChatHistorySocketTarget &) = delete;
    LlmChatHistorySocketTarget &operator=(const LlmChatHistorySocketTarget &) = delete;
    virtual ~LlmChatHistorySocketTarget();

    virtual QList<SocketAiProvider> aiProviders();
    /// Puts the session first in the history of `providerKey` (created when missing).
    virtual void addSessionFromSocket(const QString &providerKey, const QJsonObject &session);
    /// Removes the session from the history of `providerKey` when that history exists.
    virtual bool removeSessionFromSocket(const QString &providerKey, const QString &sessionId);
    virtual std::optional<QString> selectedSessionId();
    virtual void clearSelectedSession();
    virtual std::optional<QString> selectedProviderKey();
    virtual void startNewChat(const QString &aiProviderId);
    /// The session the open chat of `aiProviderId` shows; none when that chat
    /// does not exist.
    virtual std::optional<QString> openChatSession(const QString &aiProviderId);
    virtual void applyMessageFromSocket(const QString &aiProviderId,
                                        const SocketAskMessage &message);
    virtual void applyAskMessageById(const QString &aiProviderId, const QString &messageId,
                                     const QString &role, const QString &sessionId);
    /// The AI behaviour and its quotas are fetched again.
    virtual void invalidateBotBehavior();
};

inline const Provider<std::shared_ptr<LlmChatHistorySocketTarget>>
    llmChatHistorySocketTargetProvider{
        [](Ref &) { return std::make_shared<LlmChatHistorySocketTarget>(); },
        {.name = "llmChatHistorySocketTargetProvider"}};

} // namespace tavrin
