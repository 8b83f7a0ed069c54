/*
 * Defines the keyword and translation log categories, both without debug by default.
 */
#include "features/ai_settings/data/keyword_logging.h"

Q_LOGGING_CATEGORY(lcAiKeywordData, "tavrin.ai.keywords.data", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTranslationData, "tavrin.ai.translation.data", QtInfoMsg)
