#pragma once

#include "app/services/instance_hand_over.h"
#include "app/services/share_channel.h"
#include "app/services/share_payload.h"

#include <optional>

namespace tavrin {

class AppLinkSource;

/// The share channel on a desktop without a host of its own: content comes
/// from the command line of this start (waiting for "getInitialShare") and
/// from later starts, which hand it over (an "onShare" call, or waiting when
/// nobody listens yet). UI thread only.
class DesktopShareChannel final : public ShareChannel {
public:
    DesktopShareChannel();
    ~DesktopShareChannel() override;

    [[nodiscard]] QCoro::Task<ShareChannelReply> getInitialShare() override;
    void setShareHandler(std::function<void(const QVariant &arguments)> handler) override;

    /// Offers content to the handler, or keeps it for the next "getInitialShare"
    /// (a newer offer replaces an older one that nobody took). Empty content is dropped.
    void offer(const SharePayload &payload);

private:
    std::function<void(const QVariant &)> m_handler;
    std::optional<SharePayload> m_waiting;
};

/// The process's desktop share channel; created on first use.
[[nodiscard]] DesktopShareChannel &desktopShareChannel();

/// Hands what a start was asked to open to the program: its files as shared
/// content, its links to the link stream.
void deliverHandOver(const InstanceHandOver &handOver, AppLinkSource &links,
                     DesktopShareChannel &shares);

/// The share channel of the session's listener (the process's by default).
inline const Provider<ShareChannel *> shareChannelProvider{
    [](Ref &) -> ShareChannel * { return &desktopShareChannel(); }};

} // namespace tavrin
