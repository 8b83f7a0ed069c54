/*
 * Defines the storage layer's log categories; by default they drop debug messages and keep info.
 */
#include "base_repositories/local_persistence/logging.h"

Q_LOGGING_CATEGORY(lcAppDatabase, "tavrin.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDatabaseRelocation, "tavrin.db.relocation", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDatabaseDao, "tavrin.db.dao", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFileCache, "tavrin.filecache", QtInfoMsg)
