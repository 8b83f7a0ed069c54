#pragma once

#include "utils/notifications/notification_sound_player.h"

#include <QObject>
#include <QString>

namespace tavrin {

/// Plays bundled sounds (":/assets/<asset>") through the media back end,
/// loaded with the first sound. UI thread.
class MediaNotificationSoundPlayer final
    : public QObject
    , public NotificationSoundPlayer {
    Q_OBJECT
public:
    explicit MediaNotificationSoundPlayer(QObject *parent = nullptr);
    ~MediaNotificationSoundPlayer() override;

    void playAsset(const QString &asset) override;
};

} // namespace tavrin
