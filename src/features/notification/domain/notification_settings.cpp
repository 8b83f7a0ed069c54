/*
 * Keeps the sound switch and the chosen sound, and turns the choice into a stored id, a label and
 * a file to play. The notifier reads the preferences once when created, then changes its state
 * first and saves in a detached task. Playback and the desktop hooks do not ask the notifier: they
 * read the preferences anew on each call, through the same readSettings and so with the same
 * defaults.
 */
#include "features/notification/domain/notification_settings.h"

#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/notification/domain/notification_routing.h"
#include "utils/notifications/notification_sound_player.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

struct SoundRow {
    NotificationSound sound;
    const char16_t *id;
    const char16_t *label;
};

// The rows must stay in the order of the enum, because the id and label lookups use the enum value
// as the index: crystalChime is 1 and takes the second row. A new sound needs its row here, or the
// index runs past the end.
constexpr std::array<SoundRow, 3> kSoundRows{{
    {NotificationSound::liquidSync, u"liquid_sync", u"Liquid Sync"},
    {NotificationSound::crystalChime, u"crystal_chime", u"Crystal Chime"},
    {NotificationSound::wizardsWhisper, u"wizards_whisper", u"Wizard's Whisper"},
}};

NotificationSettingsState readSettings(const SharedPrefUtils *prefs)
{
    if (!prefs)
        return {};
    return {
        prefs->getBool(QString::fromLatin1(kNotificationSoundOnKey)).value_or(true),
        notificationSoundFromId(prefs->getString(QString::fromLatin1(kNotificationSoundIdKey)))};
}

// Stored after the state changed; a failed write only costs the next start.
QCoro::Task<> store(SharedPrefUtils *prefs, QString key, std::optional<bool> flag, QString text)
{
    // The flag decides what is written: with one, the bool is saved and `text` is ignored; with
    // none, `text` is saved. The key and text are taken by value because the task runs detached
    // and can outlast the caller's variables.
    if (flag) {
        auto saving = prefs->saveBool(std::move(key), *flag);
        (void)co_await std::move(saving);
    } else {
        auto saving = prefs->saveString(std::move(key), std::move(text));
        (void)co_await std::move(saving);
    }
}

} // namespace

QString notificationSoundId(NotificationSound sound)
{
    return QStringView(kSoundRows[size_t(sound)].id).toString();
}

QString notificationSoundLabel(NotificationSound sound)
{
    return QStringView(kSoundRows[size_t(sound)].label).toString();
}

QString notificationSoundAsset(NotificationSound sound)
{
    // crystalChime gives "sounds/notification_crystal_chime.wav", so changing an id changes the
    // file name as well as the stored value.
    return u"sounds/notification_"_s + notificationSoundId(sound) + u".wav"_s;
}

NotificationSound notificationSoundFromId(const std::optional<QString> &id)
{
    for (const SoundRow &row : kSoundRows) {
        if (id && *id == QStringView(row.id))
            return row.sound;
    }
    return NotificationSound::liquidSync;
}

std::optional<NotificationSound> selectedNotificationSound(const SharedPrefUtils &prefs)
{
    // Goes through readSettings so that a switch that was never stored counts as on, just as it
    // does in the notifier.
    const NotificationSettingsState settings = readSettings(&prefs);
    if (!settings.soundOn)
        return std::nullopt;
    return settings.sound;
}

void playSelectedNotificationSound(NotificationSoundPlayer &player, const SharedPrefUtils &prefs)
{
    if (const std::optional<NotificationSound> sound = selectedNotificationSound(prefs))
        player.playAsset(notificationSoundAsset(*sound));
}

NotificationHooks notificationAreaHooks(NotificationSoundPlayer &player,
                                        const SharedPrefUtils &prefs)
{
    NotificationHooks hooks;
    // Evaluated on each call, not when the hooks are built; none means that sounds are off.
    hooks.selectedSoundId = [&prefs]() -> std::optional<QString> {
        const std::optional<NotificationSound> sound = selectedNotificationSound(prefs);
        return sound ? std::optional<QString>(notificationSoundId(*sound)) : std::nullopt;
    };
    hooks.playSelectedSound = [&player, &prefs] { playSelectedNotificationSound(player, prefs); };
    hooks.decidePushNavigation = &decidePushNavigation;
    return hooks;
}

// The base is initialised before `m_prefs`, so the first state has to be read through the
// parameter, not the member.
NotificationSettingsNotifier::NotificationSettingsNotifier(SharedPrefUtils *prefs)
    : StateNotifier(readSettings(prefs))
    , m_prefs(prefs)
{
}

void NotificationSettingsNotifier::setSoundOn(bool on)
{
    if (state().soundOn == on)
        return;
    // setState replaces the whole pair, so the sound already chosen is carried over.
    setState({on, state().sound});
    if (m_prefs)
        startDetached(store(m_prefs, QString::fromLatin1(kNotificationSoundOnKey), on, {}));
}

void NotificationSettingsNotifier::selectSound(NotificationSound sound)
{
    if (state().sound == sound)
        return;
    // The switch is carried over in the same way, so choosing a sound while sounds are off does
    // not turn them on.
    setState({state().soundOn, sound});
    if (m_prefs)
        startDetached(store(m_prefs, QString::fromLatin1(kNotificationSoundIdKey), std::nullopt,
                            notificationSoundId(sound)));
}

} // namespace tavrin
