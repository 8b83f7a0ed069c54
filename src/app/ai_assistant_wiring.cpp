#include "app/ai_assistant_wiring.h"

#include "app/ask_attachment_wiring.h"
#include "app/ask_composer_wiring.h"
#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/ai_assistant/data/ai_assistant_data_providers.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/ask_page.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "features/assistant/data/llm_chat_history_socket_router.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/domain/json_tree.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

AiAssistantSocketTarget::AiAssistantSocketTarget(ProviderContainer &container)
    : m_container(container)
{
}

QList<SocketAiProvider> AiAssistantSocketTarget::aiProviders()
{
    QList<SocketAiProvider> providers;
    for (const ai_assistant::AiChatProvider &provider :
         m_container.read(ai_assistant::aiChatProvidersProvider))
        providers.append(SocketAiProvider{provider.configId, provider.providerKey});
    return providers;
}

void AiAssistantSocketTarget::addSessionFromSocket(const QString &providerKey,
                                                   const QJsonObject &session)
{
    Result<ai_assistant::ChatHistorySession> read = ai_assistant::ChatHistorySession::fromJson(
        QJsonDocument(session).toJson(QJsonDocument::Compact), m_container.clock().now());
    if (read.isFailure() || read.data()->id.isEmpty())
        return;
    m_container.read(ai_assistant::llmChatHistoriesProvider(providerKey).notifier())
        .addSessionFromSocket(std::move(*read.data()));
}

bool AiAssistantSocketTarget::removeSessionFromSocket(const QString &providerKey,
                                                      const QString &sessionId)
{
    if (!m_container.exists(ai_assistant::llmChatHistoriesProvider(providerKey)))
        return false;
    m_container.read(ai_assistant::llmChatHistoriesProvider(providerKey).notifier())
        .removeSessionFromSocket(sessionId);
    return true;
}

void AiAssistantSocketTarget::startNewChat(const QString &aiProviderId)
{
    if (m_container.exists(ai_assistant::llmMessageListProvider(aiProviderId)))
        m_container.read(ai_assistant::llmMessageListProvider(aiProviderId).notifier())
            .startNewChat();
}

std::optional<QString> AiAssistantSocketTarget::openChatSession(const QString &aiProviderId)
{
    if (!m_container.exists(ai_assistant::llmMessageListProvider(aiProviderId)))
        return std::nullopt;
    return m_container.read(ai_assistant::llmMessageListProvider(aiProviderId)).sessionId;
}

void AiAssistantSocketTarget::applyMessageFromSocket(const QString &aiProviderId,
                                                     const SocketAskMessage &message)
{
    if (!m_container.exists(ai_assistant::llmMessageListProvider(aiProviderId)))
        return;
    QList<Attachment> attachments;
    for (const QJsonObject &object : message.attachments) {
        const std::optional<JsonTree> tree =
            JsonTree::parse(QJsonDocument(object).toJson(QJsonDocument::Compact));
        if (!tree)
            continue;
        // A file that does not read is left out; the message itself still shows.
        if (Result<AttachmentModel> file = AttachmentModel::fromJson(tree->root());
            file.isSuccess())
            attachments.append(*file.data());
    }
    m_container.read(ai_assistant::llmMessageListProvider(aiProviderId).notifier())
        .applyMessageFromSocket({message.messageId, message.sessionId, message.role,
                                 message.content, message.createdAt, std::move(attachments)});
}

void AiAssistantSocketTarget::applyAskMessageById(const QString &aiProviderId,
                                                  const QString &messageId, const QString &role,
                                                  const QString &sessionId)
{
    if (!m_container.exists(ai_assistant::llmMessageListProvider(aiProviderId)))
        return;
    startDetached(m_container.read(ai_assistant::llmMessageListProvider(aiProviderId).notifier())
                      .applyAskMessageById(messageId, role, sessionId));
}

void AiAssistantSocketTarget::invalidateBotBehavior()
{
    // The quotas changed: the persona's answer, which carries them, is asked again.
    m_container.invalidate(botBehaviorResponseProvider);
}

std::optional<QString> AiAssistantSocketTarget::selectedSessionId()
{
    return m_container.read(ai_assistant::selectedLlmSessionProvider);
}

void AiAssistantSocketTarget::clearSelectedSession()
{
    m_container.read(ai_assistant::selectedLlmSessionProvider.notifier()).setState(std::nullopt);
}

std::optional<QString> AiAssistantSocketTarget::selectedProviderKey()
{
    return m_container.read(ai_assistant::selectedAiProviderProvider);
}

void addAiAssistantRows(AreaRegistry &rows)
{
    rows.addTabPage({u"ai_assistant"_s, app_tabs::kAsk,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         auto *page = new ai_assistant::AskPage(container, parent);
                         page->setObjectName(u"tabPage_ask"_s);
                         return page;
                     }});
    rows.addSocketRouter(u"ai_assistant"_s, llmChatHistorySocketProvider);
}

std::vector<Override> aiAssistantOverrides(QString baseUrl)
{
    return {
        askComposerOverride(), askAttachmentViewsOverride(),
        ai_assistant::askMessageRepositoryImplOverride(baseUrl),
        ai_assistant::assistantSetupRepositoryImplOverride(baseUrl),
        ai_assistant::llmRepositoryImplOverride(baseUrl),
        llmChatHistorySocketTargetProvider.overrideWith([](Ref &ref) {
            return std::shared_ptr<LlmChatHistorySocketTarget>(
                std::make_shared<AiAssistantSocketTarget>(ref.container()));
        }),
        ai_assistant::aiChatUserIdProvider.overrideWith([](Ref &ref) -> std::optional<QString> {
            const std::optional<User> &user = ref.watch(sessionProvider).user;
            return user ? std::optional<QString>(user->id) : std::nullopt;
        }),
        ai_assistant::aiChatCompanyIdProvider.overrideWith([](Ref &ref) -> std::optional<QString> {
            const std::optional<Company> &company = ref.watch(sessionProvider).currentCompany;
            return company ? company->id : std::nullopt;
        }),
        // The providers the AI settings list as connected, with their configuration.
        ai_assistant::aiChatProvidersProvider.overrideWith([](Ref &ref) {
            QList<ai_assistant::AiChatProvider> providers;
            for (const AiProvider &provider : ref.watch(aiProvidersProvider).providers) {
                if (provider.keyConnected && provider.id)
                    providers.append({*provider.id, provider.provider, provider.supportsVision,
                                      provider.maxFiles, provider.maxFileSize,
                                      provider.allowedExtensions});
            }
            return providers;
        })};
}

} // namespace tavrin
