#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedMentionableKeywordsDao = u"CachedMentionableKeywordsDao";
const QStringList kCachedMentionableKeywordKey{u"conversation_slug"_s, u"keyword_id"_s};
const QString kCachedMentionableKeywordsOrdered =
    u"SELECT conversation_slug, keyword_id, updated_at, raw_json, cached_at FROM "
    u"cached_mentionable_keywords "
    "WHERE conversation_slug = ? ORDER BY updated_at IS NULL, updated_at DESC, keyword_id DESC"_s;

CachedMentionableKeywordRow readCachedMentionableKeyword(const SqlRow &row)
{
    return CachedMentionableKeywordRow{row.text(0), row.text(1), row.optInstant(2), row.text(3),
                                       row.instant(4)};
}

} // namespace

CachedMentionableKeywordsCompanion
CachedMentionableKeywordsCompanion::insert(QString conversationSlug, QString keywordId,
                                           std::optional<Instant> updatedAt, QString rawJson,
                                           Instant cachedAt)
{
    return CachedMentionableKeywordsCompanion{std::move(conversationSlug), std::move(keywordId),
                                              updatedAt, std::move(rawJson), cachedAt};
}

SqlColumnValues CachedMentionableKeywordsCompanion::columns() const
{
    SqlColumnValues out;
    out.add("conversation_slug", conversationSlug);
    out.add("keyword_id", keywordId);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedMentionableKeywordsCompanion::validateInsert() const
{
    return requireFields(u"cached_mentionable_keywords"_s,
                         {{"conversationSlug", conversationSlug.has_value()},
                          {"keywordId", keywordId.has_value()},
                          {"rawJson", rawJson.has_value()},
                          {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult>
CachedMentionableKeywordsDao::replaceForSlug(std::vector<CachedMentionableKeywordsCompanion> rows,
                                             QString slug)
{
    return replaceSlugRowsLogged(m_db, kCachedMentionableKeywordsDao.toString(),
                                 u"cached_mentionable_keywords"_s, kCachedMentionableKeywordKey,
                                 std::move(rows), std::move(slug));
}

QCoro::Task<VoidResult> CachedMentionableKeywordsDao::reconcile(
    QStringList removedIds, std::vector<CachedMentionableKeywordsCompanion> rows, QString slug)
{
    return reconcileSlugRowsLogged(m_db, kCachedMentionableKeywordsDao.toString(),
                                   u"cached_mentionable_keywords"_s, kCachedMentionableKeywordKey,
                                   u"keyword_id"_s, std::move(removedIds), std::move(rows),
                                   std::move(slug));
}

QCoro::Task<Result<std::vector<CachedMentionableKeywordRow>>>
CachedMentionableKeywordsDao::keywordsForSlug(QString slug)
{
    return selectRows<CachedMentionableKeywordRow>(m_db, kCachedMentionableKeywordsOrdered + u';',
                                                   {std::move(slug)}, readCachedMentionableKeyword);
}

QCoro::Task<Result<std::optional<CachedMentionableKeywordRow>>>
CachedMentionableKeywordsDao::newestRowForSlug(QString slug)
{
    return selectFirst<CachedMentionableKeywordRow>(
        m_db, kCachedMentionableKeywordsOrdered + u" LIMIT 1;"_s, {std::move(slug)},
        readCachedMentionableKeyword);
}

QCoro::Task<Result<int>> CachedMentionableKeywordsDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_mentionable_keywords;"_s, {});
}

} // namespace tavrin
