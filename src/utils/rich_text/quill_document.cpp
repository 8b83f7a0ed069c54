#include "utils/rich_text/quill_delta_parser.h"

#include "core/logging/dev_log.h"
#include "utils/logging.h"
#include "utils/rich_text/quill_colors.h"
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_loaded_delta.h"

#include <QBrush>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QColor>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaMethod>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextListFormat>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kQuillDeltaComponent = u"QuillDeltaParser";

// Where an operation's insert and attributes are among its keys (-1: not
// there); otherwise why it is not an insert a document can hold.
std::optional<QStringView> findInsertKeys(const QCborMap &keys, qsizetype &insertAt,
                                          qsizetype &attributesAt)
{
    // Looking a key up by name compares UTF-8 texts and costs twice this.
    static const QCborValue kInsertKey(u"insert"_s);
    static const QCborValue kAttributesKey(u"attributes"_s);
    static const QCborValue kRetainKey(u"retain"_s);
    static const QCborValue kDeleteKey(u"delete"_s);
    const qsizetype size = keys.size();
    insertAt = -1;
    attributesAt = -1;
    // Keys come sorted: {"insert"} and {"attributes", "insert"} are nearly
    // every operation, one comparison a key.
    auto it = keys.constBegin();
    if (size == 1 && it.key() == kInsertKey) {
        insertAt = 0;
        return std::nullopt;
    }
    if (size == 2 && it.key() == kAttributesKey && (it + 1).key() == kInsertKey) {
        attributesAt = 0;
        insertAt = 1;
        return std::nullopt;
    }
    bool notAnInsert = false;
    for (qsizetype index = 0; it != keys.constEnd(); ++it, ++index) {
        const QCborValue key = it.key();
        if (key == kInsertKey)
            insertAt = index;
        else if (key == kAttributesKey)
            attributesAt = index;
        else if (key == kRetainKey || key == kDeleteKey)
            notAnInsert = true;
    }
    if (notAnInsert)
        return u" is not an insert (a document holds inserts only)";
    if (insertAt < 0)
        return u" has no insert";
    return std::nullopt;
}

bool isOn(const QJsonObject &attributes, QStringView key)
{
    return attributes.value(key).toBool(false);
}

std::optional<QColor> colourOf(const QJsonObject &attributes, QStringView key)
{
    const QJsonValue value = attributes.value(key);
    if (!value.isString())
        return std::nullopt;
    const QString hex = value.toString();
    return quillColorFromHex(QStringView(hex));
}

QTextCharFormat charFormatFor(const QJsonObject &attributes)
{
    QTextCharFormat format;
    if (attributes.isEmpty())
        return format;
    format.setProperty(QuillDeltaParser::kAttributesProperty, attributes);
    if (isOn(attributes, u"bold"))
        format.setFontWeight(QFont::Bold);
    if (isOn(attributes, u"italic"))
        format.setFontItalic(true);
    if (isOn(attributes, u"underline"))
        format.setFontUnderline(true);
    if (isOn(attributes, u"strike"))
        format.setFontStrikeOut(true);
    if (isOn(attributes, u"code"))
        format.setFontFixedPitch(true);
    if (const auto colour = colourOf(attributes, u"color"))
        format.setForeground(QBrush(*colour));
    if (const auto colour = colourOf(attributes, u"background"))
        format.setBackground(QBrush(*colour));
    const QString link = attributes.value(u"link"_s).toString();
    if (!link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link);
    }
    const QString script = attributes.value(u"script"_s).toString();
    if (script == u"sub"_s)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (script == u"super"_s)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    return format;
}

enum class ListKind : quint8 { Bullet, Ordered, Check };

std::optional<ListKind> listKindOf(const QJsonObject &attributes)
{
    const QString list = attributes.value(u"list"_s).toString();
    if (list == u"bullet"_s)
        return ListKind::Bullet;
    if (list == u"ordered"_s)
        return ListKind::Ordered;
    if (list == u"checked"_s || list == u"unchecked"_s)
        return ListKind::Check;
    return std::nullopt;
}

int indentOf(const QJsonObject &attributes)
{
    return qBound(0, attributes.value(u"indent"_s).toInt(0), 8);
}

QTextBlockFormat blockFormatFor(const QJsonObject &attributes)
{
    QTextBlockFormat format;
    if (attributes.isEmpty())
        return format;
    format.setProperty(QuillDeltaParser::kLineAttributesProperty, attributes);
    const int header = attributes.value(u"header"_s).toInt(0);
    if (header >= 1 && header <= 6)
        format.setHeadingLevel(header);
    if (isOn(attributes, u"blockquote"))
        format.setProperty(QTextFormat::BlockQuoteLevel, 1);
    const QJsonValue codeBlock = attributes.value(u"code-block"_s);
    if (codeBlock.toBool(false) || codeBlock.isString()) {
        format.setNonBreakableLines(true);
        format.setProperty(QTextFormat::BlockCodeFence, QString(u'`'));
        if (codeBlock.isString())
            format.setProperty(QTextFormat::BlockCodeLanguage, codeBlock.toString());
    }
    const QString align = attributes.value(u"align"_s).toString();
    if (align == u"center"_s)
        format.setAlignment(Qt::AlignHCenter);
    else if (align == u"right"_s)
        format.setAlignment(Qt::AlignRight);
    else if (align == u"justify"_s)
        format.setAlignment(Qt::AlignJustify);
    if (attributes.value(u"direction"_s).toString() == u"rtl"_s)
        format.setLayoutDirection(Qt::RightToLeft);
    const QString list = attributes.value(u"list"_s).toString();
    if (list == u"checked"_s)
        format.setMarker(QTextBlockFormat::MarkerType::Checked);
    else if (list == u"unchecked"_s)
        format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
    if (!listKindOf(attributes))
        format.setIndent(indentOf(attributes));
    return format;
}

// Appends `piece` without the characters QTextCursor::insertText would turn
// into block breaks: a line may only end at an operation's line feed, or blocks
// and lines drift apart.
void appendWithoutBlockBreaks(QString &out, QStringView piece)
{
    for (const QChar c : piece) {
        if (c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            continue;
        out.append(c == QChar::ParagraphSeparator ? QChar(QChar::LineSeparator) : c);
    }
}

// Characters the document does not give back as they were: block breaks, and
// object-replacement characters in text (saved as embeds without a map, which
// are left out); with `orLineFeed`, line feeds as well.
bool hasCharacterNotKept(QStringView piece, bool orLineFeed = false)
{
    constexpr quint64 kHighs = 0x8000800080008000;
    const char16_t *at = piece.utf16();
    const char16_t *const end = at + piece.size();
    while (at < end) {
        // Every script's letters lie between the two ranges. Four code units
        // below U+8000 are tested at once: a lane under U+000E borrows, one
        // over U+2028 carries into its top bit (a borrow into the next lane
        // can only turn a unit that passes into one that does not).
        if (end - at >= 4) {
            quint64 lanes;
            std::memcpy(&lanes, at, sizeof lanes);
            const quint64 below = lanes - 0x000E000E000E000E;
            const quint64 above = lanes + 0x5FD75FD75FD75FD7;
            if (((lanes | below | above) & kHighs) == 0) {
                at += 4;
                continue;
            }
        }
        const char16_t u = *at++;
        if (u > u'\r' && u < QChar::ParagraphSeparator)
            continue;
        if (u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1 ||
            u == QChar::ObjectReplacementCharacter || (orLineFeed && u == u'\n'))
            return true;
    }
    return false;
}

// Inline attributes that save back as they were read: no line keys (saving
// gives them the line's value), and a script the formats can show.
bool inlineAttributesKept(const QJsonObject &attributes)
{
    for (const QStringView key : QuillDeltaParser::kLineKeys) {
        if (attributes.contains(key))
            return false;
    }
    const QJsonValue script = attributes.value(u"script");
    return script.isUndefined() || script == u"sub"_s || script == u"super"_s;
}

// Checks operations and writes them into a document, one block per line. The
// text goes in with one insert, as setPlainText does, and only the styled runs
// and lines are formatted afterwards: inserting operation by operation costs a
// fragment and a format lookup for every one.
class QuillDocumentWriter final {
public:
    explicit QuillDocumentWriter(QTextDocument &document)
        : m_cursor(&document)
    {
    }

    // The text, runs and lines of the operations; none when one of them cannot
    // be in a document (the reason comes back, and nothing is written).
    std::optional<QString> plan(const QJsonArray &ops)
    {
        m_ops.clear();
        m_ops.reserve(ops.size());
        m_lines.reserve(ops.size() / 4 + 1);
        m_runs.reserve(ops.size());
        // Bodies run to a few dozen characters an operation: growing the text
        // as it comes would copy it again and again.
        m_text.reserve(ops.size() * 24);
        const QCborArray array = QCborArray::fromJsonArray(ops);
        qsizetype index = 0;
        // Read in place: every copy of a value or map is a reference count
        // taken and given back.
        for (const QCborValueConstRef value : array) {
            if (const auto why = planOp(value, ops, index))
                return u"operation "_s + QString::number(index) + why->toString();
            ++index;
        }
        // The document's last block stands for the final line feed.
        m_lines.push_back({m_lineStart, m_lineAttributes});
        return std::nullopt;
    }

    // What saving the written document gives, while it is untouched: the
    // operations as read (not yet merged), unless one of them is saved otherwise.
    std::optional<QList<DeltaOp>> takeOps()
    {
        if (!m_opsExact)
            return std::nullopt;
        return std::move(m_ops);
    }

    void write()
    {
        m_cursor.beginEditBlock();
        m_cursor.insertText(m_text, QTextCharFormat());
        for (const Run &run : m_runs) {
            m_cursor.setPosition(int(run.start));
            m_cursor.setPosition(int(run.start + run.length), QTextCursor::KeepAnchor);
            m_cursor.setCharFormat(m_formats[std::size_t(run.format)]);
        }
        m_cursor.clearSelection();
        for (const Line &line : m_lines)
            formatLine(line);
        m_cursor.endEditBlock();
    }

private:
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype format = 0; ///< in `m_formats`
    };
    struct Line {
        qsizetype start = 0;
        QJsonObject attributes;
    };
    // A line kind's format and list place, worked out once.
    struct BlockFormatEntry {
        QTextBlockFormat format;
        std::optional<ListKind> listKind;
        int indent = 0;
    };
    struct CharFormatEntry {
        QCborMap key; ///< `attributes` as a CBOR map, for comparing
        qsizetype size = 0;
        QJsonObject attributes;
        qsizetype formatIndex = 0; ///< in `m_formats`
        bool kept = true;          ///< `inlineAttributesKept`
    };

    // One operation (`ops` at `index`); why it cannot be in a document
    // otherwise. It is read as the CBOR value the JSON is underneath (the
    // same elements, no copy): its calls take fewer references and compare
    // maps faster.
    std::optional<QStringView> planOp(QCborValueConstRef value, const QJsonArray &ops,
                                      qsizetype index)
    {
        if (value.type() != QCborValue::Map)
            return u" is not a map";
        const QCborMap op = value.toMap();
        qsizetype insertAt = -1;
        qsizetype attributesAt = -1;
        if (const auto why = findInsertKeys(op, insertAt, attributesAt))
            return why;
        const QCborValueConstRef insert = (op.constBegin() + insertAt).value();
        // Each type is asked once: every question is a call into the library.
        const QCborValue::Type insertType = insert.type();
        const bool isEmbed = insertType == QCborValue::Map;
        if (!isEmbed && insertType != QCborValue::String)
            return u" inserts neither text nor an embed";
        if (isEmbed && insert.toMap().isEmpty())
            return u" inserts neither text nor an embed";
        const CharFormatEntry *entry = nullptr;
        if (attributesAt >= 0) {
            const QCborValueConstRef given = (op.constBegin() + attributesAt).value();
            switch (given.type()) {
            case QCborValue::Map:
                entry = &cachedCharFormat(given.toMap(), ops, index, attributesAt);
                break;
            case QCborValue::Undefined:
            case QCborValue::Null: break;
            default: return u" has attributes that are not a map";
            }
        }
        if (entry && entry->attributes.isEmpty())
            entry = nullptr;
        if (isEmbed) {
            // An embed's map is kept as JSON: the original's, not a conversion.
            const QJsonObject json = ops.at(index).toObject();
            planEmbed((json.constBegin() + insertAt).value().toObject(),
                      entry ? entry->attributes : QJsonObject());
        } else {
            planText(insert.toString(), entry);
        }
        return std::nullopt;
    }

    void planText(const QString &text, const CharFormatEntry *entry)
    {
        if (text.isEmpty())
            return;
        // The cached map is one shared copy for all equal maps, which the
        // delta and its writer then compare at a glance.
        DeltaOp &op = m_ops.emplace_back();
        op.text = text;
        if (entry)
            op.attributes = entry->attributes;
        const qsizetype *format = entry ? &entry->formatIndex : nullptr;
        // Line keys on text are saved as the line's (a line feed's are not).
        const bool keptAttributes = !entry || entry->kept;
        // Most texts are a piece of one line that is kept as it is: one scan
        // tells.
        if (!hasCharacterNotKept(text, true)) {
            m_opsExact = m_opsExact && keptAttributes;
            startPendingLine();
            if (format)
                m_runs.push_back({m_text.size(), text.size(), *format});
            m_text.append(text);
            return;
        }
        qsizetype start = 0;
        while (true) {
            const qsizetype end = text.indexOf(u'\n', start);
            const QStringView piece =
                QStringView(text).mid(start, end < 0 ? text.size() - start : end - start);
            if (!piece.isEmpty()) {
                startPendingLine();
                const qsizetype at = m_text.size();
                if (hasCharacterNotKept(piece)) {
                    appendWithoutBlockBreaks(m_text, piece);
                    m_opsExact = false;
                } else {
                    m_text.append(piece);
                }
                m_opsExact = m_opsExact && keptAttributes;
                if (format && m_text.size() > at)
                    m_runs.push_back({at, m_text.size() - at, *format});
            }
            if (end < 0)
                break;
            closeLine(entry ? entry->attributes : QJsonObject());
            start = end + 1;
        }
    }

    void planEmbed(const QJsonObject &embed, const QJsonObject &attributes)
    {
        DeltaOp &op = m_ops.emplace_back();
        op.embed = embed;
        op.attributes = attributes;
        if (!attributes.isEmpty() && !inlineAttributesKept(attributes))
            m_opsExact = false;
        startPendingLine();
        m_formats.push_back(QuillDeltaParser::embedFormat(embed, attributes));
        m_runs.push_back({m_text.size(), 1, qsizetype(m_formats.size()) - 1});
        m_text.append(QChar::ObjectReplacementCharacter);
    }

    // A line feed ends the current line; its operation's attributes are the line's.
    void closeLine(const QJsonObject &attributes)
    {
        startPendingLine();
        m_lineAttributes = attributes;
        m_linePending = true;
    }

    // The next line is opened only when something follows, because the
    // document's last block already stands for the final line feed.
    void startPendingLine()
    {
        if (!m_linePending)
            return;
        m_lines.push_back({m_lineStart, m_lineAttributes});
        m_text.append(u'\n');
        m_lineStart = m_text.size();
        m_lineAttributes = QJsonObject();
        m_linePending = false;
    }

    void formatLine(const Line &line)
    {
        if (line.attributes.isEmpty()) {
            m_openLists.clear();
            return;
        }
        m_cursor.setPosition(int(line.start));
        const BlockFormatEntry &entry =
            cachedFormat(m_blockFormats, line.attributes, blockFormatEntryFor);
        m_cursor.setBlockFormat(entry.format);
        placeInList(entry);
    }

    // Consecutive list lines of one kind and indent share a list, so ordered
    // lines keep counting across deeper items between them.
    void placeInList(const BlockFormatEntry &line)
    {
        const std::optional<ListKind> kind = line.listKind;
        if (!kind) {
            m_openLists.clear();
            return;
        }
        const int indent = line.indent;
        m_openLists.erase(m_openLists.upper_bound(indent), m_openLists.end());
        const auto open = m_openLists.find(indent);
        if (open != m_openLists.end() && open->second.first == *kind) {
            open->second.second->add(m_cursor.block());
            return;
        }
        QTextListFormat format;
        format.setStyle(*kind == ListKind::Ordered ? QTextListFormat::ListDecimal
                                                   : QTextListFormat::ListDisc);
        format.setIndent(indent + 1);
        m_openLists[indent] = {*kind, m_cursor.createList(format)};
    }

    // Bodies repeat a handful of attribute sets; their formats are made once.
    template <typename Format>
    static const Format &cachedFormat(std::vector<std::pair<QJsonObject, Format>> &cache,
                                      const QJsonObject &attributes,
                                      Format (*make)(const QJsonObject &))
    {
        for (const auto &[key, format] : cache) {
            if (key == attributes)
                return format;
        }
        if (cache.size() >= 32)
            cache.erase(cache.begin());
        cache.emplace_back(attributes, make(attributes));
        return cache.back().second;
    }

    // The entry of the attribute map `key`, the one at `attributesAt` in
    // operation `index` of `ops`. A miss takes the map from the JSON itself,
    // so that what is kept is what was read, not a conversion.
    const CharFormatEntry &cachedCharFormat(const QCborMap &key, const QJsonArray &ops,
                                            qsizetype index, qsizetype attributesAt)
    {
        // Sizes first: comparing maps of other sizes still walks them.
        const qsizetype size = key.size();
        for (const CharFormatEntry &entry : m_charFormats) {
            if (entry.size == size && entry.key == key)
                return entry;
        }
        if (m_charFormats.size() >= 32)
            m_charFormats.erase(m_charFormats.begin());
        const QJsonObject op = ops.at(index).toObject();
        const QJsonObject attributes = (op.constBegin() + attributesAt).value().toObject();
        m_formats.push_back(charFormatFor(attributes));
        return m_charFormats.emplace_back(
            CharFormatEntry{QCborMap::fromJsonObject(attributes), size, attributes,
                            qsizetype(m_formats.size()) - 1, inlineAttributesKept(attributes)});
    }

    static BlockFormatEntry blockFormatEntryFor(const QJsonObject &attributes)
    {
        return {blockFormatFor(attributes), listKindOf(attributes), indentOf(attributes)};
    }

    QTextCursor m_cursor;
    QString m_text;
    std::vector<Run> m_runs;
    std::vector<Line> m_lines;
    qsizetype m_lineStart = 0;
    QJsonObject m_lineAttributes;
    bool m_linePending = false;
    std::vector<CharFormatEntry> m_charFormats;
    std::vector<QTextCharFormat> m_formats;
    std::vector<std::pair<QJsonObject, BlockFormatEntry>> m_blockFormats;
    std::map<int, std::pair<ListKind, QTextList *>> m_openLists;
    QList<DeltaOp> m_ops;
    bool m_opsExact = true;
};

} // namespace

QTextCharFormat QuillDeltaParser::embedFormat(const QJsonObject &embed,
                                              const QJsonObject &attributes)
{
    QTextCharFormat format = charFormatFor(attributes);
    const QJsonValue image = embed.value(u"image"_s);
    if (image.isString()) {
        QTextImageFormat imageFormat;
        imageFormat.merge(format);
        imageFormat.setName(image.toString());
        format = imageFormat;
    } else {
        format.setObjectType(kEmbedObjectType);
    }
    format.setProperty(kEmbedProperty, embed);
    // The document's format table hashes a map property by its type alone, so
    // without this every embed would be compared with every other one.
    format.setProperty(kEmbedKeyProperty, int(qHash(embed) & 0x7FFFFFFF));
    return format;
}

namespace {

// A document of a body: its pictures come from the program's resources or
// the editor that shows it, never from a path the body names. (Qt's own
// loader would read any local file a name resolves to.)
class QuillBodyDocument final : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        QVariant loaded;
        if (QObject *host = parent()) {
            const int index = host->metaObject()->indexOfMethod("loadResource(int,QUrl)");
            if (index >= 0)
                host->metaObject()->method(index).invoke(host, Qt::DirectConnection,
                                                         Q_RETURN_ARG(QVariant, loaded),
                                                         Q_ARG(int, type), Q_ARG(QUrl, name));
        }
        if (!loaded.isNull())
            return loaded;
        const QImage own = QuillDeltaParser::ownImageResource(name);
        if (!own.isNull())
            return own;
        QImage box(160, 100, QImage::Format_ARGB32_Premultiplied);
        box.fill(QColor(128, 128, 128, 48)); // reads on light and dark alike
        return box;
    }
};

// The document of normalised operations; none when they cannot make one, with
// the reason in `rejection`.
std::unique_ptr<QTextDocument> quillDocumentOrNone(const QJsonArray &normalized, QString &rejection)
{
    std::unique_ptr<QTextDocument> document = std::make_unique<QuillBodyDocument>();
    QuillDocumentWriter writer(*document);
    if (auto why = writer.plan(normalized)) {
        rejection = std::move(*why);
        return nullptr;
    }
    // Building is not an edit: no undo steps, and one change notification.
    document->setUndoRedoEnabled(false);
    writer.write();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    if (std::optional<QList<DeltaOp>> ops = writer.takeOps())
        keepLoadedOps(*document, std::move(*ops));
    return document;
}

} // namespace

std::unique_ptr<QTextDocument> QuillDeltaParser::documentFromOps(const QJsonArray &ops)
{
    const QJsonArray normalized = normalizeOps(ops);
    QString rejection;
    if (auto document = quillDocumentOrNone(normalized, rejection))
        return document;
    devWarn(lcQuillDeltaParser(), kQuillDeltaComponent,
            u"Failed to build Quill document from "_s + QString::number(normalized.size()) +
                u" delta op(s): "_s + rejection);
    return std::make_unique<QuillBodyDocument>();
}

bool QuillDeltaParser::makesDocument(const QJsonArray &ops)
{
    QTextDocument scratch;
    QuillDocumentWriter writer(scratch);
    return !writer.plan(normalizeOps(ops));
}

std::unique_ptr<QTextDocument> QuillDeltaParser::documentFromBody(const QString &body)
{
    if (const auto ops = tryDecodeDelta(body)) {
        QString rejection;
        if (auto document = quillDocumentOrNone(normalizeOps(*ops), rejection))
            return document;
    }
    return plainTextDocument(body);
}

std::unique_ptr<QTextDocument> QuillDeltaParser::documentFromBodyOps(const QJsonArray &ops)
{
    const QJsonArray normalized = normalizeOps(ops);
    QString rejection;
    if (auto document = quillDocumentOrNone(normalized, rejection))
        return document;
    return plainTextDocument(
        QString::fromUtf8(QJsonDocument(normalized).toJson(QJsonDocument::Compact)));
}

QImage QuillDeltaParser::ownImageResource(const QUrl &name)
{
    QString path;
    if (name.scheme() == u"qrc")
        path = u':' + name.path();
    else if (name.scheme().isEmpty() && name.path().startsWith(u":/"))
        path = name.path();
    if (path.isEmpty())
        return {};
    return QImage(path);
}

std::unique_ptr<QTextDocument> QuillDeltaParser::plainTextDocument(const QString &text)
{
    std::unique_ptr<QTextDocument> document = std::make_unique<QuillBodyDocument>();
    QTextCursor(document.get()).insertText(text);
    document->setModified(false);
    return document;
}

} // namespace tavrin
