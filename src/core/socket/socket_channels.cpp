/*
 * Names a channel by joining a fixed prefix to an id or slug; all three prefixes start with
 * private- or presence-, so isAuthorised is true for every name built here.
 */
#include "core/socket/socket_channels.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString SocketChannels::privateUser(QStringView userId)
{
    return u"private-App.Models.User."_s.append(userId);
}

QString SocketChannels::presenceChat(QStringView conversationSlug)
{
    return u"presence-chat."_s.append(conversationSlug);
}

QString SocketChannels::meetingMinute(QStringView minuteId)
{
    return u"private-meeting-minute."_s.append(minuteId);
}

bool SocketChannels::isAuthorised(QStringView channel)
{
    return channel.startsWith(u"private-") || channel.startsWith(u"presence-");
}

} // namespace tavrin
