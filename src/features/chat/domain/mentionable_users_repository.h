#pragma once

#include "core/types/result.h"
#include "features/chat/domain/mentionable_user.h"
#include "features/chat/domain/side_list_checks.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The members a conversation's composer may mention, with their device copy
/// and its check.
class MentionableUsersRepository {
public:
    virtual ~MentionableUsersRepository() = default;

    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableUser>>>
    getMentionableUsers(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<QList<MentionableUser>>
    getCachedMentionableUsers(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<MentionableUsersCursor>>
    getCachedMentionableUsersCursor(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendMentionableUsersCheck(QString slug, std::optional<QString> since, QString userId) = 0;
    /// Applies a check answered over the socket as an HTTP check's answer is
    /// applied, and answers the candidates then current.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableUser>>>
    applyMentionableUsersCheckResult(QString slug, MentionableUsersCheckResult answer) = 0;
};

} // namespace tavrin
