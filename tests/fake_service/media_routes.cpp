#include "fake_service/media_routes.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin::test {

const FakePreviewPages::Page *FakePreviewPages::page(const QString &name) const
{
    const auto found = m_pages.constFind(name);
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
        const QByteArray to = request.query.queryItemValue(u"to"_s, QUrl::FullyDecoded).toUtf8();
        return FakeResponse::raw(302, QByteArray(), "text/html")
            .withHeader("Location", to)
            .withHeader("Set-Cookie", "tracker=reader-42; Path=/");
    });
    host.route("GET", u"/hop/{n}"_s, [](const FakeRequest &request) -> FakeAnswer {
        const int n = request.params.value(u"n"_s).toInt();
        const QByteArray to =
            n <= 0 ? QByteArray("/page/index") : "/hop/" + QByteArray::number(n - 1);
        return FakeResponse::raw(301, QByteArray(), "text/html").withHeader("Location", to);
    });
}

} // namespace tavrin::test
