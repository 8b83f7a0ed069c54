/*
 * Defines the chat-list log category; debug messages are off by default.
 */
#include "features/conversations/presentation/logging.h"

Q_LOGGING_CATEGORY(lcChatLists, "tavrin.chat.lists", QtInfoMsg)
