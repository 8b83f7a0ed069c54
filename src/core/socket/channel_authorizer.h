#pragma once

#include <QHash>
#include <QString>

#include <QCoroTask>

namespace tavrin {

/// The signature that lets this connection join a private or presence channel:
/// "auth", and "channel_data" for presence channels. Empty when refused.
using ChannelAuth = QHash<QString, QString>;

/// Signs channel subscriptions for one socket id. Never fails: a refusal or a
/// fault is an empty answer.
class ChannelAuthorizer {
public:
    ChannelAuthorizer() = default;
    ChannelAuthorizer(const ChannelAuthorizer &) = delete;
    ChannelAuthorizer &operator=(const ChannelAuthorizer &) = delete;
    virtual ~ChannelAuthorizer();

    [[nodiscard]] virtual QCoro::Task<ChannelAuth> authorize(QString channel, QString socketId) = 0;
};

} // namespace tavrin
