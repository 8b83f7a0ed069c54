/*
 * Defines the composer's logging category, with info messages and above enabled by default.
 */
#include "features/chat/presentation/composer/composer_logging.h"

Q_LOGGING_CATEGORY(lcComposer, "tavrin.chat.composer", QtInfoMsg)
