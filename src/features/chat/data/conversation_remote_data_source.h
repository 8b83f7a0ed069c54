#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/conversation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class Clock;
class RandomSource;

/// The conversation requests over the shared client. Failures carry the
/// service's message for a transport fault, the operation's own text for a
/// success status it does not accept, and the generic text for a body of the
/// wrong shape (never an empty list that would read as "no conversations").
class ConversationRemoteDataSource final : private BaseAPIRepo {
public:
    using ListScope = ConversationRepository::ListScope;

    /// `service`, `clock` and `random` must outlive the data source.
    ConversationRemoteDataSource(BaseAPIService &service, Clock &clock, RandomSource &random);

    [[nodiscard]] QCoro::Task<Result<QList<ConversationModel>>>
    getConversations(ListScope scope, int page, int pageSize, std::optional<QString> search);
    [[nodiscard]] QCoro::Task<Result<ConversationCheckResult>>
    checkConversations(ListScope scope, std::optional<QString> since);
    [[nodiscard]] QCoro::Task<Result<ConversationSyncResult>>
    syncConversations(ListScope scope, int pageSize, std::optional<QString> sinceId,
                      std::optional<QString> updatedSince);
    /// The answer's body as received.
    [[nodiscard]] QCoro::Task<Result<QByteArray>>
    createConversation(ListScope scope, bool includeCompanyOwner, QString name,
                       std::optional<QStringList> participants, ConversationType type);
    [[nodiscard]] QCoro::Task<Result<PaginatedConversations>>
    getArchivedConversations(int page, int pageSize);
    /// Repeated while the service reports a fresh photo upload as not settled.
    [[nodiscard]] QCoro::Task<Result<Conversation>>
    updateConversation(QString slug, std::optional<QString> name, std::optional<QString> uploadId);
    [[nodiscard]] QCoro::Task<Result<QList<ForwardTarget>>> getForwardTargets();
    [[nodiscard]] QCoro::Task<Result<Conversation>> archiveConversation(QString slug);
    [[nodiscard]] QCoro::Task<Result<Conversation>> unarchiveConversation(QString slug);
    [[nodiscard]] QCoro::Task<Result<QByteArray>> acceptInvitation(QString invitationId);
    [[nodiscard]] QCoro::Task<Result<QByteArray>> declineInvitation(QString invitationId);
    [[nodiscard]] QCoro::Task<VoidResult> setConfidential(QString slug);

private:
    struct ConversationRows {
        QList<ConversationModel> rows;
        QJsonValue body;
    };
    /// A 200 answer whose "data" (absent: empty) is a list of conversations.
    [[nodiscard]] QCoro::Task<Result<ConversationRows>> getRows(QString path, QueryParams query,
                                                                QString failureText);
    [[nodiscard]] QCoro::Task<Result<Conversation>> updateOnce(QString path, QByteArray body);
    [[nodiscard]] QCoro::Task<Result<Conversation>> postArchiveState(QString path,
                                                                     QString failureText);
    [[nodiscard]] QCoro::Task<Result<QByteArray>> postInvitation(QString path);

    Clock &m_clock;
    RandomSource &m_random;
};

} // namespace tavrin
