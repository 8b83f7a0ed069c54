#pragma once

#include "fake_service/fake_http_server.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace tavrin::test {

/// A small web host for link previews, on a server of its own (not the
/// service's REST host): "/page/{name}" serves a page held by name with its
/// content type ("text/html; charset=utf-8" unless given), "/redirect?to=URL"
/// answers 302 to URL with a cookie set, "/hop/{n}" redirects to "/hop/{n-1}"
/// and "/hop/0" to "/page/index". A name not held is 404.
class FakePreviewPages final {
public:
    void put(const QString &name, QByteArray html,
             QByteArray contentType = "text/html; charset=utf-8")
    {
        m_pages.insert(name, Page{std::move(html), std::move(contentType)});
    }

    struct Page {
        QByteArray body;
        QByteArray contentType;
    };
    [[nodiscard]] const Page *page(const QString &name) const;

private:
    QHash<QString, Page> m_pages;
};

void installPreviewPageRoutes(FakeHttpServer &host, std::shared_ptr<FakePreviewPages> pages);

} // namespace tavrin::test
