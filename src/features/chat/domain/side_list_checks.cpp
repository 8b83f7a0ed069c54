/*
 * Turns two kinds of check answer into a yes or no on whether a side list has changed since a
 * cursor. Each fromJson unwraps the body and keeps three members, which hasChangesSince then
 * weighs in a fixed order: reset, the verdict, the texts. The pinned reader drops members of the
 * wrong kind, while the mention reader turns a ShapeError into a Failure.
 */
#include "features/chat/domain/side_list_checks.h"

#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin {

bool PinnedMessagesCheckResult::hasChangesSince(const std::optional<QString> &cursor) const
{
    if (reset || !cursor)
        return true;
    // The verdict outranks the texts: a false here means no change even when latestUpdatedAt
    // differs from the cursor.
    if (needToSync)
        return *needToSync;
    if (!latestUpdatedAt)
        return false;
    return *latestUpdatedAt != *cursor;
}

PinnedMessagesCheckResult PinnedMessagesCheckResult::fromJson(JsonNode answer)
{
    const JsonNode body = chat_json::unwrapData(answer);
    PinnedMessagesCheckResult out;
    if (const JsonNode latest = body["latest_updated_at"]; latest.isString())
        out.latestUpdatedAt = latest.text();
    out.reset = body["reset"].isBool() && body["reset"].boolean();
    if (const JsonNode verdict = body["need_to_sync"]; verdict.isBool())
        out.needToSync = verdict.boolean();
    return out;
}

bool MentionableUsersCheckResult::hasChangesSince(const std::optional<QString> &cursor) const
{
    if (reset)
        return true;
    if (needToSync)
        return *needToSync;
    if (!latestUpdatedAt)
        return false;
    // Compares the optionals themselves, so a missing cursor differs from a given text and counts
    // as a change without a test of its own.
    return latestUpdatedAt != cursor;
}

Result<MentionableUsersCheckResult> MentionableUsersCheckResult::fromJson(JsonNode answer)
{
    try {
        const JsonNode body = chat_json::unwrapData(answer);
        MentionableUsersCheckResult out;
        out.latestUpdatedAt = chat_json::optText(body, "latest_updated_at");
        out.reset = chat_json::flag(body, "reset");
        out.needToSync = chat_json::optFlag(body, "need_to_sync");
        return Success{out};
    } catch (const chat_json::ShapeError &e) {
        return Failure{u"mention check: "_s + QString::fromUtf8(e.what())};
    }
}

} // namespace tavrin
