// libFuzzer target: what the document viewer does with a parsed word-processor
// package: list markers, each block laid out (embedded pictures decoded,
// tables measured) and painted.
#include "gui_fuzz_init.h"

#include "shared/document_views/docx_block_layout.h"
#include "utils/office_documents/docx_parser.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Result<DocxDocument> parsed = parseDocxBytes(std::move(bytes), {1 << 20, 2 << 20, 4 << 20});
    const DocxDocument *document = parsed.data();
    // No data means the bytes did not parse, which is a normal outcome for fuzz input and not a
    // broken property.
    if (!document)
        return 0;
    // The loop below uses one index for both lists, so there must be an entry for each block,
    // empty where it has no marker. A shorter list would make markers.at(i) read out of range.
    const QList<std::optional<QString>> markers = docxListMarkers(document->blocks);
    if (markers.size() != document->blocks.size())
        __builtin_trap();
    DocxLayoutContext context;
    context.width = 360;
    context.text = Qt::black;
    context.link = Qt::blue;
    context.gridLine = Qt::gray;
    // One small canvas serves all blocks; painting outside its 64 by 64 pixels is clipped, though
    // layout uses the full width of 360.
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (qsizetype i = 0; i < document->blocks.size(); ++i) {
        const DocxBlockLayout layout(document->blocks.at(i), markers.at(i), context);
        // The negated comparison also traps on NaN, which height() < 0 would let through.
        if (!(layout.height() >= 0))
            __builtin_trap();
        layout.paint(painter, QPointF(0, 0));
        (void)layout.textAt(QPointF(10, 10));
    }
    return 0;
}
