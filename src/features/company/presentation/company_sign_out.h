#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Asks to confirm, then signs out (`context` is a widget of the asking
/// view). The sign-in area's confirmation; set by the program's composition.
using CompanySignOut = std::function<void(QWidget *context)>;
inline const Provider<CompanySignOut> companySignOutProvider{
    mustBeOverridden<CompanySignOut>("companySignOutProvider")};

} // namespace tavrin
