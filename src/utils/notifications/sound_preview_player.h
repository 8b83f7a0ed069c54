#pragma once

#include <QString>

#include <functional>

namespace tavrin {

/// Plays one bundled sound at a time, for a preview the user can stop and
/// see end. UI thread.
class SoundPreviewPlayer {
public:
    virtual ~SoundPreviewPlayer();

    /// Stops the sound playing, then plays `asset` ("sounds/...") once;
    /// `finished` runs when it ends by itself or fails. False when it cannot
    /// start (`finished` then never runs).
    virtual bool play(const QString &asset, std::function<void()> finished) = 0;
    /// Stops the sound playing; its `finished` does not run.
    virtual void stop() = 0;
};

} // namespace tavrin
