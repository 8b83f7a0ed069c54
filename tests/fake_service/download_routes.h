#pragma once

#include "fake_service/fake_answer.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tavrin::test {

class FakeService;

/// Attachment files held by name, served with byte ranges, "If-Range" and
/// entity tags (FakeResponse::download) at "/files/{name}" on the REST host
/// (under the API base, no credentials demanded) and on the content host, the
/// second origin of absolute attachment URLs. A name not held is 404.
class FakeAttachmentFiles final {
public:
    void put(const QString &name, FakeFile file) { m_files.insert(name, std::move(file)); }
    [[nodiscard]] std::optional<FakeFile> file(const QString &name) const;

private:
    QHash<QString, FakeFile> m_files;
};

void installDownloadRoutes(FakeService &service, std::shared_ptr<FakeAttachmentFiles> files);

/// The file's URL on the REST host, and on the content host.
[[nodiscard]] QUrl serviceFileUrl(const FakeService &service, const QString &name);
/// A message's attachment of `type` ("image", "file"...) at the file host's `name`, 24 KiB.
[[nodiscard]] QJsonObject serviceAttachment(const FakeService &service, const QString &id,
                                            const QString &type, const QString &name);
[[nodiscard]] QUrl contentFileUrl(const FakeService &service, const QString &name);

} // namespace tavrin::test
