#include "fake_service/document_routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

QList<FakeSignature> standInSignatures()
{
    return {
        FakeSignature{u"sig-1"_s, u"Full name"_s, uR"([{"insert":"Aye Chan\n"}])"_s},
        FakeSignature{u"sig-2"_s, u"Initials"_s, uR"([{"insert":"A.C.\n"}])"_s},
    };
}

std::shared_ptr<FakeDocumentStore> installDocumentRoutes(FakeService &service)
{
    auto store = std::make_shared<FakeDocumentStore>();
    store->signatures = standInSignatures();
    service.route("GET", u"/signatures"_s, [store](const FakeRequest &request) -> FakeAnswer {
        ++store->signatureListRequests;
        const int page = std::max(1, request.query.queryItemValue(u"page"_s).toInt());
        const int perPage = std::clamp(request.query.queryItemValue(u"per_page"_s).toInt() > 0
                                           ? request.query.queryItemValue(u"per_page"_s).toInt()
                                           : 30,
                                       1, 100);
        QJsonArray data;
        const qsizetype from = qsizetype(page - 1) * perPage;
        for (qsizetype i = from; i < store->signatures.size() && i < from + perPage; ++i) {
            const FakeSignature &s = store->signatures.at(i);
            data.append(
                QJsonObject{{u"id"_s, s.id}, {u"name"_s, s.name}, {u"content"_s, s.content}});
        }
        const qsizetype total = store->signatures.size();
        const qsizetype last = std::max<qsizetype>(1, (total + perPage - 1) / perPage);
        return FakeResponse::json(
            QJsonObject{{u"data"_s, data},
                        {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                {u"last_page"_s, qint64(last)},
                                                {u"total"_s, qint64(total)}}}});
    });
    return store;
}

} // namespace tavrin::test
