/*
 * Fits the shared MentionablesDao template to one table of keywords: a constant carries the table
 * and id names, a row struct holds what is read, and a companion holds what is to be written. A
 * write starts with insert(), after which validateInsert() and columns() pass the companion's
 * fields to shared helpers along with that constant, so both work from the same names. Reads go
 * through the base class.
 */
#pragma once

#include "base_repositories/local_persistence/mentionables_dao.h"

#include <utility>

namespace tavrin {

// The id is spelled twice: the last name matches the companion's field, the one before it is in
// the style of the table's columns.
inline constexpr MentionablesTable kCachedMentionableKeywordsTable{
    u"CachedMentionableKeywordsDao", u"cached_mentionable_keywords", "keyword_id", "keywordId"};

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
    // Two levels of absence: an empty outer optional says nothing about the column, an empty inner
    // one says there is no time.
    std::optional<std::optional<Instant>> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedMentionableKeywordsCompanion &) const = default;
    [[nodiscard]] static CachedMentionableKeywordsCompanion
    insert(QString conversationSlug, QString keywordId, std::optional<Instant> updatedAt,
           QString rawJson, Instant cachedAt)
    {
        // An empty updatedAt still fills the outer optional, so the companion then carries "no
        // time" rather than leaving the field out.
        return {std::move(conversationSlug), std::move(keywordId), updatedAt, std::move(rawJson),
                cachedAt};
    }
    [[nodiscard]] SqlColumnValues columns() const
    {
        return mentionableColumns(kCachedMentionableKeywordsTable, conversationSlug, keywordId,
                                  updatedAt, rawJson, cachedAt);
    }
    [[nodiscard]] std::optional<Failure> validateInsert() const
    {
        // updatedAt is not passed on, so a keyword without a change time can be inserted.
        return validateMentionableInsert(kCachedMentionableKeywordsTable,
                                         conversationSlug.has_value(), keywordId.has_value(),
                                         rawJson.has_value(), cachedAt.has_value());
    }
};

// Including files don't instantiate the template themselves; one source file must hold the
// matching explicit instantiation, or linking fails.
extern template class MentionablesDao<CachedMentionableKeywordRow,
                                      CachedMentionableKeywordsCompanion,
                                      kCachedMentionableKeywordsTable>;

/// The AI keywords that can be mentioned in each conversation (see MentionablesDao).
class CachedMentionableKeywordsDao final
    : public MentionablesDao<CachedMentionableKeywordRow, CachedMentionableKeywordsCompanion,
                             kCachedMentionableKeywordsTable> {
public:
    using MentionablesDao::MentionablesDao;

    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMentionableKeywordRow>>>
    keywordsForSlug(QString slug)
    {
        return rowsForSlug(std::move(slug));
    }
};

} // namespace tavrin
