/*
 * Declares the keyword and translation log categories for the sources using them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAiKeywordData)
Q_DECLARE_LOGGING_CATEGORY(lcTranslationData)
