#include "l10n/app_localizations_ext.h"

#include "core/types/api_message_exception.h"
#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/service_error_texts.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

QString AppLocalizationsExt::resolve_api_error(const AppLocalizations &l10n, QStringView message)
{
    // Anchored at both ends of the whole text (\z, not PCRE's "$" that also
    // matches before a final newline); the groups exclude the line terminators
    // that ECMAScript's "." excludes; the greedy first group makes the last
    // "_for_" split.
    static const QRegularExpression doesNotSupport(
        u"\\Adoes_not_support_([^\\n\\r\\x{2028}\\x{2029}]+)_for_([^\\n\\r\\x{2028}\\x{2029}]+)\\z"_s);
    const QRegularExpressionMatch match = doesNotSupport.match(message);
    if (match.hasMatch())
        return l10n.apiErrorDoesNotSupport(match.captured(1), match.captured(2));

    // The service's error keys are compared exactly (case-sensitive, untrimmed).
    const std::span<const ServiceErrorText> table = serviceErrorTexts();
    const auto found = std::lower_bound(
        table.begin(), table.end(), message,
        [](const ServiceErrorText &row, QStringView key) { return row.key < key; });
    if (found != table.end() && found->key == message)
        return (l10n.*(found->text))();

    if (ApiMessageException::isDeniedMessage(message))
        return l10n.apiErrorPermissionDenied();

    QString text = message.toString();
    text.replace(u'_', u' ');
    return text;
}

QString AppLocalizationsExt::resolve_error(const AppLocalizations &l10n, const FailureCause *error,
                                           std::optional<QString> fallback)
{
    QString message;
    if (const auto *api = dynamic_cast<const ApiMessageException *>(error))
        message = api->message().trimmed();
    if (!message.isEmpty())
        return resolve_api_error(l10n, message);
    if (fallback)
        return *std::move(fallback);
    return l10n.apiErrorUnexpectedError();
}

} // namespace tavrin
