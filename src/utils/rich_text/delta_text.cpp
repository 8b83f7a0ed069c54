/*
 * Turns rich-text bodies, held as JSON arrays of insert operations, into plain strings for
 * display. Text that does not start with "[" is handed back as it came; the rest goes to
 * QuillDeltaParser. Plain text joins the string inserts, while the outline feeds them to
 * OutlineBuilder, which cuts them into lines and numbers list items. When decoding fails, the
 * preview searches the raw text for insert literals, and the outline falls back on the preview.
 */
#include "utils/rich_text/delta_text.h"

#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/quill_delta_parser.h"
#include "utils/text/hex_digit.h"
#include "utils/text/text_spaces.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The string inserts of the map elements, in order; embeds and other elements skipped.
QString joinStringInserts(const QJsonArray &ops)
{
    QString joined;
    for (const QJsonValue &op : ops) {
        if (!op.isObject())
            continue;
        const QJsonValue insert = op.toObject().value(u"insert"_s);
        if (insert.isString())
            joined += insert.toString();
    }
    return joined;
}

// The content of a JSON string literal (between its quotes), decoded as strictly
// as JSON requires; QJsonDocument would let unknown escapes such as "\\x" through.
std::optional<QString> decodeJsonStringContent(QStringView raw)
{
    QString decoded;
    decoded.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // JSON demands that control characters be escaped, and a bare quote would already have
        // ended the literal.
        if (c.unicode() < 0x20 || c == u'"')
            return std::nullopt;
        if (c != u'\\') {
            decoded += c;
            continue;
        }
        if (++i >= raw.size())
            return std::nullopt;
        switch (raw[i].unicode()) {
        case u'"': decoded += u'"'; break;
        case u'\\': decoded += u'\\'; break;
        case u'/': decoded += u'/'; break;
        case u'b': decoded += u'\b'; break;
        case u'f': decoded += u'\f'; break;
        case u'n': decoded += u'\n'; break;
        case u'r': decoded += u'\r'; break;
        case u't': decoded += u'\t'; break;
        case u'u': {
            // Here i is on the "u", so the last digit sits at i + 4 and must exist.
            if (i + 4 >= raw.size())
                return std::nullopt;
            char16_t unit = 0;
            for (qsizetype k = i + 1; k <= i + 4; ++k) {
                const int digit = hexDigitValue(raw[k]);
                if (digit < 0)
                    return std::nullopt;
                unit = static_cast<char16_t>(unit * 16 + digit);
            }
            decoded += QChar(unit);
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    return decoded;
}

// Pulls the "insert" string literals out of JSON that may be cut off or damaged.
// Possessive quantifiers keep PCRE2 from backtracking (and from its recursion
// limit) on long literals; `[\s\S]` stands for "any character", which `.` is not
// in either dialect.
QString scavengeInsertStrings(QStringView text)
{
    // The closing quote is not part of the pattern, so a literal cut off at the end of the text
    // still matches: {"insert":"Hel gives "Hel".
    static const QRegularExpression insertLiteral(
        uR"re("insert"\s*+:\s*+"((?:[^"\\]++|\\[\s\S])*+)")re"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    QString collected;
    auto it = insertLiteral.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const QStringView raw = match.capturedView(1);
        if (const auto decoded = decodeJsonStringContent(raw))
            collected += *decoded;
        else
            collected += raw;
    }
    return collected;
}

// Gathers text until a line ends and only then learns its list kind, because a delta puts that
// attribute on the newline. The counter survives bullets but restarts at a blank or plain line:
// ordered, bullet, ordered gives "1. ", "• ", "2. ".
class OutlineBuilder final {
public:
    void append(QStringView piece) { m_buffer += piece; }

    void closeLine(const std::optional<QString> &list)
    {
        const QString line = trimText(m_buffer);
        m_buffer.clear();
        if (line.isEmpty()) {
            m_orderedCounter = 1;
            return;
        }
        // An empty optional equals no string, so a line without a list attribute ends up in the
        // plain branch.
        if (list == u"bullet"_s) {
            m_lines.append(u"• "_s + line);
        } else if (list == u"ordered"_s) {
            m_lines.append(QString::number(m_orderedCounter) + u". "_s + line);
            ++m_orderedCounter;
        } else {
            m_lines.append(line);
            m_orderedCounter = 1;
        }
    }

    QString text() const { return m_lines.join(u'\n'); }

private:
    QStringList m_lines;
    QString m_buffer;
    int m_orderedCounter = 1;
};

std::optional<QString> listAttributeOf(const QJsonObject &op)
{
    const QJsonValue attributes = op.value(u"attributes"_s);
    if (!attributes.isObject())
        return std::nullopt;
    const QJsonValue list = attributes.toObject().value(u"list"_s);
    if (!list.isString())
        return std::nullopt;
    return list.toString();
}

} // namespace

QString deltaToPlainText(QStringView text)
{
    if (!text.startsWith(u'['))
        return text.toString();
    const auto ops = QuillDeltaParser::tryDecodeDelta(text);
    if (!ops)
        return text.toString();
    return trimTextRight(joinStringInserts(*ops));
}

QString deltaToReadableText(QStringView text)
{
    // Stripping runs on the joined text, so it also sees a token whose parts lay in separate
    // inserts.
    return stripMentionTokens(deltaToPlainText(text));
}

QString deltaPreviewText(QStringView text)
{
    if (!text.startsWith(u'['))
        return text.toString();
    if (const auto ops = QuillDeltaParser::tryDecodeOps(text)) {
        const QString joined = trimTextRight(joinStringInserts(*ops));
        // An empty join, as from a delta of embeds alone, also goes on to the search below; if
        // that finds nothing, the raw text is shown.
        if (!joined.isEmpty())
            return joined;
    }
    const QString scavenged = trimTextRight(scavengeInsertStrings(text));
    return scavenged.isEmpty() ? text.toString() : scavenged;
}

QString deltaToOutlineText(QStringView text)
{
    if (!text.startsWith(u'['))
        return text.toString();
    const auto ops = QuillDeltaParser::tryDecodeOps(text);
    if (!ops)
        return deltaPreviewText(text);
    if (!QuillDeltaParser::isDeltaOps(*ops))
        return text.toString();

    OutlineBuilder outline;
    for (const QJsonValue &value : *ops) {
        const QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(u"insert"_s);
        if (!insert.isString())
            continue;
        const std::optional<QString> list = listAttributeOf(op);
        const QStringList pieces = insert.toString().split(u'\n');
        // Each piece but the last was followed by a newline. With "Intro\nMilk" and then "\n"
        // marked bullet, "Intro" closes as plain, "Milk" waits in the buffer, and the second
        // insert closes it as "• Milk".
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            outline.append(pieces[i]);
            if (i + 1 < pieces.size())
                outline.closeLine(list);
        }
    }
    // Flushes text left after the last newline as a plain line; an empty buffer adds nothing.
    outline.closeLine(std::nullopt);
    return outline.text();
}

} // namespace tavrin
