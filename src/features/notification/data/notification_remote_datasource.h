#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/notification/domain/notification_repository.h"

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

namespace tavrin {

/// The service's notification routes, read tolerantly: a list may come bare,
/// under "data", under "data" twice, or under "notifications".
class NotificationRemoteDataSource final : public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<PaginatedNotifications>> getNotifications(QStringList events,
                                                                               int page);
    [[nodiscard]] QCoro::Task<Result<std::monostate>> markAsRead(QString id);
    [[nodiscard]] QCoro::Task<Result<std::monostate>> markAllAsRead();
    [[nodiscard]] QCoro::Task<Result<QList<NotificationEvent>>> getAvailableEvents();
    [[nodiscard]] QCoro::Task<Result<int>> getUnreadCount();

    /// The list of a body, or none when it holds no recognisable list.
    [[nodiscard]] static std::optional<QJsonArray> extractList(const QJsonValue &body);
    /// The rows of one page: objects read, other entries skipped but counted.
    [[nodiscard]] static PaginatedNotifications readPage(const QJsonValue &body, int page);
    /// "data"."unread_count" as a number or a decimal text; none otherwise.
    [[nodiscard]] static std::optional<int> readUnreadCount(const QJsonValue &body);
};

/// Maps the wire answers into entities and passes failures on unchanged.
class NotificationRepositoryImpl final : public NotificationRepository {
public:
    explicit NotificationRepositoryImpl(std::unique_ptr<NotificationRemoteDataSource> remote);
    ~NotificationRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<PaginatedNotifications>> getNotifications(QStringList events,
                                                                               int page) override;
    [[nodiscard]] QCoro::Task<Result<std::monostate>> markAsRead(QString id) override;
    [[nodiscard]] QCoro::Task<Result<std::monostate>> markAllAsRead() override;
    [[nodiscard]] QCoro::Task<Result<QList<NotificationEvent>>> getAvailableEvents() override;
    [[nodiscard]] QCoro::Task<Result<int>> getUnreadCount() override;

private:
    std::unique_ptr<NotificationRemoteDataSource> m_remote;
};

} // namespace tavrin
