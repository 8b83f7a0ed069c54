#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace tavrin {

/// A pattern of the ignore lists: a literal text (matched as a case-sensitive
/// substring) or a regular expression (matched anywhere in the text).
class ReportPattern final {
public:
    [[nodiscard]] static ReportPattern literal(QString text);
    [[nodiscard]] static ReportPattern regex(const QString &pattern);

    [[nodiscard]] bool matches(const QString &text) const;
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] bool isRegex() const { return m_regex.has_value(); }

private:
    QString m_text;
    std::optional<QRegularExpression> m_regex;
};

/// The argument error of the options' validation: the option's name, a
/// message and the offending value.
class ErrorReportArgumentError final : public std::invalid_argument {
public:
    ErrorReportArgumentError(QString name, QString message, QString value);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const QString &value() const { return m_value; }

private:
    QString m_name;
    QString m_message;
    QString m_value;
};

/// The reporter's one configuration record: filled once by the start-up's
/// callback, validated, then shared read-only for the life of the process.
struct ErrorReportOptions {
    QString environment = QStringLiteral("production");
    std::optional<QString> release;
    std::optional<QString> dist;
    int maxBreadcrumbs = 100;
    double sampleRate = 1.0;
    std::vector<ReportPattern> ignoredErrorPatterns;
    QStringList inAppPrefixes;
    QStringList notInAppPrefixes;
    QStringList redactedRequestHeaders{QStringLiteral("authorization"), QStringLiteral("cookie"),
                                       QStringLiteral("set-cookie")};
    QStringList redactedResponseHeaders{QStringLiteral("set-cookie")};
    std::vector<ReportPattern> ignoredHttpHosts;
    std::optional<QString> remoteServerUrl;
    std::optional<QString> remoteProjectKey;
    bool remoteConfigured = true;
    bool enabled = true;
    bool enableBreadcrumbs = true;
    bool navigationBreadcrumbs = true;
    bool httpBreadcrumbs = true;
    bool recordHttpCalls = true;
    bool inspectorEnabled = false;
    QString inspectorName = QStringLiteral("Inspector");
    bool enableContextLoading = true;
    bool collectDeviceContext = true;
    bool collectAppContext = true;
    bool collectOsContext = true;
    bool collectRuntimeContext = true;
    bool collectCultureContext = true;
    bool enableRetentionPrune = true;
    bool suppressRepeatUploads = true;
    bool enableSampling = true;

    [[nodiscard]] bool effectiveUiErrorCapture() const { return enabled; }
    [[nodiscard]] bool effectiveCaptureHttpErrors() const { return enabled && recordHttpCalls; }
    [[nodiscard]] bool effectiveHttpBreadcrumbs() const
    {
        return enabled && recordHttpCalls && enableBreadcrumbs && httpBreadcrumbs;
    }
    [[nodiscard]] bool effectiveDeviceContext() const { return contextOn(collectDeviceContext); }
    [[nodiscard]] bool effectiveAppContext() const { return contextOn(collectAppContext); }
    [[nodiscard]] bool effectiveOsContext() const { return contextOn(collectOsContext); }
    [[nodiscard]] bool effectiveRuntimeContext() const { return contextOn(collectRuntimeContext); }
    [[nodiscard]] bool effectiveCultureContext() const { return contextOn(collectCultureContext); }

    /// Throws ErrorReportArgumentError at the first failing check, in the fixed
    /// order: sample rate, breadcrumb count, endpoint URL, project key.
    void validate() const;

private:
    [[nodiscard]] bool contextOn(bool collect) const
    {
        return enabled && enableContextLoading && collect;
    }
};

} // namespace tavrin
