// libFuzzer target: the reader of message bodies (rich-text deltas or plain
// text) into the editor's document and back, the delta model and the text
// views of a body.
#include "gui_fuzz_init.h"

#include "utils/rich_text/delta_text.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QJsonDocument>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

namespace {

void readDelta(const QJsonArray &ops)
{
    using namespace tavrin;
    (void)mentionEmbedsToTokens(
        mentionTokensToEmbeds(ops, [](const QString &) { return std::optional<QString>(); }));
    const std::optional<Delta> delta = Delta::fromJson(ops);
    if (!delta)
        return;
    const Delta normalized = delta->normalized();
    (void)normalized.length();
    (void)delta->compose(*delta);
    // The one written form reads back as the same delta.
    const QByteArray canonical = normalized.toCanonicalJson();
    const std::optional<Delta> reread = Delta::fromJson(QJsonDocument::fromJson(canonical).array());
    if (!reread || reread->normalized() != normalized)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)deltaToPlainText(body);
    (void)deltaToReadableText(body);
    (void)deltaPreviewText(body);
    (void)deltaToOutlineText(body);
    if (const std::optional<QJsonArray> ops = QuillDeltaParser::tryDecodeOps(body))
        readDelta(*ops);
    // A body loads into the editor; what the editor saves is stable from then on.
    const std::unique_ptr<QTextDocument> document = QuillDeltaParser::documentFromBody(body);
    const QByteArray saved = QuillDeltaParser::documentJson(*document);
    const std::unique_ptr<QTextDocument> reloaded =
        QuillDeltaParser::documentFromBody(QString::fromUtf8(saved));
    if (QuillDeltaParser::documentJson(*reloaded) != saved)
        __builtin_trap();
    return 0;
}
