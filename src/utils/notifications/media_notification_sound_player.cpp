#include "utils/notifications/media_notification_sound_player.h"

#include "utils/logging.h"

#include <QAudioOutput>
#include <QMediaPlayer>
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
    // One player per sound, owned by this object until the sound ends or fails.
    auto *player = new QMediaPlayer(this);
    auto *output = new QAudioOutput(player);
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, player,
            [player](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
                    player->disconnect();
                    player->deleteLater();
                }
            });
    connect(player, &QMediaPlayer::errorOccurred, player, [player] {
        player->disconnect();
        player->deleteLater();
        qCWarning(lcNotificationPayload) << "notification sound playback failed";
    });
    player->setSource(QUrl(u"qrc:/assets/"_s + asset));
    player->play();
}

} // namespace tavrin

#include "moc_media_notification_sound_player.cpp"
