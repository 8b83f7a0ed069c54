// libFuzzer target: the Office package reader (zip directory, streamed and
// capped inflation, relationships and XML of every member).
#include "utils/office_documents/ooxml_package.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Small caps keep each run short; the code paths are the same.
    const OoxmlLimits limits{1 << 20, 2 << 20, 4 << 20};
    try {
        std::unique_ptr<OoxmlPackage> package = OoxmlPackage::open(std::move(bytes), limits);
        for (const QString &name :
             {QStringLiteral("word/document.xml"), QStringLiteral("xl/workbook.xml"),
              QStringLiteral("[Content_Types].xml")}) {
            if (std::optional<OoxmlXml> xml = package->partAsXml(name)) {
                const int root = xml->root();
                (void)xml->innerText(root);
                (void)xml->descendants(root, xml->nameId(u"p"));
            }
            (void)package->relationships(name);
        }
    } catch (const OoxmlError &) {
    }
    return 0;
}
