/*
 * Passes shared content from a program start to whoever handles shares, or holds it until asked.
 * deliverHandOver splits a hand-over: files go through offer, links to the link source.
 */
#include "app/services/desktop_share_channel.h"

#include "app/services/app_link_source.h"

namespace tavrin {

ShareChannel::~ShareChannel() = default;

DesktopShareChannel::DesktopShareChannel() = default;

DesktopShareChannel::~DesktopShareChannel() = default;

QCoro::Task<ShareChannelReply> DesktopShareChannel::getInitialShare()
{
    ShareChannelReply reply;
    if (m_waiting) {
        // Waiting content is given out once: a second call without a new offer answers with a null
        // value.
        reply.value = m_waiting->toChannel();
        m_waiting.reset();
    }
    co_return reply;
}

// Setting a handler does not flush waiting content; that stays until getInitialShare takes it.
void DesktopShareChannel::setShareHandler(std::function<void(const QVariant &)> handler)
{
    m_handler = std::move(handler);
}

void DesktopShareChannel::offer(const SharePayload &payload)
{
    if (payload.isEmpty())
        return;
    if (m_handler) {
        // A copy: the handler may replace itself while it runs.
        const auto handler = m_handler;
        handler(payload.toChannel());
        return;
    }
    m_waiting = payload;
}

DesktopShareChannel &desktopShareChannel()
{
    static DesktopShareChannel channel;
    return channel;
}

void deliverHandOver(const InstanceHandOver &handOver, AppLinkSource &links,
                     DesktopShareChannel &shares)
{
    // All files go in one payload because only one can wait: three separate offers without a
    // handler would leave just the third.
    if (!handOver.filePaths.isEmpty())
        shares.offer(SharePayload{handOver.filePaths, std::nullopt, QString()});
    for (const QString &link : handOver.links)
        links.deliver(link);
}

} // namespace tavrin
