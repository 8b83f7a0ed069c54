/*
 * Declares the keyword and translation log categories for sources that log to them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAiKeywords)
Q_DECLARE_LOGGING_CATEGORY(lcTranslation)
