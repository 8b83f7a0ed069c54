// libFuzzer target: the real-time frame reader and the payload readers the
// routers apply to an event's data.
#include "core/socket/pusher_frame.h"
#include "core/socket/socket_payload.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavrin;
    using Kind = ReceivedPusherFrame::Kind;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReceivedPusherFrame frame = readPusherFrame(text);
    switch (frame.kind) {
    case Kind::Event: {
        (void)decodeSocketPayload(frame.data, frame.event);
        (void)socketMessageId(frame.data, frame.event);
        if (const std::optional<QJsonObject> fields = unwrapSocketData(frame.data))
            (void)socketIdText(fields->value(QStringLiteral("id")));
        (void)socketPayloadSummary(frame.data);
        // What the writer makes of an event reads back as the same event.
        const ReceivedPusherFrame again =
            readPusherFrame(pusherFrame(frame.event, frame.data, frame.channel));
        if (again.event != frame.event || again.channel != frame.channel)
            __builtin_trap();
        break;
    }
    case Kind::Error: (void)socketPayloadSummary(frame.data); break;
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
