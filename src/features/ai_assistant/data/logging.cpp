/*
 * Defines the feature's logging categories, which by default let info and higher through and drop
 * debug messages.
 */
#include "features/ai_assistant/data/logging.h"

Q_LOGGING_CATEGORY(lcAssistantStream, "tavrin.ai_assistant.stream", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAssistantRemote, "tavrin.ai_assistant.remote", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAskMessageLocal, "tavrin.ai_assistant.ask_local", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLlmLocal, "tavrin.ai_assistant.llm_local", QtInfoMsg)
