#pragma once

#include "features/auth/domain/unsaved_work_source.h"

#include <QString>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ProviderContainer;

/// The confirmation's message: a plain confirmation when nothing would be
/// lost, else the list of what a sign-out deletes from this device.
[[nodiscard]] QString logoutConfirmMessage(const AppLocalizations &l10n,
                                           const LogoutUnsavedWork &work);

/// Asks whether to sign out, after looking up the unsaved work of
/// `unsavedWorkSourceProvider`: the confirmation dialog on a desktop-size
/// window, a bottom sheet otherwise. True only for "Logout"; closing counts as
/// no. Choosing "Save recording first" offers the transcript draft again.
/// False, with nothing shown, when `context` is gone before it could ask.
/// `container` must outlive `context`.
[[nodiscard]] QCoro::Task<bool> showLogoutConfirm(QWidget *context, ProviderContainer &container);

/// showLogoutConfirm, then on a yes a blocking progress dialog while
/// AuthController::logout runs (the session scope is reset after the local
/// clean-up). True when the user signed out.
[[nodiscard]] QCoro::Task<bool> confirmAndLogout(QWidget *context, ProviderContainer &container);

} // namespace tavrin
