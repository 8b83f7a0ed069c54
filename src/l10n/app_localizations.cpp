/*
 * Chooses between the English and Burmese text catalogues and holds what both share. A locale
 * string is cut to its language code, which selects one of two static catalogue objects.
 * forLanguageCode falls back to English for anything but "my", while lookupAppLocalizations
 * refuses an unsupported locale.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_my.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace tavrin {

AppLocalizations::AppLocalizations(QString localeName)
    : m_localeName(std::move(localeName))
{
}

AppLocalizations::~AppLocalizations() = default;

bool AppLocalizations::isBurmese() const
{
    return dynamic_cast<const AppLocalizationsMy *>(this) != nullptr;
}

QString AppLocalizations::pick(QString english, QString burmese) const
{
    return isBurmese() ? std::move(burmese) : std::move(english);
}

QString AppLocalizations::languageCodeOf(QStringView locale)
{
    // "my_MM.UTF-8" stops at index 2 and gives "my"; text without a separator is used whole, and
    // an empty one gives an empty code.
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != u'_' && locale[end] != u'-' &&
           locale[end] != u'.' && locale[end] != u'@')
        ++end;
    return locale.first(end).toString().toLower();
}

bool AppLocalizations::isSupported(QStringView locale)
{
    const QString code = languageCodeOf(locale);
    return code == u"en" || code == u"my";
}

const AppLocalizations &AppLocalizations::forLanguageCode(QStringView code)
{
    // Immutable and stateless, so one instance of each serves every caller.
    static const AppLocalizationsEn english;
    static const AppLocalizationsMy burmese;
    // The two catalogues are different types, so the casts give the conditional a common one.
    return languageCodeOf(code) == u"my" ? static_cast<const AppLocalizations &>(burmese)
                                         : static_cast<const AppLocalizations &>(english);
}

QString AppLocalizations::numberText(qint64 value)
{
    return QString::number(value);
}

QString AppLocalizations::numberText(double value)
{
    // The shortest text that reads back as the same double, without an exponent: 2.0 gives "2" and
    // 0.1 gives "0.1".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

Result<const AppLocalizations *> lookupAppLocalizations(QStringView locale)
{
    // On success the pointer is to a static catalogue, so the caller must not delete it.
    if (AppLocalizations::isSupported(locale))
        return Success{&AppLocalizations::forLanguageCode(locale)};
    return Failure{
        u"AppLocalizations.delegate failed to load unsupported locale \"%1\". "
        "This is likely an issue with the text catalogue generator: please "
        "report it together with the catalogue configuration that was used."_s.arg(locale),
        nullptr};
}

} // namespace tavrin
