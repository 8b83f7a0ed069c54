#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

struct SpreadsheetSheet {
    QString name; ///< as written, empty when the workbook gives none
    /// Dense: row i is sheet row i + 1, each exactly columnCount texts.
    QList<QStringList> rows;
    int columnCount = 0;
    /// Rows or columns beyond the caps were dropped.
    bool truncated = false;

    bool operator==(const SpreadsheetSheet &) const = default;
};

struct SpreadsheetWorkbook {
    QList<SpreadsheetSheet> sheets;

    bool operator==(const SpreadsheetWorkbook &) const = default;
};

} // namespace tavrin
