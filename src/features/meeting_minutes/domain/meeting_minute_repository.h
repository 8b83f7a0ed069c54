#pragma once

#include "core/socket/socket_check_result.h"
#include "core/types/result.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "features/meeting_minutes/domain/meeting_minute_template.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

/// The error of a minute the service does not hold (any more).
class MeetingMinuteNotFound final : public FailureCause {
public:
    ~MeetingMinuteNotFound() override;
};

/// The minutes of the service and their device copy per company. Remote
/// operations give the service's result; cache operations never fail (their
/// faults are logged and the write is lost, a read gives nothing).
class MeetingMinuteRepository {
public:
    static constexpr int kPageSize = 30;

    virtual ~MeetingMinuteRepository();

    [[nodiscard]] virtual QCoro::Task<Result<MeetingMinutePage>>
    getMinutes(int page, MeetingMinuteQuery query) = 0;
    /// A failure caused by MeetingMinuteNotFound when the service answers 404.
    [[nodiscard]] virtual QCoro::Task<Result<MeetingMinuteModel>> getById(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<SocketCheckResult>>
    checkMinutes(std::optional<Instant> since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MeetingMinuteSyncResult>>
    syncMinutes(QString cursor) = 0;

    /// The whole template library in the service's order, active ones only.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MeetingMinuteTemplate>>> getTemplates() = 0;

    /// Asks for the AI summary; its text streams on the minute's channel.
    [[nodiscard]] virtual QCoro::Task<VoidResult> summarize(QString id,
                                                            std::optional<QString> templateId) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> saveSummary(QString id, QString summary) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> editSummary(QString id, QString summary) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult>
    saveTranscript(QString id, qint64 recordingSeconds, QString transcript) = 0;
    /// A member's whole key note ("" when the member wrote none).
    [[nodiscard]] virtual QCoro::Task<Result<QString>> getMemberNote(QString minuteId,
                                                                     QString userId) = 0;

    /// The company's newest 30 cached minutes by meeting time; rows that no
    /// longer read are skipped.
    [[nodiscard]] virtual QCoro::Task<QList<MeetingMinute>> cachedMinutes(QString companyId) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheMinutes(QString companyId,
                                                     std::vector<MeetingMinuteModel> minutes) = 0;
    /// A first page of the unfiltered list replaces the window it covers.
    [[nodiscard]] virtual QCoro::Task<>
    reconcileCachedMinutes(QString companyId, bool complete,
                           std::vector<MeetingMinuteModel> minutes) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteCachedMinute(QString companyId, QString minuteId) = 0;
    /// The stored cursor, else the newest row's "updated_at"; none without rows.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    cachedMinuteSince(QString companyId) = 0;
    [[nodiscard]] virtual QCoro::Task<> persistMinuteSince(QString companyId, QString cursor) = 0;
    [[nodiscard]] virtual QCoro::Task<> clearMinuteSince(QString companyId) = 0;
};

} // namespace tavrin
