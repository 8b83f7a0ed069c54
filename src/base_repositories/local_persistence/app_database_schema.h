#pragma once

#include "core/types/result.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class SqlConnection;

/// The schema of the application database: its tables, indexes and the steps
/// that bring an older file up to date. Runs on the database's worker thread.
class AppDatabaseSchema final {
public:
    AppDatabaseSchema() = delete;

    static constexpr int kSchemaVersion = 26;

    /// The 17 tables, in the order of registration (also the creation order).
    [[nodiscard]] static const QStringList &tableNames();
    /// The create-if-missing statement of a table's current definition.
    [[nodiscard]] static QString createTableSql(const QString &table);

    /// Builds every table and index of a new database.
    [[nodiscard]] static VoidResult create(SqlConnection &db);
    /// Runs, in ascending order, every step row whose version is above `from`.
    [[nodiscard]] static VoidResult upgrade(SqlConnection &db, int from);
};

} // namespace tavrin
