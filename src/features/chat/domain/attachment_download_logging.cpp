/*
 * Defines the download queue's logging category, with debug messages off by default.
 */
#include "features/chat/domain/attachment_download_logging.h"

Q_LOGGING_CATEGORY(lcChatDownloadQueue, "tavrin.chat.downloads", QtInfoMsg)
