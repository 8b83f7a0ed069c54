#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin {

/// One frame as JSON text with its keys in protocol order: "event", then
/// "channel" when given, then "data" (QJsonObject would sort them).
[[nodiscard]] QString pusherFrame(const QString &event, const QJsonValue &data,
                                  const std::optional<QString> &channel = std::nullopt);

/// A frame the server sent, read: what the socket does with it is the kind's.
struct ReceivedPusherFrame {
    enum class Kind : quint8 {
        ConnectionEstablished, ///< socketId from its data (JSON text or object), when given
        Ping,
        Pong,
        SubscriptionSucceeded, ///< channel
        Error,                 ///< errorCode from the data object, when a number
        Event,                 ///< event, channel, data (JSON text decoded, else kept as text)
        Unreadable,            ///< problem: why, never the frame's text
    };
    Kind kind = Kind::Unreadable;
    QString event;
    QString channel;
    QJsonValue data;
    std::optional<QString> socketId;
    std::optional<int> errorCode;
    QString problem;
};

/// Reads one text frame of the server. Pure; anything that is not a JSON object
/// is Unreadable.
[[nodiscard]] ReceivedPusherFrame readPusherFrame(const QString &text);

} // namespace tavrin
