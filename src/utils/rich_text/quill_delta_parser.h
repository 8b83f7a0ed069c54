#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

namespace tavrin {

class Delta;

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

    /// The editor document of `normalizeOps(ops)`: one block per line, the line
    /// attributes (header, list, blockquote, code-block, align, indent,
    /// direction) on the block, the inline ones (bold, italic, underline,
    /// strike, color, background, link, code, script) on the characters, each
    /// embed as one object-replacement character. A list that is not purely
    /// insert operations with text or map inserts and map attributes is
    /// rejected as a whole: that is logged and an empty document comes back.
    static std::unique_ptr<QTextDocument> documentFromOps(const QJsonArray &ops);
    /// Whether `normalizeOps(ops)` makes a document (see documentFromOps),
    /// without making it.
    static bool makesDocument(const QJsonArray &ops);
    /// The format of an embed's object-replacement character: `kEmbedProperty`
    /// and `kEmbedKeyProperty`, an image format for {"image": url}, otherwise
    /// `kEmbedObjectType`, and the inline attributes styled as on text.
    static QTextCharFormat embedFormat(const QJsonObject &embed,
                                       const QJsonObject &attributes = {});
    /// Every document made here reads pictures only from the program's own
    /// resources (":/", "qrc:"): a body that names a file, relative or absolute,
    /// never makes the program read it. The document's parent (an editor) is
    /// asked first; anything else is a neutral box.
    /// The picture of a program resource, or a null image for any other name.
    static QImage ownImageResource(const QUrl &name);
    /// A new document holding `text` (line feeds start new blocks).
    static std::unique_ptr<QTextDocument> plainTextDocument(const QString &text);
    /// A stored body: delta JSON that makes a document loads as one; anything else
    /// (plain text, other JSON, a list the editor cannot hold) as plain text, so
    /// that what was stored is still shown.
    static std::unique_ptr<QTextDocument> documentFromBody(const QString &body);
    /// `documentFromBody` of the operations' compact JSON, without writing and
    /// reading it back: the document of `normalizeOps(ops)`, or that JSON as
    /// plain text when the operations cannot make one.
    static std::unique_ptr<QTextDocument> documentFromBodyOps(const QJsonArray &ops);

    /// The reverse of `documentFromOps`: the document's lines and embeds as a
    /// normalised delta. Attributes read from the body come back as they were,
    /// including those no editor draws; those the editor changed follow the
    /// formats (colours written "#AARRGGBB"). Loading a canonical body and saving
    /// it untouched gives the same bytes.
    static Delta deltaFromDocument(const QTextDocument &document);
    /// What the characters [from, to) of the document give in
    /// `deltaFromDocument`, always read from the formats: a block's separator
    /// stands for its line feed.
    static Delta deltaOfRange(const QTextDocument &document, int from, int to);
    static QJsonArray opsFromDocument(const QTextDocument &document);
    /// `deltaFromDocument` in the canonical written form (`Delta::toCanonicalJson`).
    static QByteArray documentJson(const QTextDocument &document);

    /// Keys that describe a line. A body may carry them on the text of the line
    /// as well (the service's editors copy them there); they then follow the line.
    static constexpr std::array<QStringView, 7> kLineKeys = {
        u"header", u"list", u"indent", u"align", u"direction", u"blockquote", u"code-block",
    };

    /// The operation's attributes as given, kept on the characters (QJsonObject)
    /// and on each block (the line's attributes), so that a document can be
    /// written back without losing attributes the editor does not draw.
    static constexpr int kAttributesProperty = QTextFormat::UserProperty + 0x5101;
    static constexpr int kLineAttributesProperty = QTextFormat::UserProperty + 0x5102;
    /// The embed's map (QJsonObject) on its object-replacement character.
    static constexpr int kEmbedProperty = QTextFormat::UserProperty + 0x5103;
    /// A hash of the embed's map on its character, so that equal embeds share a
    /// format and others are told apart without comparing maps.
    static constexpr int kEmbedKeyProperty = QTextFormat::UserProperty + 0x5104;
    /// The object type of embeds other than images: they take no space until
    /// an editor registers a handler for it.
    static constexpr int kEmbedObjectType = QTextFormat::UserObject + 0x51;
};

} // namespace tavrin
