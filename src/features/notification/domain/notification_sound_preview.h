#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/notification/domain/notification_settings.h"

#include <memory>
#include <optional>

namespace tavrin {

class SoundPreviewPlayer;

/// The sound the sound sheet is previewing, or none. One player for its whole
/// life; a newer preview stops the one playing, and the notifier's end stops
/// whatever still plays. UI thread.
class NotificationSoundPreviewNotifier final
    : public StateNotifier<std::optional<NotificationSound>> {
public:
    /// None plays nothing (every preview then ends at once).
    explicit NotificationSoundPreviewNotifier(std::shared_ptr<SoundPreviewPlayer> player);
    ~NotificationSoundPreviewNotifier() override;

    void play(NotificationSound sound);
    void stop();

private:
    std::shared_ptr<SoundPreviewPlayer> m_player;
    /// Counts previews, so that the end of a replaced one changes nothing.
    quint64 m_generation = 0;
    AliveGuard m_alive;
};

/// The preview's player, set by the composition (none: previews are silent).
extern const Provider<std::shared_ptr<SoundPreviewPlayer>> notificationSoundPreviewPlayerProvider;
/// Made while the sound sheet watches it, ended when the sheet closes.
extern const NotifierProvider<NotificationSoundPreviewNotifier> notificationSoundPreviewProvider;

} // namespace tavrin
