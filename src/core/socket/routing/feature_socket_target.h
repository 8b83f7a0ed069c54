#pragma once

#include "core/state/provider.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// A role as the service sends it after a permission change.
struct SocketRole {
    QString slug;
    QString systemType;
    QJsonObject detail;
};

/// What the small feature routers change: the note and minute lists, the
/// forced company-memory queue, the session's companies, the profile, the
/// role and the calendar link. Each feature overrides
/// featureSocketTargetProvider's part it owns; the base does nothing.
class FeatureSocketTarget {
public:
    FeatureSocketTarget() = default;
    FeatureSocketTarget(const FeatureSocketTarget &) = delete;
    FeatureSocketTarget &operator=(const FeatureSocketTarget &) = delete;
    virtual ~FeatureSocketTarget();

    /// Rechecks the note list when a screen shows it (creates nothing).
    virtual void recheckNoteListIfShown();
    /// Rechecks the meeting-minute list when a screen shows it.
    virtual void recheckMeetingMinuteListIfShown();
    /// Reloads the queue of company memories that must be read.
    [[nodiscard]] virtual QCoro::Task<> reloadForcedMemories();
    /// The company's id ("" when none); throws when unreadable.
    virtual QString readCompanyId(const QJsonObject &company);
    /// Adds the company to the session (current when there is none) and
    /// fetches the company list again.
    virtual void onNewCompanyReceived(const QJsonObject &company);
    virtual void invalidateProfile();
    virtual void invalidateGoogleCalendar();
    /// Fetches the current role again; none when the fetch gave no role.
    [[nodiscard]] virtual QCoro::Task<std::optional<SocketRole>> refetchCurrentRole();
    virtual void updateCurrentCompanyRole(const SocketRole &role);
};

inline const Provider<std::shared_ptr<FeatureSocketTarget>> featureSocketTargetProvider{
    [](Ref &) { return std::make_shared<FeatureSocketTarget>(); },
    {.name = "featureSocketTargetProvider"}};

} // namespace tavrin
