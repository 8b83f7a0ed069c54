/*
 * Turns URLs into cache keys and keys into file names. An outside address is told apart by a fixed
 * fragment, which survives into the canonical key and so changes the digest in the file name,
 * while other fragments are dropped.
 */
#include "base_repositories/local_persistence/file_cache_keys.h"

#include <QCryptographicHash>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QLatin1StringView kOutsideCacheMark{"outside-address"};

} // namespace

QString outsideCacheAddress(const QString &url)
{
    // setFragment replaces a fragment the URL already had, so the original one is lost.
    QUrl marked(url);
    marked.setFragment(kOutsideCacheMark);
    return marked.toString(QUrl::FullyEncoded);
}

bool isOutsideCacheAddress(const QString &url)
{
    return QUrl(url).fragment() == kOutsideCacheMark;
}

QString withoutOutsideMark(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

std::optional<QString> canonicalCacheUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return std::nullopt;
    // Built up from an empty URL, so a part that isn't copied here, such as the query, can't reach
    // the key.
    QUrl canonical;
    canonical.setScheme(parsed.scheme().toLower());
    canonical.setHost(parsed.host().toLower());
    // QUrl reports -1 for no port; a port equal to the scheme's default is dropped too.
    const int defaultPort = canonical.scheme() == u"https"_s  ? 443
                            : canonical.scheme() == u"http"_s ? 80
                                                              : -1;
    // With https, port 443 is dropped and 8443 stays; with a scheme other than http and https, an
    // explicit port is kept.
    if (parsed.port() != -1 && parsed.port() != defaultPort)
        canonical.setPort(parsed.port());
    canonical.setPath(parsed.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    // An outside address never shares a file with the same address fetched
    // by the cache's own client.
    if (parsed.fragment() == kOutsideCacheMark)
        canonical.setFragment(kOutsideCacheMark);
    return canonical.toString(QUrl::FullyEncoded);
}

QString extensionFromUrl(const QString &url)
{
    const QString path = QUrl(url).path();
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return {};
    const QString &last = segments.last();
    // "photo.tar.GZ" gives ".gz"; "photo" and "photo." give the empty text.
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot).toLower();
}

QString cacheFileName(const QString &cacheKey)
{
    const QByteArray digest =
        QCryptographicHash::hash(cacheKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(32)) + extensionFromUrl(cacheKey);
}

} // namespace tavrin
