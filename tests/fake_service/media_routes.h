#pragma once

#include "fake_service/fake_http_server.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace tavrin::test {

class FakeService;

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

/// Image messages of conversations, newest first, served by the service's
/// message search ("/message/search", "type[]" holding "image") page by page
/// with the paging record; a page listed in `failingPages` answers 500.
struct FakeImageMessages {
    QHash<QString, QList<QJsonObject>> bySlug;
    QSet<int> failingPages;
    /// The pages asked for, in order.
    QList<int> askedPages;
};

void installImageMessageRoutes(FakeService &service, std::shared_ptr<FakeImageMessages> images);

} // namespace tavrin::test
