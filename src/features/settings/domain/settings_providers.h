#pragma once

#include "core/prefs/auto_download_settings_notifier.h"
#include "core/prefs/data_storage_repository.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/settings/domain/account_setting_notifier.h"
#include "features/settings/domain/app_language_sink.h"
#include "features/settings/domain/settings_repository.h"

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The service-backed account settings; set by the program's composition.
extern const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider;
/// The application's language; set by the program's composition.
extern const Provider<std::shared_ptr<AppLanguageSink>> appLanguageSinkProvider;

/// The interface theme ("theme_mode" on the device); the draft is the preview
/// the whole application shows. Kept for the container's life.
extern const NotifierProvider<InterfaceSetupNotifier> interfaceSetupProvider;
/// The theme the application shows now (the preview included).
extern const Provider<AppInterfaceTheme> themeModeProvider;

/// The text size ("display_font_size"); kept for the container's life.
extern const NotifierProvider<DisplaySettingNotifier> displaySettingProvider;
/// The application's text scale: the committed size's, never a draft's.
extern const Provider<double> appTextScalerProvider;

/// The conversation lists' order ("conversation_sort_strategy"); the lists
/// read `committed`. Kept for the container's life.
extern const NotifierProvider<ChatSettingNotifier> chatSettingProvider;

/// The language sheet's choice; starts afresh at every opening.
extern const NotifierProvider<LanguageNotifier> languageProvider;

/// The device's automatic-download flags and catch-up instant.
extern const Provider<std::shared_ptr<DataStorageRepository>> dataStorageRepositoryProvider;
/// The automatic-download switches; kept for the container's life.
extern const NotifierProvider<AutoDownloadSettingsNotifier> autoDownloadSettingsProvider;

/// Loads the account's settings once per session container and applies them
/// in order (theme, order, language, size, downloads). Every step first checks
/// that its container is still the current one; a failed fetch keeps the
/// device's values. True once applied.
extern const FutureProvider<bool> settingsHydrationProvider;

/// The "Archived Chat" section of the personal settings, built by the chat
/// lists (the composition sets it); unset, the section says it is not there yet.
using ArchivedChatSectionBuilder = std::function<QWidget *(ProviderContainer &)>;
inline const Provider<ArchivedChatSectionBuilder> archivedChatSectionProvider{
    [](Ref &) { return ArchivedChatSectionBuilder(); }, {.name = "archivedChatSectionProvider"}};

} // namespace tavrin
