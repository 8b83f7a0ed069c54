/*
 * Defines the keyword and translation log categories, with debug messages off by default.
 */
#include "features/ai_settings/domain/keyword_logging.h"

Q_LOGGING_CATEGORY(lcAiKeywords, "tavrin.ai.keywords", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTranslation, "tavrin.ai.translation", QtInfoMsg)
