#pragma once

#include "core/types/result.h"
#include "features/member/domain/profile_card.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// Reads one person's card as seen from a conversation.
class ProfileCardService {
public:
    ProfileCardService() = default;
    ProfileCardService(const ProfileCardService &) = delete;
    ProfileCardService &operator=(const ProfileCardService &) = delete;
    virtual ~ProfileCardService();

    /// Fails on a transport fault, a status other than 200, an answer without
    /// a "data" object or a wrongly typed card.
    [[nodiscard]] virtual QCoro::Task<Result<ProfileCard>> fetchUserCard(QString conversationSlug,
                                                                         QString userId) = 0;
};

} // namespace tavrin
