#pragma once

#include "core/types/result.h"
#include "utils/office_documents/ooxml_package.h"
#include "utils/office_documents/spreadsheet_workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tavrin {

inline constexpr int kXlsxMaxRows = 5000;
inline constexpr int kXlsxMaxColumns = 100;

/// How a numeric cell is shown, from its number format.
enum class XlsxNumericKind : quint8 { Plain, Date, Time, DateTime };

/// Reads a spreadsheet package into display texts. Pure: safe on a worker
/// thread. Fails with an OoxmlParseFailure cause (see ooxmlFailureKind).
[[nodiscard]] Result<SpreadsheetWorkbook> parseXlsxBytes(QByteArray bytes, OoxmlLimits limits = {});

/// The kind of a custom number format code.
[[nodiscard]] XlsxNumericKind xlsxKindOfFormatCode(QString code);
/// A number as the grid shows it (integers plain, else ten significant digits).
[[nodiscard]] QString xlsxPlainNumber(double value);
/// A serial date shown as `kind`, counted from 30 Dec 1899 (or 1 Jan 1904) as
/// a calendar date and a clock time: the same text in every time zone.
[[nodiscard]] QString xlsxSerialText(double serial, bool date1904, XlsxNumericKind kind);
/// The column index of a reference's leading capitals ("A1" is 0, "AA7" 26),
/// -1 when it has none.
[[nodiscard]] int xlsxColumnIndex(QStringView reference);

} // namespace tavrin
