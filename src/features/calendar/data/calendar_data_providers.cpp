/*
 * Connects the calendar link's two abstract collaborators to concrete ones: a repository that
 * sends REST requests and a browser that hands addresses to the desktop. Code that reads the
 * providers keeps working against the interfaces.
 */
#include "features/calendar/data/calendar_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/state/ref.h"
#include "features/calendar/data/google_calendar_repository_impl.h"
#include "features/calendar/domain/google_calendar_notifier.h"

#include <QDesktopServices>

namespace tavrin {

namespace {

class DesktopBrowser final : public ExternalBrowser {
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

Override googleCalendarRepositoryImplOverride(QString baseUrl)
{
    // The base address is captured by value because the builder may run after this function has
    // returned.
    return googleCalendarRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<GoogleCalendarRepository> {
            return overSessionApi<GoogleCalendarRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<GoogleCalendarRepositoryImpl>(api);
            });
        });
}

Override desktopBrowserOverride()
{
    return externalBrowserProvider.overrideWith([](Ref &) -> std::shared_ptr<ExternalBrowser> {
        return std::make_shared<DesktopBrowser>();
    });
}

} // namespace tavrin
