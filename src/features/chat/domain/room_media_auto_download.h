#pragma once

#include "core/state/provider.h"
#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// Where a room hands the media of incoming messages for automatic download:
/// the rows a catch-up brings after its floor, and each live message. UI thread.
class RoomMediaAutoDownload {
public:
    virtual ~RoomMediaAutoDownload();

    /// The moment before which caught-up rows are too old to download; none:
    /// this catch-up downloads nothing.
    [[nodiscard]] virtual QCoro::Task<std::optional<Instant>>
    catchUpFloor(QString cursorUpdatedSince) = 0;
    /// Hands over what qualifies of `messages`; how many attachments went.
    virtual int dispatch(const QList<ChatMessage> &messages) = 0;
};

/// Per conversation slug; none (the default) downloads nothing. The program
/// sets it to the conversation lists' policy-aware dispatcher.
extern const Provider<std::shared_ptr<RoomMediaAutoDownload>>::family<QString>
    roomMediaAutoDownloadProvider;

} // namespace tavrin
