/*
 * Defines the chat home's logging category, with info as its default lowest level, so debug
 * messages stay silent until a logging rule enables them.
 */
#include "features/conversations/presentation/home/home_logging.h"

Q_LOGGING_CATEGORY(lcChatHome, "tavrin.chat.home", QtInfoMsg)
