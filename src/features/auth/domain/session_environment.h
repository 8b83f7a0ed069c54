#pragma once

#include "core/state/provider.h"
#include "features/auth/domain/error_report_scope.h"
#include "features/auth/domain/push_token_source.h"
#include "features/auth/domain/session_teardown.h"

#include <memory>

namespace tavrin {

class SharedPrefUtils;

/// The teardown used until the shell provides its own: the cleaner lists hold
/// only the preference cleaners; the scope reset does nothing.
[[nodiscard]] std::shared_ptr<SessionTeardown> makePreferencesOnlyTeardown(SharedPrefUtils &prefs);
[[nodiscard]] SharedPrefUtils *processPreferences();

/// The preferences store of the session (the process-wide one by default).
inline const Provider<SharedPrefUtils *> sessionPrefsProvider{
    [](Ref &) { return processPreferences(); }};
/// The shell's cleaner lists and scope reset (the shell overrides it).
inline const Provider<std::shared_ptr<SessionTeardown>> sessionTeardownProvider{
    [](Ref &ref) { return makePreferencesOnlyTeardown(*ref.watch(sessionPrefsProvider)); }};
/// The error reporter's user scope (a no-op until the reporter overrides it).
inline const Provider<std::shared_ptr<ErrorReportScope>> errorReportScopeProvider{
    [](Ref &) { return std::make_shared<ErrorReportScope>(); }};
/// The push registration (none on the desktop).
inline const Provider<std::shared_ptr<PushTokenSource>> pushTokenSourceProvider{
    [](Ref &) { return std::make_shared<PushTokenSource>(); }};

} // namespace tavrin
