/*
 * Defines the upload log category, which drops debug messages by default, and trims addresses for
 * it.
 */
#include "features/uploads/domain/logging.h"

#include <QUrl>

Q_LOGGING_CATEGORY(lcUploads, "tavrin.uploads", QtInfoMsg)

namespace tavrin {

QString redactedUploadUrl(const QString &url)
{
    return QUrl(url)
        .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

} // namespace tavrin
