#pragma once

#include "core/state/state_notifier.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tavrin {

class SharedPrefUtils;

inline constexpr auto kNotificationFilterKey = "notification_filter_events";

/// The groups of the filter sheet, in their order there.
enum class NotificationFilterGroup : quint8 { communityChat, mentionsMessages, systemTasks, other };

/// The selected event codes in the order chosen; empty means every event.
using NotificationFilterSet = QStringList;

/// What a toggle of `code` makes of `current`, given every available code:
/// from no filter it selects all codes but this one; otherwise it flips the
/// code; a selection of every available code collapses to no filter.
[[nodiscard]] NotificationFilterSet toggledNotificationFilter(const NotificationFilterSet &current,
                                                              const QString &code,
                                                              const QSet<QString> &allCodes);
/// A stored filter: a JSON list of texts; anything else reads as no filter.
[[nodiscard]] NotificationFilterSet decodeNotificationFilter(const QString &stored);

/// The event filter the list requests with. Changes are stored at once;
/// reloading the list is the caller's work. UI thread.
class NotificationFilterNotifier final : public StateNotifier<NotificationFilterSet> {
public:
    /// `prefs` must outlive the notifier; none keeps the filter in memory.
    explicit NotificationFilterNotifier(SharedPrefUtils *prefs);

    void toggle(const QString &code, const QSet<QString> &allCodes);
    void clear();
    /// Takes a whole selection at once (the sheet's confirmed draft).
    void apply(NotificationFilterSet selection);

private:
    void store();

    SharedPrefUtils *m_prefs;
};

} // namespace tavrin
