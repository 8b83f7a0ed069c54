/*
 * Serves stored attachment files by name on two hosts and builds the URLs and attachment objects
 * that point at them. Both routes go through one lookup in one shared file store, so a file put
 * there later can be fetched from either host, and the answer is left to FakeResponse::download.
 */
#include "fake_service/download_routes.h"

#include "fake_service/fake_request.h"
#include "fake_service/fake_service.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Looks the name up at request time, so files added after the routes were installed are found too.
FakeResponse fakeAttachmentAnswer(const FakeAttachmentFiles &files, const FakeRequest &request)
{
    const std::optional<FakeFile> file = files.file(request.params.value(u"name"_s));
    if (!file)
        return FakeResponse::notFound();
    return FakeResponse::download(*file);
}

} // namespace

std::optional<FakeFile> FakeAttachmentFiles::file(const QString &name) const
{
    // constFind tells a name that is not held from a file with empty content.
    const auto found = m_files.constFind(name);
    if (found == m_files.cend())
        return std::nullopt;
    return *found;
}

void installDownloadRoutes(FakeService &service, std::shared_ptr<FakeAttachmentFiles> files)
{
    // The handler's copy of the shared pointer keeps the store alive as long as the route exists.
    service.route(
        "GET", u"/files/{name}"_s,
        [files](const FakeRequest &request) { return fakeAttachmentAnswer(*files, request); },
        FakeAuth::None);
    service.content().route("GET", u"/files/{name}"_s, [files](const FakeRequest &request) {
        return fakeAttachmentAnswer(*files, request);
    });
}

QUrl serviceFileUrl(const FakeService &service, const QString &name)
{
    return QUrl(service.baseUrl().toString() + u"/files/"_s + name);
}

QUrl contentFileUrl(const FakeService &service, const QString &name)
{
    return QUrl(service.contentUrl().toString() + u"/files/"_s + name);
}

QJsonObject serviceAttachment(const FakeService &service, const QString &id, const QString &type,
                              const QString &name)
{
    // The size is fixed and not taken from the store, so the named file need not exist.
    return QJsonObject{{u"id"_s, id},
                       {u"type"_s, type},
                       {u"file_url"_s, serviceFileUrl(service, name).toString()},
                       {u"file_name"_s, name},
                       {u"size"_s, 24'576}};
}

} // namespace tavrin::test
