/*
 * Reads a check answer into typed fields and decides from them whether a list must sync. Reading
 * rejects the whole answer when a field has the wrong type, but takes an absent or null field as
 * not given. Deciding goes through the fields in order, and the first that settles the matter
 * wins.
 */
#include "core/socket/socket_check_result.h"

#include "core/sync/delta_cursor.h"

using namespace Qt::StringLiterals;

namespace tavrin {

bool isCheckEcho(const QJsonObject &answer)
{
    return !answer.contains(u"need_to_sync"_s) && !answer.contains(u"latest_updated_at"_s);
}

std::optional<SocketCheckResult> readSocketCheckResult(const QJsonObject &answer)
{
    const QJsonObject map =
        answer.value(u"data"_s).isObject() ? answer.value(u"data"_s).toObject() : answer;
    SocketCheckResult result;
    const QJsonValue latest = map.value(u"latest_updated_at"_s);
    // A string that does not parse as a time is no failure: its text is kept and only the time
    // stays empty.
    if (latest.isString()) {
        result.latestUpdatedAtText = latest.toString();
        result.latestUpdatedAt = DeltaCursor::parseTime(latest.toString());
    } else if (!latest.isNull() && !latest.isUndefined()) {
        return std::nullopt;
    }
    const QJsonValue reset = map.value(u"reset"_s);
    if (reset.isBool())
        result.reset = reset.toBool();
    else if (!reset.isNull() && !reset.isUndefined())
        return std::nullopt;
    // Absent stays nullopt, which differs from false: false means no sync, while nullopt leaves
    // the decision to the times.
    const QJsonValue needToSync = map.value(u"need_to_sync"_s);
    if (needToSync.isBool())
        result.needToSync = needToSync.toBool();
    else if (!needToSync.isNull() && !needToSync.isUndefined())
        return std::nullopt;
    return result;
}

bool checkAnswerHasChangesSince(bool reset, std::optional<bool> needToSync,
                                std::optional<Instant> latestUpdatedAt,
                                std::optional<Instant> since)
{
    if (reset)
        return true;
    if (needToSync)
        return *needToSync;
    if (!latestUpdatedAt)
        return false;
    if (!since)
        return true;
    // Strictly newer: with `since` at 10:00, a latest change at 10:00 needs no sync and one at
    // 10:01 does.
    return *latestUpdatedAt > *since;
}

bool SocketCheckResult::hasChangesSince(std::optional<Instant> since) const
{
    return checkAnswerHasChangesSince(reset, needToSync, latestUpdatedAt, since);
}

} // namespace tavrin
