/*
 * Picks the attachments a room hands to the automatic download service and the time from which
 * caught-up messages count. The two paths are independent: catchUpFloor waits for the device's
 * start time and compares it with the sync cursor, while dispatch filters a batch, asks the
 * conversation's policy and starts the downloads without waiting for them. Both give up early when
 * there is no service. The provider at the end ties each slug's object to the service and to a
 * policy lookup in the container.
 */
#include "features/conversations/presentation/room_auto_download.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/sync/delta_cursor.h"
#include "features/chat/domain/attachment_auto_download_service.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/logging.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRoomAutoDownloadComponent = u"MessageNotifier";

void roomAutoDownloadLog(const QString &text)
{
    devLog(lcChatLists(), kRoomAutoDownloadComponent, text);
}

} // namespace

RoomAutoDownload::RoomAutoDownload(QString slug,
                                   std::shared_ptr<AttachmentAutoDownloadService> service,
                                   std::function<bool()> allowsDownload)
    : m_slug(std::move(slug))
    , m_service(std::move(service))
    , m_allowsDownload(std::move(allowsDownload))
{
}

QCoro::Task<std::optional<Instant>> RoomAutoDownload::catchUpFloor(QString cursorUpdatedSince)
{
    if (!m_service) {
        roomAutoDownloadLog(u"auto-download skipped — no downloader on this notifier ("_s + m_slug +
                            u")"_s);
        co_return std::nullopt;
    }
    // Copied into the coroutine's frame: nothing after the co_await reads a member, so this object
    // may go while the device's time is still being fetched.
    std::shared_ptr<AttachmentAutoDownloadService> service = m_service;
    const QString slug = m_slug;
    try {
        auto asking = service->catchUpStartedAt();
        const Instant device = co_await std::move(asking);
        const std::optional<Instant> cursor = DeltaCursor::parseTime(cursorUpdatedSince);
        // With a device start of 09:00, a cursor of 10:00 gives 10:00 and a cursor of 08:00 gives
        // 09:00; an unreadable cursor leaves 09:00.
        const Instant floor = cursor && *cursor > device ? *cursor : device;
        roomAutoDownloadLog(u"auto-download catch-up floor "_s + floor.toIsoString() +
                            u" (cursor="_s + (cursor ? cursor->toIsoString() : u"none"_s) +
                            u" device="_s + device.toIsoString() + u") in "_s + slug);
        co_return floor;
    } catch (const std::exception &) {
        // A failure ends like a missing service, with no floor, and the exception does not reach
        // the caller.
        roomAutoDownloadLog(u"auto-download catch-up floor unavailable — skipping catch-up"_s);
        co_return std::nullopt;
    }
}

int RoomAutoDownload::dispatch(const QList<ChatMessage> &messages)
{
    if (!m_service)
        return 0;
    QList<Attachment> eligible;
    for (const ChatMessage &message : messages) {
        if (message.isDeleted || message.autoDeleteSeconds)
            continue;
        for (const Attachment &attachment : message.attachments) {
            // There is no default label, so a compiler that checks enum switches can point here
            // when a type is added.
            switch (attachment.type) {
            case AttachmentType::Image:
            case AttachmentType::File:
            case AttachmentType::Audio: eligible.append(attachment); break;
            case AttachmentType::Video:
            case AttachmentType::Unknown: break;
            }
        }
    }
    // Checked before the policy, so a batch without media neither asks it nor writes a log line.
    if (eligible.isEmpty())
        return 0;
    // An empty function counts as permission. A refusal drops the whole batch, and nothing here
    // keeps it for later.
    if (m_allowsDownload && !m_allowsDownload()) {
        roomAutoDownloadLog(
            u"auto-download blocked by conversation policy — %1 attachment(s) in "_s.arg(
                eligible.size()) +
            m_slug);
        return 0;
    }
    roomAutoDownloadLog(u"auto-download dispatching %1 attachment(s) in "_s.arg(eligible.size()) +
                        m_slug);
    // Counted before the move below, after which the list can no longer be relied on for its size.
    const int count = int(eligible.size());
    startDetached(m_service->downloadEligible(std::move(eligible)));
    // The number handed over, not the number downloaded: the detached work may still be running or
    // may fail.
    return count;
}

const Provider<std::shared_ptr<RoomAutoDownload>>::family<QString> roomAutoDownloadProvider{
    [](Ref &ref, const QString &slug) {
        // The callback looks the policy up through this raw pointer at dispatch time, so the
        // container must still exist whenever dispatch is called.
        ProviderContainer *container = &ref.container();
        return std::make_shared<RoomAutoDownload>(
            slug, ref.watch(attachmentAutoDownloadServiceProvider), [container, slug] {
                return container->read(conversationPermissionPolicyProvider(slug)).allowsDownload;
            });
    },
    {.name = "roomAutoDownloadProvider"}};

} // namespace tavrin
