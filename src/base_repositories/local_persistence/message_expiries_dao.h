/*
 * Declares the stored expiry clock of a message, the companion that writes it and the DAO that
 * runs the queries. A clock is a start time plus a window in seconds, and a flag records that it
 * has fired.
 */
#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct MessageExpiryRow {
    QString messageId;
    QString conversationSlug;
    qint64 windowSeconds = 0;
    Instant startedAt;
    bool isFired = false;

    bool operator==(const MessageExpiryRow &) const = default;
};

// An unset field is a column the write does not supply, which differs from a row's plain default
// value.
struct MessageExpiriesCompanion {
    std::optional<QString> messageId;
    std::optional<QString> conversationSlug;
    std::optional<qint64> windowSeconds;
    std::optional<Instant> startedAt;
    std::optional<bool> isFired;

    bool operator==(const MessageExpiriesCompanion &) const = default;
    /// The clock of a message, not yet fired (the column's default).
    [[nodiscard]] static MessageExpiriesCompanion
    insert(QString messageId, QString conversationSlug, qint64 windowSeconds, Instant startedAt);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The expiry clocks of disappearing messages.
class MessageExpiriesDao final {
public:
    explicit MessageExpiriesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// An existing row of the same message stays unchanged.
    [[nodiscard]] QCoro::Task<VoidResult> insertIfAbsent(MessageExpiriesCompanion row);
    // Holds nullopt when the message has no clock; that is a success, not a failure.
    [[nodiscard]] QCoro::Task<Result<std::optional<MessageExpiryRow>>> rowById(QString messageId);
    // The query has no ORDER BY, so callers must not rely on the order.
    [[nodiscard]] QCoro::Task<Result<std::vector<MessageExpiryRow>>> rowsForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> markFired(QString messageId);

private:
    // Not owned: the database must outlive this object.
    AppDatabase &m_db;
};

} // namespace tavrin
