#include "app/services/app_link.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Far beyond any link the service sends; a bound for text from outside.
constexpr qsizetype kMaxAppLinkLength = 2048;

bool hasControlOrSpace(QStringView text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.isSpace())
            return true;
    }
    return false;
}

} // namespace

std::optional<AppLink> parseAppLink(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxAppLinkLength || hasControlOrSpace(text))
        return std::nullopt;
    const QUrl url(text.toString(), QUrl::StrictMode);
    // QUrl lower-cases the scheme and the host, as the URI rules allow.
    if (!url.isValid() || url.scheme() != u"miravel"_s || !url.userInfo().isEmpty() ||
        url.port() != -1)
        return std::nullopt;
    const QString host = url.host();
    if (host == u"share"_s)
        return AppLink{AppLinkHost::share, url};
    if (host == u"calendar"_s)
        return AppLink{AppLinkHost::calendar, url};
    return std::nullopt;
}

} // namespace tavrin
