/*
 * Declares the stored form of a cached note, a companion used to write one, and the access object
 * that reads, writes and prunes notes by company. A companion holds optional fields, and
 * validateInsert() and columns() are what the write templates in dao_support.h call on it: the
 * first decides whether the batch may start, the second supplies the column names and values.
 * Results come back as tasks to be awaited.
 */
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

struct CachedNoteRow {
    QString noteId;
    QString companyId;
    Instant createdAt;
    Instant updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedNoteRow &) const = default;
};

// The write templates take this type as a parameter, so columns() and validateInsert() must keep
// their names and return types.
struct CachedNotesCompanion {
    std::optional<QString> noteId;
    std::optional<QString> companyId;
    std::optional<Instant> createdAt;
    std::optional<Instant> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedNotesCompanion &) const = default;
    [[nodiscard]] static CachedNotesCompanion insert(QString noteId, QString companyId,
                                                     Instant createdAt, Instant updatedAt,
                                                     QString rawJson, Instant cachedAt);
    // writeCompanions rebuilds its SQL only when the names differ from the previous companion's.
    // It compares them as pointers, so they must be string literals.
    [[nodiscard]] SqlColumnValues columns() const;
    // An empty result lets the row through; the first Failure in a batch stops it before a job
    // reaches the database.
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// Each company's notes list.
class CachedNotesDao final {
public:
    static constexpr int kListPageSize = 30;

    explicit CachedNotesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// Newest created_at first, at most 30.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedNoteRow>>> notes(QString companyId);
    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedNotesCompanion> rows);
    /// One transaction: writes the rows, then prunes the company's other rows
    /// (only those created at or after `floor` when one is given). The number pruned.
    [[nodiscard]] QCoro::Task<Result<int>> reconcileList(QString companyId, QStringList keepIds,
                                                         std::vector<CachedNotesCompanion> rows,
                                                         std::optional<Instant> floor);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString companyId, QString noteId);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedNoteRow>>> newestRow(QString companyId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    // Held by reference, so the database must outlive this object.
    AppDatabase &m_db;
};

} // namespace tavrin
