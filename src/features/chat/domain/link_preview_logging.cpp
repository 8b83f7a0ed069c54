/*
 * Defines the link preview log category; debug messages are off by default.
 */
#include "features/chat/domain/link_preview_logging.h"

Q_LOGGING_CATEGORY(lcChatLinkPreview, "tavrin.chat.linkpreview", QtInfoMsg)
