/*
 * Defines the attachment download log category, with debug messages off by default.
 */
#include "features/chat/data/attachment_download_logging.h"

Q_LOGGING_CATEGORY(lcChatDownload, "tavrin.chat.download", QtInfoMsg)
