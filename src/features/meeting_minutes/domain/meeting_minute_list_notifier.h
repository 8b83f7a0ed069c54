#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/socket_check_result.h"
#include "core/state/state_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "features/meeting_minutes/domain/meeting_minute_repository.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

struct MeetingMinuteListState {
    /// In display order.
    QList<MeetingMinute> minutes;
    /// A first page (or the cache) is on its way.
    bool isLoading = true;
    /// The last first-page load failed while nothing was shown.
    std::optional<QString> error;
    int currentPage = 1;
    bool hasMore = false;
    bool isLoadingMore = false;
    /// A further page failed; paging waits until it is cleared.
    std::optional<QString> loadMoreError;

    bool operator==(const MeetingMinuteListState &) const = default;
};

/// The minutes of one query. An unfiltered query paints from the device and
/// stays current through check then one sync; a filtered one always loads
/// from the service, and every check answer reloads it. Each first-page
/// load, recheck or socket answer takes a generation; work of an older one
/// is dropped. UI thread.
class MeetingMinuteListNotifier final : public StateNotifier<MeetingMinuteListState> {
public:
    static constexpr int kPageSize = MeetingMinuteRepository::kPageSize;

    MeetingMinuteListNotifier(std::shared_ptr<MeetingMinuteRepository> repository,
                              QString companyId, MeetingMinuteQuery query,
                              std::function<void()> onRequestCheck);
    ~MeetingMinuteListNotifier() override;

    [[nodiscard]] QCoro::Task<> load();
    [[nodiscard]] QCoro::Task<> loadMore();
    [[nodiscard]] QCoro::Task<> retryLoadMore();
    /// The check over HTTP (a reconnect, or a whisper nobody answered).
    [[nodiscard]] QCoro::Task<> recheck();
    [[nodiscard]] QCoro::Task<> applySocketCheckResult(SocketCheckResult result);
    /// Drops a minute the service no longer holds, from the list and the cache.
    [[nodiscard]] QCoro::Task<> removeMinute(QString id);

    [[nodiscard]] const MeetingMinuteQuery &query() const { return m_query; }

private:
    [[nodiscard]] bool usesCache() const { return m_query.isUnfiltered(); }
    /// Whether a newer load began since `generation`; ask only after the
    /// task's alive token: a call on a notifier that is gone is itself a fault.
    [[nodiscard]] bool isStale(quint64 generation) const;
    [[nodiscard]] QCoro::Task<> fullReload(bool cacheFlag, quint64 generation);
    [[nodiscard]] QCoro::Task<> deltaRefresh(quint64 generation);
    [[nodiscard]] QCoro::Task<> applyCheck(SocketCheckResult result, QString cursor,
                                           quint64 generation);

    std::shared_ptr<MeetingMinuteRepository> m_repository;
    QString m_companyId;
    MeetingMinuteQuery m_query;
    std::function<void()> m_onRequestCheck;
    quint64 m_generation = 0;
    bool m_loadMoreInFlight = false;
    AliveGuard m_alive;
};

/// The current list followed by the page's minutes not already in it (nor
/// earlier in the page); nothing is re-sorted.
[[nodiscard]] QList<MeetingMinute> mergeMeetingMinutesById(QList<MeetingMinute> current,
                                                           const QList<MeetingMinute> &page);

} // namespace tavrin
