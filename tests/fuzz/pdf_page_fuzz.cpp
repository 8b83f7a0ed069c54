// libFuzzer target: the PDF opener of the document viewer and the signing
// export: a page rendered from the document's bytes (at a low resolution, for
// short runs), the page size taken from the document itself.
#include "gui_fuzz_init.h"

#include "features/document_viewer/domain/page_png_renderer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)tavrin::renderPageToPng(std::move(bytes), 0, std::nullopt, 9.0);
    return 0;
}
