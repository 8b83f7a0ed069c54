/*
 * Declares three log categories for the sources that write to them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChatMediaGallery)
Q_DECLARE_LOGGING_CATEGORY(lcChatAttachmentActions)
Q_DECLARE_LOGGING_CATEGORY(lcChatAudio)
