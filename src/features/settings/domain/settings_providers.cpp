/*
 * Wires each setting to its storage: a provider builds a spec naming the service key, the text
 * conversions and the device step, then starts the notifier from the value the device holds.
 * Theme, font size and sorting are kept in the session's preferences, while the language goes
 * through the sink that owns the locale. Hydration fetches the account's settings once and feeds
 * them through these same notifiers, except for the language, which it hands straight to the sink.
 * The repository and the sink must be supplied as overrides by the program's composition.
 */
#include "features/settings/domain/settings_providers.h"

#include "core/logging/dev_log.h"
#include "core/prefs/data_storage_repository_impl.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/ref.h"
#include "core/state/required_override.h"
#include "features/auth/domain/session_environment.h"
#include "features/settings/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

AppLanguageSink::~AppLanguageSink() = default;

namespace {

// The device finds earlier choices by these keys; with a changed key the stored value is no longer
// found and the fallback applies.
const QString kThemePreferenceKey = u"theme_mode"_s;
const QString kFontSizePreferenceKey = u"display_font_size"_s;
const QString kSortPreferenceKey = u"conversation_sort_strategy"_s;

// Key and value are taken by value so that they live in the coroutine while the write is pending.
// prefs is a plain pointer and must outlive the write. Without preferences the answer is false,
// which update() shows as the setting's local failure.
QCoro::Task<bool> saveSettingPreference(SharedPrefUtils *prefs, QString key, QString value)
{
    if (!prefs)
        co_return false;
    auto writing = prefs->saveString(std::move(key), std::move(value));
    co_return co_await std::move(writing);
}

// The shared pointer is held by value, which keeps the sink alive until the switch has finished.
QCoro::Task<bool> applyLanguageThrough(std::shared_ptr<AppLanguageSink> sink, QString code)
{
    auto applying = sink->applyLanguageCode(std::move(code));
    co_return co_await std::move(applying);
}

// The fallback covers three cases: no preferences, no stored text, and a text that names nothing.
// A stored font size of "xl", for instance, is no preference name and reads as the default size.
template <class T>
T storedChoice(SharedPrefUtils *prefs, const QString &key,
               std::optional<T> (*read)(const QString &), T fallback)
{
    const std::optional<QString> text = prefs ? prefs->getString(key) : std::nullopt;
    return text ? read(*text).value_or(fallback) : fallback;
}

template <class T>
std::function<QCoro::Task<bool>(T)> preferenceWriter(SharedPrefUtils *prefs, QString key)
{
    // The lambda is not a coroutine itself; it passes copies of its captures to one. The returned
    // task therefore does not depend on the closure staying alive.
    return [prefs, key](T value) {
        return saveSettingPreference(prefs, key, SettingChoiceText::preferenceName(value));
    };
}

QString hydrationNote(const QString &name, const QString &value)
{
    return name + u"="_s + value;
}

} // namespace

const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider{
    mustBeOverridden<std::shared_ptr<SettingsRepository>>("settingsRepositoryProvider")};

const Provider<std::shared_ptr<AppLanguageSink>> appLanguageSinkProvider{
    mustBeOverridden<std::shared_ptr<AppLanguageSink>>("appLanguageSinkProvider")};

const NotifierProvider<InterfaceSetupNotifier> interfaceSetupProvider{[](Ref &ref) {
    SharedPrefUtils *prefs = ref.read(sessionPrefsProvider);
    // The last field is true for the theme alone: a theme from the service replaces an unsaved
    // preview, where the other settings leave a pending draft in place.
    SettingChoiceSpec<AppInterfaceTheme> spec{
        SettingsRepository::kTheme,
        &SettingChoiceText::serviceValue,
        &SettingChoiceText::themeFromService,
        preferenceWriter<AppInterfaceTheme>(prefs, kThemePreferenceKey),
        u"Could not save interface settings"_s,
        true};
    return std::make_unique<InterfaceSetupNotifier>(
        std::move(spec), ref.watch(settingsRepositoryProvider),
        storedChoice(prefs, kThemePreferenceKey, &SettingChoiceText::themeFromPreference,
                     AppInterfaceTheme::system));
}};

// Follows the draft, not the committed value, so a picked theme shows before it is saved and
// resetDraft() takes it back.
const Provider<AppInterfaceTheme> themeModeProvider{[](Ref &ref) {
    return ref.watch(interfaceSetupProvider.select(
        [](const InterfaceSetupNotifier::State &s) { return s.draft; }));
}};

const NotifierProvider<DisplaySettingNotifier> displaySettingProvider{[](Ref &ref) {
    SharedPrefUtils *prefs = ref.read(sessionPrefsProvider);
    SettingChoiceSpec<AppFontSize> spec{
        SettingsRepository::kFontSize,
        &SettingChoiceText::serviceValue,
        &SettingChoiceText::fontSizeFromService,
        preferenceWriter<AppFontSize>(prefs, kFontSizePreferenceKey),
        u"could_not_save_display_settings"_s,
        false};
    return std::make_unique<DisplaySettingNotifier>(
        std::move(spec), ref.watch(settingsRepositoryProvider),
        storedChoice(prefs, kFontSizePreferenceKey, &SettingChoiceText::fontSizeFromPreference,
                     AppFontSize::defaultSize));
}};

// Follows the committed value, unlike the theme: picking the large size leaves the scale as it
// was, and only once it is committed does the scale become 1.15.
const Provider<double> appTextScalerProvider{[](Ref &ref) {
    return SettingChoiceText::textScale(ref.watch(displaySettingProvider.select(
        [](const DisplaySettingNotifier::State &s) { return s.committed; })));
}};

const NotifierProvider<ChatSettingNotifier> chatSettingProvider{[](Ref &ref) {
    SharedPrefUtils *prefs = ref.read(sessionPrefsProvider);
    SettingChoiceSpec<ConversationSortStrategy> spec{
        SettingsRepository::kConversationSorting,
        &SettingChoiceText::serviceValue,
        &SettingChoiceText::sortFromService,
        preferenceWriter<ConversationSortStrategy>(prefs, kSortPreferenceKey),
        u"Could not save chat settings"_s,
        false};
    // With nothing stored, conversations are sorted by lastInFirstOut.
    return std::make_unique<ChatSettingNotifier>(
        std::move(spec), ref.watch(settingsRepositoryProvider),
        storedChoice(prefs, kSortPreferenceKey, &SettingChoiceText::sortFromPreference,
                     ConversationSortStrategy::lastInFirstOut));
}};

// The language in force belongs to the sink, so no preference key is used here. This is the only
// notifier in this file marked kAutoDispose; a newly built one takes its starting value from the
// sink again.
const NotifierProvider<LanguageNotifier> languageProvider{
    [](Ref &ref) {
        std::shared_ptr<AppLanguageSink> sink = ref.watch(appLanguageSinkProvider);
        SettingChoiceSpec<AppLanguageOption> spec{
            SettingsRepository::kLanguage,
            &SettingChoiceText::serviceValue,
            &SettingChoiceText::languageFromService,
            [sink](AppLanguageOption option) {
                // The sink expects a language code, so it gets the service value "my" and not the
                // preference name "myanmar".
                return applyLanguageThrough(sink, SettingChoiceText::serviceValue(option));
            },
            u"could_not_save_language"_s,
            false};
        // A code other than "my" counts as international, matching the sink's own rule.
        const AppLanguageOption current = sink->currentLanguageCode() == u"my"_s
                                              ? AppLanguageOption::myanmar
                                              : AppLanguageOption::international;
        return std::make_unique<LanguageNotifier>(std::move(spec),
                                                  ref.watch(settingsRepositoryProvider), current);
    },
    kAutoDispose};

const Provider<std::shared_ptr<DataStorageRepository>> dataStorageRepositoryProvider{
    [](Ref &ref) -> std::shared_ptr<DataStorageRepository> {
        return std::make_shared<DataStorageRepositoryImpl>(*ref.read(sessionPrefsProvider),
                                                           ref.clock());
    }};

// Takes both repositories because this setting has a device side and an account side, and the
// hydration below hands it the account's list.
const NotifierProvider<AutoDownloadSettingsNotifier> autoDownloadSettingsProvider{[](Ref &ref) {
    return std::make_unique<AutoDownloadSettingsNotifier>(ref.watch(dataStorageRepositoryProvider),
                                                          ref.watch(settingsRepositoryProvider));
}};

namespace {

// Applies the account's settings one after another, each finished before the next begins. The
// result is false when the fetch failed or the session ended on the way, and true otherwise, even
// if the account had nothing to report. Settings applied before the session ended stay applied.
QCoro::Task<bool> hydrateSettings(Ref ref)
{
    // The session may end during any of the waits below, so this token is asked after them and
    // before ref is used again.
    const AliveToken sessionAlive = ref.aliveToken();
    std::shared_ptr<SettingsRepository> repository = ref.read(settingsRepositoryProvider);
    auto fetching = repository->fetchSettings();
    Result<AppSettings> fetched = co_await std::move(fetching);
    if (!sessionAlive)
        co_return false;
    if (fetched.isFailure()) {
        devLog(lcSettingsHydration(), u"SettingsHydration"_s,
               u"hydration skipped, keeping local settings"_s);
        // A failed fetch changes nothing, so the values loaded from the device stay in force.
        co_return false;
    }
    const AppSettings settings = fetched.takeData();
    QStringList notes;
    if (settings.theme) {
        auto applying = ref.read(interfaceSetupProvider.notifier()).applyRemote(*settings.theme);
        co_await std::move(applying);
        notes.append(hydrationNote(u"theme"_s, *settings.theme));
    }
    if (!sessionAlive)
        co_return false;
    if (settings.conversationSorting) {
        auto applying =
            ref.read(chatSettingProvider.notifier()).applyRemote(*settings.conversationSorting);
        co_await std::move(applying);
        notes.append(hydrationNote(u"conversationSorting"_s, *settings.conversationSorting));
    }
    if (!sessionAlive)
        co_return false;
    // The text is checked first because the sink takes an unknown code for English: "fr" would
    // otherwise switch the application to English instead of being ignored.
    if (settings.language && SettingChoiceText::languageFromService(*settings.language)) {
        std::shared_ptr<AppLanguageSink> sink = ref.read(appLanguageSinkProvider);
        // Going to the sink directly avoids building the language notifier just for this. The
        // outcome is dropped on purpose, so a refused language does not keep the font size and
        // download settings from being applied.
        auto applying = sink->applyLanguageCode(*settings.language);
        (void)co_await std::move(applying);
        notes.append(hydrationNote(u"language"_s, *settings.language));
    }
    if (!sessionAlive)
        co_return false;
    if (settings.fontSize) {
        auto applying = ref.read(displaySettingProvider.notifier()).applyRemote(*settings.fontSize);
        co_await std::move(applying);
        notes.append(hydrationNote(u"fontSize"_s, *settings.fontSize));
    }
    if (!sessionAlive)
        co_return false;
    // An empty list is still a reported choice and is applied; only an absent one leaves the
    // device's value alone.
    if (settings.autoDownload) {
        ref.read(autoDownloadSettingsProvider.notifier())
            .applyRemoteAutoDownload(*settings.autoDownload);
        notes.append(u"autoDownload=["_s + settings.autoDownload->join(u',') + u"]"_s);
    }
    devLog(lcSettingsHydration(), u"SettingsHydration"_s,
           notes.isEmpty() ? u"no user-chosen settings on the account, keeping local values"_s
                           : u"hydrated "_s + notes.join(u", "_s));
    co_return true;
}

} // namespace

// The Ref is moved into hydrateSettings(), whose coroutine then owns it across its waits.
const FutureProvider<bool> settingsHydrationProvider{
    [](Ref ref) -> QCoro::Task<bool> { return hydrateSettings(std::move(ref)); }};

} // namespace tavrin
