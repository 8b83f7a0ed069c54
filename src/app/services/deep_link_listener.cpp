/*
 * Turns the return from the browser into a confirmed result: a calendar link only triggers a fresh
 * status read, and the success toast depends on that read. The link source's signal reaches
 * onLink, which starts a detached coroutine; that coroutine awaits the refresh function taken from
 * a provider and then looks up the navigator for texts. readGoogleCalendarLinked gives the same
 * three-way result, so it can serve as such a refresh function.
 */
#include "app/services/deep_link_listener.h"

#include "app/services/app_link_source.h"
#include "app/services/logging.h"
#include "base_repositories/api/base_api_repo.h"
#include "base_repositories/api/base_api_service.h"
#include "core/async/detached_task.h"
#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

// The first "google" entry decides and later ones are not looked at. With "connected" given as the
// string "true" the result is false, because the comparison is against a JSON boolean. `service`
// is used by reference, so it has to live until the task completes.
QCoro::Task<std::optional<bool>> readGoogleCalendarLinked(BaseAPIService &service)
{
    BaseAPIRepo repo(service);
    auto asking = repo.get(ApiConstants::kCalendarIntegrationsStatus);
    const Result<HttpResponse> answer = co_await std::move(asking);
    const HttpResponse *response = answer.data();
    if (!response)
        co_return std::nullopt;
    // A body that is not an object converts to an empty object, so it fails the list test as well
    // and counts as not linked.
    if (response->statusCode != 200 || !response->data.toObject().value(u"data"_s).isArray())
        co_return false;
    for (const QJsonValue &entry : response->data.toObject().value(u"data"_s).toArray()) {
        const QJsonObject integration = entry.toObject();
        if (entry.isObject() && integration.value(u"provider"_s) == u"google"_s)
            co_return integration.value(u"connected"_s) == QJsonValue(true);
    }
    co_return false;
}

DeepLinkListener::DeepLinkListener(ProviderContainer &container)
    : m_container(container)
{
}

DeepLinkListener::~DeepLinkListener() = default;

void DeepLinkListener::onLink(const AppLink &link)
{
    if (link.host != AppLinkHost::calendar)
        return;
    devLog(lcAppLinks(), u"DeepLink",
           u"[DeepLink] calendar return bounce ("_s + link.url.toString() +
               u") — invalidating googleCalendarProvider"_s);
    // The coroutine takes the link by value, so its copy stays valid after this call and the
    // caller's reference have ended.
    startDetached(confirmCalendarReturn(link), this, [] {});
}

QCoro::Task<> DeepLinkListener::confirmCalendarReturn(AppLink link)
{
    // Taken before the first suspension, because the listener may be destroyed while the status is
    // read; members must not be touched after the await until this has been checked.
    const QPointer<DeepLinkListener> self(this);
    // A local copy keeps the function object, with whatever it captured, alive in the coroutine
    // frame while its task runs.
    const GoogleCalendarStatusRefresh refresh =
        m_container.read(googleCalendarStatusRefreshProvider);
    if (!refresh)
        co_return;
    auto reading = refresh();
    const std::optional<bool> linked = co_await std::move(reading);
    if (!self)
        co_return;
    // The link only says the browser came back; the status says whether the
    // link was really made (the user may have cancelled on the web page).
    if (!linked.value_or(false)) {
        devLog(lcAppLinks(), u"DeepLink",
               u"[DeepLink] calendar return without a connected status ("_s + link.url.toString() +
                   u")"_s);
        co_return;
    }
    // Looked up after the await, so the toast uses the navigator that exists now and not the one
    // from when the link arrived.
    Navigator *root = Navigator::root();
    const AppLocalizations *l10n = root ? AppLocalizations::find(root) : nullptr;
    if (!l10n)
        co_return;
    AppToast::Options success;
    success.isSuccess = true;
    AppToast::show(l10n->googleCalendarConnectedToast(), success);
}

// The listener is the receiver of the connection, so Qt drops the connection when the last shared
// pointer to it goes.
const Provider<std::shared_ptr<DeepLinkListener>> deepLinkListenerProvider{[](Ref &ref) {
    auto listener = std::make_shared<DeepLinkListener>(ref.container());
    if (AppLinkSource *links = ref.read(appLinksProvider))
        QObject::connect(links, &AppLinkSource::linkReceived, listener.get(),
                         &DeepLinkListener::onLink);
    return listener;
}};

} // namespace tavrin

#include "moc_deep_link_listener.cpp"
