// libFuzzer target: the readers of the room channel's events other than a new
// message (changed, pinned, deleted, seen, reacted, typing), over the data as
// the socket hands it on: an object or the JSON text of one.
#include "core/socket/socket_payload.h"
#include "features/chat/domain/room_event_readers.h"

#include <cstddef>
#include <cstdint>

namespace {

void readAll(const QJsonValue &payload)
{
    using namespace tavrin;
    (void)readMessageModified(payload);
    (void)readMessageReference(payload, QStringLiteral("MessageDeleted"));
    (void)readUserTyping(payload);
    const RoomEventRead<RoomSeen> seen = readMessageSeen(payload, Instant::fromSecs(1700000000));
    if (const auto *read = std::get_if<RoomSeen>(&seen)) {
        if (read->messageIds.isEmpty() || read->messageIds.contains(QString()))
            __builtin_trap(); // a receipt names messages, never an empty id
    }
    const RoomEventRead<RoomReaction> reacted = readMessageReacted(payload);
    if (const auto *read = std::get_if<RoomReaction>(&reacted)) {
        if (read->messageId.isEmpty() || read->userId.isEmpty() ||
            (read->adding && (read->reactionId.isEmpty() || read->type.isEmpty())))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    readAll(QJsonValue(text));
    if (const std::optional<QJsonValue> decoded = tavrin::tryJsonDecode(text))
        readAll(*decoded);
    return 0;
}
