/*
 * Turns a pushed "NewCompany" event into a call on the feature target. The builder's first
 * function makes the event map for a scope, and the handler there passes the payload to
 * onNewCompany(), which checks its shape, unwraps it, reads the id and then hands the company
 * over. A payload that is no object or has no id is logged and dropped.
 */
#include "features/company/data/company_list_socket_router.h"

#include "core/socket/routing/feature_socket_target.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "core/types/api_envelope.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void onNewCompany(const std::shared_ptr<SocketRouterScope> &scope, const QJsonValue &payload)
{
    scope->log(u"NewCompany received"_s);
    if (!payload.isObject()) {
        scope->warn(u"Unexpected payload type: "_s + ApiEnvelope::typeName(payload));
        return;
    }
    const QJsonObject company = *unwrapSocketData(payload);
    // A standard exception from reading or applying the company ends as a warning here instead of
    // leaving the handler.
    try {
        std::shared_ptr<FeatureSocketTarget> target =
            scope->container().read(featureSocketTargetProvider);
        const QString id = target->readCompanyId(company);
        if (id.isEmpty()) {
            scope->log(u"Company id is null — skipping"_s);
            return;
        }
        target->onNewCompanyReceived(company);
        scope->log(u"Applied NewCompany "_s + id);
    } catch (const std::exception &e) {
        scope->warn(u"Error processing NewCompany payload: "_s + QString::fromUtf8(e.what()));
    }
}

} // namespace

const SocketRouterFamily companyListSocketProvider{
    socketRouterBuilder(
        u"CompanyListSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            // The check event is mapped to an empty handler, so its arrival has no effect.
            return SocketEventMap{
                {u"NewCompany"_s, scope->handler([scope](const QJsonValue &payload) {
                     onNewCompany(scope, payload);
                 })},
                {u"client-has-current-company-check"_s, scope->handler([](const QJsonValue &) {})}};
        },
        [](const std::shared_ptr<SocketRouterScope> &) { return [] {}; }),
    {.name = "companyListSocketProvider"}};

} // namespace tavrin
