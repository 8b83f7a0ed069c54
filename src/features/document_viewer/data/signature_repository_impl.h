#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "core/state/override.h"
#include "features/document_viewer/domain/signature_port.h"

namespace tavrin {

struct HttpResponse;

/// The signature list on the service: GET "/signatures".
class SignatureRepositoryImpl final
    : public SignatureRepository
    , private BaseAPIRepo {
public:
    explicit SignatureRepositoryImpl(BaseAPIService &service);

    [[nodiscard]] QCoro::Task<Result<QList<Signature>>> fetchSignatures(int page,
                                                                        int perPage) override;
    /// A list answer read strictly: entries that are not objects with a text
    /// id are skipped, anything but a "data" array fails.
    [[nodiscard]] static Result<QList<Signature>> readList(const HttpResponse &response);
};

/// signatureRepositoryProvider on the service at `baseUrl`.
[[nodiscard]] Override signatureRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
