#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/auth/presentation/auth_controller.h"
#include "features/auth/presentation/auth_form_notifier.h"

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

inline const NotifierProvider<AuthController> authControllerProvider{
    [](Ref &ref) { return std::make_unique<AuthController>(ref); }};

/// One form per session container, shared by both sign-in screens.
inline const NotifierProvider<AuthFormNotifier> authFormNotifierProvider{
    [](Ref &ref) { return std::make_unique<AuthFormNotifier>(ref); }};

/// Builds the update-check control shown in the sign-in screens' footer.
using AuthFooterWidgetFactory = std::function<QWidget *(QWidget *parent)>;
/// The shell provides the control; without it the footer shows the credit line only.
inline const Provider<AuthFooterWidgetFactory> authVersionWidgetProvider{
    [](Ref &) { return AuthFooterWidgetFactory{}; }};

} // namespace tavrin
