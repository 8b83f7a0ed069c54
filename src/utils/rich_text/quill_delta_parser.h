#pragma once

#include <QJsonArray>
#include <QStringView>

#include <optional>

namespace tavrin {

/// Tells delta JSON (a list of {"insert": ..., "attributes": ...} operations) from
/// plain text. Stored bodies do not say which they are; nothing here throws.
class QuillDeltaParser final {
public:
    QuillDeltaParser() = delete;

    /// The JSON array the text holds; none for absent, blank, invalid or non-array text.
    static std::optional<QJsonArray> tryDecodeOps(std::optional<QStringView> text);
    /// Non-empty, and every element is an object holding "insert".
    static bool isDeltaOps(const QJsonArray &ops);
    /// `tryDecodeOps`, kept only when it is a delta.
    static std::optional<QJsonArray> tryDecodeDelta(std::optional<QStringView> text);
    /// Guarantees the editor's final line feed: appends {"insert": "\n"} unless the
    /// last operation already inserts a text ending in one.
    static QJsonArray normalizeOps(const QJsonArray &ops);
};

} // namespace tavrin
