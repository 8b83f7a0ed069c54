/*
 * Turns JSON text into a flat vector of nodes that record byte ranges in the kept source, and
 * decodes a value only when it is asked for. JsonTreeParser walks the text by recursive descent
 * with one cursor, linking children by index through firstChild and next. JsonNode accessors go
 * back through those ranges to the source bytes, which is why escapes have to be validated during
 * parsing. The json_text helpers produce text instead, and setMembers parses an object only to
 * learn where to splice, leaving all other bytes as they were.
 */
#include "features/chat/domain/json_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Bounds the mutual recursion of value() and container(), and with it the stack used on hostile or
// broken input. The root is depth 0, so a number inside 200 nested arrays is at depth 200 and
// still accepted; one more array around it fails.
constexpr int kJsonTreeMaxDepth = 200;

class JsonTreeParser {
public:
    JsonTreeParser(const QByteArray &text, std::vector<JsonTree::Node> &nodes)
        : m_data(text.constData())
        , m_size(int(text.size()))
        , m_nodes(nodes)
    {
    }

    bool run(QString *error)
    {
        skipSpace();
        if (!value(0)) {
            // m_pos is where scanning stopped: for `[1 2]` the message names byte 3, the `2` found
            // where a comma was expected.
            if (error)
                *error = u"invalid JSON at byte %1: %2"_s.arg(m_pos).arg(m_error);
            return false;
        }
        skipSpace();
        if (m_pos != m_size) {
            if (error)
                *error = u"trailing data at byte %1"_s.arg(m_pos);
            return false;
        }
        return true;
    }

private:
    bool fail(const char *why)
    {
        m_error = QString::fromLatin1(why);
        return false;
    }

    void skipSpace()
    {
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            // Only the four blanks of the JSON grammar count; std::isspace would also let form
            // feed and vertical tab through.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    bool literal(const char *word, JsonKind kind, int index)
    {
        const int length = int(std::strlen(word));
        // The length test comes first so memcmp stays inside the text. What follows the word is
        // not examined here: `truex` passes and is refused afterwards as trailing data or a
        // missing comma.
        if (m_size - m_pos < length || std::memcmp(m_data + m_pos, word, size_t(length)) != 0)
            return fail("unknown literal");
        m_nodes[size_t(index)].kind = kind;
        m_pos += length;
        return true;
    }

    // Scans a string starting at the opening quote; leaves m_pos after the closing one.
    bool scanString(bool *escaped)
    {
        ++m_pos;
        *escaped = false;
        while (m_pos < m_size) {
            // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative and mistaken for
            // control characters below.
            const unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return fail("control character in string");
            // Each escape is checked in full here because unescape() later reads the bytes after a
            // backslash with no bounds or digit checks of its own.
            if (c == '\\') {
                *escaped = true;
                if (++m_pos >= m_size)
                    break;
                // strchr also matches the terminating NUL of its search string, hence the separate
                // test for 0 below.
                const char e = m_data[m_pos];
                if (e == 'u') {
                    // m_pos is on the `u`, so five bytes are needed: the `u` and its four digits.
                    if (m_size - m_pos < 5)
                        return fail("short unicode escape");
                    for (int i = 1; i <= 4; ++i) {
                        if (!std::isxdigit(static_cast<unsigned char>(m_data[m_pos + i])))
                            return fail("bad unicode escape");
                    }
                    // Stops on the last digit; the shared increment at the end of the loop steps
                    // past it.
                    m_pos += 4;
                } else if (!std::strchr("\"\\/bfnrt", e) || e == 0) {
                    return fail("bad escape");
                }
            }
            ++m_pos;
        }
        return fail("unterminated string");
    }

    bool digits()
    {
        const int start = m_pos;
        while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }

    bool numberValue(int index)
    {
        bool fraction = false;
        if (m_data[m_pos] == '-')
            ++m_pos;
        // A leading zero ends the integer part, so `012` leaves `12` unread for the caller to
        // refuse.
        if (m_pos < m_size && m_data[m_pos] == '0') {
            ++m_pos;
        } else if (!digits()) {
            return fail("bad number");
        }
        if (m_pos < m_size && m_data[m_pos] == '.') {
            ++m_pos;
            fraction = true;
            if (!digits())
                return fail("bad fraction");
        }
        if (m_pos < m_size && (m_data[m_pos] == 'e' || m_data[m_pos] == 'E')) {
            ++m_pos;
            // An exponent alone makes the number a Fraction, so integer() returns nothing for
            // `1e3` although its value is whole.
            fraction = true;
            if (m_pos < m_size && (m_data[m_pos] == '+' || m_data[m_pos] == '-'))
                ++m_pos;
            if (!digits())
                return fail("bad exponent");
        }
        m_nodes[size_t(index)].kind = fraction ? JsonKind::Fraction : JsonKind::Integer;
        return true;
    }

    int newNode()
    {
        m_nodes.emplace_back();
        return int(m_nodes.size()) - 1;
    }

    bool value(int depth)
    {
        if (depth > kJsonTreeMaxDepth)
            return fail("nested too deep");
        if (m_pos >= m_size)
            return fail("unexpected end");
        // Keep the index, not a reference: parsing children appends to the vector, which may move
        // every node.
        const int index = newNode();
        m_nodes[size_t(index)].begin = m_pos;
        bool ok = false;
        switch (m_data[m_pos]) {
        case '{': ok = container(index, depth, true); break;
        case '[': ok = container(index, depth, false); break;
        case '"': {
            bool escaped = false;
            ok = scanString(&escaped);
            m_nodes[size_t(index)].kind = JsonKind::String;
            m_nodes[size_t(index)].escaped = escaped;
            break;
        }
        case 't': ok = literal("true", JsonKind::Bool, index); break;
        case 'f': ok = literal("false", JsonKind::Bool, index); break;
        case 'n': ok = literal("null", JsonKind::Null, index); break;
        default:
            if (m_data[m_pos] == '-' || (m_data[m_pos] >= '0' && m_data[m_pos] <= '9'))
                ok = numberValue(index);
            else
                ok = fail("unexpected character");
        }
        // The range covers the whole literal, including quotes or brackets; raw() and text()
        // depend on that.
        if (ok)
            m_nodes[size_t(index)].end = m_pos;
        return ok;
    }

    bool container(int index, int depth, bool object)
    {
        m_nodes[size_t(index)].kind = object ? JsonKind::Object : JsonKind::Array;
        const char close = object ? '}' : ']';
        ++m_pos;
        skipSpace();
        if (m_pos < m_size && m_data[m_pos] == close) {
            ++m_pos;
            return true;
        }
        int previous = -1;
        int count = 0;
        while (true) {
            int keyBegin = -1;
            int keyEnd = -1;
            bool keyEscaped = false;
            if (object) {
                if (m_pos >= m_size || m_data[m_pos] != '"')
                    return fail("expected key");
                keyBegin = m_pos + 1;
                if (!scanString(&keyEscaped))
                    return false;
                // Key ranges exclude the quotes, unlike the range of a string node. In `{"ab":1}`
                // the key begins at 2, scanning leaves m_pos at 5, and keyEnd becomes 4.
                keyEnd = m_pos - 1;
                skipSpace();
                if (m_pos >= m_size || m_data[m_pos] != ':')
                    return fail("expected colon");
                ++m_pos;
                skipSpace();
            }
            // value() appends its own node before any descendants, so the current size is the
            // child's index. Siblings need not be adjacent: `[[1],2]` stores the outer array at 0,
            // `[1]` at 1, `1` at 2 and `2` at 3, so node 1 links to 3.
            const int child = int(m_nodes.size());
            if (!value(depth + 1))
                return false;
            // Taking a reference is fine at this point, since nothing is appended while it is in
            // use.
            JsonTree::Node &made = m_nodes[size_t(child)];
            made.keyBegin = keyBegin;
            made.keyEnd = keyEnd;
            made.keyEscaped = keyEscaped;
            if (previous < 0)
                m_nodes[size_t(index)].firstChild = child;
            else
                m_nodes[size_t(previous)].next = child;
            previous = child;
            ++count;
            skipSpace();
            if (m_pos >= m_size)
                return fail("unterminated container");
            // A comma commits to another element, so `[1,]` fails in value() and `{"a":1,}` fails
            // for want of a key.
            if (m_data[m_pos] == ',') {
                ++m_pos;
                skipSpace();
                continue;
            }
            if (m_data[m_pos] == close) {
                ++m_pos;
                m_nodes[size_t(index)].count = count;
                return true;
            }
            return fail("expected comma");
        }
    }

    const char *m_data;
    int m_size;
    int m_pos = 0;
    QString m_error;
    std::vector<JsonTree::Node> &m_nodes;
};

// Expects a hex digit, which scanString has ensured; whatever is not 0-9 or a-f is computed as
// A-F.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// The text between the quotes of a well-formed string literal, escapes resolved.
QString unescape(const char *data, int begin, int end)
{
    QString out;
    out.reserve(end - begin);
    int runStart = begin;
    int i = begin;
    // Plain bytes are decoded a run at a time, which keeps multi-byte UTF-8 sequences whole; a
    // backslash byte never occurs inside one.
    auto flush = [&](int upTo) {
        if (upTo > runStart)
            out += QString::fromUtf8(data + runStart, upTo - runStart);
    };
    while (i < end) {
        if (data[i] != '\\') {
            ++i;
            continue;
        }
        flush(i);
        const char e = data[i + 1];
        switch (e) {
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            char16_t unit = 0;
            for (int k = 2; k < 6; ++k)
                unit = char16_t(unit * 16 + hexValue(data[i + k]));
            out += QChar(unit);
            // Four digits here and the shared two below skip all six bytes of the escape.
            i += 4;
            break;
        }
        default: out += QLatin1Char(e);
        }
        i += 2;
        runStart = i;
    }
    flush(end);
    return out;
}

} // namespace

std::optional<JsonTree> JsonTree::parse(QByteArray text, QString *error)
{
    JsonTree tree;
    // The text must be in the tree before the parser is built, because the parser keeps a raw
    // pointer to its bytes.
    tree.m_text = std::move(text);
    tree.m_nodes.reserve(size_t(tree.m_text.size() / 8 + 4));
    JsonTreeParser parser(tree.m_text, tree.m_nodes);
    if (!parser.run(error))
        return std::nullopt;
    return tree;
}

JsonKind JsonNode::kind() const
{
    // A missing node also reads as Null, so use exists() to tell an absent member from an explicit
    // `null`.
    return exists() ? m_tree->node(m_index).kind : JsonKind::Null;
}

QByteArrayView JsonNode::raw() const
{
    if (!exists())
        return {};
    const JsonTree::Node &n = m_tree->node(m_index);
    return QByteArrayView(m_tree->source().constData() + n.begin, n.end - n.begin);
}

QString JsonNode::text() const
{
    if (!isString())
        return {};
    const JsonTree::Node &n = m_tree->node(m_index);
    const char *data = m_tree->source().constData();
    if (!n.escaped)
        return QString::fromUtf8(data + n.begin + 1, n.end - n.begin - 2);
    return unescape(data, n.begin + 1, n.end - 1);
}

bool JsonNode::boolean() const
{
    // The parser admits only `true` and `false` as Bool, so the first byte decides.
    return isBool() && raw().front() == 't';
}

std::optional<qint64> JsonNode::integer() const
{
    if (!exists() || kind() != JsonKind::Integer)
        return std::nullopt;
    bool ok = false;
    // An integer literal beyond the qint64 range, such as 9223372036854775808, fails here and
    // gives nullopt though its kind is Integer; number() can still return it as a double.
    const qint64 value = raw().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> JsonNode::number() const
{
    if (!isNumber())
        return std::nullopt;
    bool ok = false;
    const double value = raw().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> JsonNode::scalarText() const
{
    switch (kind()) {
    case JsonKind::String: return text();
    case JsonKind::Integer:
    case JsonKind::Fraction:
    case JsonKind::Bool:
        // Numbers keep their spelling: `1.50` comes back as "1.50", with no rounding through a
        // double.
        return exists() ? std::optional<QString>(QString::fromLatin1(raw())) : std::nullopt;
    case JsonKind::Null:
    case JsonKind::Array:
    case JsonKind::Object: return std::nullopt;
    }
    return std::nullopt;
}

JsonNode JsonNode::operator[](QByteArrayView key) const
{
    if (!isObject())
        return {};
    const char *data = m_tree->source().constData();
    for (int child = m_tree->node(m_index).firstChild; child >= 0;
         child = m_tree->node(child).next) {
        const JsonTree::Node &n = m_tree->node(child);
        if (!n.keyEscaped) {
            if (n.keyEnd - n.keyBegin == key.size() &&
                std::memcmp(data + n.keyBegin, key.data(), size_t(key.size())) == 0)
                return JsonNode(m_tree, child);
        } else if (unescape(data, n.keyBegin, n.keyEnd) == QString::fromUtf8(key)) {
            return JsonNode(m_tree, child);
        }
    }
    return {};
}

int JsonNode::size() const
{
    if (!isObject() && !isArray())
        return 0;
    return m_tree->node(m_index).count;
}

std::vector<JsonNode> JsonNode::children() const
{
    std::vector<JsonNode> out;
    if (!isObject() && !isArray())
        return out;
    out.reserve(size_t(size()));
    for (int child = m_tree->node(m_index).firstChild; child >= 0; child = m_tree->node(child).next)
        out.push_back(JsonNode(m_tree, child));
    return out;
}

std::vector<std::pair<QString, JsonNode>> JsonNode::members() const
{
    std::vector<std::pair<QString, JsonNode>> out;
    if (!isObject())
        return out;
    const char *data = m_tree->source().constData();
    // Goes in source order and keeps duplicate keys, of which operator[] would reach only the
    // first.
    for (int child = m_tree->node(m_index).firstChild; child >= 0;
         child = m_tree->node(child).next) {
        const JsonTree::Node &n = m_tree->node(child);
        out.emplace_back(unescape(data, n.keyBegin, n.keyEnd), JsonNode(m_tree, child));
    }
    return out;
}

namespace json_text {

QByteArray quoted(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

std::optional<QByteArray> setMembers(const QByteArray &objectText,
                                     const std::vector<std::pair<QByteArray, QByteArray>> &edits)
{
    // Passing objectText copies a QByteArray, which shares its buffer; the pointer subtractions
    // below rely on the tree and objectText having the same bytes in memory. Edit values are
    // inserted verbatim, so they must already be JSON text.
    const std::optional<JsonTree> tree = JsonTree::parse(objectText);
    if (!tree || !tree->root().isObject())
        return std::nullopt;
    const JsonNode root = tree->root();
    struct Splice {
        int begin;
        int end;
        QByteArray text;
    };
    std::vector<Splice> splices;
    QByteArray appended;
    bool hasMembers = root.size() > 0;
    for (const auto &[key, value] : edits) {
        const JsonNode member = root[key];
        if (member.exists()) {
            const int begin = int(member.raw().data() - objectText.constData());
            splices.push_back({begin, begin + int(member.raw().size()), value});
            continue;
        }
        // Setting a to 2 and b to 3 in `{"a":1}` replaces bytes 5 to 6 with `2` and inserts
        // `,"b":3` at 6, giving `{"a":2,"b":3}`. In an empty object the first new member gets no
        // comma.
        if (hasMembers)
            appended += ',';
        appended += quoted(QString::fromUtf8(key)) + ':' + value;
        hasMembers = true;
    }
    // The closing brace is the root's last byte (the text may end with blanks).
    const int close = int(root.raw().data() - objectText.constData() + root.raw().size()) - 1;
    // An empty range, so the new members go in before the brace and the brace itself is copied
    // with the tail.
    splices.push_back({close, close, appended});
    // Edits arrive in the caller's order, but the copy below moves through the source once, from
    // left to right.
    std::sort(splices.begin(), splices.end(),
              [](const Splice &a, const Splice &b) { return a.begin < b.begin; });
    QByteArray out;
    out.reserve(objectText.size() + appended.size() + 64);
    int at = 0;
    for (const Splice &s : splices) {
        if (s.begin < at)
            continue; // the same key given twice: the first edit counts
        out.append(objectText.constData() + at, s.begin - at);
        out += s.text;
        at = s.end;
    }
    out.append(objectText.constData() + at, objectText.size() - at);
    return out;
}

// Elements are joined as they are and must already be JSON text; an empty vector gives `[]`.
QByteArray array(const std::vector<QByteArray> &elements)
{
    QByteArray out = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += ',';
        out += elements[i];
    }
    out += ']';
    return out;
}

} // namespace json_text

} // namespace tavrin
