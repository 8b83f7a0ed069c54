#include "utils/rich_text/quill_delta_parser.h"

#include "core/logging/dev_log.h"
#include "utils/logging.h"
#include "utils/rich_text/quill_colors.h"

#include <QBrush>
#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextListFormat>

#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kQuillDeltaComponent = u"QuillDeltaParser";

// Why a list of operations cannot be a document; none when it can. The reason
// is worded only on failure: this runs over every operation of every load.
std::optional<QString> rejectionOf(const QJsonArray &ops)
{
    const auto rejected = [](qsizetype i, QStringView why) {
        return u"operation "_s + QString::number(i) + why.toString();
    };
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const QJsonValue value = ops.at(i);
        if (!value.isObject())
            return rejected(i, u" is not a map");
        const QJsonObject op = value.toObject();
        if (op.contains(u"retain"_s) || op.contains(u"delete"_s))
            return rejected(i, u" is not an insert (a document holds inserts only)");
        const QJsonValue insert = op.value(u"insert"_s);
        if (insert.isUndefined())
            return rejected(i, u" has no insert");
        if (!insert.isString() && !(insert.isObject() && !insert.toObject().isEmpty()))
            return rejected(i, u" inserts neither text nor an embed");
        const QJsonValue attributes = op.value(u"attributes"_s);
        if (!attributes.isUndefined() && !attributes.isNull() && !attributes.isObject())
            return rejected(i, u" has attributes that are not a map");
    }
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

// Characters QTextCursor::insertText would turn into block breaks: a line may
// only end at an operation's line feed, or blocks and lines drift apart.
QString withoutBlockBreaks(QStringView piece)
{
    QString out;
    out.reserve(piece.size());
    for (const QChar c : piece) {
        if (c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            continue;
        out.append(c == QChar::ParagraphSeparator ? QChar(QChar::LineSeparator) : c);
    }
    return out;
}

// Writes validated operations into a document, one block per line.
class QuillDocumentWriter final {
public:
    explicit QuillDocumentWriter(QTextDocument &document)
        : m_cursor(&document)
    {
    }

    void write(const QJsonArray &ops)
    {
        m_cursor.beginEditBlock();
        writeOps(ops);
        m_cursor.endEditBlock();
    }

private:
    void writeOps(const QJsonArray &ops)
    {
        for (const QJsonValue &value : ops) {
            const QJsonObject op = value.toObject();
            const QJsonObject attributes = op.value(u"attributes"_s).toObject();
            const QJsonValue insert = op.value(u"insert"_s);
            if (insert.isObject())
                writeEmbed(insert.toObject(), attributes);
            else
                writeText(insert.toString(), attributes);
        }
    }

    void writeText(const QString &text, const QJsonObject &attributes)
    {
        if (text.isEmpty())
            return;
        const QTextCharFormat format = cachedCharFormat(attributes);
        qsizetype start = 0;
        while (true) {
            const qsizetype end = text.indexOf(u'\n', start);
            const QStringView piece =
                QStringView(text).mid(start, end < 0 ? text.size() - start : end - start);
            if (!piece.isEmpty()) {
                startPendingBlock();
                m_cursor.insertText(withoutBlockBreaks(piece), format);
            }
            if (end < 0)
                break;
            closeLine(attributes);
            start = end + 1;
        }
    }

    void writeEmbed(const QJsonObject &embed, const QJsonObject &attributes)
    {
        startPendingBlock();
        QTextCharFormat format = charFormatFor(attributes);
        const QJsonValue image = embed.value(u"image"_s);
        if (image.isString()) {
            QTextImageFormat imageFormat;
            imageFormat.merge(format);
            imageFormat.setName(image.toString());
            format = imageFormat;
        } else {
            format.setObjectType(QuillDeltaParser::kEmbedObjectType);
        }
        format.setProperty(QuillDeltaParser::kEmbedProperty, embed);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }

    // A line feed ends the current block; its operation's attributes are the line's.
    void closeLine(const QJsonObject &attributes)
    {
        startPendingBlock();
        m_cursor.setBlockFormat(blockFormatFor(attributes));
        placeInList(attributes);
        m_blockPending = true;
    }

    // The next block is opened only when something follows, because the
    // document's last block already stands for the final line feed.
    void startPendingBlock()
    {
        if (!m_blockPending)
            return;
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_blockPending = false;
    }

    // Consecutive list lines of one kind and indent share a list, so ordered
    // lines keep counting across deeper items between them.
    void placeInList(const QJsonObject &attributes)
    {
        const std::optional<ListKind> kind = listKindOf(attributes);
        if (!kind) {
            m_openLists.clear();
            return;
        }
        const int indent = indentOf(attributes);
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
    const QTextCharFormat &cachedCharFormat(const QJsonObject &attributes)
    {
        for (const auto &[key, format] : m_formats) {
            if (key == attributes)
                return format;
        }
        if (m_formats.size() >= 32)
            m_formats.erase(m_formats.begin());
        m_formats.emplace_back(attributes, charFormatFor(attributes));
        return m_formats.back().second;
    }

    QTextCursor m_cursor;
    std::vector<std::pair<QJsonObject, QTextCharFormat>> m_formats;
    bool m_blockPending = false;
    std::map<int, std::pair<ListKind, QTextList *>> m_openLists;
};

} // namespace

std::unique_ptr<QTextDocument> QuillDeltaParser::documentFromOps(const QJsonArray &ops)
{
    const QJsonArray normalized = normalizeOps(ops);
    auto document = std::make_unique<QTextDocument>();
    if (const auto rejection = rejectionOf(normalized)) {
        devWarn(lcQuillDeltaParser(), kQuillDeltaComponent,
                u"Failed to build Quill document from "_s + QString::number(normalized.size()) +
                    u" delta op(s): "_s + *rejection);
        return document;
    }
    // Building is not an edit: no undo steps, and one change notification.
    document->setUndoRedoEnabled(false);
    QuillDocumentWriter(*document).write(normalized);
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    return document;
}

std::unique_ptr<QTextDocument> QuillDeltaParser::documentFromBody(const QString &body)
{
    if (const auto ops = tryDecodeDelta(body); ops && !rejectionOf(normalizeOps(*ops)))
        return documentFromOps(*ops);
    return plainTextDocument(body);
}

std::unique_ptr<QTextDocument> QuillDeltaParser::plainTextDocument(const QString &text)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor(document.get()).insertText(text);
    document->setModified(false);
    return document;
}

} // namespace tavrin
