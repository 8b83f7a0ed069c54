#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/calendar/domain/google_calendar_repository.h"

namespace tavrin {

struct HttpResponse;

/// The link requests on the service's REST host.
class GoogleCalendarRepositoryImpl final
    : public GoogleCalendarRepository
    , private BaseAPIRepo {
public:
    explicit GoogleCalendarRepositoryImpl(BaseAPIService &service);

    /// Not linked for any success status but 200; a body that is not an
    /// object, or an "email" that is not text, is a failure.
    [[nodiscard]] QCoro::Task<Result<GoogleCalendarConnection>> getStatus() override;
    /// Needs 200 and a non-empty "auth_url" text.
    [[nodiscard]] QCoro::Task<Result<QString>> getConnectUrl() override;
    [[nodiscard]] QCoro::Task<VoidResult> disconnect() override;

    /// The status answer's Google entry: the first object of "data" whose
    /// "provider" is "google"; "connected" counts only as JSON true.
    [[nodiscard]] static Result<GoogleCalendarConnection> readStatus(const HttpResponse &response);
};

} // namespace tavrin
