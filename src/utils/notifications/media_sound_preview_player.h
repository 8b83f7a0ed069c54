#pragma once

#include "utils/notifications/sound_preview_player.h"

#include <QObject>
#include <QPointer>

namespace tavrin {

/// Previews bundled sounds (":/assets/<asset>") through the media back end,
/// one at a time. UI thread.
class MediaSoundPreviewPlayer final
    : public QObject
    , public SoundPreviewPlayer {
    Q_OBJECT
public:
    explicit MediaSoundPreviewPlayer(QObject *parent = nullptr);
    ~MediaSoundPreviewPlayer() override;

    bool play(const QString &asset, std::function<void()> finished) override;
    void stop() override;

private:
    /// Holds the playing sound's player: the back end disposes of the player
    /// when the sound ends, and deleting the holder stops it.
    QPointer<QObject> m_holder;
};

} // namespace tavrin
