/*
 * Defines the attachment views' logging category; debug messages are off by default.
 */
#include "features/chat/presentation/attachment_views/attachment_view_logging.h"

Q_LOGGING_CATEGORY(lcAttachmentViews, "tavrin.chat.attachment_views", QtInfoMsg)
