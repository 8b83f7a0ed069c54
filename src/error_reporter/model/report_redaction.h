#pragma once

#include "error_reporter/model/report_event.h"

#include <QString>

namespace tavrin {

/// Removes secrets from what the reporter keeps and sends, before anything is
/// stored: values of URL query strings in any text, "Bearer"/"Basic"
/// credentials up to the next space or quote, "id|secret" access tokens, and
/// the values of keys named like a credential (authorization, token,
/// password, secret, api_key, x-api-key, otp), in texts ("key=value",
/// "key: value", JSON, JSON escaped inside a text) and maps alike.
/// The user's e-mail is kept: it is set on purpose.
class ReportRedaction final {
public:
    ReportRedaction() = delete;

    static constexpr auto kRedacted = "[redacted]";

    [[nodiscard]] static QString redactText(const QString &text);
    /// Keys named like a credential get their value replaced; texts are redacted.
    [[nodiscard]] static ReportValue redactValue(const ReportValue &value);
    static void redactInPlace(ReportValue &value);
    [[nodiscard]] static bool isSecretKey(const QString &key);
    /// Exception values, messages, breadcrumbs, tags, contexts, mechanism and user data.
    [[nodiscard]] static ReportEvent redactEvent(ReportEvent event);
};

} // namespace tavrin
