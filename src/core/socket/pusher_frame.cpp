/*
 * Writes outgoing frames as JSON text and reads incoming ones into a kind plus the fields that
 * kind needs. Reading first tries a one-pass scanner that copies out the event, channel and data;
 * when it declines, Qt's JSON reader parses the same bytes and decides whether the frame is
 * readable. The data travels on in the form it was found in and is decoded only on request, which
 * readPusherFrame itself does just to get a socket id or an error code.
 */
#include "core/socket/pusher_frame.h"

#include "core/socket/socket_payload.h"

#include <QChar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUtf8StringView>

#include <string_view>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString compactJson(const QJsonValue &value)
{
    // A document's root must be an array or object, so a lone value is wrapped in an array and the
    // brackets are cut off again: the string a is written as ["a"], and dropping the first and
    // last byte leaves "a".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

bool isPusherJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Appends one code point as one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 0x2
// gives E2, 0x80 | 0x02 gives 82 and 0x80 | 0x2C gives AC.
void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// The three members of a frame the socket reads.
struct PusherEnvelope {
    QString event;
    QString channel;
    PusherEventData data;
};

// A string's content: a view into the frame when it had no escapes.
struct ScannedString {
    // Valid only as long as the frame's bytes are.
    QByteArrayView plain;
    QByteArray resolved;
    bool escaped = false;

    [[nodiscard]] QByteArrayView content() const
    {
        return escaped ? QByteArrayView(resolved) : plain;
    }
    // Moves the resolved bytes out, so it is meant for one call; a plain view is copied, because
    // the result may outlive the frame.
    [[nodiscard]] QByteArray take() { return escaped ? std::move(resolved) : plain.toByteArray(); }
};

// Reads a frame's envelope in one pass over its bytes without building a
// document: the three members are copied out (escapes resolved), every other
// value is checked and skipped. It takes only text that Qt's JSON reader
// takes with the same meaning; whatever it is unsure of (an escape in a key
// or one Qt reads leniently, a lone surrogate, a member given twice, a number
// a double cannot hold, deep nesting, a byte-order mark) it declines, and that
// reader decides.
class PusherEnvelopeScanner {
public:
    explicit PusherEnvelopeScanner(QByteArrayView text)
        : m_text(text)
        , m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    // An empty result means declined, not invalid: the caller must still ask Qt's reader. Members
    // may come in any order, and one that is missing leaves its field at the default.
    [[nodiscard]] std::optional<PusherEnvelope> scan()
    {
        PusherEnvelope out;
        bool seenEvent = false;
        bool seenChannel = false;
        bool seenData = false;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        if (!take('}')) {
            for (;;) {
                QByteArrayView key;
                if (!readKey(&key))
                    return std::nullopt;
                skipSpace();
                if (!take(':'))
                    return std::nullopt;
                skipSpace();
                if (key == "event" || key == "channel") {
                    bool &seen = key == "event" ? seenEvent : seenChannel;
                    if (seen)
                        return std::nullopt;
                    seen = true;
                    // Not a string: no name, as QJsonValue::toString reads it.
                    if (peek('"')) {
                        ScannedString name;
                        if (!readString(&name))
                            return std::nullopt;
                        (key == "event" ? out.event : out.channel) =
                            QString::fromUtf8(name.content());
                    } else if (!skipValue(1)) {
                        return std::nullopt;
                    }
                } else if (key == "data") {
                    if (seenData)
                        return std::nullopt;
                    seenData = true;
                    if (peek('"')) {
                        ScannedString text;
                        if (!readString(&text))
                            return std::nullopt;
                        // A string keeps its resolved content, any other value its exact source
                        // bytes. Both "{\"a\":1}" and {"a":1} end up as the bytes {"a":1}, and
                        // only the form tells them apart, so that raw() can still return a string
                        // for the first.
                        out.data = PusherEventData::fromText(text.take());
                    } else {
                        const char *start = m_at;
                        if (!skipValue(1))
                            return std::nullopt;
                        // skipValue stops just past the value, so this range holds neither the
                        // space before it nor the comma after it.
                        out.data = PusherEventData::fromJson(QByteArray(start, m_at - start));
                    }
                } else if (!skipValue(1)) {
                    return std::nullopt;
                }
                skipSpace();
                if (take('}'))
                    break;
                if (!take(','))
                    return std::nullopt;
                // A key must follow the comma: with a trailing comma, readKey meets the brace and
                // the frame is declined.
                skipSpace();
            }
        }
        skipSpace();
        // Anything but space after the closing brace declines the frame.
        if (m_at != m_end)
            return std::nullopt;
        // Bytes past ASCII can only have stood inside strings: they must be UTF-8.
        if (m_nonAscii && !QUtf8StringView(m_text).isValidUtf8())
            return std::nullopt;
        return out;
    }

private:
    // Bounds the recursion of skipValue, and with it the stack that an incoming frame can use up.
    static constexpr int kMaxDepth = 128;
    // Up to 200 digits on either side of the point and a two-digit exponent a
    // double always holds: Qt refuses a number that overflows.
    static constexpr int kMaxNumberDigits = 200;
    // The largest number let through stays below 10^200 * 10^99 = 10^299, while a double reaches
    // about 1.8 * 10^308.
    static constexpr int kMaxExponentDigits = 2;

    void skipSpace()
    {
        while (m_at < m_end && isPusherJsonSpace(*m_at))
            ++m_at;
    }
    [[nodiscard]] bool peek(char c) const { return m_at < m_end && *m_at == c; }
    // Moves on only when `c` is next; otherwise the position stays, so callers can try one
    // character after another.
    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++m_at;
        return true;
    }
    int skipDigits()
    {
        int count = 0;
        while (m_at < m_end && isAsciiDigit(*m_at)) {
            ++m_at;
            ++count;
        }
        return count;
    }

    // A key without escapes (every key of a frame the server writes).
    bool readKey(QByteArrayView *key)
    {
        ScannedString text;
        if (!readString(&text) || text.escaped)
            return false;
        *key = text.plain;
        return true;
    }

    // `out` null: the string is only checked.
    bool readString(ScannedString *out)
    {
        if (!take('"'))
            return false;
        const char *start = m_at;
        // Finds the closing quote first, stepping over escapes, so that a
        // string with escapes is built in one allocation of the right size.
        bool escaped = false;
        const char *close = m_at;
        for (;;) {
            while (close < m_end && *close != '"' && *close != '\\') {
                // Noted for skipped strings and keys too, so that scan() validates the frame as
                // UTF-8 only when there is something to validate.
                if (quint8(*close) >= 0x80)
                    m_nonAscii = true;
                ++close;
            }
            if (close == m_end)
                return false;
            if (*close == '"')
                break;
            // In a\"b the step below passes the backslash and the quote together, so that quote
            // does not end the string.
            escaped = true;
            // A backslash as the very last byte has nothing to escape, and a step of two would
            // pass the end.
            if (m_end - close < 2)
                return false;
            close += 2; // a hex digit is never a quote: \uXXXX is checked below
        }
        if (!escaped) {
            // Nothing is copied here; the caller gets a view between the quotes.
            if (out)
                out->plain = QByteArrayView(start, close - start);
            m_at = close + 1;
            return true;
        }
        QByteArray *resolved = nullptr;
        if (out) {
            out->escaped = true;
            resolved = &out->resolved;
            resolved->reserve(close - start);
        }
        while (m_at < close) {
            // Text between escapes is appended as whole runs, not byte by byte.
            const char *run = m_at;
            while (m_at < close && *m_at != '\\')
                ++m_at;
            if (resolved)
                resolved->append(run, m_at - run);
            if (m_at == close)
                break;
            ++m_at;
            if (!resolveEscape(resolved) || m_at > close)
                return false;
        }
        m_at = close + 1;
        return true;
    }

    // Expects the position just past the backslash and leaves it past the whole escape. With a
    // null `out` the escape is checked but not stored.
    bool resolveEscape(QByteArray *out)
    {
        if (m_at == m_end)
            return false;
        char plain = 0;
        switch (*m_at++) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
            char16_t high = 0;
            if (!readHex4(&high) || QChar::isLowSurrogate(high))
                return false;
            char32_t code = high;
            if (QChar::isHighSurrogate(high)) {
                char16_t low = 0;
                // The second half of a pair needs six more bytes: a backslash, the letter u and
                // four hex digits. The length is tested before those bytes are looked at.
                if (m_end - m_at < 6 || m_at[0] != '\\' || m_at[1] != 'u')
                    return false;
                m_at += 2;
                if (!readHex4(&low) || !QChar::isLowSurrogate(low))
                    return false;
                code = QChar::surrogateToUcs4(high, low);
            }
            if (out)
                appendUtf8(*out, code);
            return true;
        }
        default: return false; // Qt reads an unknown escape as its letter: left to it
        }
        if (out)
            out->append(plain);
        return true;
    }

    bool readHex4(char16_t *unit)
    {
        if (m_end - m_at < 4)
            return false;
        char16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            int digit = 0;
            if (isAsciiDigit(c))
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            // The digits 20AC build up as 0x2, 0x20, 0x20A, 0x20AC; four of them fill 16 bits
            // exactly, so nothing overflows.
            value = char16_t(value * 16 + digit);
        }
        *unit = value;
        return true;
    }

    bool skipWord(std::string_view word)
    {
        // The length is tested first so that the view stays inside the frame. What follows the
        // word is not looked at: for nullx the caller finds the x where it needs a comma or a
        // closing bracket, and declines.
        if (m_end - m_at < qsizetype(word.size()) || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    // The strict grammar only: Qt also reads "1." and ".5", which are left to it.
    bool skipNumber()
    {
        take('-');
        // A leading zero is the whole integer part. In 012 the scan stops before the 1, which the
        // caller then refuses as it is neither a comma nor a closing bracket.
        if (!take('0')) {
            const int digits = skipDigits();
            if (digits == 0 || digits > kMaxNumberDigits)
                return false;
        }
        if (take('.')) {
            const int digits = skipDigits();
            if (digits == 0 || digits > kMaxNumberDigits)
                return false;
        }
        if (peek('e') || peek('E')) {
            ++m_at;
            // At most one sign is taken; a second one leaves no digits and fails below.
            if (!take('+'))
                take('-');
            const int digits = skipDigits();
            if (digits == 0 || digits > kMaxExponentDigits)
                return false;
        }
        return true;
    }

    // Steps over one value whose first byte is next, and leaves the position just past it, which
    // scan() relies on to cut out the data.
    bool skipValue(int depth)
    {
        // scan() starts at depth 1, so a value at level 128 is still read and anything inside it
        // is declined.
        if (depth > kMaxDepth || m_at == m_end)
            return false;
        switch (*m_at) {
        case '"': return readString(nullptr);
        case '{':
            ++m_at;
            skipSpace();
            if (take('}'))
                return true;
            for (;;) {
                // Unlike the frame's own keys, nested ones may hold escapes or repeat: they are
                // checked, never compared.
                if (!peek('"') || !readString(nullptr))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take('}'))
                    return true;
                if (!take(','))
                    return false;
                skipSpace();
            }
        case '[':
            ++m_at;
            skipSpace();
            if (take(']'))
                return true;
            // The loop ends only by returning, so control cannot run on into the next case.
            for (;;) {
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(']'))
                    return true;
                if (!take(','))
                    return false;
                skipSpace();
            }
        case 't': return skipWord("true");
        case 'f': return skipWord("false");
        case 'n': return skipWord("null");
        // Any other first byte must start a number; one that does not fails there for want of
        // digits.
        default: return skipNumber();
        }
    }

    QByteArrayView m_text;
    // The next unread byte; m_end is one past the last, so it may be compared with but not read.
    const char *m_at;
    const char *m_end;
    bool m_nonAscii = false;
};

// The same members through Qt's reader: the frames the scanner declines.
std::optional<PusherEnvelope> readEnvelopeDocument(QByteArrayView utf8, QString *problem)
{
    QJsonParseError error{};
    // fromRawData borrows the caller's bytes instead of copying them, which is enough because the
    // parse ends within this call.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(utf8.data(), utf8.size()), &error);
    // A frame such as [1] parses without an error, so the object test needs a problem text of its
    // own.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *problem =
            error.error != QJsonParseError::NoError ? error.errorString() : u"not a JSON object"_s;
        return std::nullopt;
    }
    const QJsonObject frame = document.object();
    PusherEnvelope out;
    // A member that is missing or not a string gives an empty name, the same as the scanner does.
    out.event = frame.value(u"event"_s).toString();
    out.channel = frame.value(u"channel"_s).toString();
    // Kept as Qt read it: a string holding a lone surrogate would not survive UTF-8.
    const QJsonValue data = frame.value(u"data"_s);
    // A data member of null is still a value and is kept; only a missing one leaves the data
    // absent.
    if (!data.isUndefined())
        out.data = PusherEventData::fromValue(data);
    return out;
}

} // namespace

// Each factory sets the form together with the one field that belongs to it: m_bytes for text and
// JSON, m_value for a value already read.
PusherEventData PusherEventData::fromText(QByteArray utf8)
{
    PusherEventData data;
    data.m_form = Form::Text;
    data.m_bytes = std::move(utf8);
    return data;
}

PusherEventData PusherEventData::fromJson(QByteArray utf8)
{
    PusherEventData data;
    data.m_form = Form::Json;
    data.m_bytes = std::move(utf8);
    return data;
}

PusherEventData PusherEventData::fromValue(QJsonValue value)
{
    PusherEventData data;
    data.m_form = Form::Value;
    data.m_value = std::move(value);
    return data;
}

// Only strings make this differ from decoded(), so the forms that cannot hold one share its code.
QJsonValue PusherEventData::raw() const
{
    switch (m_form) {
    case Form::Text: return QString::fromUtf8(m_bytes);
    case Form::Value: return m_value;
    case Form::Absent:
    case Form::Json: break;
    }
    return decoded();
}

// Nothing is cached: each call on text or JSON parses again, so keep the result if it is needed
// twice. The text 5 gives the number 5, while hello is not JSON and stays a string.
QJsonValue PusherEventData::decoded() const
{
    switch (m_form) {
    case Form::Absent: break;
    case Form::Text:
        if (std::optional<QJsonValue> value = tryJsonDecode(QByteArrayView(m_bytes)))
            return *value;
        return QString::fromUtf8(m_bytes);
    case Form::Json:
        // Undefined is also what absent data gives, so a caller cannot tell the two apart by the
        // value alone; isAbsent() can.
        return tryJsonDecode(QByteArrayView(m_bytes)).value_or(QJsonValue(QJsonValue::Undefined));
    case Form::Value:
        if (m_value.isString()) {
            if (std::optional<QJsonValue> value = tryJsonDecode(m_value.toString()))
                return *value;
        }
        return m_value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString pusherFrame(const QString &event, const QJsonValue &data,
                    const std::optional<QString> &channel)
{
    // The object is put together by hand to fix the key order; event, channel and data each pass
    // through compactJson, which quotes and escapes them.
    QString text = u"{\"event\":"_s + compactJson(event);
    // An empty channel name is still written; only a missing optional leaves the key out.
    if (channel)
        text += u",\"channel\":"_s + compactJson(*channel);
    text += u",\"data\":"_s + compactJson(data) + u'}';
    return text;
}

ReceivedPusherFrame readPusherFrame(QByteArrayView utf8)
{
    using Kind = ReceivedPusherFrame::Kind;
    // The kind starts as Unreadable, so the early return below has nothing to set but the problem,
    // which the fallback reader fills in.
    ReceivedPusherFrame read;
    std::optional<PusherEnvelope> envelope = PusherEnvelopeScanner(utf8).scan();
    if (!envelope)
        envelope = readEnvelopeDocument(utf8, &read.problem);
    if (!envelope)
        return read;
    read.event = std::move(envelope->event);
    read.channel = std::move(envelope->channel);
    if (read.event == u"pusher:connection_established") {
        read.kind = Kind::ConnectionEstablished;
        // Decoded, so that data sent as a string of JSON and data sent as an object give the same
        // id.
        const QJsonValue id = envelope->data.decoded().toObject().value(u"socket_id"_s);
        // Without a usable id the kind still says connected, so users of the frame must test
        // socketId.
        if (id.isString() && !id.toString().isEmpty())
            read.socketId = id.toString();
    } else if (read.event == u"pusher:ping") {
        read.kind = Kind::Ping;
    } else if (read.event == u"pusher:pong") {
        read.kind = Kind::Pong;
    } else if (read.event == u"pusher_internal:subscription_succeeded") {
        read.kind = Kind::SubscriptionSucceeded;
    } else if (read.event == u"pusher:error") {
        read.kind = Kind::Error;
        // Taken raw, so data sent as a string becomes an empty object and yields no code.
        const QJsonValue code = envelope->data.raw().toObject().value(u"code"_s);
        // toInt gives 0 for a number with a fraction, so 1.5 sets the code to 0 rather than
        // leaving it unset.
        if (code.isDouble())
            read.errorCode = code.toInt();
        // Moved only after the code has been read from it.
        read.data = std::move(envelope->data);
    } else {
        // Takes in every name not matched above, others with the pusher: prefix included. The data
        // is handed on undecoded.
        read.kind = Kind::Event;
        read.data = std::move(envelope->data);
    }
    return read;
}

} // namespace tavrin
