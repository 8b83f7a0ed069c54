#pragma once

#include "core/state/override.h"

#include <QString>

#include <memory>

namespace tavrin {
class BaseAPIService;
class CachedLlmMessagesDao;
class CachedLlmSessionsDao;
class CachedMessagesDao;
class Clock;
} // namespace tavrin

namespace tavrin::ai_assistant {

class AskMessageRepository;

/// The built-in assistant's repository over a client and the message cache;
/// the calls and streams it makes keep the client alive.
[[nodiscard]] std::shared_ptr<AskMessageRepository>
makeAskMessageRepository(std::shared_ptr<BaseAPIService> api, CachedMessagesDao &cache,
                         Clock &clock);

class AssistantSetupRepository;

/// The personal conversation's creation and the scan areas over a client.
[[nodiscard]] std::shared_ptr<AssistantSetupRepository>
makeAssistantSetupRepository(std::shared_ptr<BaseAPIService> api);

/// Makes assistantSetupRepositoryProvider answer the service on `baseUrl`.
[[nodiscard]] Override assistantSetupRepositoryImplOverride(QString baseUrl);

/// Makes askMessageRepositoryProvider (declared in the domain) answer the
/// service-backed repository on `baseUrl` over the app database's message cache.
[[nodiscard]] Override askMessageRepositoryImplOverride(QString baseUrl);

class LlmRepository;

/// The provider chats' repository over a client and the two provider-chat
/// cache tables; the calls and streams it makes keep the client alive.
[[nodiscard]] std::shared_ptr<LlmRepository> makeLlmRepository(std::shared_ptr<BaseAPIService> api,
                                                               CachedLlmSessionsDao &sessions,
                                                               CachedLlmMessagesDao &messages,
                                                               Clock &clock);

/// Makes llmRepositoryProvider (declared in the domain) answer the service on
/// `baseUrl` over the app database's provider-chat tables.
[[nodiscard]] Override llmRepositoryImplOverride(QString baseUrl);

} // namespace tavrin::ai_assistant
