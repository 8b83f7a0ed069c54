#pragma once

#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "shared/rich_text/composer_attachments.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// Sends the typing whisper of a conversation (`typing` false is the stop);
/// never fails in the caller's eyes.
using ComposerTypingSender = std::function<void(bool typing, QString slug)>;

/// Over the session's conversation repository and signed-in user.
extern const Provider<ComposerTypingSender> composerTypingSenderProvider;

/// An image another screen hands to a conversation's composer (the image
/// viewer's "Edit"): a local file, its name and size.
struct ComposerHandedImage {
    QString path;
    QString fileName;
    qint64 size = 0;
    bool operator==(const ComposerHandedImage &) const = default;
};

/// Images waiting for the composer of a conversation (by slug); the composer
/// of that slug takes them (the list empties) and attaches what fits.
extern const StateProvider<QList<ComposerHandedImage>>::family<QString>
    composerImageHandoffProvider;
void handImageToComposer(ProviderContainer &container, const QString &slug,
                         ComposerHandedImage image);

/// The markup editor handed images pass through before they upload. The
/// editor is not part of this program yet: the stand-in gives the images back
/// unchanged.
using ComposerImageMarkup = std::function<QCoro::Task<QList<ComposerHandedImage>>(
    QWidget *context, QList<ComposerHandedImage> images)>;
extern const Provider<ComposerImageMarkup> composerImageMarkupProvider;

/// Content shared into the application from outside and sent to one
/// conversation by the user.
struct ComposerSharedContent {
    QStringList filePaths;
    QString text;
};
/// Takes the shared content waiting for the conversation `slug`, once (it is
/// no longer waiting after), or none. The composition reads the session's
/// share slot; the stand-in has none.
using ComposerPendingShare =
    std::function<std::optional<ComposerSharedContent>(const QString &slug)>;
extern const Provider<ComposerPendingShare> composerPendingShareProvider;

/// The file chooser behind the composer's attach menu: the system's dialog.
extern const Provider<ComposerFileChooser> composerFileChooserProvider;

/// The photo camera of the attach menu and the narrow form's camera button.
/// None until the platform layer gives one: the camera is then not offered.
extern const Provider<std::shared_ptr<CameraCaptureLauncher>> composerCameraProvider;

} // namespace tavrin
