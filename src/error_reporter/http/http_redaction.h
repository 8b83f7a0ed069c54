#pragma once

#include "error_reporter/http/http_call.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// Keeps secrets out of the recorded calls, their breadcrumbs and their error
/// events: header values of credential headers (both directions), every value
/// of a query string (names kept), JSON values by key at any depth, form
/// fields by name and credentials in free text; bodies are cut to 64 KiB, and
/// a body that is not text is kept only as its SHA-256.
class HttpRedaction final {
public:
    HttpRedaction() = delete;

    static constexpr auto kRedacted = "***REDACTED***";
    /// A JSON body longer than this is not parsed for redaction, so not kept.
    static constexpr qsizetype kMaxRedactedJsonBytes = 8 * 1024 * 1024;

    /// The configured names (any letter case), the fixed credential headers
    /// (authorization, proxy-authorization, cookie, set-cookie, x-api-key) and
    /// every name containing "token", "secret", "password" or "api-key".
    [[nodiscard]] static bool isSecretHeader(const QString &name, const QStringList &configured);
    [[nodiscard]] static HttpHeaderList redactHeaders(HttpHeaderList headers,
                                                      const QStringList &configured);
    /// The URL with every query value replaced; names and everything else kept.
    [[nodiscard]] static QUrl redactUrl(const QUrl &url);
    /// The body as it may be stored: redacted by its shape, then cut to
    /// kMaxBodyBytes (truncated set). None when it cannot be kept safely.
    /// Pure: runs on the database's worker.
    [[nodiscard]] static std::optional<HttpBody> storedBody(const HttpBody &body);
    /// What breadcrumbs and events show of a call: its URL and failure reason
    /// redacted (headers and bodies are redacted where they are stored).
    [[nodiscard]] static HttpCall redactCall(HttpCall call);
};

} // namespace tavrin
