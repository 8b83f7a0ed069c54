/*
 * Holds the shared state of the template library and resolves which template to show. The library
 * loads through the repository, while two separate id states track the browsed template and the
 * one chosen for summaries. The two functions are pure: they take the browsed id and the loaded
 * library, and the second builds on the first.
 */
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"

#include "core/state/ref.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"

namespace tavrin {

const FutureProvider<QList<MeetingMinuteTemplate>> meetingMinuteTemplatesProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<MeetingMinuteTemplate>>> {
        auto load = ref.watch(meetingMinuteRepositoryProvider)->getTemplates();
        co_return co_await std::move(load);
    },
    ProviderOptions{.name = "meetingMinuteTemplatesProvider"}};

// Auto-disposed, unlike the chosen id below, so browsing starts again from none once nothing uses
// it.
const StateProvider<std::optional<QString>> selectedMeetingMinuteTemplateIdProvider{
    [](Ref &) { return std::optional<QString>(); },
    ProviderOptions{.autoDispose = true, .name = "selectedMeetingMinuteTemplateIdProvider"}};

const StateProvider<std::optional<QString>> currentMeetingMinuteTemplateIdProvider{
    [](Ref &) { return std::optional<QString>(); },
    ProviderOptions{.name = "currentMeetingMinuteTemplateIdProvider"}};

std::optional<QString> effectiveMeetingMinuteTemplateId(const std::optional<QString> &browsed,
                                                        const QList<MeetingMinuteTemplate> *library)
{
    // A browsed id wins without being checked against the library, so it is returned even while
    // the library is null.
    if (browsed)
        return browsed;
    if (library && !library->isEmpty())
        return library->first().id;
    return std::nullopt;
}

std::optional<MeetingMinuteTemplate>
selectedMeetingMinuteTemplate(const std::optional<QString> &browsed,
                              const QList<MeetingMinuteTemplate> *library)
{
    // With templates a and b, no browsed id resolves to a, and a browsed b resolves to b. A
    // browsed x resolves to the id x but finds no entry, so the result is none rather than a
    // fallback to a.
    const std::optional<QString> id = effectiveMeetingMinuteTemplateId(browsed, library);
    if (!id || !library)
        return std::nullopt;
    // The entry is returned as a copy, so the result stays valid after the library is reloaded.
    for (const MeetingMinuteTemplate &entry : *library) {
        if (entry.id == *id)
            return entry;
    }
    return std::nullopt;
}

} // namespace tavrin
