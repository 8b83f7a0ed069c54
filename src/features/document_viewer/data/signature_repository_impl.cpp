/*
 * Fetches pages of the user's signatures from the service and turns the JSON answer into domain
 * objects. fetchSignatures sends the request, rewrites a transport failure into a message for the
 * user, and leaves the body to readList, which depends on nothing but the response. The override
 * at the end puts this implementation behind the domain's provider for a given base URL.
 */
#include "features/document_viewer/data/signature_repository_impl.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/http_response.h"
#include "core/state/ref.h"
#include "features/document_viewer/domain/logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {
const QString kSignatureListPath = u"/signatures"_s;
constexpr auto kSignatureRepoLogName = u"SignatureRepository";
} // namespace

SignatureRepositoryImpl::SignatureRepositoryImpl(BaseAPIService &service)
    : BaseAPIRepo(service)
{
}

Result<QList<Signature>> SignatureRepositoryImpl::readList(const HttpResponse &response)
{
    const QJsonValue data = response.data.toObject().value(u"data"_s);
    // A body that is not an object, or one without "data", also ends here, since the lookup then
    // yields no array. An empty array is a success with an empty list.
    if (!data.isArray())
        return Failure{u"Something went wrong. Please try again."_s};
    QList<Signature> list;
    for (const QJsonValue &entry : data.toArray()) {
        const QJsonObject object = entry.toObject();
        const QJsonValue id = object.value(u"id"_s);
        // One unusable entry is dropped without failing the rest: of three entries with one
        // lacking an id, two are returned.
        if (!entry.isObject() || !(id.isString() || id.isDouble()))
            continue;
        Signature signature;
        // Ids are kept as text whichever way the service sends them: 42 and "42" both become "42".
        signature.id = id.isString() ? id.toString() : QString::number(id.toInteger());
        // A missing or non-text name or content becomes an empty string, and the entry is still
        // kept.
        signature.name = object.value(u"name"_s).toString();
        signature.content = object.value(u"content"_s).toString();
        list.append(std::move(signature));
    }
    return Result<QList<Signature>>::success(std::move(list));
}

QCoro::Task<Result<QList<Signature>>> SignatureRepositoryImpl::fetchSignatures(int page,
                                                                               int perPage)
{
    auto asking = get(kSignatureListPath, {{u"page"_s, page}, {u"per_page"_s, perPage}});
    Result<HttpResponse> answer = co_await std::move(asking);
    if (const Failure *failure = answer.failure()) {
        devWarn(lcDocumentViewer(), kSignatureRepoLogName, u"signature list failed"_s);
        // The message is replaced, but the original exception travels on for callers that inspect
        // it.
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    }
    Result<QList<Signature>> list = readList(*answer.data());
    // The count is taken after unusable entries were skipped, so it can be lower than what the
    // service sent. A list that did not read is returned as its failure without this line.
    if (const QList<Signature> *signatures = list.data())
        devLog(lcDocumentViewer(), kSignatureRepoLogName,
               u"signatures page %1: %2"_s.arg(page).arg(signatures->size()));
    co_return list;
}

Override signatureRepositoryImplOverride(QString baseUrl)
{
    return signatureRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<SignatureRepository> {
            return overSessionApi<SignatureRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<SignatureRepositoryImpl>(api);
            });
        });
}

} // namespace tavrin
