#pragma once

#include "core/state/future_provider.h"
#include "core/state/state_provider.h"
#include "features/meeting_minutes/domain/meeting_minute_template.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// The company's template library, loaded once per session container.
extern const FutureProvider<QList<MeetingMinuteTemplate>> meetingMinuteTemplatesProvider;
/// The template browsed in the library; none at first (the first is shown).
extern const StateProvider<std::optional<QString>> selectedMeetingMinuteTemplateIdProvider;
/// The template chosen with "Use Template", sent with every later summary
/// request as "template_id"; none until the user chooses. Kept for the session.
extern const StateProvider<std::optional<QString>> currentMeetingMinuteTemplateIdProvider;

/// The browsed id, else the library's first template's; none while the
/// library is loading, failed or empty.
[[nodiscard]] std::optional<QString>
effectiveMeetingMinuteTemplateId(const std::optional<QString> &browsed,
                                 const QList<MeetingMinuteTemplate> *library);
/// The library's template of the effective id; none without one.
[[nodiscard]] std::optional<MeetingMinuteTemplate>
selectedMeetingMinuteTemplate(const std::optional<QString> &browsed,
                              const QList<MeetingMinuteTemplate> *library);

} // namespace tavrin
