/*
 * Defines the chat data layer's log categories; info is the lowest level on by default.
 */
#include "features/chat/data/logging.h"

Q_LOGGING_CATEGORY(lcChatCache, "tavrin.chat.cache", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChatExpiry, "tavrin.chat.expiry", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChatRemote, "tavrin.chat.remote", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChatRepo, "tavrin.chat.repo", QtInfoMsg)
