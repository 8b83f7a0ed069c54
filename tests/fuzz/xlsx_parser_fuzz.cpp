// libFuzzer target: the spreadsheet parser over a whole package.
#include "utils/office_documents/xlsx_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Result<SpreadsheetWorkbook> result =
        parseXlsxBytes(std::move(bytes), {1 << 20, 2 << 20, 4 << 20});
    if (const SpreadsheetWorkbook *book = result.data()) {
        for (const SpreadsheetSheet &sheet : book->sheets) {
            // The grid is dense and inside the caps.
            if (sheet.columnCount > kXlsxMaxColumns || sheet.rows.size() > kXlsxMaxRows)
                __builtin_trap();
            for (const QStringList &row : sheet.rows) {
                if (row.size() != sheet.columnCount)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
