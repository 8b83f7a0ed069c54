#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

/// The channel names of the real-time server.
class SocketChannels final {
public:
    SocketChannels() = delete;

    /// Everything addressed to one user, check whispers and their answers included.
    [[nodiscard]] static QString privateUser(QStringView userId);
    /// One open conversation.
    [[nodiscard]] static QString presenceChat(QStringView conversationSlug);
    /// The streamed summary of one meeting minute.
    [[nodiscard]] static QString meetingMinute(QStringView minuteId);

    /// Private and presence channels need the service's signature to join.
    [[nodiscard]] static bool isAuthorised(QStringView channel);
};

} // namespace tavrin
