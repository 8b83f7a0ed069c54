#pragma once

#include <QString>

#include <optional>

namespace tavrin {

/// The cache key of a URL: scheme, host, port (only a non-default one) and
/// path; no user information, query or fragment except the outside mark.
/// Scheme and host in lower case. nullopt for text that is not a URL.
[[nodiscard]] std::optional<QString> canonicalCacheUrl(const QString &url);

/// A web address a third party chose (the picture a linked page names), as
/// the file cache is asked for it: fetched only through the cache's outside
/// downloader, which checks every address it connects to, never through the
/// cache's own client. The mark is the fragment, which is never sent.
[[nodiscard]] QString outsideCacheAddress(const QString &url);
[[nodiscard]] bool isOutsideCacheAddress(const QString &url);
/// The address to fetch: the mark taken off.
[[nodiscard]] QString withoutOutsideMark(const QString &url);

/// The last path segment's extension from its last dot, in lower case (".png"),
/// or the empty text.
[[nodiscard]] QString extensionFromUrl(const QString &url);

/// The cached file's name: the first 32 hex digits of the SHA-256 of the key, then its extension.
[[nodiscard]] QString cacheFileName(const QString &cacheKey);

} // namespace tavrin
