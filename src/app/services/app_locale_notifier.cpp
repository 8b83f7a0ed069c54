/*
 * Keeps the interface language as observable state backed by the preference store. The constructor
 * loads the saved code, setLocale changes the state and then stores it, and bindAppLocale forwards
 * the state to a LocalizationScope.
 */
#include "app/services/app_locale_notifier.h"

#include "app/services/logging.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "l10n/localization_scope.h"

using namespace Qt::StringLiterals;

namespace tavrin {

AppLocaleNotifier::AppLocaleNotifier(SharedPrefUtils *prefs)
    : StateNotifier<QString>(readInitial(prefs))
    , m_prefs(prefs)
{
}

QString AppLocaleNotifier::readInitial(const SharedPrefUtils *prefs)
{
    const std::optional<QString> saved =
        prefs ? prefs->getString(QString::fromLatin1(kLanguageKey)) : std::nullopt;
    // A fresh installation (or a blank value) starts in English.
    if (!saved || saved->isEmpty())
        return u"en"_s;
    return *saved;
}

QCoro::Task<> AppLocaleNotifier::setLocale(QString languageCode)
{
    if (languageCode == state())
        co_return;
    // The state changes before the first suspension, so the new language does not wait for the
    // store.
    setState(languageCode);
    if (!m_prefs)
        co_return;
    // The store outlives every session container, so the write needs no guard.
    SharedPrefUtils *prefs = m_prefs;
    auto saving = prefs->saveString(QString::fromLatin1(kLanguageKey), std::move(languageCode));
    // A failed write is only logged: the chosen language stays in effect for this container, but
    // the store was not updated for the next one.
    if (!co_await std::move(saving))
        devWarn(lcAppLocale(), u"AppLocaleNotifier", u"could not save the language"_s);
}

Subscription bindAppLocale(ProviderContainer &container, LocalizationScope &scope)
{
    return container.listen(
        appLocaleProvider,
        [&scope](const QString &languageCode) { scope.setLanguageCode(languageCode); },
        FireImmediately::Yes);
}

} // namespace tavrin
