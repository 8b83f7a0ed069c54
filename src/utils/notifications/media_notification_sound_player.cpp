#include "utils/notifications/media_notification_sound_player.h"

#include "core/backends/backend_loader.h"
#include "utils/logging.h"
#include "utils/media/media_backend.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

NotificationSoundPlayer::~NotificationSoundPlayer() = default;

MediaNotificationSoundPlayer::MediaNotificationSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

MediaNotificationSoundPlayer::~MediaNotificationSoundPlayer() = default;

void MediaNotificationSoundPlayer::playAsset(const QString &asset)
{
    // The media back end loads with the first sound; without it the program
    // stays silent.
    auto backend = loadBackendAs<MediaBackend>(QString::fromLatin1(kMediaBackendName));
    if (std::holds_alternative<BackendProblem>(backend)) {
        qCWarning(lcNotificationPayload) << "notification sound not played: no media back end";
        return;
    }
    // One player per sound, owned by this object until the sound ends or fails.
    std::get<MediaBackend *>(backend)->playSound(QUrl(u"qrc:/assets/"_s + asset), this);
}

} // namespace tavrin

#include "moc_media_notification_sound_player.cpp"
