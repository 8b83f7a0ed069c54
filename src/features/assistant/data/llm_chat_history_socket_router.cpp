#include "features/assistant/data/llm_chat_history_socket_router.h"

#include "core/socket/routing/socket_router.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/types/api_envelope.h"
#include "features/assistant/data/llm_chat_history_socket_target.h"

#include <QJsonArray>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using LlmHandler = void (*)(SocketRouterScope &, LlmChatHistorySocketTarget &, const QJsonObject &);

void onNewSession(SocketRouterScope &scope, LlmChatHistorySocketTarget &target,
                  const QJsonObject &session)
{
    scope.log(u"NewLLMChatSession received"_s);
    const QString id = socketIdText(session.value(u"id"_s));
    const QString provider = session.value(u"provider"_s).toString();
    if (id.isEmpty() || provider.isEmpty()) {
        scope.log(u"Missing id/provider — skipping (id="_s + id + u", provider="_s + provider +
                  u")"_s);
        return;
    }
    target.addSessionFromSocket(provider, session);
    scope.log(u"Applied session "_s + id + u" for "_s + provider);
}

void onDeleteSession(SocketRouterScope &scope, LlmChatHistorySocketTarget &target,
                     const QJsonObject &payload)
{
    scope.log(u"DeleteLLMChatSession received"_s);
    const QString id = socketIdText(payload.value(u"id"_s));
    if (id.isEmpty()) {
        scope.log(u"Missing id in delete payload — skipping"_s);
        return;
    }
    const QList<SocketAiProvider> providers = target.aiProviders();
    for (const SocketAiProvider &provider : providers)
        target.removeSessionFromSocket(provider.providerKey, id);
    if (target.selectedSessionId() == id) {
        target.clearSelectedSession();
        if (const std::optional<QString> key = target.selectedProviderKey()) {
            for (const SocketAiProvider &provider : providers) {
                if (provider.providerKey != *key)
                    continue;
                if (!provider.id.isEmpty())
                    target.startNewChat(provider.id);
                break;
            }
        }
        scope.log(u"Reset active chat after deleting "_s + id);
    }
    scope.log(u"Applied delete for session "_s + id);
}

void onQuotaUpdated(SocketRouterScope &scope, LlmChatHistorySocketTarget &target,
                    const QJsonObject &)
{
    scope.log(u"AiBehaviorProviderQuotaUpdated received"_s);
    target.invalidateBotBehavior();
}

void routeAskMessage(SocketRouterScope &scope, LlmChatHistorySocketTarget &target,
                     const QJsonObject &map)
{
    SocketAskMessage message;
    message.messageId = map.contains(u"message_id"_s) ? socketIdText(map.value(u"message_id"_s))
                                                      : socketIdText(map.value(u"id"_s));
    message.sessionId = socketIdText(map.value(u"session_id"_s));
    message.role = map.value(u"role"_s).toString(u"assistant"_s);
    message.content = map.value(u"content"_s).toString();
    message.createdAt =
        Instant::parse(map.value(u"created_at"_s).toString()).value_or(scope.ref().clock().now());
    if (message.messageId.isEmpty() || message.sessionId.isEmpty()) {
        scope.log(u"Missing message_id/session_id in ask "_s + message.role + u" — skipping"_s);
        return;
    }
    const QJsonArray attachments = map.value(u"attachments"_s).toArray();
    for (const QJsonValue &attachment : attachments) {
        if (attachment.isObject())
            message.attachments.append(attachment.toObject());
    }
    const QList<SocketAiProvider> providers = target.aiProviders();
    for (const SocketAiProvider &provider : providers) {
        if (provider.id.isEmpty() || target.openChatSession(provider.id) != message.sessionId)
            continue;
        if (!message.content.isEmpty())
            target.applyMessageFromSocket(provider.id, message);
        else
            target.applyAskMessageById(provider.id, message.messageId, message.role,
                                       message.sessionId);
        scope.log(u"Routed ask "_s + message.role + u" "_s + message.messageId + u" to session "_s +
                  message.sessionId);
        return;
    }
    scope.log(u"No open chat for session "_s + message.sessionId + u" — ignoring ask "_s +
              message.role);
}

// Accepts only maps; unwraps "data"; logs its own failures.
SocketHandler llmHandler(const std::shared_ptr<SocketRouterScope> &scope, LlmHandler handle,
                         QString typeLine, QString errorLine)
{
    return scope->handler([scope, handle, typeLine, errorLine](const QJsonValue &payload) {
        if (!payload.isObject()) {
            scope->warn(typeLine + ApiEnvelope::typeName(payload));
            return;
        }
        try {
            const std::shared_ptr<LlmChatHistorySocketTarget> target =
                scope->container().read(llmChatHistorySocketTargetProvider);
            handle(*scope, *target, *unwrapSocketData(payload));
        } catch (const std::exception &e) {
            scope->warn(errorLine + QString::fromUtf8(e.what()));
        }
    });
}

SocketEventMap llmEvents(const std::shared_ptr<SocketRouterScope> &scope)
{
    const QString askType = u"Unexpected ask payload type: "_s;
    const QString askError = u"Error processing ask payload: "_s;
    return {
        {u"NewLLMChatSession"_s, llmHandler(scope, onNewSession, u"Unexpected payload type: "_s,
                                            u"Error processing payload: "_s)},
        {u"DeleteLLMChatSession"_s,
         llmHandler(scope, onDeleteSession, u"Unexpected delete payload type: "_s,
                    u"Error processing delete payload: "_s)},
        {u"GemProviderQuotaUpdated"_s,
         llmHandler(scope, onQuotaUpdated, u"Unexpected payload type: "_s,
                    u"Error processing payload: "_s)},
        {u"NewLLMAskQuestion"_s, llmHandler(scope, routeAskMessage, askType, askError)},
        {u"NewLLMAskAnswer"_s, llmHandler(scope, routeAskMessage, askType, askError)},
        {u"client-llm-chat-history-check"_s, scope->handler([](const QJsonValue &) {})},
        {u"client-llm-chat-session-message-check"_s, scope->handler([](const QJsonValue &) {})},
    };
}

} // namespace

const FutureProvider<std::monostate>::family<QString> llmChatHistorySocketProvider{
    [](Ref ref, QString userId) {
        auto scope = std::make_shared<SocketRouterScope>(ref, u"LlmChatHistorySocket"_s);
        return startSocketRouter(std::move(ref), std::move(userId), scope, llmEvents(scope));
    },
    {.name = "llmChatHistorySocketProvider"}};

} // namespace tavrin
