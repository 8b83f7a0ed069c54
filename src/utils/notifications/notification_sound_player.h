#pragma once

#include <QString>

namespace tavrin {

/// Plays short bundled sounds, each with a player of its own that is disposed
/// when the sound ends or fails. UI thread.
class NotificationSoundPlayer {
public:
    virtual ~NotificationSoundPlayer();

    /// `asset` is a bundled path such as "sounds/buzz_knock.wav".
    virtual void playAsset(const QString &asset) = 0;
};

} // namespace tavrin
