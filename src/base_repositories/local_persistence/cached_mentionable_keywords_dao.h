#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct CachedMentionableKeywordRow {
    QString conversationSlug;
    QString keywordId;
    std::optional<Instant> updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedMentionableKeywordRow &) const = default;
};

struct CachedMentionableKeywordsCompanion {
    std::optional<QString> conversationSlug;
    std::optional<QString> keywordId;
    std::optional<std::optional<Instant>> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedMentionableKeywordsCompanion &) const = default;
    [[nodiscard]] static CachedMentionableKeywordsCompanion
    insert(QString conversationSlug, QString keywordId, std::optional<Instant> updatedAt,
           QString rawJson, Instant cachedAt);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The AI keywords that can be mentioned in each conversation. Ordered by updated_at
/// descending, then keyword_id descending; rows without updated_at come last.
class CachedMentionableKeywordsDao final {
public:
    explicit CachedMentionableKeywordsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// One transaction: the slug's rows are replaced by `rows`.
    [[nodiscard]] QCoro::Task<VoidResult>
    replaceForSlug(std::vector<CachedMentionableKeywordsCompanion> rows, QString slug);
    /// One transaction: writes the rows, then deletes the slug's removed ids.
    [[nodiscard]] QCoro::Task<VoidResult>
    reconcile(QStringList removedIds, std::vector<CachedMentionableKeywordsCompanion> rows,
              QString slug);
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMentionableKeywordRow>>>
    keywordsForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedMentionableKeywordRow>>>
    newestRowForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
