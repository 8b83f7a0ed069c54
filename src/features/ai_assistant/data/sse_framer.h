#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>
#include <vector>

namespace tavrin::ai_assistant {

/// One framed server-sent event: its name (none without an "event:" line or
/// with an empty one) and its data lines joined by newlines.
struct SseEvent {
    std::optional<QString> name;
    QString data;

    bool operator==(const SseEvent &) const = default;
};

/// Turns the bytes of one event-stream response into events, however they are
/// chunked: one stateful UTF-8 decoder for the whole response, lines ending at
/// CR LF, LF or CR (a CR ending one chunk and an LF starting the next count
/// once). Malformed UTF-8 stops it: the events completed before the first bad
/// byte are given, nothing after it.
class SseFramer final {
public:
    SseFramer();

    /// Appends the events these bytes complete to `out`; false once the
    /// response holds malformed UTF-8.
    bool feed(QByteArrayView bytes, std::vector<SseEvent> &out);
    /// The end of the response: a last line without its line end is read, and
    /// an event whose data was collected but never dispatched is given. False
    /// when the response ended inside a UTF-8 sequence.
    bool finish(std::vector<SseEvent> &out);

    [[nodiscard]] bool malformed() const { return m_malformed; }

private:
    /// The decoder, with a look at the bytes it holds back between chunks.
    class Utf8Decoder final : public QStringDecoder {
    public:
        Utf8Decoder();
        [[nodiscard]] int heldBytes() const { return int(state.remainingChars); }
    };

    /// Decodes the valid prefix of `bytes` (byte by byte, from the bytes held
    /// back before them) once the whole chunk was found malformed.
    [[nodiscard]] QString validPrefix(QByteArrayView bytes) const;
    void feedText(QStringView text, std::vector<SseEvent> &out);
    void takeLine(QStringView line, std::vector<SseEvent> &out);
    void dispatch(std::vector<SseEvent> &out);

    Utf8Decoder m_decoder;
    /// The last bytes of the previous chunk, for the decoder's held-back ones.
    QByteArray m_tail;
    QString m_line;
    bool m_afterCr = false;
    bool m_malformed = false;
    std::optional<QString> m_name;
    QString m_data;
};

} // namespace tavrin::ai_assistant
