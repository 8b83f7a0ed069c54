#pragma once

#include "features/chat/domain/chat_message.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin::message_cache_merges {

/// A merge of a real-time event into a cached message object: unchanged, a new
/// text (only the touched members differ), or unreadable.
struct Merge {
    bool unreadable = false;
    std::optional<QByteArray> changed;
};

/// A reaction added ("added", "updated") or removed: the user's earlier entry
/// is replaced, a repeated event changes nothing, the count never goes below 0.
[[nodiscard]] Merge reaction(const QByteArray &object, bool added, const QString &type,
                             const QString &messageReactionId, const QString &userId);

/// A reader: added once to the reader lists, counts moved by one.
[[nodiscard]] Merge seen(const QByteArray &object, const SeenBy &reader);

/// "is_seen" set to true; unchanged when it already is.
[[nodiscard]] Merge markSeen(const QByteArray &object);

/// "is_deleted" set to true; unchanged when it already is.
[[nodiscard]] Merge markDeleted(const QByteArray &object);

/// Whether the stored object says the viewer has seen it.
[[nodiscard]] bool isSeen(const QByteArray &object);

} // namespace tavrin::message_cache_merges
