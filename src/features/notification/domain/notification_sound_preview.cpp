/*
 * Plays one notification sound at a time as a preview and publishes which one it is. play() and
 * stop() both raise m_generation, and a preview's end callback clears the state only while its
 * captured number is still the current one. The player comes from its own provider, which yields a
 * null pointer by default; play() then counts as failed.
 */
#include "features/notification/domain/notification_sound_preview.h"

#include "core/logging/dev_log.h"
#include "features/notification/domain/logging.h"
#include "utils/notifications/sound_preview_player.h"

using namespace Qt::StringLiterals;

namespace tavrin {

NotificationSoundPreviewNotifier::NotificationSoundPreviewNotifier(
    std::shared_ptr<SoundPreviewPlayer> player)
    : StateNotifier(std::nullopt)
    , m_player(std::move(player))
{
}

NotificationSoundPreviewNotifier::~NotificationSoundPreviewNotifier()
{
    if (m_player)
        m_player->stop();
}

void NotificationSoundPreviewNotifier::play(NotificationSound sound)
{
    // Raised before the player is called: should preview 1 end while preview 2 starts, its
    // callback compares 1 with 2 and leaves the new state alone.
    const quint64 generation = ++m_generation;
    setState(sound);
    const QString asset = notificationSoundAsset(sound);
    const bool started =
        m_player && m_player->play(asset, [previewAlive = m_alive.token(), this, generation] {
            if (previewAlive && generation == m_generation)
                setState(std::nullopt);
        });
    if (!started) {
        devWarn(lcNotificationState(), u"NotificationSoundSideSheet",
                u"sound preview failed: "_s + asset);
        if (generation == m_generation)
            setState(std::nullopt);
    }
}

void NotificationSoundPreviewNotifier::stop()
{
    // Raised first, so an end callback that fires during the player's stop() finds an old number
    // and does nothing.
    ++m_generation;
    setState(std::nullopt);
    if (m_player)
        m_player->stop();
}

const Provider<std::shared_ptr<SoundPreviewPlayer>> notificationSoundPreviewPlayerProvider{
    [](Ref &) { return std::shared_ptr<SoundPreviewPlayer>(); },
    {.name = "notificationSoundPreviewPlayerProvider"}};

const NotifierProvider<NotificationSoundPreviewNotifier> notificationSoundPreviewProvider{
    [](Ref &ref) {
        return std::make_unique<NotificationSoundPreviewNotifier>(
            ref.watch(notificationSoundPreviewPlayerProvider));
    },
    ProviderOptions{.autoDispose = true, .name = "notificationSoundPreviewProvider"}};

} // namespace tavrin
