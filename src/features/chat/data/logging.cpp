#include "features/chat/data/logging.h"

Q_LOGGING_CATEGORY(lcChatCache, "tavrin.chat.cache", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChatExpiry, "tavrin.chat.expiry", QtInfoMsg)
