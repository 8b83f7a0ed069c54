/*
 * Caches each conversation's mentionable keywords as raw JSON rows through the DAO and keeps its
 * sync cursor as a small JSON text in the preferences. Both write paths go through keywordRows,
 * which turns models into rows; reading parses the raw JSON back into models. getCursor prefers
 * the stored cursor and otherwise derives one from the newest row, so the "updated_at" text inside
 * the raw JSON matters as much as the time column. Writing keywords doesn't move the stored
 * cursor: the caller does that with setSyncCursor.
 */
#include "features/ai_settings/data/mentionable_keywords_local_data_source.h"

#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/ai_settings/data/keyword_logging.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kKeywordStore = u"MentionableKeywordsLocalDataSource";

void warnStore(const QString &text)
{
    devWarn(lcAiKeywordData(), kKeywordStore, text);
}

// Valid JSON whose top level is an array is refused too, so callers can look up keys without
// further checks.
std::optional<QJsonObject> objectOf(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Keywords without a time of their own take the seed (a cold load's newest
// time), in the raw object too, so a cursor read back from the rows is the
// service's text.
std::vector<CachedMentionableKeywordsCompanion>
keywordRows(const QString &slug, const QList<MentionableKeywordModel> &keywords, Instant writtenAt,
            const std::optional<QString> &seedText)
{
    // With no seed text, or one that doesn't parse, seed stays empty and keywords without a time
    // are stored without one.
    std::optional<Instant> seed;
    if (seedText && !seedText->isEmpty())
        seed = Instant::parse(*seedText);
    std::vector<CachedMentionableKeywordsCompanion> rows;
    rows.reserve(std::size_t(keywords.size()));
    for (const MentionableKeywordModel &keyword : keywords) {
        // A keyword with an empty id is left out without a warning and doesn't fail the write.
        if (keyword.id.isEmpty())
            continue;
        QJsonObject raw = keyword.raw;
        std::optional<Instant> updatedAt = keyword.updatedAt;
        // The keyword's own time wins over the seed. The column and the raw object are set
        // together, because getCursor reads the time back from the raw JSON, not from the column.
        if (!updatedAt && seed) {
            raw.insert(u"updated_at"_s, *seedText);
            updatedAt = seed;
        }
        rows.push_back(CachedMentionableKeywordsCompanion::insert(
            slug, keyword.id, updatedAt,
            QString::fromUtf8(QJsonDocument(raw).toJson(QJsonDocument::Compact)), writtenAt));
    }
    return rows;
}

} // namespace

MentionableKeywordsLocalDataSource::MentionableKeywordsLocalDataSource(
    CachedMentionableKeywordsDao &dao, SharedPrefUtils &prefs)
    : m_dao(dao)
    , m_prefs(prefs)
{
}

QCoro::Task<> MentionableKeywordsLocalDataSource::reconcileMentionableKeywords(
    QString slug, QList<MentionableKeywordModel> keywords, Instant writtenAt)
{
    QStringList removedIds;
    QList<MentionableKeywordModel> kept;
    // Splits the page in one pass. For a live "a", a removed "b" and a removed keyword with no id,
    // kept is [a] and removedIds is [b]; the last is ignored, as there is no id to delete by.
    for (MentionableKeywordModel &keyword : keywords) {
        if (!keyword.isRemoved)
            kept.append(std::move(keyword));
        else if (!keyword.id.isEmpty())
            removedIds.append(keyword.id);
    }
    // No seed is given here, so a delta keyword without a time is stored without one.
    auto writing =
        m_dao.reconcile(removedIds, keywordRows(slug, kept, writtenAt, std::nullopt), slug);
    if ((co_await std::move(writing)).isFailure())
        warnStore(u"reconcileMentionableKeywords failed for "_s + slug);
}

QCoro::Task<bool> MentionableKeywordsLocalDataSource::replaceAllForSlug(
    QString slug, QList<MentionableKeywordModel> keywords, Instant writtenAt,
    std::optional<QString> fallbackUpdatedAtRaw)
{
    // Removed keywords are simply filtered out: the list replaces the conversation's rows, so no
    // ids to delete are collected as in reconcileMentionableKeywords.
    keywords.removeIf([](const MentionableKeywordModel &keyword) { return keyword.isRemoved; });
    auto writing =
        m_dao.replaceForSlug(keywordRows(slug, keywords, writtenAt, fallbackUpdatedAtRaw), slug);
    if ((co_await std::move(writing)).isFailure()) {
        warnStore(u"replaceAllForSlug failed for "_s + slug);
        co_return false;
    }
    co_return true;
}

QCoro::Task<QList<MentionableKeywordModel>>
MentionableKeywordsLocalDataSource::getMentionableKeywords(QString slug)
{
    auto reading = m_dao.keywordsForSlug(slug);
    const Result<std::vector<CachedMentionableKeywordRow>> rows = co_await std::move(reading);
    QList<MentionableKeywordModel> out;
    // A failed read and an empty cache both answer with an empty list; only the log tells them
    // apart.
    if (!rows.data()) {
        warnStore(u"getMentionableKeywords failed for "_s + slug);
        co_return out;
    }
    for (const CachedMentionableKeywordRow &row : *rows.data()) {
        const std::optional<QJsonObject> object = objectOf(row.rawJson);
        // Text that isn't a JSON object is turned into a failed Result, so one test below handles
        // it together with an object the model rejects. Either way, only that row is lost.
        Result<MentionableKeywordModel> keyword =
            object ? MentionableKeywordModel::fromJson(*object)
                   : Result<MentionableKeywordModel>(Failure{u"not an object"_s});
        if (!keyword.data()) {
            warnStore(u"row parse failed: "_s + row.keywordId);
            continue;
        }
        out.append(std::move(*keyword.data()));
    }
    co_return out;
}

std::optional<MentionableKeywordsCursor>
MentionableKeywordsLocalDataSource::readPersistedCursor(const QString &slug) const
{
    const std::optional<QString> stored = m_prefs.getString(mentionKeywordCursorKey(slug));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = objectOf(*stored);
    const QJsonValue since = object ? object->value("updated_since"_L1) : QJsonValue();
    const QJsonValue sinceId = object ? object->value("since_id"_L1) : QJsonValue();
    // Separates damage from absence. A number such as {"updated_since":5} is logged as a failure,
    // while a missing or null field passes here and gives no cursor quietly below.
    const auto textOrNull = [](const QJsonValue &v) {
        return v.isString() || v.isNull() || v.isUndefined();
    };
    if (!object || !textOrNull(since) || !textOrNull(sinceId)) {
        warnStore(u"readPersistedCursor failed for "_s + slug);
        return std::nullopt;
    }
    // The time must be a non-empty string, but "since_id" only has to be a string, so an empty id
    // is accepted.
    if (!since.isString() || since.toString().isEmpty() || !sinceId.isString())
        return std::nullopt;
    return MentionableKeywordsCursor{since.toString(), sinceId.toString()};
}

QCoro::Task<std::optional<MentionableKeywordsCursor>>
MentionableKeywordsLocalDataSource::getCursor(QString slug)
{
    // A stored cursor that is missing, incomplete or damaged comes back empty, and the newest
    // cached row is tried instead.
    if (std::optional<MentionableKeywordsCursor> persisted = readPersistedCursor(slug))
        co_return persisted;
    auto reading = m_dao.newestRowForSlug(slug);
    const Result<std::optional<CachedMentionableKeywordRow>> newest = co_await std::move(reading);
    if (!newest.data()) {
        warnStore(u"getCursor failed for "_s + slug);
        co_return std::nullopt;
    }
    const std::optional<CachedMentionableKeywordRow> &row = *newest.data();
    // An empty cache is not a failure, so nothing is logged.
    if (!row)
        co_return std::nullopt;
    const std::optional<QJsonObject> object = objectOf(row->rawJson);
    if (!object) {
        warnStore(u"getCursor failed for "_s + slug);
        co_return std::nullopt;
    }
    // Takes the text as stored and doesn't reformat a parsed time. If the newest row has no
    // "updated_at", there is no cursor; older rows aren't tried.
    const QJsonValue updated = object->value("updated_at"_L1);
    if (!updated.isString() || updated.toString().isEmpty())
        co_return std::nullopt;
    co_return MentionableKeywordsCursor{updated.toString(), row->keywordId};
}

QCoro::Task<> MentionableKeywordsLocalDataSource::setSyncCursor(MentionableKeywordsCursor cursor,
                                                                QString slug)
{
    // These two keys must match the ones readPersistedCursor looks up, or the saved cursor would
    // be ignored.
    const QJsonObject object{{u"updated_since"_s, cursor.updatedSince},
                             {u"since_id"_s, cursor.sinceId}};
    auto saving =
        m_prefs.saveString(mentionKeywordCursorKey(slug),
                           QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    if (!co_await std::move(saving))
        warnStore(u"setSyncCursor failed for "_s + slug);
}

QCoro::Task<> MentionableKeywordsLocalDataSource::clearSyncCursor(QString slug)
{
    auto removing = m_prefs.remove(mentionKeywordCursorKey(slug));
    if (!co_await std::move(removing))
        warnStore(u"clearSyncCursor failed for "_s + slug);
}

QCoro::Task<> MentionableKeywordsLocalDataSource::clearAll()
{
    auto deleting = m_dao.deleteAll();
    // A failed delete is logged but doesn't stop the cursors from being wiped.
    if ((co_await std::move(deleting)).isFailure())
        warnStore(u"clearAll failed"_s);
    bool removedAll = true;
    for (const QString &key : m_prefs.keys()) {
        // The preferences hold other keys as well, so only those with the cursor prefix are
        // removed.
        if (!key.startsWith(kMentionKeywordCursorPrefix))
            continue;
        auto removing = m_prefs.remove(key);
        // The await stands on the left of && so that it runs even after an earlier removal failed;
        // the other way round, the first failure would short-circuit the later awaits. Outcomes
        // true, false, true end as false and give one warning.
        removedAll = co_await std::move(removing) && removedAll;
    }
    if (!removedAll)
        warnStore(u"clearAll cursor wipe failed"_s);
}

} // namespace tavrin
