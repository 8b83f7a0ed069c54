/*
 * Decides which links may be opened. openableLink trims the text and parses it, then hands the URL
 * to isOpenableLink. That matches the scheme against a fixed list, then against the caller's
 * flags, and finally asks for the part without which such an address leads nowhere.
 */
#include "utils/links/openable_link.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

std::optional<OpenableScheme> openableSchemeOf(const QUrl &url)
{
    const QString scheme = url.scheme();
    const auto is = [&scheme](QLatin1StringView name) {
        return scheme.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (is("http"_L1))
        return OpenableScheme::Http;
    if (is("https"_L1))
        return OpenableScheme::Https;
    if (is("mailto"_L1))
        return OpenableScheme::Mailto;
    if (is("tel"_L1))
        return OpenableScheme::Tel;
    return std::nullopt;
}

} // namespace

bool isOpenableLink(const QUrl &url, OpenableSchemes allowed)
{
    if (!url.isValid())
        return false;
    const std::optional<OpenableScheme> scheme = openableSchemeOf(url);
    if (!scheme || !allowed.testFlag(*scheme))
        return false;
    switch (*scheme) {
    case OpenableScheme::Http:
    case OpenableScheme::Https: return !url.host().isEmpty();
    // What follows the colon is the path here, so "tel:" alone is refused, and so is
    // "mailto:?subject=x", whose path is empty.
    case OpenableScheme::Mailto:
    case OpenableScheme::Tel: return !url.path().trimmed().isEmpty();
    }
    return false;
}

std::optional<QUrl> openableLink(QStringView text, OpenableSchemes allowed)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url(trimmed, QUrl::StrictMode);
    if (!isOpenableLink(url, allowed))
        return std::nullopt;
    return url;
}

} // namespace tavrin
