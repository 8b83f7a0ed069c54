/*
 * Defines the message view's log category, with debug output off by default.
 */
#include "features/chat/presentation/message_view/message_view_logging.h"

Q_LOGGING_CATEGORY(lcMessageView, "tavrin.chat.message_view", QtInfoMsg)
