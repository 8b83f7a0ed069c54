// libFuzzer target: the word-processor parser over a whole package.
#include "utils/office_documents/docx_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Result<DocxDocument> result = parseDocxBytes(std::move(bytes), {1 << 20, 2 << 20, 4 << 20});
    if (const DocxDocument *doc = result.data()) {
        for (const DocxBlock &block : doc->blocks) {
            if (const auto *table = std::get_if<DocxTable>(&block)) {
                const qsizetype columns = table->rows.first().cells.size();
                for (const DocxTableRow &row : table->rows) {
                    if (row.cells.size() != columns)
                        __builtin_trap(); // every row is padded to the column count
                }
            }
        }
    }
    return 0;
}
