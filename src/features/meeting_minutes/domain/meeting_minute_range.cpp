/*
 * Collects a date range of meeting minutes by walking the repository's numbered pages, then serves
 * the result sorted through a provider. The loader builds a list in arrival order and keeps a hash
 * from minute id to list index beside it, so a repeated minute can be replaced in place. The
 * provider watches the repository, awaits the loader and sorts a successful list by meeting time,
 * while a failure passes through untouched.
 */
#include "features/meeting_minutes/domain/meeting_minute_range.h"

#include "core/logging/dev_log.h"
#include "core/state/ref.h"
#include "features/meeting_minutes/domain/logging.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

// Both parameters are taken by value, so the coroutine frame keeps the repository and the range
// alive while a page request is suspended.
QCoro::Task<Result<QList<MeetingMinute>>>
loadMeetingMinuteRange(std::shared_ptr<MeetingMinuteRepository> repository,
                       MeetingMinuteRange range)
{
    MeetingMinuteQuery query;
    query.startDate = range.start;
    query.endDate = range.end;
    QList<MeetingMinute> minutes;
    QHash<QString, qsizetype> positions;
    for (int page = 1; page <= kMeetingMinuteRangePageCap; ++page) {
        auto request = repository->getMinutes(page, query);
        Result<MeetingMinutePage> answer = co_await std::move(request);
        // One failed page ends the load, and the minutes gathered from earlier pages are dropped
        // rather than returned as a partial list.
        if (const Failure *failure = answer.failure())
            co_return *failure;
        for (const MeetingMinuteModel &model : answer.data()->items) {
            const auto seen = positions.constFind(model.minute.id);
            // If page 1 gave A and B at indexes 0 and 1 and page 2 brings B and C, B overwrites
            // index 1 and C is appended at 2. Minutes with an empty id are never merged, since
            // they would all collapse into one entry.
            if (seen != positions.constEnd() && !model.minute.id.isEmpty()) {
                minutes[*seen] = model.minute;
                continue;
            }
            // The size is taken before the append, so it is the index the minute is about to get.
            positions.insert(model.minute.id, minutes.size());
            minutes.append(model.minute);
        }
        // An empty page ends the loop even when the service still announces a next one, which
        // saves requests up to the cap.
        if (!answer.data()->hasNext() || answer.data()->items.empty())
            co_return Result<QList<MeetingMinute>>::success(std::move(minutes));
    }
    // Reaching the cap still counts as success: the caller gets the minutes read so far, and the
    // log line is the sole sign that the list may be cut short.
    devLog(lcMeetingMinuteState(), u"MeetingMinuteRepositoryImpl"_s,
           u"getMinutesInRange: stopped at the 50-page cap"_s);
    co_return Result<QList<MeetingMinute>>::success(std::move(minutes));
}

const FutureProvider<QList<MeetingMinute>>::family<MeetingMinuteRange> meetingMinuteRangeProvider{
    [](Ref ref, MeetingMinuteRange range) -> QCoro::Task<Result<QList<MeetingMinute>>> {
        auto load = loadMeetingMinuteRange(ref.watch(meetingMinuteRepositoryProvider), range);
        Result<QList<MeetingMinute>> loaded = co_await std::move(load);
        // The sort works in place on the list inside the result. Being stable, it leaves minutes
        // with the same meeting time in the order the loader gave them.
        if (QList<MeetingMinute> *minutes = loaded.data())
            std::stable_sort(minutes->begin(), minutes->end(),
                             [](const MeetingMinute &a, const MeetingMinute &b) {
                                 return a.meetingAt < b.meetingAt;
                             });
        co_return loaded;
    },
    ProviderOptions{.autoDispose = true, .name = "meetingMinuteRangeProvider"}};

} // namespace tavrin
