#pragma once

#include "app/services/app_link.h"
#include "core/state/provider.h"

#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class BaseAPIService;
class ProviderContainer;

/// Reads the Google Calendar link status again: true when linked, false when
/// not, none when it could not be read.
using GoogleCalendarStatusRefresh = std::function<QCoro::Task<std::optional<bool>>()>;

/// How the calendar return refreshes the link status. Empty (the default)
/// until the calendar feature, or the application, supplies one.
inline const Provider<GoogleCalendarStatusRefresh> googleCalendarStatusRefreshProvider{
    [](Ref &) { return GoogleCalendarStatusRefresh(); }};

/// GET "/calendar/integrations/status" on `service`: linked when the first
/// object of the "data" list whose "provider" is "google" has "connected"
/// exactly true; any other answer is "not linked"; a failed request gives none.
[[nodiscard]] QCoro::Task<std::optional<bool>> readGoogleCalendarLinked(BaseAPIService &service);

/// Acts on "miravel://calendar" links: the link status is read again and
/// "Google Calendar connected" is shown only when the new status says so and
/// a root navigator shows texts. Other links are ignored. UI thread.
class DeepLinkListener final : public QObject {
    Q_OBJECT
public:
    /// `container` must outlive the listener.
    explicit DeepLinkListener(ProviderContainer &container);
    ~DeepLinkListener() override;

    void onLink(const AppLink &link);

private:
    [[nodiscard]] QCoro::Task<> confirmCalendarReturn(AppLink link);

    ProviderContainer &m_container;
};

/// Watching it starts the deep-link listener; disposing it stops it.
extern const Provider<std::shared_ptr<DeepLinkListener>> deepLinkListenerProvider;

} // namespace tavrin
