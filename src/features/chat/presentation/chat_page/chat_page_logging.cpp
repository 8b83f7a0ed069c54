#include "features/chat/presentation/chat_page/chat_page_logging.h"

Q_LOGGING_CATEGORY(lcChatPage, "tavrin.chat.page", QtInfoMsg)
