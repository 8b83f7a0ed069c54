#pragma once

#include "core/state/state_notifier.h"
#include "utils/notifications/notification_utils.h"

#include <QString>

#include <array>
#include <optional>

namespace tavrin {

class NotificationSoundPlayer;
class SharedPrefUtils;

/// The three built-in notification sounds.
enum class NotificationSound : quint8 { liquidSync, crystalChime, wizardsWhisper };

inline constexpr std::array<NotificationSound, 3> kNotificationSounds{
    NotificationSound::liquidSync, NotificationSound::crystalChime,
    NotificationSound::wizardsWhisper};

/// The id kept in the preferences ("liquid_sync"...).
[[nodiscard]] QString notificationSoundId(NotificationSound sound);
/// The name shown for a sound, the same in every language.
[[nodiscard]] QString notificationSoundLabel(NotificationSound sound);
/// The bundled file the player plays.
[[nodiscard]] QString notificationSoundAsset(NotificationSound sound);
/// The sound of a stored id; Liquid Sync for any other text or none.
[[nodiscard]] NotificationSound notificationSoundFromId(const std::optional<QString> &id);

inline constexpr auto kNotificationSoundOnKey = "notification_sound_on";
inline constexpr auto kNotificationSoundIdKey = "notification_sound_id";

/// The chosen sound, or none when sounds are turned off; read on every play,
/// so a change applies to the next sound at once.
[[nodiscard]] std::optional<NotificationSound>
selectedNotificationSound(const SharedPrefUtils &prefs);

/// Plays the chosen sound once through `player`; nothing while sounds are off.
void playSelectedNotificationSound(NotificationSoundPlayer &player, const SharedPrefUtils &prefs);

/// What desktop notifications take from this area: the chosen sound, its
/// playing, and where a tapped push leads. Both must outlive the hooks.
[[nodiscard]] NotificationHooks notificationAreaHooks(NotificationSoundPlayer &player,
                                                      const SharedPrefUtils &prefs);

struct NotificationSettingsState {
    bool soundOn = true;
    NotificationSound sound = NotificationSound::liquidSync;

    bool operator==(const NotificationSettingsState &) const = default;
};

/// The sound switch and the chosen sound, stored as they change. UI thread.
class NotificationSettingsNotifier final : public StateNotifier<NotificationSettingsState> {
public:
    /// `prefs` must outlive the notifier; none keeps the settings in memory.
    explicit NotificationSettingsNotifier(SharedPrefUtils *prefs);

    /// An equal value stores nothing.
    void setSoundOn(bool on);
    void selectSound(NotificationSound sound);

private:
    SharedPrefUtils *m_prefs;
};

} // namespace tavrin
