// libFuzzer target: the link-preview page scanner. The first line is the
// charset the answer's Content-Type would name (empty for none), the rest the page.
#include "features/chat/data/open_graph_scanner.h"

#include <cstddef>
#include <cstdint>

namespace {

bool isWebAddress(const std::optional<QString> &address)
{
    if (!address)
        return true;
    const QString scheme = QUrl(*address).scheme();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray charset =
        newline < 0 ? QByteArray() : input.left(std::min<qsizetype>(newline, 40));
    const QByteArray html = newline < 0 ? input : input.mid(newline + 1);
    const tavrin::OpenGraphRecord record = tavrin::scanOpenGraph(
        html, QUrl(QStringLiteral("https://news.example.test/a/b/page.html")), charset);
    // Only web addresses come out, made absolute against the page.
    if (!isWebAddress(record.image) || !isWebAddress(record.url))
        __builtin_trap();
    return 0;
}
