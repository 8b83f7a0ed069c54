#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct CachedMessageRow {
    QString messageId;
    QString conversationSlug;
    Instant createdAt;
    std::optional<Instant> updatedAt;
    bool isDeleted = false;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedMessageRow &) const = default;
};

/// A write to cached_messages: absent columns are left alone on update and take
/// their default on insert.
struct CachedMessagesCompanion {
    std::optional<QString> messageId;
    std::optional<QString> conversationSlug;
    std::optional<Instant> createdAt;
    std::optional<std::optional<Instant>> updatedAt;
    std::optional<bool> isDeleted;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedMessagesCompanion &) const = default;
    [[nodiscard]] static CachedMessagesCompanion
    insert(QString messageId, QString conversationSlug, Instant createdAt, QString rawJson,
           Instant cachedAt, std::optional<std::optional<Instant>> updatedAt = std::nullopt,
           std::optional<bool> isDeleted = std::nullopt);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The device copy of chat messages. Newest first means created_at descending,
/// then the message id descending: ids made only of digits by number, after the
/// other ids in text order.
class CachedMessagesDao final {
public:
    static constexpr int kPageBeforeSize = 15;

    explicit CachedMessagesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// One unit: inserts every row or updates the carried columns of an existing one.
    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedMessagesCompanion> rows);
    /// Decides, for an incoming row, what of it is written over the stored row:
    /// false keeps the stored row. Runs on the database thread: pure.
    using StoredRowMerge =
        std::function<bool(CachedMessagesCompanion &incoming, const CachedMessageRow &stored)>;
    /// What upsertAll does, with each row read, merged and written in one
    /// transaction, so nothing written meanwhile is lost. Without
    /// `insertAbsent` only rows already stored are touched.
    [[nodiscard]] QCoro::Task<VoidResult> upsertAllMerged(std::vector<CachedMessagesCompanion> rows,
                                                          StoredRowMerge merge,
                                                          bool insertAbsent = true);
    /// Changes one stored row in place (its JSON, deleted flag, change time);
    /// true when it changed. Runs on the database thread: pure.
    using RowRewrite = std::function<bool(CachedMessageRow &row)>;
    /// Reads, rewrites and writes the rows of these ids in one transaction, so
    /// two rewrites of one message never work from the same old copy; the rows changed.
    [[nodiscard]] QCoro::Task<Result<int>> rewriteRows(QStringList messageIds, RowRewrite rewrite);
    /// The same for a conversation's rows created at or before `upTo`.
    [[nodiscard]] QCoro::Task<Result<int>> rewriteRowsUpTo(QString slug, Instant upTo,
                                                           RowRewrite rewrite);
    [[nodiscard]] QCoro::Task<VoidResult> upsert(CachedMessagesCompanion row);
    /// Sets raw_json only; cached_at stays.
    [[nodiscard]] QCoro::Task<Result<int>> updateRawJson(QString messageId, QString rawJson);
    /// Several (message id, text) rewrites in one transaction; the rows changed.
    [[nodiscard]] QCoro::Task<Result<int>>
    updateRawJsonMany(std::vector<std::pair<QString, QString>> rows);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedMessageRow>>> rowById(QString messageId);
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMessageRow>>> rowsForSlugUpTo(QString slug,
                                                                                     Instant upTo);
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMessageRow>>> messagesForSlug(QString slug,
                                                                                     int limit);
    /// At most 15 rows created at or before `before`, newest first.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMessageRow>>> messagesBefore(QString slug,
                                                                                    Instant before);
    /// Keyset paging: at most `limit` rows strictly older than the row
    /// (createdAt, messageId), in the newest-first order, however many rows share a second.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMessageRow>>>
    messagesOlderThan(QString slug, Instant createdAt, QString messageId, int limit);
    /// The row with the latest updated_at (rows without one come last).
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedMessageRow>>>
    newestRowForSlug(QString slug);
    /// Keeps the conversation's newest `keep` rows; a conversation with fewer is never touched.
    [[nodiscard]] QCoro::Task<Result<int>> pruneSlugBeyond(QString slug, int keep);
    /// Slugs none of whose rows was upserted since the cut-off.
    [[nodiscard]] QCoro::Task<Result<QStringList>> idleSlugs(Instant cutoff);
    [[nodiscard]] QCoro::Task<Result<int>> deleteIdleBySlug(QString slug, Instant cutoff);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByIds(QStringList messageIds);
    [[nodiscard]] QCoro::Task<Result<int>> deleteBySlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
