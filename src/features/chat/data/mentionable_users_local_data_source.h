#pragma once

#include "base_repositories/local_persistence/cached_mentionable_users_dao.h"
#include "features/chat/domain/mentionable_user.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class SharedPrefUtils;

/// The people who can be mentioned in each conversation, kept as the service's
/// objects, with each conversation's sync cursor in the preferences. Never
/// throws: failures are logged and answer the neutral result. UI thread.
class MentionableUsersLocalDataSource final {
public:
    MentionableUsersLocalDataSource(CachedMentionableUsersDao &dao, SharedPrefUtils &prefs);

    /// Newest update first; unreadable rows are left out.
    [[nodiscard]] QCoro::Task<QList<MentionableUserModel>> getMentionableUsers(QString slug);
    /// A full list replaces the conversation's candidates; candidates without a
    /// time take the fallback text. True when written.
    [[nodiscard]] QCoro::Task<bool> replaceAllForSlug(Instant cachedAt,
                                                      std::optional<QString> fallbackUpdatedAtRaw,
                                                      QString slug,
                                                      QList<MentionableUserModel> users);
    /// One delta page: removed candidates go, the others are written.
    [[nodiscard]] QCoro::Task<> reconcileMentionableUsers(Instant cachedAt, QString slug,
                                                          QList<MentionableUserModel> users);
    /// The stored cursor, else one derived from the newest cached candidate.
    [[nodiscard]] QCoro::Task<std::optional<MentionableUsersCursor>> getCursor(QString slug);
    [[nodiscard]] QCoro::Task<> setSyncCursor(MentionableUsersCursor cursor, QString slug);
    [[nodiscard]] QCoro::Task<> clearSyncCursor(QString slug);
    [[nodiscard]] QCoro::Task<> clearAll();

private:
    [[nodiscard]] std::optional<MentionableUsersCursor>
    readPersistedCursor(const QString &slug) const;

    CachedMentionableUsersDao &m_dao;
    SharedPrefUtils &m_prefs;
};

} // namespace tavrin
