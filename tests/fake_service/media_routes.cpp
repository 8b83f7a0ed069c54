/*
 * Installs routes that answer from stores shared with the test: preview pages with redirects on
 * one host, image message search on the service. The handlers hold the stores by shared pointer
 * and read them at each request, so a page or row added after installation is served too.
 */
#include "fake_service/media_routes.h"

#include "fake_service/fake_service.h"

#include <QJsonArray>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

const FakePreviewPages::Page *FakePreviewPages::page(const QString &name) const
{
    const auto found = m_pages.constFind(name);
    // The pointer leads into the hash, so it must be used before the next put().
    return found == m_pages.constEnd() ? nullptr : &*found;
}

void installPreviewPageRoutes(FakeHttpServer &host, std::shared_ptr<FakePreviewPages> pages)
{
    host.route("GET", u"/page/{name}"_s, [pages](const FakeRequest &request) -> FakeAnswer {
        const FakePreviewPages::Page *page = pages->page(request.params.value(u"name"_s));
        if (!page)
            return FakeResponse::notFound();
        return FakeResponse::raw(200, page->body, page->contentType);
    });
    host.route("GET", u"/redirect"_s, [](const FakeRequest &request) -> FakeAnswer {
        // Full decoding restores a target that was percent-encoded to fit into the query, its own
        // "?" and "&" included.
        const QByteArray to = request.query.queryItemValue(u"to"_s, QUrl::FullyDecoded).toUtf8();
        return FakeResponse::raw(302, QByteArray(), "text/html")
            .withHeader("Location", to)
            .withHeader("Set-Cookie", "tracker=reader-42; Path=/");
    });
    host.route("GET", u"/hop/{n}"_s, [](const FakeRequest &request) -> FakeAnswer {
        const int n = request.params.value(u"n"_s).toInt();
        // "/hop/2" leads to "/hop/1", "/hop/0" and then "/page/index", three redirects in all.
        // Text that is no number reads as 0 and goes straight to the index.
        const QByteArray to =
            n <= 0 ? QByteArray("/page/index") : "/hop/" + QByteArray::number(n - 1);
        return FakeResponse::raw(301, QByteArray(), "text/html").withHeader("Location", to);
    });
}

void installImageMessageRoutes(FakeService &service, std::shared_ptr<FakeImageMessages> images)
{
    service.route("GET", u"/message/search"_s, [images](const FakeRequest &request) -> FakeAnswer {
        // The client may send the brackets as they are or percent-encoded.
        const QStringList types = request.query.allQueryItemValues(u"type[]"_s) +
                                  request.query.allQueryItemValues(u"type%5B%5D"_s);
        if (!types.contains(u"image"_s))
            return FakeResponse::message(422, u"type[] must hold image"_s);
        // A missing or unreadable number reads as 0 and is raised to 1, so the division below
        // never meets a zero size.
        const int page = std::max(1, request.query.queryItemValue(u"page"_s).toInt());
        const int size = std::max(1, request.query.queryItemValue(u"per_page"_s).toInt());
        // Noted before the failure check, so pages answered with 500 are listed as well.
        images->askedPages.append(page);
        if (images->failingPages.contains(page))
            return FakeResponse::message(500, u"Server Error"_s);
        const QList<QJsonObject> all =
            images->bySlug.value(request.query.queryItemValue(u"slug"_s));
        QJsonArray rows;
        // A page past the end gives no rows: with 5 rows and a size of 2, page 4 starts at 6.
        for (const QJsonObject &row : all.mid(qsizetype(page - 1) * size, size))
            rows.append(row);
        // Rounds up: 5 rows at 2 a page make (5 + 1) / 2 = 3 pages. No rows still make one page.
        const qsizetype last = std::max<qsizetype>(1, (all.size() + size - 1) / size);
        return FakeResponse::json(
            QJsonObject{{u"data"_s, rows},
                        {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                {u"last_page"_s, qint64(last)},
                                                {u"per_page"_s, size},
                                                {u"total"_s, qint64(all.size())}}}});
    });
}

} // namespace tavrin::test
