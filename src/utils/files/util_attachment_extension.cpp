/*
 * Finds an extension by text search in a file name, then in a URL's path, and otherwise hands back
 * the caller's fallback.
 */
#include "utils/files/util_attachment_extension.h"

#include <QUrl>

#include <algorithm>

namespace tavrin {

QString UtilAttachmentExtension::pathExtension(QStringView path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QStringView segment = path.mid(slash + 1);
    // A leading dot names a hidden file, not an extension (".bashrc").
    const qsizetype dot = segment.lastIndexOf(u'.');
    // Covers both no dot (-1) and a leading one (0); a trailing dot passes and yields an empty
    // string.
    if (dot <= 0)
        return QString();
    return segment.mid(dot + 1).toString().toLower();
}

QString UtilAttachmentExtension::resolve(std::optional<QStringView> fileName, QStringView url,
                                         QStringView fallback)
{
    const QString fromName = pathExtension(fileName.value_or(QStringView()));
    if (!fromName.isEmpty())
        return fromName;
    // Parsing first keeps the query and fragment out of the search: "/a/b.PNG?v=1.2" gives "png".
    const QUrl parsed(url.toString(), QUrl::TolerantMode);
    const QString fromUrl = parsed.isValid() ? pathExtension(parsed.path()) : QString();
    if (!fromUrl.isEmpty())
        return fromUrl;
    return fallback.toString();
}

} // namespace tavrin
