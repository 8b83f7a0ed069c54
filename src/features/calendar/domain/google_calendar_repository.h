#pragma once

#include "core/types/result.h"
#include "features/calendar/domain/google_calendar_state.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// The service's side of the Google Calendar link. Failures carry the text to
/// show (or a service error key); nothing throws.
class GoogleCalendarRepository {
public:
    virtual ~GoogleCalendarRepository() = default;

    [[nodiscard]] virtual QCoro::Task<Result<GoogleCalendarConnection>> getStatus() = 0;
    /// The Google sign-in address the service prepared for this user.
    [[nodiscard]] virtual QCoro::Task<Result<QString>> getConnectUrl() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> disconnect() = 0;
};

} // namespace tavrin
