#pragma once

#include "core/state/notifier_provider.h"
#include "features/auth/presentation/auth_controller.h"
#include "features/auth/presentation/auth_form_notifier.h"

#include <memory>

namespace tavrin {

inline const NotifierProvider<AuthController> authControllerProvider{
    [](Ref &ref) { return std::make_unique<AuthController>(ref); }};

/// One form per session container, shared by both sign-in screens.
inline const NotifierProvider<AuthFormNotifier> authFormNotifierProvider{
    [](Ref &ref) { return std::make_unique<AuthFormNotifier>(ref); }};

} // namespace tavrin
