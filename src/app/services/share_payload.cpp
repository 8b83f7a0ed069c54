/*
 * Converts shared content to and from the loosely typed map of the share channel, treating members
 * of an unexpected type as absent.
 */
#include "app/services/share_payload.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace tavrin {

SharePayload SharePayload::fromChannel(const QVariantMap &map)
{
    SharePayload payload;
    const QVariant paths = map.value(u"filePaths"_s);
    // Both list types are accepted, since toChannel writes a QVariantList but a sender may supply
    // a QStringList.
    if (paths.typeId() == QMetaType::QVariantList || paths.typeId() == QMetaType::QStringList) {
        for (const QVariant &path : paths.toList()) {
            if (path.typeId() == QMetaType::QString && !path.toString().isEmpty())
                payload.filePaths << path.toString();
        }
    }
    if (const QVariant text = map.value(u"text"_s); text.typeId() == QMetaType::QString)
        payload.text = text.toString();
    if (const QVariant mime = map.value(u"mimeType"_s); mime.typeId() == QMetaType::QString)
        payload.mimeType = mime.toString();
    return payload;
}

QVariantMap SharePayload::toChannel() const
{
    QVariantList paths;
    for (const QString &path : filePaths)
        paths << path;
    // Absent text is written as an invalid variant, which fromChannel does not see as a string, so
    // it reads back as absent and not as "".
    return {{u"filePaths"_s, paths},
            {u"text"_s, text ? QVariant(*text) : QVariant()},
            {u"mimeType"_s, mimeType}};
}

} // namespace tavrin
