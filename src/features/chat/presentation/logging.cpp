/*
 * Defines the chat room log category, with debug output off by default.
 */
#include "features/chat/presentation/logging.h"

Q_LOGGING_CATEGORY(lcChatRoom, "tavrin.chat.room", QtInfoMsg)
