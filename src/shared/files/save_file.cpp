/*
 * Hands the bytes to the given saver, waits for the result, then reports it in a toast if the
 * asking widget still exists.
 */
#include "shared/files/save_file.h"

#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace tavrin {

QCoro::Task<std::optional<QString>> saveFile(QWidget *context, QByteArray bytes, QString extension,
                                             QString identifier, SaveFileUtil saver)
{
    // The widget can be deleted while the save is awaited; QPointer then turns null, where a raw
    // pointer would dangle.
    const QPointer<QWidget> mounted(context);
    const SaveFileResult result =
        co_await saver.saveBytes(std::move(bytes), std::move(extension), std::move(identifier));
    if (!mounted)
        co_return result.path; // the screen that asked is gone: the file is still kept

    const AppLocalizations &l10n = AppLocalizations::of(mounted.data());
    AppToast::Options options;
    if (result.failure) {
        options.isError = true;
        AppToast::show(failureMessage(l10n, *result.failure), options);
    } else {
        options.isSuccess = true;
        AppToast::show(l10n.saveFileSuccess(), options);
    }
    co_return result.path;
}

} // namespace tavrin
