#pragma once

#include <QString>

#include <vector>

namespace tavrin {

/// The reporter's database schema as data: its tables in schema-list order
/// (created in this order, dropped in this order) and its sixteen indexes.
struct ReportSchema {
    struct Table {
        QString name;
        QString createSql;
    };

    static constexpr int kVersion = 5;

    [[nodiscard]] static const std::vector<Table> &tables();
    /// Indexes 1 to 11 (events and scope), then 12 to 16 (HTTP calls).
    [[nodiscard]] static const std::vector<QString> &eventIndexes();
    [[nodiscard]] static const std::vector<QString> &httpIndexes();
};

} // namespace tavrin
