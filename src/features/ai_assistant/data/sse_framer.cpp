#include "features/ai_assistant/data/sse_framer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

SseFramer::Utf8Decoder::Utf8Decoder()
    : QStringDecoder(QStringConverter::Utf8)
{
}

SseFramer::SseFramer() = default;

bool SseFramer::feed(QByteArrayView bytes, std::vector<SseEvent> &out)
{
    if (m_malformed)
        return false;
    const int heldBefore = m_decoder.heldBytes();
    QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_malformed = true;
        QByteArray replay = m_tail.right(heldBefore);
        replay.append(bytes);
        feedText(validPrefix(replay), out);
        return false;
    }
    // A UTF-8 sequence is at most 4 bytes long, so 3 are ever held back.
    if (bytes.size() >= 3)
        m_tail = bytes.last(3).toByteArray();
    else
        m_tail = (m_tail + bytes.toByteArray()).right(3);
    feedText(text, out);
    return true;
}

QString SseFramer::validPrefix(QByteArrayView bytes) const
{
    // The position of the first bad byte is not reported, so the chunk is
    // decoded again byte by byte; this happens once, at the end.
    QStringDecoder stepper(QStringConverter::Utf8);
    QString good;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString piece = stepper.decode(bytes.sliced(i, 1));
        if (stepper.hasError())
            break;
        good += piece;
    }
    return good;
}

bool SseFramer::finish(std::vector<SseEvent> &out)
{
    if (m_malformed)
        return false;
    if (m_decoder.heldBytes() > 0) {
        m_malformed = true;
        return false;
    }
    if (!m_line.isEmpty()) {
        const QString line = std::exchange(m_line, QString());
        takeLine(line, out);
    }
    if (!m_data.isEmpty())
        dispatch(out);
    return true;
}

void SseFramer::feedText(QStringView text, std::vector<SseEvent> &out)
{
    qsizetype start = 0;
    if (m_afterCr && !text.isEmpty()) {
        m_afterCr = false;
        if (text.front() == u'\n')
            start = 1;
    }
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        if (end == text.size()) {
            m_line += text.sliced(start);
            return;
        }
        if (m_line.isEmpty()) {
            takeLine(text.sliced(start, end - start), out);
        } else {
            m_line += text.sliced(start, end - start);
            const QString line = std::exchange(m_line, QString());
            takeLine(line, out);
        }
        if (text[end] == u'\r') {
            if (end + 1 == text.size()) {
                m_afterCr = true;
                return;
            }
            if (text[end + 1] == u'\n')
                ++end;
        }
        start = end + 1;
    }
}

void SseFramer::takeLine(QStringView line, std::vector<SseEvent> &out)
{
    if (line.isEmpty()) {
        dispatch(out);
        return;
    }
    if (line.startsWith(u':'))
        return;
    // A field named without a colon has an empty value, as the event-stream
    // standard reads it: "data" alone is an empty data line, "event" alone
    // clears the name.
    if (line.startsWith(u"event:") || line == u"event") {
        const QStringView name = line.sliced(std::min<qsizetype>(6, line.size())).trimmed();
        if (name.isEmpty())
            m_name.reset();
        else
            m_name = name.toString();
        return;
    }
    if (line.startsWith(u"data:") || line == u"data") {
        QStringView piece = line.sliced(std::min<qsizetype>(5, line.size()));
        if (piece.startsWith(u' '))
            piece = piece.sliced(1);
        if (!m_data.isEmpty())
            m_data += u'\n';
        m_data += piece;
    }
}

void SseFramer::dispatch(std::vector<SseEvent> &out)
{
    // Blank data decodes to nothing, whatever the name: only the name is reset.
    std::optional<QString> name = std::exchange(m_name, std::nullopt);
    if (m_data.isEmpty())
        return;
    out.push_back(SseEvent{std::move(name), m_data});
    m_data.clear();
}

} // namespace tavrin::ai_assistant
