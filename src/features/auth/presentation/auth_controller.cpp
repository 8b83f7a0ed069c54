/*
 * Turns each authentication request into a coroutine that moves one shared state from loading to
 * data or failure. Login and registration meet in signIn, which tells them apart by whether a name
 * was given. Dependencies are read before the first suspension, and after it the controller's
 * state is touched only while its alive token holds. The code request and the login also return
 * their outcome, while registration leaves it in the state.
 */
#include "features/auth/presentation/auth_controller.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/auth/domain/auth_error_text.h"
#include "features/auth/domain/auth_use_case_providers.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kAuthControllerComponent = u"AuthController"_s;
QString controllerGenericFailure()
{
    return authErrorEnglish(AuthErrorText::somethingWentWrong);
}

void controllerLog(const QString &text)
{
    devLog(lcAuthPresentation(), kAuthControllerComponent, text);
}

} // namespace

AuthController::AuthController(Ref ref)
    : StateNotifier(AuthControllerState::data(std::nullopt))
    , m_ref(std::move(ref))
{
}

// The caller gets the raw body, while the state keeps the LoginResponse parsed from it. A reply
// that arrives but cannot be parsed counts as a failure for both.
QCoro::Task<Result<QJsonValue>> AuthController::requestOtp(AuthIdentifier identifier, OtpType type)
{
    const AliveToken alive = m_alive.token();
    setState(state().reloading());
    std::shared_ptr<AuthRepository> repository = m_ref.read(authRepositoryProvider);
    auto request = repository->requestOtp(std::move(identifier), type);
    Result<QJsonValue> body = co_await std::move(request);
    std::optional<LoginResponse> answer;
    std::optional<QString> error = body.error();
    if (!error) {
        const QJsonValue &value = *body.data();
        // A successful request with an empty body is turned into an error here, so it never
        // reaches the parser.
        if (value.isUndefined() || value.isNull()) {
            controllerLog(u"OTP request error: No data received from server"_s);
            error = controllerGenericFailure();
        } else {
            // A body that is an array, a string or a number gives nullopt, the same as an object
            // that fromJson rejects.
            answer = value.isObject() ? LoginResponse::fromJson(value.toObject()) : std::nullopt;
            if (!answer)
                error = controllerGenericFailure();
        }
    } else {
        controllerLog(u"OTP request error: "_s + failureLogText(*body.failure()));
    }
    if (error) {
        if (alive)
            setState(state().withFailure(Failure{*error}));
        // The returned Failure is rebuilt from the text alone. A caller still gets it when the
        // controller has gone and the state was left untouched.
        co_return Failure{*error};
    }
    if (alive)
        setState(AuthControllerState::data(answer));
    co_return body;
}

QCoro::Task<Result<LoginResponse>> AuthController::loginWithOtp(AuthIdentifier identifier,
                                                                QString otp)
{
    auto signingIn = signIn(std::nullopt, std::move(identifier), std::move(otp));
    co_return co_await std::move(signingIn);
}

QCoro::Task<> AuthController::registerWithOtp(QString name, AuthIdentifier identifier, QString otp)
{
    auto registering = signIn(std::move(name), std::move(identifier), std::move(otp));
    Result<LoginResponse> outcome = co_await std::move(registering);
    // The result is dropped because signIn has already put the same success or failure into the
    // state, where the form reads it.
    Q_UNUSED(outcome);
}

// Shared sequence for both paths: a name means registration, nullopt means login. The session is
// cleared before the request is sent, so a refused sign-in does not bring the earlier session
// back.
QCoro::Task<Result<LoginResponse>> AuthController::signIn(std::optional<QString> name,
                                                          AuthIdentifier identifier, QString otp)
{
    const AliveToken alive = m_alive.token();
    const bool registering = name.has_value();
    setState(state().reloading());
    if (!registering)
        controllerLog(u"AuthController: Starting login with "_s + identifier.kind + u"="_s +
                      identifier.redacted());
    // Everything the sequence needs is taken before the first suspension.
    Ref ref = m_ref;
    SessionNotifier &session = ref.read(sessionProvider.notifier());
    std::shared_ptr<PushTokenSource> push = ref.read(pushTokenSourceProvider);
    std::shared_ptr<AuthRepository> repository = ref.read(authRepositoryProvider);
    std::shared_ptr<SessionHandoverUseCase> handover = ref.read(sessionHandoverUseCaseProvider);
    // The session can go away separately from this controller, so it has a token of its own for
    // the reference taken above.
    const AliveToken sessionAlive = ref.aliveToken();

    auto clearing = session.clearSession();
    co_await std::move(clearing);
    auto registeringPush = push->registerDevice();
    const std::optional<QString> deviceToken = co_await std::move(registeringPush);
    // A missing push token does not stop the sign-in; the empty optional is passed on with the
    // request.
    if (!deviceToken)
        controllerLog(
            u"AuthController: Pushy returned no device token (register failed or timed out) — "
            "continuing login without push registration"_s);
    Result<LoginResponse> answer = Failure{controllerGenericFailure()};
    if (registering) {
        auto request = repository->registerWithOtp(*name, identifier, otp, deviceToken);
        answer = co_await std::move(request);
    } else {
        auto request = repository->loginWithOtp(identifier, otp, deviceToken);
        answer = co_await std::move(request);
    }
    if (const LoginResponse *signedIn = answer.data()) {
        // The handover runs before the new session is saved. It gets the new user's id, or nullopt
        // when the response carries no user.
        auto handingOver = handover->call(
            signedIn->user ? std::optional<QString>(signedIn->user->id) : std::nullopt);
        co_await std::move(handingOver);
        // Either owner may have gone during the waits. The answer is still returned, but nothing
        // is saved or published, since session is a plain reference.
        if (!alive || !sessionAlive)
            co_return answer;
        session.saveSession(*signedIn);
        controllerLog((registering ? u"Registration successful: "_s : u"Login successful: "_s) +
                      signedIn->summary());
        setState(AuthControllerState::data(*signedIn));
        co_return answer;
    }
    const QString text = *answer.error();
    controllerLog((registering ? u"Registration error: "_s : u"Login error: "_s) +
                  failureLogText(*answer.failure()));
    if (alive)
        setState(state().withFailure(Failure{text}));
    co_return answer;
}

// Signing out always finishes on this side: a failed end-session call is logged, and the state
// still becomes empty data.
QCoro::Task<> AuthController::logout()
{
    const AliveToken alive = m_alive.token();
    setState(state().reloading());
    std::shared_ptr<EndSessionUseCase> endSession = m_ref.read(endSessionUseCaseProvider);
    std::shared_ptr<SessionTeardown> teardown = m_ref.read(sessionTeardownProvider);
    auto ending = endSession->call();
    const VoidResult ended = co_await std::move(ending);
    if (ended.isFailure())
        controllerLog(u"logout failed locally: "_s + failureLogText(*ended.failure()));
    if (alive)
        setState(AuthControllerState::data(std::nullopt));
    // This sits outside the alive check, so the scope is reset even when the controller went away
    // during the wait. The local shared pointer keeps the teardown object valid until here.
    resetSessionScopeAfterFrame(teardown);
}

} // namespace tavrin
