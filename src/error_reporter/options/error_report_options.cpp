/*
 * Tests texts against ignore patterns and rejects unusable option values. Patterns come from the
 * two factories, and whether m_regex is set decides how matches() searches. validate() throws at
 * the first bad option, so a caller learns of one problem at a time.
 */
#include "error_reporter/options/error_report_options.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

ReportPattern ReportPattern::literal(QString text)
{
    ReportPattern pattern;
    pattern.m_text = std::move(text);
    return pattern;
}

ReportPattern ReportPattern::regex(const QString &text)
{
    ReportPattern pattern;
    pattern.m_text = text;
    pattern.m_regex.emplace(text);
    return pattern;
}

bool ReportPattern::matches(const QString &text) const
{
    // An expression that does not compile matches nothing; there is no fallback to a literal
    // search for its text.
    if (m_regex)
        return m_regex->isValid() && m_regex->match(text).hasMatch();
    return text.contains(m_text);
}

// The base class is built first, so the what() text is formed before the three strings are moved
// into the members.
ErrorReportArgumentError::ErrorReportArgumentError(QString name, QString message, QString value)
    : std::invalid_argument(
          (u"Invalid argument (%1): %2: %3"_s.arg(name, message, value)).toStdString())
    , m_name(std::move(name))
    , m_message(std::move(message))
    , m_value(std::move(value))
{
}

void ErrorReportOptions::validate() const
{
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(sampleRate >= 0.0 && sampleRate <= 1.0))
        throw ErrorReportArgumentError(u"sampleRate"_s, u"must be in [0.0, 1.0]"_s,
                                       QString::number(sampleRate));
    if (maxBreadcrumbs < 0)
        throw ErrorReportArgumentError(u"maxBreadcrumbs"_s, u"must be non-negative"_s,
                                       QString::number(maxBreadcrumbs));
    if (remoteServerUrl) {
        const QUrl url(*remoteServerUrl, QUrl::StrictMode);
        // Absolute: a scheme and no fragment.
        if (!url.isValid() || url.scheme().isEmpty() || url.hasFragment())
            throw ErrorReportArgumentError(u"remoteServerUrl"_s,
                                           u"must be an absolute URL when set"_s, *remoteServerUrl);
        // Checked only under a configured URL: without one, a missing key is accepted.
        if (!remoteProjectKey || remoteProjectKey->isEmpty())
            throw ErrorReportArgumentError(
                u"remoteProjectKey"_s,
                u"must be set (non-empty) when remoteServerUrl is configured"_s,
                remoteProjectKey.value_or(QString()));
    }
}

} // namespace tavrin
