#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"

#include <functional>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Asks to confirm, then signs out (`context` is a widget of the asking
/// view). The sign-in area's confirmation; set by the program's composition.
using CompanySignOut = std::function<void(QWidget *context)>;
inline const Provider<CompanySignOut> companySignOutProvider{
    mustBeOverridden<CompanySignOut>("companySignOutProvider")};

/// Signs out without asking (the session scope resets after the local
/// clean-up); set by the program's composition.
using CompanyLogout = std::function<QCoro::Task<>()>;
inline const Provider<CompanyLogout> companyLogoutProvider{
    mustBeOverridden<CompanyLogout>("companyLogoutProvider")};

} // namespace tavrin
