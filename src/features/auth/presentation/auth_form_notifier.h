#pragma once

#include "core/async/alive_guard.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/time/timer_handle.h"
#include "features/auth/presentation/auth_form_state.h"

#include <QCoroTask>

namespace tavrin {

/// The behaviour of the sign-in and registration forms: input rules, the code
/// request, the resend countdown (one-second ticks on the container's clock)
/// and the final sign-in or registration through AuthController.
class AuthFormNotifier final : public StateNotifier<AuthFormState> {
public:
    explicit AuthFormNotifier(Ref ref);
    ~AuthFormNotifier() override;

    void setMode(AuthMode mode);
    void setIdentifierMethod(AuthIdentifierMethod method);
    void onEmailChanged(QString text);
    void onPhoneChanged(QString text);
    void onUsernameChanged(QString text);
    void onOtpChanged(QString text);
    [[nodiscard]] QCoro::Task<> requestOtp();
    /// True when the user is now signed in or registered.
    [[nodiscard]] QCoro::Task<bool> submit();
    [[nodiscard]] QString formatTimerDuration() const;

    /// The form may be sent: see the screens' rules.
    [[nodiscard]] static bool isSubmittable(const AuthFormState &form);

private:
    void storeInput(AuthFormState next);
    void setInput(QString AuthFormState::*field, QString text);
    void startOtpTimer();
    void onOtpTick();
    [[nodiscard]] QCoro::Task<bool> handleLogin(AuthIdentifier identifier, QString otp);
    [[nodiscard]] QCoro::Task<bool> handleRegister(QString username, AuthIdentifier identifier,
                                                   QString otp);

    Ref m_ref;
    TimerHandle m_otpTimer;
    AliveGuard m_alive;
};

} // namespace tavrin
