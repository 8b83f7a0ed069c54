// libFuzzer target: the real-time frame reader and the payload readers the
// routers apply to an event's data.
#include "core/socket/pusher_frame.h"
#include "core/socket/socket_payload.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

// The frame as Qt's own JSON reader sees it: the reader must agree with it on
// whether the frame is an object and on its event, channel and data.
void checkAgainstQtReading(const QByteArray &bytes, const tavrin::ReceivedPusherFrame &frame)
{
    using Kind = tavrin::ReceivedPusherFrame::Kind;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const bool readable = error.error == QJsonParseError::NoError && document.isObject();
    if (readable != (frame.kind != Kind::Unreadable))
        __builtin_trap();
    if (!readable)
        return;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("event")).toString() != frame.event ||
        object.value(QStringLiteral("channel")).toString() != frame.channel)
        __builtin_trap();
    if (frame.kind != Kind::Event && frame.kind != Kind::Error)
        return;
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data != frame.data.raw())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    using Kind = ReceivedPusherFrame::Kind;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReceivedPusherFrame frame = readPusherFrame(bytes);
    checkAgainstQtReading(bytes, frame);
    switch (frame.kind) {
    case Kind::Event: {
        const QJsonValue payload = frame.data.decoded();
        (void)decodeSocketPayload(payload, frame.event);
        (void)socketMessageId(payload, frame.event);
        if (const std::optional<QJsonObject> fields = unwrapSocketData(payload))
            (void)socketIdText(fields->value(QStringLiteral("id")));
        (void)socketPayloadSummary(payload);
        // What the writer makes of an event reads back as the same event.
        const ReceivedPusherFrame again =
            readPusherFrame(pusherFrame(frame.event, payload, frame.channel).toUtf8());
        if (again.event != frame.event || again.channel != frame.channel)
            __builtin_trap();
        break;
    }
    case Kind::Error: (void)socketPayloadSummary(frame.data.raw()); break;
    case Kind::Unreadable:
        if (frame.problem.isEmpty())
            __builtin_trap(); // every unreadable frame says why
        break;
    case Kind::ConnectionEstablished:
        if (frame.socketId && frame.socketId->isEmpty())
            __builtin_trap();
        break;
    case Kind::Ping:
    case Kind::Pong:
    case Kind::SubscriptionSucceeded: break;
    }
    return 0;
}
