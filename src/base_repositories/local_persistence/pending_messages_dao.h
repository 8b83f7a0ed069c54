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

struct PendingMessageRow {
    QString tempId;
    QString conversationSlug;
    QString content;
    std::optional<QString> replyToId;
    std::optional<QString> replyToSenderName;
    std::optional<QString> replyToContent;
    Instant createdAt;
    std::optional<QString> messageType;
    std::optional<QString> uploadIds;
    std::optional<QString> attachmentsJson;
    /// The disappearing window the message was sent with.
    std::optional<qint64> autoDeleteSeconds;
    /// Upload ids shown under the spotlight lock, joined with ",".
    std::optional<QString> spotlightUploadIds;
    /// "sending" while the request is out, "failed" after; NULL (rows of older
    /// versions, written only after a failure) reads as failed.
    std::optional<QString> sendState;

    bool operator==(const PendingMessageRow &) const = default;
};

/// A write to the outbox. A present field holding nullopt writes NULL.
struct PendingMessagesCompanion {
    std::optional<QString> tempId;
    std::optional<QString> conversationSlug;
    std::optional<QString> content;
    std::optional<std::optional<QString>> replyToId;
    std::optional<std::optional<QString>> replyToSenderName;
    std::optional<std::optional<QString>> replyToContent;
    std::optional<Instant> createdAt;
    std::optional<std::optional<QString>> messageType;
    std::optional<std::optional<QString>> uploadIds;
    std::optional<std::optional<QString>> attachmentsJson;
    std::optional<std::optional<qint64>> autoDeleteSeconds;
    std::optional<std::optional<QString>> spotlightUploadIds;
    std::optional<std::optional<QString>> sendState;

    bool operator==(const PendingMessagesCompanion &) const = default;
    /// Every column present, so that a second save of the same temp id replaces the whole row.
    [[nodiscard]] static PendingMessagesCompanion fromRow(const PendingMessageRow &row);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The outbox: every send from before its request leaves until the service confirms it.
class PendingMessagesDao final {
public:
    explicit PendingMessagesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> upsert(PendingMessagesCompanion row);
    /// Oldest first.
    [[nodiscard]] QCoro::Task<Result<std::vector<PendingMessageRow>>> pendingForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByTempId(QString tempId);
    /// Rows with uploads created at or before the cut-off.
    [[nodiscard]] QCoro::Task<Result<int>> deleteExpiredMediaBefore(Instant cutoff);
    [[nodiscard]] QCoro::Task<Result<bool>> hasAny();
    /// Sets the send state of one row; the number of rows changed.
    [[nodiscard]] QCoro::Task<Result<int>> setSendState(QString tempId, QString state);
    /// Rows still "sending" (the program ended before the answer) become "failed".
    [[nodiscard]] QCoro::Task<Result<int>> failInterruptedSends();
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
