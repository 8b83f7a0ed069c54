#pragma once

#include <QString>

#include <optional>

namespace tavrin {

/// The cache key of a URL: scheme, host, port (only a non-default one) and
/// path; no user information, query or fragment. Scheme and host in lower case.
/// nullopt for text that is not a URL.
[[nodiscard]] std::optional<QString> canonicalCacheUrl(const QString &url);

/// The last path segment's extension from its last dot, in lower case (".png"),
/// or the empty text.
[[nodiscard]] QString extensionFromUrl(const QString &url);

/// The cached file's name: the first 32 hex digits of the SHA-256 of the key, then its extension.
[[nodiscard]] QString cacheFileName(const QString &cacheKey);

} // namespace tavrin
