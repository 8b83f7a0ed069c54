#include "utils/rich_text/quill_delta.h"

#include "utils/rich_text/quill_delta_parser.h"

#include <QJsonDocument>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qsizetype kUnbounded = std::numeric_limits<qsizetype>::max();

// The order attributes are written in: inline ones first, then the line ones.
// Keys not listed follow by name.
constexpr std::array<QStringView, 19> kAttributeOrder = {
    u"bold",       u"italic",    u"underline",  u"strike",     u"code",   u"script", u"color",
    u"background", u"link",      u"font",       u"size",       u"header", u"list",   u"indent",
    u"align",      u"direction", u"blockquote", u"code-block", u"width",
};

// Walks a delta's operations, handing out pieces of a given length.
class OpIterator final {
public:
    explicit OpIterator(const QList<DeltaOp> &ops)
        : m_ops(ops)
    {
    }

    bool hasNext() const { return peekLength() < kUnbounded; }

    qsizetype peekLength() const
    {
        if (m_index >= m_ops.size())
            return kUnbounded;
        return m_ops.at(m_index).length() - m_offset;
    }

    // No operation left reads as an endless retain.
    DeltaOp::Kind peekKind() const
    {
        return m_index < m_ops.size() ? m_ops.at(m_index).kind : DeltaOp::Kind::Retain;
    }

    const DeltaOp *peek() const { return m_index < m_ops.size() ? &m_ops.at(m_index) : nullptr; }

    DeltaOp next(qsizetype length = kUnbounded)
    {
        if (m_index >= m_ops.size())
            return DeltaOp::retain(kUnbounded);
        const DeltaOp &op = m_ops.at(m_index);
        const qsizetype offset = m_offset;
        const qsizetype opLength = op.length();
        if (length >= opLength - offset) {
            length = opLength - offset;
            ++m_index;
            m_offset = 0;
        } else {
            m_offset += length;
        }
        switch (op.kind) {
        case DeltaOp::Kind::Delete: return DeltaOp::remove(length);
        case DeltaOp::Kind::Retain: return DeltaOp::retain(length, op.attributes);
        case DeltaOp::Kind::Insert:
            if (op.isEmbed())
                return op;
            return DeltaOp::insertText(op.text.mid(offset, length), op.attributes);
        }
        return DeltaOp::retain(length);
    }

    QList<DeltaOp> rest()
    {
        QList<DeltaOp> out;
        if (m_index >= m_ops.size())
            return out;
        if (m_offset > 0)
            out.append(next(peekLength()));
        out.append(m_ops.mid(m_index));
        m_index = m_ops.size();
        return out;
    }

private:
    const QList<DeltaOp> &m_ops;
    qsizetype m_index = 0;
    qsizetype m_offset = 0;
};

// The attributes of `b` over those of `a`; nulls of `b` dropped unless kept
// (a retain composed onto a retain still has to remove the attribute later).
QJsonObject composeAttributes(const QJsonObject &a, const QJsonObject &b, bool keepNull)
{
    QJsonObject out;
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (keepNull || !it.value().isNull())
            out.insert(it.key(), it.value());
    }
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key()))
            out.insert(it.key(), it.value());
    }
    return out;
}

std::optional<qsizetype> countOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 1 || number != static_cast<double>(static_cast<qint64>(number)))
        return std::nullopt;
    return static_cast<qsizetype>(number);
}

// The ASCII characters a JSON string holds as they are.
constexpr std::array<bool, 128> kPlainJsonAscii = [] {
    std::array<bool, 128> plain{};
    for (char16_t c = 0x20; c < 0x80; ++c)
        plain[c] = c != u'"' && c != u'\\';
    return plain;
}();

// At most six bytes per code unit (a \u00XX escape) and the quotes.
constexpr qsizetype jsonStringRoom(qsizetype units)
{
    return 2 + 6 * units;
}

// UTF-8 with JSON escapes, written straight from UTF-16 to `dst` (which has
// `jsonStringRoom` bytes): bodies are mostly plain runs, so no intermediate
// UTF-8 copy and no per-byte append. Bytes equal those of escaping
// `text.toUtf8()`. The quotes are written when asked, so that one string can
// be written in pieces. Returns the end of what was written; `lone`, when
// given, is set if a lone surrogate was met.
char *writeJsonStringPart(char *dst, QStringView text, bool open, bool close, bool *lone = nullptr)
{
    static constexpr char kHex[] = "0123456789abcdef";
    if (open)
        *dst++ = '"';
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    while (src < end) {
        // Printable ASCII other than the quote and the backslash, the bulk of
        // a body, goes one byte each in a loop of its own.
        while (src < end && *src < 0x80 && kPlainJsonAscii[*src])
            *dst++ = char(*src++);
        if (src == end)
            break;
        const char16_t u = *src++;
        if (u < 0x80) {
            *dst++ = '\\';
            switch (u) {
            case u'"': *dst++ = '"'; break;
            case u'\\': *dst++ = '\\'; break;
            case u'\n': *dst++ = 'n'; break;
            case u'\r': *dst++ = 'r'; break;
            case u'\t': *dst++ = 't'; break;
            case u'\b': *dst++ = 'b'; break;
            case u'\f': *dst++ = 'f'; break;
            default:
                *dst++ = 'u';
                *dst++ = '0';
                *dst++ = '0';
                *dst++ = kHex[u >> 4];
                *dst++ = kHex[u & 0xF];
            }
        } else if (u < 0x800) {
            *dst++ = char(0xC0 | (u >> 6));
            *dst++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *dst++ = char(0xE0 | (u >> 12));
            *dst++ = char(0x80 | ((u >> 6) & 0x3F));
            *dst++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && src < end && QChar::isLowSurrogate(*src)) {
            const char32_t code = QChar::surrogateToUcs4(u, *src++);
            *dst++ = char(0xF0 | (code >> 18));
            *dst++ = char(0x80 | ((code >> 12) & 0x3F));
            *dst++ = char(0x80 | ((code >> 6) & 0x3F));
            *dst++ = char(0x80 | (code & 0x3F));
        } else {
            // A lone surrogate: whatever the library's encoder writes for it.
            if (lone)
                *lone = true;
            const QByteArray replacement = QStringView(src - 1, 1).toUtf8();
            for (const char c : replacement)
                *dst++ = c;
        }
    }
    if (close)
        *dst++ = '"';
    return dst;
}

// Appends `text` as a JSON string; false if it held a lone surrogate.
bool appendJsonString(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + jsonStringRoom(text.size()));
    char *const begin = out.data();
    bool lone = false;
    out.resize(writeJsonStringPart(begin + start, text, true, true, &lone) - begin);
    return !lone;
}

// Texts written one after the other inside one string give the bytes of their
// joined text unless a surrogate pair is split between two of them.
bool splitsSurrogatePair(QStringView before, QStringView after)
{
    return !before.isEmpty() && !after.isEmpty() && before.back().isHighSurrogate() &&
           after.front().isLowSurrogate();
}

// A map of texts, flags, nulls and such maps (every embed this editor makes)
// written as QJsonDocument's compact form writes it, without building one.
// False, with `out` as it was, for anything else: numbers and lists, whose
// form depends on how they were read, and lone surrogates, which it escapes.
bool appendPlainJsonObject(QByteArray &out, const QJsonObject &object)
{
    const qsizetype start = out.size();
    const auto refuse = [&out, start] {
        out.truncate(start);
        return false;
    };
    out.append('{');
    bool first = true;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        if (!appendJsonString(out, it.key()))
            return refuse();
        out.append(':');
        const QJsonValue value = it.value();
        switch (value.type()) {
        case QJsonValue::String:
            if (!appendJsonString(out, value.toString()))
                return refuse();
            break;
        case QJsonValue::Bool: out.append(value.toBool() ? "true" : "false"); break;
        case QJsonValue::Null: out.append("null"); break;
        case QJsonValue::Object:
            if (!appendPlainJsonObject(out, value.toObject()))
                return refuse();
            break;
        case QJsonValue::Double:
        case QJsonValue::Array:
        case QJsonValue::Undefined: return refuse();
        }
    }
    out.append('}');
    return true;
}

void appendJsonValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: appendJsonString(out, value.toString()); return;
    case QJsonValue::Bool: out.append(value.toBool() ? "true" : "false"); return;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == static_cast<double>(static_cast<qint64>(number)) && qAbs(number) < 9.0e15)
            out.append(QByteArray::number(static_cast<qint64>(number)));
        else
            out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
        return;
    }
    case QJsonValue::Object:
        // Maps inside values (embeds, unknown attributes) are written with their
        // keys by name, which is how every JSON map reaches us anyway.
        if (!appendPlainJsonObject(out, value.toObject()))
            out.append(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        return;
    case QJsonValue::Array:
        out.append(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        return;
    case QJsonValue::Null:
    case QJsonValue::Undefined: out.append("null"); return;
    }
}

void appendAttributes(QByteArray &out, const QJsonObject &attributes)
{
    out.append(",\"attributes\":{");
    // One pass over the map: known keys go to their place in the order, the
    // others follow in the map's own (name) order.
    std::array<qsizetype, kAttributeOrder.size()> known;
    known.fill(-1);
    QVarLengthArray<qsizetype, 4> others;
    qsizetype index = 0;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it, ++index) {
        const QString key = it.key();
        const auto rank = std::find(kAttributeOrder.begin(), kAttributeOrder.end(), key);
        if (rank == kAttributeOrder.end())
            others.append(index);
        else
            known[std::size_t(rank - kAttributeOrder.begin())] = index;
    }
    bool first = true;
    const auto write = [&](qsizetype at) {
        if (!first)
            out.append(',');
        first = false;
        const auto it = attributes.constBegin() + at;
        appendJsonString(out, it.key());
        out.append(':');
        appendJsonValue(out, it.value());
    };
    for (const qsizetype at : known) {
        if (at >= 0)
            write(at);
    }
    for (const qsizetype at : others)
        write(at);
    out.append('}');
}

// A document repeats a few attribute maps, mostly as shared copies (equal
// at the first comparison): each is written once, with the brace that closes
// its operation, and its bytes reused.
class DeltaWrittenAttributes final {
public:
    const QByteArray &closing(const QJsonObject &attributes)
    {
        for (const auto &[map, bytes] : m_recent) {
            if (map == attributes)
                return bytes;
        }
        QByteArray bytes;
        appendAttributes(bytes, attributes);
        bytes.append('}');
        if (m_recent.size() == kDeltaRecentAttributes)
            m_recent.erase(m_recent.begin());
        m_recent.append({attributes, std::move(bytes)});
        return m_recent.back().second;
    }

private:
    static constexpr qsizetype kDeltaRecentAttributes = 8;
    QVarLengthArray<std::pair<QJsonObject, QByteArray>, kDeltaRecentAttributes> m_recent;
};

// The written form grows in a buffer sized ahead of need: each piece is a copy
// through a pointer, not a call that checks the size and resizes.
class DeltaJsonSink final {
public:
    explicit DeltaJsonSink(qsizetype estimate)
    {
        m_bytes.resize(estimate);
        m_at = m_bytes.data();
    }

    // Room for `more` bytes at `at()`.
    char *room(qsizetype more)
    {
        const qsizetype used = m_at - m_bytes.data();
        if (m_bytes.size() - used < more) {
            m_bytes.resize(qMax(2 * m_bytes.size(), used + more));
            m_at = m_bytes.data() + used;
        }
        return m_at;
    }
    void advanceTo(char *end) { m_at = end; }

    void append(QByteArrayView bytes)
    {
        std::memcpy(room(bytes.size()), bytes.data(), std::size_t(bytes.size()));
        m_at += bytes.size();
    }
    void appendStringPart(QStringView text, bool open, bool close)
    {
        advanceTo(writeJsonStringPart(room(jsonStringRoom(text.size())), text, open, close));
    }

    QByteArray take()
    {
        m_bytes.resize(m_at - m_bytes.data());
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_at = nullptr;
};

} // namespace

DeltaOp DeltaOp::insertText(QString text, QJsonObject attributes)
{
    DeltaOp op;
    op.text = std::move(text);
    op.attributes = std::move(attributes);
    return op;
}

DeltaOp DeltaOp::insertEmbed(QJsonValue embed, QJsonObject attributes)
{
    DeltaOp op;
    op.embed = std::move(embed);
    op.attributes = std::move(attributes);
    return op;
}

DeltaOp DeltaOp::retain(qsizetype count, QJsonObject attributes)
{
    DeltaOp op;
    op.kind = Kind::Retain;
    op.count = count;
    op.attributes = std::move(attributes);
    return op;
}

DeltaOp DeltaOp::remove(qsizetype count)
{
    DeltaOp op;
    op.kind = Kind::Delete;
    op.count = count;
    return op;
}

qsizetype DeltaOp::length() const
{
    if (kind != Kind::Insert)
        return count;
    return isEmbed() ? 1 : text.size();
}

bool DeltaOp::operator==(const DeltaOp &other) const
{
    if (kind != other.kind || attributes != other.attributes)
        return false;
    if (kind != Kind::Insert)
        return count == other.count;
    return text == other.text && embed == other.embed;
}

Delta::Delta(QList<DeltaOp> ops)
    : m_ops(std::move(ops))
{
}

std::optional<Delta> Delta::fromJson(const QJsonArray &ops)
{
    QList<DeltaOp> out;
    out.reserve(ops.size());
    for (const QJsonValue &value : ops) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject op = value.toObject();
        const QJsonValue attributesValue = op.value(u"attributes"_s);
        if (!attributesValue.isUndefined() && !attributesValue.isNull() &&
            !attributesValue.isObject())
            return std::nullopt;
        const QJsonObject attributes = attributesValue.toObject();
        const int kinds = int(op.contains(u"insert"_s)) + int(op.contains(u"retain"_s)) +
                          int(op.contains(u"delete"_s));
        if (kinds != 1)
            return std::nullopt;
        if (op.contains(u"insert"_s)) {
            const QJsonValue insert = op.value(u"insert"_s);
            if (insert.isNull())
                return std::nullopt;
            out.append(insert.isString() ? DeltaOp::insertText(insert.toString(), attributes)
                                         : DeltaOp::insertEmbed(insert, attributes));
        } else if (op.contains(u"retain"_s)) {
            const auto count = countOf(op.value(u"retain"_s));
            if (!count)
                return std::nullopt;
            out.append(DeltaOp::retain(*count, attributes));
        } else {
            const auto count = countOf(op.value(u"delete"_s));
            if (!count)
                return std::nullopt;
            out.append(DeltaOp::remove(*count));
        }
    }
    return Delta(std::move(out));
}

Delta &Delta::insert(const QString &text, const QJsonObject &attributes)
{
    if (text.isEmpty())
        return *this;
    return push(DeltaOp::insertText(text, attributes));
}

Delta &Delta::insertEmbed(const QJsonValue &embed, const QJsonObject &attributes)
{
    return push(DeltaOp::insertEmbed(embed, attributes));
}

Delta &Delta::retain(qsizetype count, const QJsonObject &attributes)
{
    if (count <= 0)
        return *this;
    return push(DeltaOp::retain(count, attributes));
}

Delta &Delta::remove(qsizetype count)
{
    if (count <= 0)
        return *this;
    return push(DeltaOp::remove(count));
}

Delta &Delta::push(DeltaOp op)
{
    qsizetype index = m_ops.size();
    if (index > 0) {
        DeltaOp *last = &m_ops[index - 1];
        if (op.kind == DeltaOp::Kind::Delete && last->kind == DeltaOp::Kind::Delete) {
            last->count += op.count;
            return *this;
        }
        // Inserting before or after a delete at the same place is the same
        // change; the insert always goes first.
        if (last->kind == DeltaOp::Kind::Delete && op.isInsert()) {
            --index;
            if (index == 0) {
                m_ops.prepend(std::move(op));
                return *this;
            }
            last = &m_ops[index - 1];
        }
        if (op.attributes == last->attributes) {
            if (op.isTextInsert() && last->isTextInsert()) {
                last->text += op.text;
                return *this;
            }
            if (op.kind == DeltaOp::Kind::Retain && last->kind == DeltaOp::Kind::Retain) {
                last->count += op.count;
                return *this;
            }
        }
    }
    m_ops.insert(index, std::move(op));
    return *this;
}

Delta &Delta::chop()
{
    if (!m_ops.isEmpty()) {
        const DeltaOp &last = m_ops.last();
        if (last.kind == DeltaOp::Kind::Retain && last.attributes.isEmpty())
            m_ops.removeLast();
    }
    return *this;
}

Delta Delta::normalized() const
{
    Delta out;
    out.m_ops.reserve(m_ops.size());
    for (const DeltaOp &op : m_ops) {
        switch (op.kind) {
        case DeltaOp::Kind::Insert:
            if (op.isEmbed())
                out.insertEmbed(op.embed, op.attributes);
            else
                out.insert(op.text, op.attributes);
            break;
        case DeltaOp::Kind::Retain: out.retain(op.count, op.attributes); break;
        case DeltaOp::Kind::Delete: out.remove(op.count); break;
        }
    }
    return out;
}

Delta Delta::compose(const Delta &other) const
{
    OpIterator thisIter(m_ops);
    OpIterator otherIter(other.m_ops);
    QList<DeltaOp> prefix;
    // A leading plain retain keeps whole inserts of this delta as they are.
    if (const DeltaOp *first = otherIter.peek();
        first && first->kind == DeltaOp::Kind::Retain && first->attributes.isEmpty()) {
        qsizetype left = first->count;
        while (thisIter.peekKind() == DeltaOp::Kind::Insert && thisIter.peekLength() <= left) {
            left -= thisIter.peekLength();
            prefix.append(thisIter.next());
        }
        if (first->count - left > 0)
            otherIter.next(first->count - left);
    }
    Delta delta(std::move(prefix));
    while (thisIter.hasNext() || otherIter.hasNext()) {
        if (otherIter.peekKind() == DeltaOp::Kind::Insert) {
            delta.push(otherIter.next());
        } else if (thisIter.peekKind() == DeltaOp::Kind::Delete) {
            delta.push(thisIter.next());
        } else {
            const qsizetype length = qMin(thisIter.peekLength(), otherIter.peekLength());
            DeltaOp thisOp = thisIter.next(length);
            const DeltaOp otherOp = otherIter.next(length);
            if (otherOp.kind == DeltaOp::Kind::Retain) {
                const bool thisRetains = thisOp.kind == DeltaOp::Kind::Retain;
                // A retain over a retain keeps nulls: they still have to remove
                // the attribute from whatever the result is applied to.
                const QJsonObject attributes =
                    composeAttributes(thisOp.attributes, otherOp.attributes, thisRetains);
                DeltaOp newOp = thisRetains ? DeltaOp::retain(length) : std::move(thisOp);
                newOp.attributes = attributes;
                delta.push(newOp);
                // The rest of the change only retains: the rest of this delta
                // follows as it is.
                if (!otherIter.hasNext() && delta.m_ops.last() == newOp) {
                    const QList<DeltaOp> rest = thisIter.rest();
                    if (!rest.isEmpty()) {
                        delta.push(rest.first());
                        delta.m_ops.append(rest.mid(1));
                    }
                    return delta.chop();
                }
            } else if (otherOp.kind == DeltaOp::Kind::Delete &&
                       thisOp.kind == DeltaOp::Kind::Retain) {
                delta.push(otherOp);
            }
            // A delete of this delta's insert: both vanish.
        }
    }
    return delta.chop();
}

qsizetype Delta::length() const
{
    qsizetype total = 0;
    for (const DeltaOp &op : m_ops)
        total += op.length();
    return total;
}

QJsonArray Delta::toJson() const
{
    QJsonArray out;
    for (const DeltaOp &op : m_ops) {
        QJsonObject object;
        switch (op.kind) {
        case DeltaOp::Kind::Insert:
            object.insert(u"insert"_s, op.isEmbed() ? op.embed : QJsonValue(op.text));
            break;
        case DeltaOp::Kind::Retain:
            object.insert(u"retain"_s, static_cast<qint64>(op.count));
            break;
        case DeltaOp::Kind::Delete:
            object.insert(u"delete"_s, static_cast<qint64>(op.count));
            break;
        }
        if (!op.attributes.isEmpty())
            object.insert(u"attributes"_s, op.attributes);
        out.append(object);
    }
    return out;
}

namespace {

// The canonical form of `ops`; with `mergeTexts`, what normalising them first
// would give (empty texts left out, neighbouring texts with equal attributes
// as one), written without joining the texts.
QByteArray canonicalJsonOf(const QList<DeltaOp> &ops, bool mergeTexts)
{
    // Room for every text at three bytes a code unit plus the keys, so that
    // writing seldom has to grow the buffer.
    qsizetype estimate = 2;
    for (const DeltaOp &op : ops)
        estimate += 48 + (op.isTextInsert() ? 3 * op.text.size() : 0);
    DeltaJsonSink out(estimate);
    DeltaWrittenAttributes written;
    out.append("[");
    bool first = true;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const DeltaOp &op = ops.at(i);
        if (mergeTexts && op.isTextInsert() && op.text.isEmpty())
            continue;
        // The comma and the key go in one copy.
        const auto open = [&out, &first](QByteArrayView key) {
            out.append(first ? key.sliced(1) : key);
            first = false;
        };
        switch (op.kind) {
        case DeltaOp::Kind::Insert:
            open(",{\"insert\":");
            if (op.isEmbed()) {
                QByteArray embed;
                appendJsonValue(embed, op.embed);
                out.append(embed);
            } else if (mergeTexts) {
                qsizetype last = i;
                bool split = false;
                for (qsizetype next = i + 1; next < ops.size(); ++next) {
                    const DeltaOp &candidate = ops.at(next);
                    if (!candidate.isTextInsert())
                        break;
                    if (candidate.text.isEmpty())
                        continue;
                    if (candidate.attributes != op.attributes)
                        break;
                    split = split || splitsSurrogatePair(ops.at(last).text, candidate.text);
                    last = next;
                }
                if (split) {
                    QString joined;
                    for (qsizetype at = i; at <= last; ++at)
                        joined += ops.at(at).text;
                    out.appendStringPart(joined, true, true);
                } else {
                    for (qsizetype at = i; at <= last; ++at)
                        out.appendStringPart(ops.at(at).text, at == i, at == last);
                }
                // Empty texts after the last merged one start no operation.
                i = last;
            } else {
                out.appendStringPart(op.text, true, true);
            }
            break;
        case DeltaOp::Kind::Retain:
            open(",{\"retain\":");
            out.append(QByteArray::number(static_cast<qint64>(op.count)));
            break;
        case DeltaOp::Kind::Delete:
            open(",{\"delete\":");
            out.append(QByteArray::number(static_cast<qint64>(op.count)));
            break;
        }
        if (op.attributes.isEmpty())
            out.append("}");
        else
            out.append(written.closing(op.attributes));
    }
    out.append("]");
    return out.take();
}

} // namespace

QByteArray Delta::toCanonicalJson() const
{
    return canonicalJsonOf(m_ops, false);
}

QByteArray canonicalJsonOfInserts(const QList<DeltaOp> &ops)
{
    return canonicalJsonOf(ops, true);
}

QByteArray canonicalDocumentJson(const QJsonArray &ops)
{
    const auto delta = Delta::fromJson(QuillDeltaParser::normalizeOps(ops));
    if (!delta)
        return QJsonDocument(ops).toJson(QJsonDocument::Compact);
    return delta->normalized().toCanonicalJson();
}

} // namespace tavrin
