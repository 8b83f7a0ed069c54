/*
 * Supplies the default providers behind the composer's ports, so it can send typing whispers, take
 * images from elsewhere and open a file chooser through functions it reads from the container. The
 * typing sender is built over the session's repository and user, and each call starts a detached
 * coroutine. Handed images wait in a list per conversation slug, which grows by whole-list
 * replacement. The markup, share and camera defaults are inert: images come back as they were, no
 * content waits, and the camera is null.
 */
#include "features/chat/presentation/composer/composer_ports.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/presentation/room_providers.h"

#include <memory>

namespace tavrin {

namespace {

// The parameters are taken by value because the coroutine runs detached: the frame holds its own
// share of the repository and its own strings until the reply arrives.
QCoro::Task<> composerPortsWhisperTyping(std::shared_ptr<ConversationRepository> repository,
                                         bool typing, QString slug, QString userId)
{
    // The whisper always answers success; nothing to report either way.
    auto whisper = repository->sendTyping(typing, std::move(slug), std::move(userId));
    (void)co_await std::move(whisper);
}

} // namespace

const Provider<ComposerTypingSender> composerTypingSenderProvider{
    [](Ref &ref) -> ComposerTypingSender {
        std::shared_ptr<ConversationRepository> repository =
            ref.read(conversationRepositoryProvider);
        const std::optional<QString> userId = ref.read(roomViewerProvider).id;
        // Without a repository or a user id the provider yields an empty function. Calling that
        // would throw, so test the sender before use.
        if (!repository || !userId || userId->isEmpty())
            return {};
        return [repository, userId](bool typing, QString slug) {
            startDetached(composerPortsWhisperTyping(repository, typing, std::move(slug), *userId));
        };
    },
    {.name = "composerTypingSenderProvider"}};

const StateProvider<QList<ComposerHandedImage>>::family<QString> composerImageHandoffProvider{
    [](Ref &, const QString &) { return QList<ComposerHandedImage>(); },
    {.name = "composerImageHandoffProvider"}};

void handImageToComposer(ProviderContainer &container, const QString &slug,
                         ComposerHandedImage image)
{
    auto &waiting = container.read(composerImageHandoffProvider(slug).notifier());
    // Appends to a copy and sets the whole list, so images handed over before the composer takes
    // them add up: one waiting plus one new gives two, in order.
    QList<ComposerHandedImage> images = waiting.state();
    images.append(std::move(image));
    waiting.setState(std::move(images));
}

const Provider<ComposerImageMarkup> composerImageMarkupProvider{
    [](Ref &) -> ComposerImageMarkup {
        return [](QWidget *,
                  QList<ComposerHandedImage> images) -> QCoro::Task<QList<ComposerHandedImage>> {
            co_return images;
        };
    },
    {.name = "composerImageMarkupProvider"}};

const Provider<ComposerPendingShare> composerPendingShareProvider{
    [](Ref &) -> ComposerPendingShare {
        // Callers treat nullopt as nothing shared.
        return [](const QString &) { return std::optional<ComposerSharedContent>(); };
    },
    {.name = "composerPendingShareProvider"}};

const Provider<ComposerFileChooser> composerFileChooserProvider{
    [](Ref &) -> ComposerFileChooser { return systemFileChooser; },
    {.name = "composerFileChooserProvider"}};

const Provider<std::shared_ptr<CameraCaptureLauncher>> composerCameraProvider{
    [](Ref &) -> std::shared_ptr<CameraCaptureLauncher> { return nullptr; },
    {.name = "composerCameraProvider"}};

} // namespace tavrin
