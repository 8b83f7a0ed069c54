/*
 * Defines the assistant's log categories; QtInfoMsg leaves debug lines off by default.
 */
#include "features/ai_assistant/domain/logging.h"

Q_LOGGING_CATEGORY(lcAskConversation, "tavrin.ai_assistant.conversation", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLlmConversation, "tavrin.ai_assistant.llm_conversation", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLlmHistories, "tavrin.ai_assistant.llm_histories", QtInfoMsg)
