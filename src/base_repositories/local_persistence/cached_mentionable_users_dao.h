/*
 * Fits the shared MentionablesDao template to the table of mentionable users. The table constant
 * is both a template argument and an input to the companion's helpers, which keeps reads and
 * writes on the same table and id names. Data goes in as companions, whose fields may be absent,
 * and comes out as rows, where only the change time may be.
 */
#pragma once

#include "base_repositories/local_persistence/mentionables_dao.h"

#include <utility>

namespace tavrin {

// Being a template argument, this must stay a compile-time constant; inline gives all including
// files the same object.
inline constexpr MentionablesTable kCachedMentionableUsersTable{
    u"CachedMentionableUsersDao", u"cached_mentionable_users", "user_id", "userId"};

struct CachedMentionableUserRow {
    QString conversationSlug;
    QString userId;
    std::optional<Instant> updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedMentionableUserRow &) const = default;
};

struct CachedMentionableUsersCompanion {
    std::optional<QString> conversationSlug;
    std::optional<QString> userId;
    // The outer optional tells whether the write mentions the change time at all, the inner one
    // whether there is a time to store.
    std::optional<std::optional<Instant>> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedMentionableUsersCompanion &) const = default;
    [[nodiscard]] static CachedMentionableUsersCompanion insert(QString conversationSlug,
                                                                QString userId,
                                                                std::optional<Instant> updatedAt,
                                                                QString rawJson, Instant cachedAt)
    {
        // The change time is always set at the outer level here, even when the caller passes none.
        return {std::move(conversationSlug), std::move(userId), updatedAt, std::move(rawJson),
                cachedAt};
    }
    [[nodiscard]] SqlColumnValues columns() const
    {
        return mentionableColumns(kCachedMentionableUsersTable, conversationSlug, userId, updatedAt,
                                  rawJson, cachedAt);
    }
    [[nodiscard]] std::optional<Failure> validateInsert() const
    {
        // Only presence is checked, not content: an empty string counts as present.
        return validateMentionableInsert(kCachedMentionableUsersTable, conversationSlug.has_value(),
                                         userId.has_value(), rawJson.has_value(),
                                         cachedAt.has_value());
    }
};

// Must name the same three arguments as the base class below, or the declaration covers a
// different instantiation.
extern template class MentionablesDao<CachedMentionableUserRow, CachedMentionableUsersCompanion,
                                      kCachedMentionableUsersTable>;

/// The people who can be mentioned in each conversation (see MentionablesDao).
class CachedMentionableUsersDao final
    : public MentionablesDao<CachedMentionableUserRow, CachedMentionableUsersCompanion,
                             kCachedMentionableUsersTable> {
public:
    using MentionablesDao::MentionablesDao;

    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMentionableUserRow>>>
    usersForSlug(QString slug)
    {
        // Gives the base class read a name that fits this table and adds no filtering or sorting.
        return rowsForSlug(std::move(slug));
    }
};

} // namespace tavrin
