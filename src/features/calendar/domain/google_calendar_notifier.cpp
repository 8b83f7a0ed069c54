/*
 * Runs the Google Calendar link: reading its status, starting the browser sign-in and removing the
 * link. Each operation publishes a state with its own flag set, awaits the repository, then
 * publishes the outcome on top of the state current at that moment. A successful connect ends with
 * its flag still set, and a later status read clears it. The notifier may be disposed during a
 * wait, so its members are touched again only after the alive token has been checked.
 */
#include "features/calendar/domain/google_calendar_notifier.h"

#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/state/required_override.h"
#include "features/calendar/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kGoogleCalendarComponent = u"GoogleCalendarNotifier"_s;

// Takes the repository by value so that the coroutine frame owns it across the wait; a failed read
// becomes an empty optional, distinct from false for not linked.
QCoro::Task<std::optional<bool>>
readGoogleCalendarLinkOf(std::shared_ptr<GoogleCalendarRepository> repository)
{
    auto reading = repository->getStatus();
    Result<GoogleCalendarConnection> status = co_await std::move(reading);
    if (!status.isSuccess())
        co_return std::nullopt;
    co_return status.data()->connected;
}

// The address comes from the service's answer: only a web page over TLS is
// handed to the desktop, never a file, a script or another program's scheme.
bool isGoogleSignInAddress(const QUrl &url)
{
    // QUrl lowercases the scheme, so one comparison covers every spelling. The host check refuses
    // an address that has the right scheme but names no server.
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}

} // namespace

GoogleCalendarNotifier::GoogleCalendarNotifier(std::shared_ptr<GoogleCalendarRepository> repository,
                                               std::shared_ptr<ExternalBrowser> browser)
    : StateNotifier(GoogleCalendarState{})
    , m_repository(std::move(repository))
    , m_browser(std::move(browser))
{
    // QCoro tasks start at once, so this runs up to its first wait inside the constructor. The
    // repository and the alive guard it uses are members already initialised by then.
    m_firstLoad = loadStatus();
}

GoogleCalendarNotifier::~GoogleCalendarNotifier() = default;

QCoro::Task<> GoogleCalendarNotifier::loadStatus()
{
    GoogleCalendarState loading = state();
    loading.isLoading = true;
    publish(std::move(loading));
    auto reading = readStatusEnding(&GoogleCalendarState::isLoading);
    co_await std::move(reading);
}

QCoro::Task<bool> GoogleCalendarNotifier::connect()
{
    // Taken before the first wait, while the object certainly exists; afterwards the token is a
    // local that can be tested without touching the notifier.
    const AliveToken notifierAlive = m_alive.token();
    if (state().isConnecting)
        co_return false;
    GoogleCalendarState starting = state();
    starting.isConnecting = true;
    starting.error.reset();
    publish(std::move(starting));
    // The local copy keeps the repository alive through the request even if the notifier and its
    // own pointer go away meanwhile.
    std::shared_ptr<GoogleCalendarRepository> repository = m_repository;
    auto asking = repository->getConnectUrl();
    Result<QString> address = co_await std::move(asking);
    if (!notifierAlive)
        co_return false;
    // Read afresh after the wait, because a status load or a disconnect may have published in
    // between and its changes must not be overwritten.
    GoogleCalendarState next = state();
    if (const Failure *failure = address.failure()) {
        next.isConnecting = false;
        next.error = failure->message;
        publish(std::move(next));
        co_return false;
    }
    // Strict parsing makes a malformed address invalid instead of repairing it, so the check below
    // refuses it.
    const QUrl url(*address.data(), QUrl::StrictMode);
    if (!isGoogleSignInAddress(url)) {
        devLog(lcGoogleCalendar(), kGoogleCalendarComponent,
               u"refused a sign-in address that is not https (scheme "_s + url.scheme() + u")"_s);
        next.isConnecting = false;
        next.error = u"Something went wrong. Please try again."_s;
        publish(std::move(next));
        co_return false;
    }
    // Without a browser object the sign-in counts as not opened.
    const bool opened = m_browser && m_browser->open(url);
    devLog(lcGoogleCalendar(), kGoogleCalendarComponent,
           opened ? u"sign-in opened in the browser"_s : u"the browser did not open"_s);
    // A browser that did not open ends the attempt without an error text. When it did open,
    // nothing is published: isConnecting stays true from the first publish, which is what lets
    // refreshAfterReturn() act.
    if (!opened) {
        next.isConnecting = false;
        publish(std::move(next));
    }
    co_return opened;
}

QCoro::Task<> GoogleCalendarNotifier::refreshAfterReturn()
{
    // Without this check each return to the program would cost a status request, even with no
    // sign-in under way.
    if (!state().isConnecting)
        co_return;
    auto reading = readStatusEnding(&GoogleCalendarState::isConnecting);
    co_await std::move(reading);
}

QCoro::Task<> GoogleCalendarNotifier::disconnect()
{
    const AliveToken notifierAlive = m_alive.token();
    if (state().isDisconnecting)
        co_return;
    GoogleCalendarState starting = state();
    starting.isDisconnecting = true;
    starting.error.reset();
    publish(std::move(starting));
    std::shared_ptr<GoogleCalendarRepository> repository = m_repository;
    auto removing = repository->disconnect();
    VoidResult removed = co_await std::move(removing);
    if (!notifierAlive)
        co_return;
    // On failure the earlier connection stays. On success it becomes a known "not linked" value
    // rather than none, so no further status request is needed.
    GoogleCalendarState next = state();
    next.isDisconnecting = false;
    if (const Failure *failure = removed.failure())
        next.error = failure->message;
    else
        next.connection = GoogleCalendarConnection{};
    publish(std::move(next));
}

// The member pointer lets the first load and the return from the browser share one read while each
// clears its own flag. Passing isConnecting, for example, leaves isLoading true if a load is still
// running.
QCoro::Task<> GoogleCalendarNotifier::readStatusEnding(bool GoogleCalendarState::*running)
{
    const AliveToken notifierAlive = m_alive.token();
    std::shared_ptr<GoogleCalendarRepository> repository = m_repository;
    auto reading = repository->getStatus();
    Result<GoogleCalendarConnection> status = co_await std::move(reading);
    if (!notifierAlive)
        co_return;
    GoogleCalendarState next = state();
    next.*running = false;
    // A failed read keeps the last known link.
    if (const Failure *failure = status.failure())
        next.error = failure->message;
    else
        next.connection = *status.data();
    publish(std::move(next));
}

void GoogleCalendarNotifier::clearError()
{
    const GoogleCalendarState &now = state();
    if (!now.error)
        return;
    // Built whole rather than copied and reset: g++ 12 at -O2 takes the reset
    // of the copied optional text for a read of uninitialised memory.
    publish(GoogleCalendarState{now.connection, now.isLoading, now.isConnecting,
                                now.isDisconnecting, std::nullopt});
}

const Provider<std::shared_ptr<GoogleCalendarRepository>> googleCalendarRepositoryProvider{
    mustBeOverridden<std::shared_ptr<GoogleCalendarRepository>>(
        "googleCalendarRepositoryProvider")};

const Provider<std::shared_ptr<ExternalBrowser>> externalBrowserProvider{
    mustBeOverridden<std::shared_ptr<ExternalBrowser>>("externalBrowserProvider")};

const NotifierProvider<GoogleCalendarNotifier> googleCalendarProvider{
    [](Ref &ref) {
        return std::make_unique<GoogleCalendarNotifier>(ref.read(googleCalendarRepositoryProvider),
                                                        ref.read(externalBrowserProvider));
    },
    kAutoDispose};

QCoro::Task<std::optional<bool>> reloadGoogleCalendarLink(ProviderContainer &session)
{
    // A link state that does not exist is left alone; the status read for the caller happens
    // either way.
    if (session.exists(googleCalendarProvider))
        session.invalidate(googleCalendarProvider);
    // This function is no coroutine itself: it uses the session up to here, then hands the helper
    // a shared pointer, so the returned task holds no reference to the session.
    return readGoogleCalendarLinkOf(session.read(googleCalendarRepositoryProvider));
}

} // namespace tavrin
