#pragma once

#include "core/state/provider.h"
#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/room_media_auto_download.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class AttachmentAutoDownloadService;

/// What a room hands to automatic download: the media of caught-up rows after
/// the floor and of each live message, never in a conversation whose policy
/// withholds downloads. The room calls it; UI thread.
class RoomAutoDownload final : public RoomMediaAutoDownload {
public:
    /// `allowsDownload` is read at each dispatch (a conversation turns
    /// confidential while open). No service: nothing is ever downloaded.
    RoomAutoDownload(QString slug, std::shared_ptr<AttachmentAutoDownloadService> service,
                     std::function<bool()> allowsDownload);

    /// The later of the device's catch-up start and the cursor's time (the
    /// device's when the cursor does not read); none without a service.
    [[nodiscard]] QCoro::Task<std::optional<Instant>>
    catchUpFloor(QString cursorUpdatedSince) override;
    /// The image, file and audio attachments of messages that are neither
    /// deleted nor disappearing; how many were handed over.
    int dispatch(const QList<ChatMessage> &messages) override;

private:
    QString m_slug;
    std::shared_ptr<AttachmentAutoDownloadService> m_service;
    std::function<bool()> m_allowsDownload;
};

/// One per conversation slug, over the session's automatic download service
/// and the conversation's permission policy.
extern const Provider<std::shared_ptr<RoomAutoDownload>>::family<QString> roomAutoDownloadProvider;

} // namespace tavrin
