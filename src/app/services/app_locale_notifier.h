#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/state/subscription.h"
#include "features/auth/domain/session_environment.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

class LocalizationScope;
class ProviderContainer;
class SharedPrefUtils;

/// The interface language of the whole application: a language code such as
/// "en" or "my", read once per session container from "app_language" and
/// saved there on every change. UI thread only.
class AppLocaleNotifier final : public StateNotifier<QString> {
public:
    static constexpr auto kLanguageKey = "app_language";

    /// `prefs` may be null (no store: English, nothing saved); it must outlive
    /// the notifier.
    explicit AppLocaleNotifier(SharedPrefUtils *prefs);

    /// Shows `languageCode` at once and completes when the store holds it.
    /// The language already in effect changes and writes nothing.
    [[nodiscard]] QCoro::Task<> setLocale(QString languageCode);

private:
    [[nodiscard]] static QString readInitial(const SharedPrefUtils *prefs);

    SharedPrefUtils *m_prefs;
};

/// The language of the session container; kept for the container's life.
inline const NotifierProvider<AppLocaleNotifier> appLocaleProvider{
    [](Ref &ref) { return std::make_unique<AppLocaleNotifier>(ref.read(sessionPrefsProvider)); }};

/// Keeps `scope` on the container's language: switched now and after every
/// change, so that open windows re-read their texts at once. The scope must
/// outlive the subscription.
[[nodiscard]] Subscription bindAppLocale(ProviderContainer &container, LocalizationScope &scope);

} // namespace tavrin
