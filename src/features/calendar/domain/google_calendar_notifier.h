#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/calendar/domain/external_browser.h"
#include "features/calendar/domain/google_calendar_repository.h"
#include "features/calendar/domain/google_calendar_state.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// The Google Calendar link of the signed-in user: reads the status when
/// created, starts the browser sign-in, notices the return and removes the
/// link. UI thread; every operation guards against its own disposal.
class GoogleCalendarNotifier final : public StateNotifier<GoogleCalendarState> {
public:
    GoogleCalendarNotifier(std::shared_ptr<GoogleCalendarRepository> repository,
                           std::shared_ptr<ExternalBrowser> browser);
    ~GoogleCalendarNotifier() override;

    /// Reads the status; a failure keeps the last connection and sets `error`.
    [[nodiscard]] QCoro::Task<> loadStatus();
    /// Asks the service for the sign-in address and opens it in the browser;
    /// true when the browser was opened, which leaves `isConnecting` set until
    /// the status is read again. Only an https address is opened. False at
    /// once while a connect is in progress.
    [[nodiscard]] QCoro::Task<bool> connect();
    /// Reads the status again, only while a connect is in progress.
    [[nodiscard]] QCoro::Task<> refreshAfterReturn();
    /// Removes the link; ignored while a removal runs.
    [[nodiscard]] QCoro::Task<> disconnect();
    void clearError();

private:
    void publish(GoogleCalendarState next) { setState(std::move(next)); }
    /// Reads the status and publishes it (or its failure as `error`) with the
    /// `running` flag cleared.
    [[nodiscard]] QCoro::Task<> readStatusEnding(bool GoogleCalendarState::*running);

    std::shared_ptr<GoogleCalendarRepository> m_repository;
    std::shared_ptr<ExternalBrowser> m_browser;
    AliveGuard m_alive;
    QCoro::Task<> m_firstLoad;
};

/// The service's link requests; set by the program's composition.
extern const Provider<std::shared_ptr<GoogleCalendarRepository>> googleCalendarRepositoryProvider;
/// The desktop's browser; set by the program's composition, replaced in tests.
extern const Provider<std::shared_ptr<ExternalBrowser>> externalBrowserProvider;
/// The link state; lives while something shows it, and a fresh one (after an
/// invalidation: the service's "GoogleCalendarConnected", the browser's
/// return link) reads the status again.
extern const NotifierProvider<GoogleCalendarNotifier> googleCalendarProvider;

/// The browser came back from the sign-in: a shown link state starts afresh
/// (and reads the status), and the status is read for the caller: true when
/// linked, none when it could not be read. `session` is only used before the
/// task first suspends.
[[nodiscard]] QCoro::Task<std::optional<bool>> reloadGoogleCalendarLink(ProviderContainer &session);

} // namespace tavrin
