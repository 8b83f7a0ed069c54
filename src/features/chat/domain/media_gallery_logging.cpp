/*
 * Defines the gallery, attachment action and audio log categories, each silent below info by
 * default.
 */
#include "features/chat/domain/media_gallery_logging.h"

Q_LOGGING_CATEGORY(lcChatMediaGallery, "tavrin.chat.gallery", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChatAttachmentActions, "tavrin.chat.attachment_actions", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChatAudio, "tavrin.chat.audio", QtInfoMsg)
