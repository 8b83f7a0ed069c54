#pragma once

#include "core/state/provider.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The personal screens one tap opens, from the profile sheet, the personal
/// settings page and the settings grid. Screens that are not built yet show
/// the settings' "coming soon" page.
enum class PersonalScreen : quint8 {
    interfaceSetup,
    language,
    displaySetting,
    chatSetting,
    archivedChat,
    createSignature,
    notificationSound,
    dataStorage,
    activeDevices,
    personalSettings,
    clearCache,
    /// Asks to confirm, then signs out.
    signOut,
};

/// Opens a personal screen over `context`'s window.
using PersonalScreenOpener = std::function<void(ProviderContainer &, PersonalScreen, QWidget *)>;

/// How the areas reach each other's screens; set by the program's composition,
/// which knows them all.
extern const Provider<PersonalScreenOpener> personalScreenOpenerProvider;

/// Opens `screen` through the container's opener.
void openPersonalScreen(ProviderContainer &container, PersonalScreen screen, QWidget *context);

} // namespace tavrin
