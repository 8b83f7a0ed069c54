/*
 * Plays one bundled sound at a time and reports when it has ended or failed. Each play creates a
 * holder object that parents the back end's player: the player's destruction signals the end, and
 * deleting the holder cuts the sound short. stop runs before each new sound and in the destructor,
 * and disconnects first so that a stopped sound does not call finished.
 */
#include "utils/notifications/media_sound_preview_player.h"

#include "core/backends/backend_loader.h"
#include "utils/logging.h"
#include "utils/media/media_backend.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

SoundPreviewPlayer::~SoundPreviewPlayer() = default;

MediaSoundPreviewPlayer::MediaSoundPreviewPlayer(QObject *parent)
    : QObject(parent)
{
}

MediaSoundPreviewPlayer::~MediaSoundPreviewPlayer()
{
    stop();
}

bool MediaSoundPreviewPlayer::play(const QString &asset, std::function<void()> finished)
{
    stop();
    auto backend = loadBackendAs<MediaBackend>(QString::fromLatin1(kMediaBackendName));
    if (std::holds_alternative<BackendProblem>(backend)) {
        qCWarning(lcNotificationPayload) << "sound preview not played: no media back end";
        return false;
    }
    auto *holder = new QObject(this);
    m_holder = holder;
    std::get<MediaBackend *>(backend)->playSound(QUrl(u"qrc:/assets/"_s + asset), holder);
    // The player is found as the holder's direct child. If there is none, nothing is playing: the
    // caller gets false and finished is never called.
    QObject *player = holder->findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly);
    if (!player) {
        delete holder;
        return false;
    }
    // The back end disposes of its player when the sound ends or fails.
    connect(player, &QObject::destroyed, holder, [holder, finished = std::move(finished)] {
        // The holder is the context of the connection that is running right now, so its deletion
        // is left to the event loop.
        holder->deleteLater();
        if (finished)
            finished();
    });
    return true;
}

void MediaSoundPreviewPlayer::stop()
{
    if (QObject *holder = m_holder.data()) {
        m_holder.clear();
        // Its connection goes with it, so a stopped sound reports nothing.
        holder->disconnect();
        for (QObject *child : holder->children())
            child->disconnect(holder);
        delete holder;
    }
}

} // namespace tavrin

#include "moc_media_sound_preview_player.cpp"
