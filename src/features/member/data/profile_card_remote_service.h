/*
 * Declares the profile card service that works over HTTP, combining the shared request plumbing of
 * BaseAPIRepo with the ProfileCardService interface that callers depend on.
 */
#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/member/domain/profile_card_service.h"

namespace tavrin {

/// GET "/users/{id}/card" with the conversation slug.
class ProfileCardRemoteService final
    : public BaseAPIRepo
    , public ProfileCardService {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<ProfileCard>> fetchUserCard(QString conversationSlug,
                                                                 QString userId) override;
};

} // namespace tavrin
