/*
 * Declares the stored form of a collection, the companion used to write one, and the DAO that
 * moves both to and from the database. A row always has a value for its required fields, while a
 * companion wraps each field in an optional so that unset differs from empty. Callers fill
 * companions and pass them to upsertAll or reconcile, then read rows back per company.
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

struct CachedCollectionRow {
    QString collectionId;
    QString companyId;
    QString title;
    QString colorCode;
    QString icon;
    bool isPasswordProtected = false;
    std::optional<qint64> conversationsCount;
    std::optional<Instant> createdAt;
    qint64 position = 0;
    Instant cachedAt;

    bool operator==(const CachedCollectionRow &) const = default;
};

struct CachedCollectionsCompanion {
    std::optional<QString> collectionId;
    std::optional<QString> companyId;
    std::optional<QString> title;
    std::optional<QString> colorCode;
    std::optional<QString> icon;
    std::optional<bool> isPasswordProtected;
    // The nested optional separates three states: outer empty means the field was not given, outer
    // set with inner empty means it was given as no value, and both set means a number such as 12.
    // createdAt works the same way.
    std::optional<std::optional<qint64>> conversationsCount;
    std::optional<std::optional<Instant>> createdAt;
    std::optional<qint64> position;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedCollectionsCompanion &) const = default;
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// Each company's collection list, in display order.
class CachedCollectionsDao final {
public:
    explicit CachedCollectionsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// Ordered by position.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedCollectionRow>>>
    collectionsForCompany(QString companyId);
    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedCollectionsCompanion> rows);
    // Both parameters are QString, so swapped arguments compile. The collection id comes first
    // here, whereas CachedConversationsDao::deleteById starts with the company id.
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString collectionId, QString companyId);
    /// One transaction: writes the rows, then deletes the company's rows not kept
    /// (every row of the company when none is kept).
    [[nodiscard]] QCoro::Task<VoidResult> reconcile(QString companyId, QStringList keepIds,
                                                    std::vector<CachedCollectionsCompanion> rows);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    // Held by reference and not owned, so the database has to outlive the DAO.
    AppDatabase &m_db;
};

} // namespace tavrin
