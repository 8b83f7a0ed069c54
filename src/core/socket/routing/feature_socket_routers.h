#pragma once

#include "core/state/future_provider.h"

#include <QString>

#include <variant>

namespace tavrin {

// The small feature routers of the user's private channel, one instance per
// user id (the argument), each living until the session container goes.
// Starting is all a watcher does; an instance fails only when subscribing
// failed.

/// "client-note-check" answers; the note list rechecks after a re-connection.
extern const FutureProvider<std::monostate>::family<QString> noteSocketProvider;
/// "NewCompanyMemory" and "client-core-company-memory-check" answers.
extern const FutureProvider<std::monostate>::family<QString> coreMemorySocketProvider;
/// "client-meeting-minute-check" answers; the minute list rechecks after a re-connection.
extern const FutureProvider<std::monostate>::family<QString> meetingMinuteSocketProvider;
/// "client-active-now-check" answers into activeNowStatusProvider.
extern const FutureProvider<std::monostate>::family<QString> activeNowSocketProvider;
/// "NewCompany".
extern const FutureProvider<std::monostate>::family<QString> companyListSocketProvider;
/// "UserProfileUpdated".
extern const FutureProvider<std::monostate>::family<QString> userProfileSocketProvider;
/// "RolePermissionUpdated".
extern const FutureProvider<std::monostate>::family<QString> rolePermissionSocketProvider;
/// "GoogleCalendarConnected".
extern const FutureProvider<std::monostate>::family<QString> googleCalendarSocketProvider;

} // namespace tavrin
