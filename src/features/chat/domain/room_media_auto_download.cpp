/*
 * Supplies the default behind a room's media dispatcher: a null pointer whatever the slug, so a
 * reader must test it before use.
 */
#include "features/chat/domain/room_media_auto_download.h"

namespace tavrin {

RoomMediaAutoDownload::~RoomMediaAutoDownload() = default;

const Provider<std::shared_ptr<RoomMediaAutoDownload>>::family<QString>
    roomMediaAutoDownloadProvider{
        [](Ref &, const QString &) -> std::shared_ptr<RoomMediaAutoDownload> { return nullptr; },
        {.name = "roomMediaAutoDownloadProvider"}};

} // namespace tavrin
