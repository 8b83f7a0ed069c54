/*
 * Loads one minute by id through the repository, and derives from a loaded minute who may act on
 * all its notes, who wrote a key note and who has yet to submit.
 */
#include "features/meeting_minutes/domain/meeting_minute_detail.h"

#include "features/meeting_minutes/domain/meeting_minute_providers.h"

namespace tavrin {

const FutureProvider<MeetingMinute>::family<QString> meetingMinuteDetailProvider{
    [](Ref ref, QString id) -> QCoro::Task<Result<MeetingMinute>> {
        // Watching makes a replaced repository load the minute again. The shared pointer keeps
        // this one alive while the coroutine waits.
        const std::shared_ptr<MeetingMinuteRepository> repository =
            ref.watch(meetingMinuteRepositoryProvider);
        auto reading = repository->getById(id);
        Result<MeetingMinuteModel> model = co_await std::move(reading);
        if (const Failure *failure = model.failure())
            co_return *failure;
        co_return Result<MeetingMinute>::success(std::move(model.data()->minute));
    },
    ProviderOptions{.autoDispose = true, .name = "meetingMinuteDetailProvider"}};

const Provider<bool> meetingMinuteViewerIsOwnerProvider{
    [](Ref &) { return false; }, {.name = "meetingMinuteViewerIsOwnerProvider"}};

bool viewerCanGenerateAllNote(const std::optional<QString> &viewerId, bool viewerIsOwner,
                              const MeetingMinute &minute)
{
    // Ownership is tested first, so an owner passes even when the viewer id or the creator is
    // absent.
    if (viewerIsOwner)
        return true;
    // An empty viewer id is refused here, so it can't match a creator whose id is empty too.
    if (!viewerId || viewerId->isEmpty() || !minute.creator)
        return false;
    return *viewerId == minute.creator->id;
}

QList<MeetingMinuteMember> membersWithKeyNote(const MeetingMinute &minute)
{
    QList<MeetingMinuteMember> members;
    for (const MeetingMinuteMember &member : minute.members) {
        if (!member.keyNote.trimmed().isEmpty())
            members.append(member);
    }
    return members;
}

QList<MeetingMinuteMember> draftMembersOf(const MeetingMinute &minute)
{
    QList<MeetingMinuteMember> members;
    for (const MeetingMinuteMember &member : minute.members) {
        // The text is not looked at: a member with an unsubmitted but written note is in this list
        // and in membersWithKeyNote.
        if (member.status != MeetingNoteStatus::submitted)
            members.append(member);
    }
    return members;
}

} // namespace tavrin
