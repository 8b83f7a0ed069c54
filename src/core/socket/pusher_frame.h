#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin {

/// One frame as JSON text with its keys in protocol order: "event", then
/// "channel" when given, then "data" (QJsonObject would sort them).
[[nodiscard]] QString pusherFrame(const QString &event, const QJsonValue &data,
                                  const std::optional<QString> &channel = std::nullopt);

/// An event's data as the frame carried it. Reading it is left to whoever
/// needs it, so that an event nobody handles costs no parse of its data.
class PusherEventData final {
public:
    /// No "data" member.
    PusherEventData() = default;
    /// The content of a JSON string, in UTF-8 (escapes already resolved).
    [[nodiscard]] static PusherEventData fromText(QByteArray utf8);
    /// The JSON text of a value that is not a string, already checked to be JSON.
    [[nodiscard]] static PusherEventData fromJson(QByteArray utf8);
    /// A value already read (a string is decoded like text).
    [[nodiscard]] static PusherEventData fromValue(QJsonValue value);

    [[nodiscard]] bool isAbsent() const { return m_form == Form::Absent; }
    /// The value as the frame holds it: a string stays a string.
    [[nodiscard]] QJsonValue raw() const;
    /// The value as handlers take it: a string that holds one JSON value
    /// (object, list or scalar) is that value; any other string stays as it is.
    [[nodiscard]] QJsonValue decoded() const;

private:
    enum class Form : quint8 { Absent, Text, Json, Value };
    Form m_form = Form::Absent;
    QByteArray m_bytes;
    QJsonValue m_value;
};

/// A frame the server sent, read: what the socket does with it is the kind's.
struct ReceivedPusherFrame {
    enum class Kind : quint8 {
        ConnectionEstablished, ///< socketId from its data (JSON text or object), when given
        Ping,
        Pong,
        SubscriptionSucceeded, ///< channel
        Error,                 ///< errorCode from the data object, when a number
        Event,                 ///< event, channel, data
        Unreadable,            ///< problem: why, never the frame's text
    };
    Kind kind = Kind::Unreadable;
    QString event;
    QString channel;
    PusherEventData data;
    std::optional<QString> socketId;
    std::optional<int> errorCode;
    QString problem;
};

/// Reads one frame of the server from its UTF-8 bytes (a text frame's, or a
/// binary frame's as they came). Pure; anything that is not a JSON object is
/// Unreadable. The frame is parsed once; its data is not parsed at all.
[[nodiscard]] ReceivedPusherFrame readPusherFrame(QByteArrayView utf8);

} // namespace tavrin
