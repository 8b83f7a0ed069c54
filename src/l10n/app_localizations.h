#pragma once

#include "core/types/result.h"
#include "l10n/app_localizations_texts.h"

#include <QString>
#include <QStringView>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace tavrin {

/// One accessor of the catalogue, for tables that name a text per row:
/// `(l10n.*row.title)()`.
using AppText = QString (AppLocalizationsTexts::*)() const;

/// The catalogue of every user text in one language. The accessors come from
/// the catalogue files (src/l10n/catalogue/*.json, see docs/l10n.md); the two
/// implementations are AppLocalizationsEn and AppLocalizationsMy. Catalogues
/// are immutable: the shared instances of forLanguageCode() may be used from
/// anywhere for the life of the process.
class AppLocalizations : public AppLocalizationsTexts {
public:
    ~AppLocalizations() override;

    /// The canonical locale name, "en" or "my".
    [[nodiscard]] const QString &localeName() const { return m_localeName; }

    /// True exactly when this is the Burmese catalogue (any other
    /// implementation counts as English).
    [[nodiscard]] bool isBurmese() const;

    /// The one of two inline texts that this catalogue's language shows.
    [[nodiscard]] QString pick(QString english, QString burmese) const;

    /// The language part of a locale name: "en" of "en_US", "my" of "my-MM".
    /// Country, script and encoding parts are ignored; the case is folded.
    [[nodiscard]] static QString languageCodeOf(QStringView locale);

    /// True exactly when the locale's language is "en" or "my".
    [[nodiscard]] static bool isSupported(QStringView locale);

    /// The shared catalogue of a saved language code (the "app_language"
    /// preference); English when the code is empty or not supported.
    [[nodiscard]] static const AppLocalizations &forLanguageCode(QStringView code);

    /// The catalogue of the nearest LocalizationScope above `context` (or the
    /// application's); English when there is none, so that a widget built
    /// before it joins a window still shows its texts. `context` may be null.
    [[nodiscard]] static const AppLocalizations &of(const QObject *context);

    /// As of(), but nullptr when no scope is found.
    [[nodiscard]] static const AppLocalizations *find(const QObject *context);

protected:
    explicit AppLocalizations(QString localeName);

    // Numbers inside texts: digits only, no grouping; a num without a
    // fraction prints as an integer.
    [[nodiscard]] static QString numberText(qint64 value);
    [[nodiscard]] static QString numberText(double value);

private:
    QString m_localeName;
};

/// The shared catalogue of the locale's language, or a failure whose message
/// begins "AppLocalizations.delegate failed to load unsupported locale" for any
/// language other than "en" and "my".
[[nodiscard]] Result<const AppLocalizations *> lookupAppLocalizations(QStringView locale);

} // namespace tavrin
