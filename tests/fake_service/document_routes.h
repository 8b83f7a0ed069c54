#pragma once

#include "fake_service/fake_service.h"

#include <QList>
#include <QString>

#include <memory>

namespace tavrin::test {

/// One saved signature as the stand-in list holds it.
struct FakeSignature {
    QString id;
    QString name;
    /// Rich-text delta JSON, as the service stores it.
    QString content;
};

/// What the document routes hold; tests read and change it directly.
struct FakeDocumentStore {
    QList<FakeSignature> signatures;
    /// Requests answered so far (a reload is a second one).
    int signatureListRequests = 0;
};

/// Two saved signatures, so that a fresh service has something to pick.
[[nodiscard]] QList<FakeSignature> standInSignatures();

/// GET "/signatures" (bearer; "page", "per_page" default 30) → {"data": [{"id",
/// "name", "content"}], "meta": {"current_page", "last_page", "total"}}: the
/// stand-in of the signature service. The PDF files themselves are served by
/// the download routes (byte ranges), the signed copy's upload by the upload
/// routes and its reply or edit by the room routes.
std::shared_ptr<FakeDocumentStore> installDocumentRoutes(FakeService &service);

} // namespace tavrin::test
