#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/state/override.h"
#include "features/calendar/data/google_calendar_repository_impl.h"
#include "features/calendar/domain/external_browser.h"
#include "features/calendar/domain/google_calendar_notifier.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin::test {

/// The desktop's browser as tests see it: what it was asked to open, and
/// whether it opens.
class RecordingBrowser final : public ExternalBrowser {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return opens;
    }

    QList<QUrl> opened;
    bool opens = true;
};

/// The link requests over `api` (a fixture's client, set once the service
/// runs) and `browser` in place of the desktop's.
inline std::vector<Override> googleCalendarOverrides(const std::unique_ptr<BaseAPIService> &api,
                                                     std::shared_ptr<RecordingBrowser> browser)
{
    const std::unique_ptr<BaseAPIService> *service = &api;
    return {googleCalendarRepositoryProvider.overrideWith(
                [service](Ref &) -> std::shared_ptr<GoogleCalendarRepository> {
                    return std::make_shared<GoogleCalendarRepositoryImpl>(**service);
                }),
            externalBrowserProvider.overrideWith(
                [browser](Ref &) -> std::shared_ptr<ExternalBrowser> { return browser; })};
}

} // namespace tavrin::test
