/*
 * Keeps the whole form in one state value that is copied, changed and published as a unit. Edits
 * pass through storeInput, requestOtp moves the form to its code step and starts the countdown,
 * and submit checks the input again before sending the login or registration. After a wait, the
 * coroutines test an alive token and copy the state afresh, because edits and timer ticks may have
 * changed it meanwhile. Input errors are written to the state and stop the flow before the
 * controller is called.
 */
#include "features/auth/presentation/auth_form_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/time/clock.h"
#include "features/auth/domain/auth_error_text.h"
#include "features/auth/domain/auth_validators.h"
#include "features/auth/domain/sign_out_notice.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/logging.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qsizetype kOtpLength = 6;

void formLog(const QString &text)
{
    devLog(lcAuthPresentation(), u"AuthFormNotifier", text);
}

// Checks the field of the chosen method and ignores the other one. nullopt means the identifier is
// acceptable.
std::optional<QString> identifierErrorOf(const AuthFormState &form)
{
    switch (form.identifierMethod) {
    case AuthIdentifierMethod::email: return AuthValidators::validateEmail(form.email.trimmed());
    case AuthIdentifierMethod::phone: return AuthValidators::validatePhone(form.phone.trimmed());
    }
    return std::nullopt;
}

// Trims exactly as identifierErrorOf does, so the value that is sent is the value that was
// validated.
AuthIdentifier identifierOf(const AuthFormState &form)
{
    if (form.identifierMethod == AuthIdentifierMethod::phone)
        return AuthIdentifier{u"phone"_s, form.phone.trimmed()};
    return AuthIdentifier{u"email"_s, form.email.trimmed()};
}

} // namespace

AuthFormNotifier::AuthFormNotifier(Ref ref)
    : StateNotifier(AuthFormState{})
    , m_ref(std::move(ref))
{
    // The notice is only read here, not cleared, so it outlives a rebuilt form. requestOtp clears
    // it once the user starts signing in again.
    if (const std::optional<SignOutReason> reason = m_ref.read(signOutNoticeProvider)->pending()) {
        AuthFormState next = state();
        next.signOutNotice = reason;
        setState(std::move(next));
    }
}

AuthFormNotifier::~AuthFormNotifier() = default;

// What counts as complete depends on the step. A login with a valid email passes while the code
// field is hidden; once it is shown, "12345" fails and "123456" passes.
bool AuthFormNotifier::isSubmittable(const AuthFormState &form)
{
    if (identifierErrorOf(form))
        return false;
    if (form.mode == AuthMode::registration && form.username.isEmpty())
        return false;
    return !form.showOtp || form.otp.size() == kOtpLength;
}

// Common end of every edit: the old error no longer describes the new input, so it goes, and
// validity is worked out from the new values before they are published.
void AuthFormNotifier::storeInput(AuthFormState next)
{
    next.errorMessage.reset();
    next.isFormValid = isSubmittable(next);
    setState(std::move(next));
}

// The member pointer picks which text of the state to replace, so the four change handlers share
// one path.
void AuthFormNotifier::setInput(QString AuthFormState::*field, QString text)
{
    AuthFormState next = state();
    next.*field = std::move(text);
    storeInput(std::move(next));
}

// Starts the form over for the given mode, even when it is the current one. Typed text is dropped,
// while the identifier method and the sign-out notice are carried across.
void AuthFormNotifier::setMode(AuthMode mode)
{
    // A countdown left running would go on changing the fresh form's seconds and resend flag.
    m_otpTimer.cancel();
    // On a real change of mode the controller is invalidated, so an error or answer from the other
    // form does not linger.
    if (mode != state().mode)
        m_ref.invalidate(authControllerProvider);
    AuthFormState next = AuthFormState::initial(mode, state().identifierMethod);
    next.signOutNotice = state().signOutNotice;
    setState(std::move(next));
}

void AuthFormNotifier::setIdentifierMethod(AuthIdentifierMethod method)
{
    // A code belongs to the identifier it was requested for, so the method is locked from the
    // request until the code step ends.
    if (method == state().identifierMethod || state().isRequestingOtp || state().showOtp)
        return;
    AuthFormState next = state();
    next.identifierMethod = method;
    // Both fields are emptied, so switching back does not bring the earlier text back.
    next.email.clear();
    next.phone.clear();
    storeInput(std::move(next));
}

void AuthFormNotifier::onEmailChanged(QString text)
{
    setInput(&AuthFormState::email, std::move(text));
}

void AuthFormNotifier::onPhoneChanged(QString text)
{
    setInput(&AuthFormState::phone, std::move(text));
}

void AuthFormNotifier::onUsernameChanged(QString text)
{
    setInput(&AuthFormState::username, std::move(text));
}

void AuthFormNotifier::onOtpChanged(QString text)
{
    setInput(&AuthFormState::otp, std::move(text));
}

QString AuthFormNotifier::formatTimerDuration() const
{
    return AuthValidators::formatTimerDuration(state().otpTimerSeconds);
}

void AuthFormNotifier::startOtpTimer()
{
    // Resending restarts the countdown, and the old timer has to stop before the state is reset.
    m_otpTimer.cancel();
    AuthFormState next = state();
    next.otpTimerSeconds = AuthFormState::kOtpCountdownSeconds;
    next.canResendOtp = false;
    setState(std::move(next));
    // The handle is a member: the timer dies with the notifier.
    m_otpTimer = m_ref.clock().startRepeating(std::chrono::seconds(1), [this] { onOtpTick(); });
}

// Zero is shown for one full tick before resending opens. From 2, the ticks give 1, then 0, and
// the third stops the timer and sets canResendOtp.
void AuthFormNotifier::onOtpTick()
{
    AuthFormState next = state();
    if (next.otpTimerSeconds < 1) {
        m_otpTimer.cancel();
        next.canResendOtp = true;
    } else {
        next.otpTimerSeconds -= 1;
    }
    setState(std::move(next));
}

// Serves both the first request and a resend. The first failing check puts its error in the state
// and ends the task; a registration checks the name before the identifier.
QCoro::Task<> AuthFormNotifier::requestOtp()
{
    const AliveToken alive = m_alive.token();
    const bool registering = state().mode == AuthMode::registration;
    if (registering) {
        if (std::optional<QString> error =
                AuthValidators::validateUsername(state().username.trimmed())) {
            AuthFormState next = state();
            next.errorMessage = *error;
            setState(std::move(next));
            co_return;
        }
    }
    if (std::optional<QString> error = identifierErrorOf(state())) {
        AuthFormState next = state();
        next.errorMessage = *error;
        setState(std::move(next));
        co_return;
    }
    // Taken by value now, so edits made during the wait change neither the request nor the log
    // line.
    const AuthIdentifier identifier = identifierOf(state());
    AuthFormState requesting = state();
    requesting.isRequestingOtp = true;
    requesting.errorMessage.reset();
    // The user has read why the last session ended and is signing in again.
    requesting.signOutNotice.reset();
    // Clears the stored reason as well as the state's copy, otherwise the next notifier would read
    // it again in its constructor.
    m_ref.read(signOutNoticeProvider)->clear();
    setState(std::move(requesting));
    const OtpType type = registering ? OtpType::registration : OtpType::login;
    const QString typeName = otpTypeWireName(type);

    AuthController &controller = m_ref.read(authControllerProvider.notifier());
    const AliveToken controllerAlive = m_ref.aliveToken();
    try {
        auto request = controller.requestOtp(identifier, type);
        Result<QJsonValue> outcome = co_await std::move(request);
        // Both tokens have to hold before this object's state or the timer is touched again.
        if (!alive || !controllerAlive)
            co_return;
        if (outcome.isSuccess()) {
            // startOtpTimer publishes a state of its own, so the copy below has to be made after
            // it. An earlier copy would overwrite the fresh countdown.
            startOtpTimer();
            AuthFormState next = state();
            next.showOtp = true;
            next.isRequestingOtp = false;
            next.otp.clear();
            next.errorMessage.reset();
            // The code field has just been emptied, so the form cannot be valid until six
            // characters are entered.
            next.isFormValid = false;
            setState(std::move(next));
            formLog(u"OTP requested successfully for "_s + typeName + u": "_s +
                    identifier.redacted());
        } else {
            AuthFormState next = state();
            next.isRequestingOtp = false;
            const QString text = outcome.error().value_or(QString());
            // An empty error text would leave the user with a blank message, so a text for the
            // current mode takes its place.
            next.errorMessage =
                !text.isEmpty()
                    ? text
                    : authErrorEnglish(registering ? AuthErrorText::otpSendFailedRegister
                                                   : AuthErrorText::otpSendFailedLogin);
            setState(std::move(next));
            formLog(u"OTP request failed for "_s + typeName + u": "_s + identifier.redacted());
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        AuthFormState next = state();
        next.isRequestingOtp = false;
        next.errorMessage = authErrorEnglish(AuthErrorText::networkError);
        setState(std::move(next));
        formLog(u"Error requesting OTP: "_s +
                failureLogText(Failure{QString::fromUtf8(error.what())}));
    }
}

// Checks run in the order name, identifier, code, and the first error wins. The code is trimmed
// first, so "123456 " counts as six characters and is sent without the space.
QCoro::Task<bool> AuthFormNotifier::submit()
{
    const QString otp = state().otp.trimmed();
    if (state().mode == AuthMode::registration) {
        if (std::optional<QString> error =
                AuthValidators::validateUsername(state().username.trimmed())) {
            AuthFormState next = state();
            next.errorMessage = *error;
            setState(std::move(next));
            co_return false;
        }
    }
    std::optional<QString> error = identifierErrorOf(state());
    if (!error) {
        if (otp.isEmpty())
            error = authErrorEnglish(AuthErrorText::enterOtp);
        else if (otp.size() != kOtpLength)
            error = authErrorEnglish(AuthErrorText::otpSixDigits);
    }
    if (error) {
        AuthFormState next = state();
        next.errorMessage = *error;
        setState(std::move(next));
        co_return false;
    }
    const AuthIdentifier identifier = identifierOf(state());
    if (state().mode == AuthMode::registration) {
        auto registering = handleRegister(state().username.trimmed(), identifier, otp);
        co_return co_await std::move(registering);
    }
    auto signingIn = handleLogin(identifier, otp);
    co_return co_await std::move(signingIn);
}

// An exception and a failed result end the same way: signedIn stays false and the form shows one
// general message.
QCoro::Task<bool> AuthFormNotifier::handleLogin(AuthIdentifier identifier, QString otp)
{
    const AliveToken alive = m_alive.token();
    AuthController &controller = m_ref.read(authControllerProvider.notifier());
    bool signedIn = false;
    try {
        auto request = controller.loginWithOtp(std::move(identifier), std::move(otp));
        const Result<LoginResponse> outcome = co_await std::move(request);
        signedIn = outcome.isSuccess();
    } catch (const std::exception &error) {
        formLog(u"Login error: "_s + failureLogText(Failure{QString::fromUtf8(error.what())}));
    }
    // A notifier that has gone reports false even if the sign-in itself succeeded, since its form
    // can no longer act on it.
    if (!alive)
        co_return false;
    AuthFormState next = state();
    if (signedIn) {
        next.errorMessage.reset();
        next.showOtp = false;
        next.isSuccess = true;
    } else {
        // The service's own text is not shown for a failed sign-in.
        next.errorMessage = authErrorEnglish(AuthErrorText::loginFailed);
    }
    setState(std::move(next));
    co_return signedIn;
}

// The controller's registration task carries no result, so success is judged by whether the
// controller's state holds an error afterwards.
QCoro::Task<bool> AuthFormNotifier::handleRegister(QString username, AuthIdentifier identifier,
                                                   QString otp)
{
    const AliveToken alive = m_alive.token();
    AuthFormState registering = state();
    // Marks the form busy through the same flag as a code request. Every path below that still has
    // a live notifier clears it again.
    registering.isRequestingOtp = true;
    registering.errorMessage.reset();
    setState(std::move(registering));
    // Taken before the identifier is moved into the request, because the log line below still
    // needs it.
    const QString redacted = identifier.redacted();
    try {
        AuthController &controller = m_ref.read(authControllerProvider.notifier());
        auto request = controller.registerWithOtp(username, std::move(identifier), std::move(otp));
        co_await std::move(request);
        if (!alive)
            co_return false;
        const AuthControllerState &outcome = m_ref.read(authControllerProvider);
        AuthFormState next = state();
        next.isRequestingOtp = false;
        if (const std::optional<QString> error = outcome.error()) {
            next.errorMessage = *error;
            setState(std::move(next));
            formLog(u"Registration failed: "_s + failureLogText(Failure{*error}));
            co_return false;
        }
        // A registered user needs no resend, and further ticks would keep publishing states for a
        // finished form.
        m_otpTimer.cancel();
        next.errorMessage.reset();
        next.isSuccess = true;
        setState(std::move(next));
        formLog(u"Registered "_s + username + u" with "_s + redacted);
        co_return true;
    } catch (const std::exception &) {
        if (!alive)
            co_return false;
        AuthFormState next = state();
        next.isRequestingOtp = false;
        next.errorMessage = authErrorEnglish(AuthErrorText::registrationFailed);
        setState(std::move(next));
        co_return false;
    }
}

} // namespace tavrin
