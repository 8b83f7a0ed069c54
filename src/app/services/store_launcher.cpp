#include "app/services/store_launcher.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace tavrin {

StoreLauncher::StoreLauncher(Opener opener)
    : m_opener(opener ? std::move(opener) : Opener(&QDesktopServices::openUrl))
{
}

QUrl StoreLauncher::acceptedDownloadUrl(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    // Only a web download: another scheme (file:, a custom handler, javascript:)
    // would let whoever edits the manifest start something on this machine.
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return {};
    return url;
}

bool StoreLauncher::openDownloadLink(const QString &link) const
{
    const QUrl url = acceptedDownloadUrl(link);
    if (url.isEmpty())
        return false;
    return m_opener(url);
}

} // namespace tavrin
