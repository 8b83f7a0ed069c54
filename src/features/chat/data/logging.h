/*
 * Declares category accessors so that sources can share them when logging.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChatCache)
Q_DECLARE_LOGGING_CATEGORY(lcChatExpiry)
