#include "features/chat/presentation/composer/composer_temp_files.h"

#include "core/storage/private_files.h"
#include "core/storage/private_temporary_folder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

QString composerTempFolder()
{
    // The user's own folder, made afresh when it went: never a fixed name in
    // the shared temporary folder that another user could read or make first.
    return privateTemporaryFolder(u"composer"_s);
}

bool isComposerTempFile(const QString &path)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    const QString own = composerTempFolder();
    if (!own.isEmpty() && dir == QFileInfo(own).absoluteFilePath())
        return true;
    // Sticker copies are written to the temporary folder by the upload list.
    return dir == QFileInfo(QDir::tempPath()).absoluteFilePath() &&
           info.fileName().startsWith(u"sticker_"_s);
}

int emptyComposerTempFolder()
{
    return emptyPrivateFolder(composerTempFolder());
}

} // namespace tavrin
