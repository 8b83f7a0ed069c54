#pragma once

#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"
#include "features/ai_settings/domain/mentionable_keyword.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class SharedPrefUtils;

/// The keywords each conversation can mention, kept as the service's objects,
/// with the conversation's sync cursor in the preferences. Never throws:
/// failures are logged and answer the neutral result. UI thread.
class MentionableKeywordsLocalDataSource final {
public:
    MentionableKeywordsLocalDataSource(CachedMentionableKeywordsDao &dao, SharedPrefUtils &prefs);

    /// One delta page in one transaction: removed keywords go, the others are written.
    [[nodiscard]] QCoro::Task<>
    reconcileMentionableKeywords(QString slug, QList<MentionableKeywordModel> keywords,
                                 Instant writtenAt);
    /// The whole list of the conversation; keywords without a time take the
    /// seed text. True when written.
    [[nodiscard]] QCoro::Task<bool>
    replaceAllForSlug(QString slug, QList<MentionableKeywordModel> keywords, Instant writtenAt,
                      std::optional<QString> fallbackUpdatedAtRaw = std::nullopt);
    /// Newest first; rows that no longer read are left out.
    [[nodiscard]] QCoro::Task<QList<MentionableKeywordModel>> getMentionableKeywords(QString slug);
    /// The stored cursor, else one taken from the newest cached row.
    [[nodiscard]] QCoro::Task<std::optional<MentionableKeywordsCursor>> getCursor(QString slug);
    [[nodiscard]] QCoro::Task<> setSyncCursor(MentionableKeywordsCursor cursor, QString slug);
    [[nodiscard]] QCoro::Task<> clearSyncCursor(QString slug);
    /// Every conversation's keywords and cursors.
    [[nodiscard]] QCoro::Task<> clearAll();

private:
    [[nodiscard]] std::optional<MentionableKeywordsCursor>
    readPersistedCursor(const QString &slug) const;

    CachedMentionableKeywordsDao &m_dao;
    SharedPrefUtils &m_prefs;
};

} // namespace tavrin
