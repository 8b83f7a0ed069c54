#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "core/socket/socket_check_result.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "features/meeting_minutes/domain/meeting_minute_template.h"

#include <optional>

namespace tavrin {

/// The service's minute routes. A list, check or sync answer without its
/// expected shape is a failure, never an empty page: read as empty, it would
/// prune the cached list.
class MeetingMinuteRemoteDatasource final : public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<MeetingMinutePage>> getMinutes(int page,
                                                                    MeetingMinuteQuery query);
    [[nodiscard]] QCoro::Task<Result<MeetingMinuteModel>> getById(QString id);
    [[nodiscard]] QCoro::Task<Result<SocketCheckResult>> checkMinutes(std::optional<Instant> since);
    [[nodiscard]] QCoro::Task<Result<MeetingMinuteSyncResult>> syncMinutes(QString cursor);
    /// Every page of the library until the service says there is no more, an
    /// empty page, or the fifty-page cap (a service that always claims another
    /// page must not load for ever); the active templates in order.
    [[nodiscard]] QCoro::Task<Result<QList<MeetingMinuteTemplate>>> getTemplates();

    /// Asks the service to write the summary (with the chosen template when
    /// one is given); the text arrives on the minute's channel.
    [[nodiscard]] QCoro::Task<VoidResult> summarize(QString id, std::optional<QString> templateId);
    /// Stores a streamed summary; any 2xx is success.
    [[nodiscard]] QCoro::Task<VoidResult> saveSummary(QString id, QString summary);
    /// Stores a summary edited by hand.
    [[nodiscard]] QCoro::Task<VoidResult> editSummary(QString id, QString summary);
    [[nodiscard]] QCoro::Task<VoidResult> saveTranscript(QString id, qint64 recordingSeconds,
                                                         QString transcript);
    /// A member's whole key note: "key_note" of the answer (or of its "data"
    /// object), "" when absent or null; only an exact 200 is success.
    [[nodiscard]] QCoro::Task<Result<QString>> getMemberNote(QString minuteId, QString userId);

    static constexpr int kTemplatePageCap = 50;

    /// The list's filter parameters, each only when present; list values go
    /// out once per element.
    [[nodiscard]] static QueryParams queryParams(const MeetingMinuteQuery &query);
    /// A list answer: "data" must be a list; deleted entries are left out and
    /// the rest sorted newest meeting first. A failure text when unreadable.
    [[nodiscard]] static Result<MeetingMinutePage> readPage(const QJsonValue &body, int page);
};

} // namespace tavrin
