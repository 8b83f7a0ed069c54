#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin::ai_assistant {

/// The personal assistant conversation as the service creates it.
struct AssistantConversation {
    QString id;
    QString name;
    QString slug;
    /// Days the conversation keeps its messages (any number, cut to whole days).
    std::optional<int> retentionDays;
    /// Images may be attached to questions.
    bool supportsVision = true;

    bool operator==(const AssistantConversation &) const = default;

    /// Unwraps "data"; fails on a missing id, name or slug or a member of the
    /// wrong kind.
    [[nodiscard]] static Result<AssistantConversation> fromJson(const QByteArray &json);
};

/// An area a question to the built-in assistant can be narrowed to.
struct AskScanType {
    /// Sent to the service; "all" stands for every area.
    QString value;
    /// Never empty: the value when the service gave no label.
    QString label;
    std::optional<QString> url;

    bool operator==(const AskScanType &) const = default;
    [[nodiscard]] bool isAll() const { return value == u"all"; }
};

/// The chosen areas after a tap on `value`, in the order chosen: "all" (or
/// an empty value for nothing) clears them; another value comes or goes.
[[nodiscard]] QStringList toggledScanTypes(QStringList selection, const QString &value);

/// The range "clear now" sends: everything is meant to go, so the range
/// reaches a day past both ends (the epoch and now), whatever the zone the
/// service reads the times in.
struct ClearRange {
    Instant from;
    Instant to;
};
[[nodiscard]] ClearRange clearNowRange(Instant now);
/// How a cleanup instant is sent: UTC, "2026-03-01T10:00:05Z".
[[nodiscard]] QString cleanupInstantText(Instant instant);

/// What the service does to set the assistant up and to clear it.
class AssistantSetupRepository {
public:
    AssistantSetupRepository() = default;
    AssistantSetupRepository(const AssistantSetupRepository &) = delete;
    AssistantSetupRepository &operator=(const AssistantSetupRepository &) = delete;
    virtual ~AssistantSetupRepository() = default;

    /// POST "/conversation/create/ask" (200 or 201).
    [[nodiscard]] virtual QCoro::Task<Result<AssistantConversation>>
    createAskConversation(QString companyId, QString name, QString type) = 0;
    /// GET "/message/ask-types"; entries without a value are left out.
    [[nodiscard]] virtual QCoro::Task<Result<QList<AskScanType>>> getScanTypes() = 0;
    /// POST "/conversation/{slug}/messages/clear-by-time" with "from" and
    /// "to" in UTC (cleanupInstantText); true on 200 or 201.
    [[nodiscard]] virtual QCoro::Task<Result<bool>> clearMessagesByTime(QString slug, Instant from,
                                                                        Instant to) = 0;
    /// POST "/conversation/{slug}/retention" with "retention_days".
    [[nodiscard]] virtual QCoro::Task<Result<bool>> setRetention(QString slug, int days) = 0;
};

} // namespace tavrin::ai_assistant
