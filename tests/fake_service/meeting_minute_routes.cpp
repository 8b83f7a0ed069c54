/*
 * Keeps meeting minutes and templates in memory and answers the list, sync, template and
 * single-minute requests from them. Adding, changing or removing a minute takes a time from
 * stamp(), which moves the store's own clock on by a second, so a later change carries a later
 * time unless the test sets the clock back. The sync route depends on that order to pick out what
 * changed since a given time. The list route filters first, then sorts, then cuts out the page, so
 * its totals count the filtered rows.
 */
#include "fake_service/meeting_minute_routes.h"

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QString kMinutesPath = u"/meeting-minutes"_s;

/// "2026-01-05T09:00:00.000Z", as the service writes its times.
QString serviceTime(const QDateTime &time)
{
    // UTC gives every time the same "Z" ending and layout, so for ordinary years the texts sort as
    // the times do, which the sync route relies on. 09:00 at +01:00 becomes "08:00:00.000Z".
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime parsed(const QJsonValue &value)
{
    // A value that is not a string, or not a time, gives an invalid QDateTime, not an error.
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

/// Every value of a key the client may have sent as "name%5B%5D".
QStringList decodedValues(const QUrlQuery &query, const QString &key)
{
    QStringList values;
    // Full decoding applies to the names as well as the values, so "keyword_ids[]=k1" and
    // "keyword_ids%5B%5D=k1" both compare equal to the key and yield "k1".
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == key)
            values.append(value);
    }
    return values;
}

QSet<QString> idsUnder(const QJsonObject &minute, const QString &key)
{
    // The ids must be text for a filter to find them: toString() turns a number into an empty
    // string.
    QSet<QString> ids;
    for (const QJsonValue &entry : minute.value(key).toArray())
        ids.insert(entry.toObject().value(u"id"_s).toString());
    return ids;
}

bool matchesAny(const QSet<QString> &held, const QStringList &wanted)
{
    // No wanted ids means no filter. Otherwise one match is enough: a minute with keywords k1 and
    // k2 passes for a wanted k2 and k3.
    return wanted.isEmpty() || std::any_of(wanted.begin(), wanted.end(),
                                           [&](const QString &id) { return held.contains(id); });
}

/// Summaries as the service's AI writes them in the house style: the
/// eyebrow and title, the goal, numbered sections with lettered panels,
/// decision rows, a Pros/Cons/Risks table, the sign-off and the footnote.
const QStringList &devSummaries()
{
    // Built once and handed out by reference. seedDevMeetingMinutes() relies on the order: the
    // entries belong to its titles 0, 2 and 4, and it looks for the heading "# Weekly planning" in
    // the first.
    static const QStringList summaries{uR"(###### MEETING SUMMARY
# Weekly planning

**Meeting Goal:** Agree what the team ships this week and who carries each piece.

## 1. Key Decisions (agreed in the room)

**Release:** The mobile build goes out on Thursday &middot; web follows on Friday

**Owner:** Aye Aye

**Deadline:** Thursday 17:00

## 2. Discussion

### A. Scope & order
**Option/Proposal** Ship the calendar first

The calendar is finished and tested; the reports wait for the review.

**Option/Proposal** Ship both together

### B. Trade-offs

| No. | Option | Pros | Cons | Risks |
|---|---|---|---|---|
| 1 | Calendar first | Users get it sooner | Two releases | A second review week |
| 2 | Both together | One release note | Waits a week | Reports slip again |

---

**Key Note By:** Moe Moe
Project lead

> Drafted from the members' key notes [ AI summary ] check before sharing.
)"_s,
                                       uR"(###### MEETING SUMMARY
# Budget check-in

**Meeting Goal:** Review the quarter's spending against the plan.

## 1. Key Decisions

**Decision:** Hold travel spending at last quarter's level

**Owner:** Finance team

## 2. Figures (as of Monday)

### A. Spending
**Goal:** Stay within 5% of the plan.

| No. | Area | Pros | Cons |
|---|---|---|---|
| 1 | Travel | Fewer trips booked | Two visits moved |
| 2 | Software | Licences renewed early | Paid ahead |

---

**Key Note By:** Thida
Finance

> Figures from the shared sheet [ Monday ] later changes are not included.
)"_s,
                                       uR"(###### MEETING SUMMARY
# Hiring panel

**Meeting Goal:** Decide on the two support engineer candidates.

## 1. Key Decisions

**Decision:** Offer the role to the first candidate

**Owner:** Hiring manager

**Deadline:** Friday

## 2. Candidates

### A. First candidate
**Option/Proposal** Make an offer this week

Strong answers on the practical task; available next month.

### B. Second candidate
**Option/Proposal** Keep on the shortlist

---

**Key Note By:** Su Su
Hiring manager
)"_s};
    return summaries;
}

} // namespace

// Returns the clock's time as it was before the step: at 12:00:00 the caller gets 12:00:00 and the
// clock moves to 12:00:01, so two changes in a row never share a time. The feed, if there is one,
// gets the same text under the list's "/check" path, so what it announces matches the "updated_at"
// or deletion time just given out.
QString FakeMeetingMinuteStore::stamp()
{
    const QString now = serviceTime(clock);
    clock = clock.addSecs(1);
    if (feed)
        feed->latest.insert(kMinutesPath + u"/check"_s, now);
    return now;
}

QJsonObject FakeMeetingMinuteStore::add(const QDateTime &meetingAt, const QJsonObject &fields)
{
    const QString now = stamp();
    const int number = m_nextId++;
    QJsonObject minute{{u"id"_s, u"mm%1"_s.arg(number)},
                       {u"title"_s, u"Meeting %1"_s.arg(number)},
                       {u"location"_s, u"Room A"_s},
                       {u"meeting_at"_s, serviceTime(meetingAt)},
                       {u"updated_at"_s, now},
                       {u"recording_time"_s, 1800},
                       {u"transcript"_s, QJsonValue::Null},
                       {u"ai_summary"_s, QJsonValue::Null},
                       {u"has_transcript"_s, false},
                       {u"has_summary"_s, false},
                       {u"has_recording"_s, false},
                       {u"members"_s, QJsonArray()},
                       {u"keywords"_s, QJsonArray()},
                       {u"creator"_s, QJsonObject{{u"id"_s, u"u1"_s}, {u"name"_s, u"Aye Aye"_s}}},
                       {u"recordings"_s, QJsonArray()}};
    // The given fields go in last and replace the defaults, "id" and "updated_at" included. A
    // caller that sets its own "id" must keep it unique, since minute() returns the first match
    // and change() alters every match.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        minute.insert(it.key(), it.value());
    m_minutes.append(minute);
    return minute;
}

void FakeMeetingMinuteStore::change(const QString &id, const QJsonObject &fields)
{
    for (QJsonObject &minute : m_minutes) {
        if (minute.value(u"id"_s).toString() != id)
            continue;
        // Replaces whole values, without merging: to change one member, a caller passes the full
        // "members" array, as the own-note save does.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            minute.insert(it.key(), it.value());
        // Written after the given fields, so an "updated_at" among them does not survive. An
        // unknown id never gets here and takes no time from the clock.
        minute.insert(u"updated_at"_s, stamp());
    }
}

void FakeMeetingMinuteStore::remove(const QString &id)
{
    const auto before = m_minutes.size();
    m_minutes.removeIf(
        [&id](const QJsonObject &minute) { return minute.value(u"id"_s).toString() == id; });
    // Leaves a tombstone with its own time, from which the sync route reports the deletion. An id
    // that was not held leaves none, and the clock stands still.
    if (m_minutes.size() != before)
        m_tombstones.append({id, stamp()});
}

// Takes no stamp, unlike add(): templates have no "updated_at" here and the feed does not hear of
// them.
QJsonObject FakeMeetingMinuteStore::addTemplate(const QJsonObject &fields)
{
    const int number = m_nextTemplateId++;
    QJsonObject entry{{u"id"_s, u"tpl%1"_s.arg(number)},
                      {u"name"_s, u"Template %1"_s.arg(number)},
                      {u"description"_s, u"A template"_s},
                      {u"status"_s, u"active"_s},
                      {u"content"_s, u"## 1. Agenda\n\nThe points."_s}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        entry.insert(it.key(), it.value());
    m_templates.append(entry);
    return entry;
}

// Hands out a copy, so editing the result does not touch the store; changes have to go through
// change().
std::optional<QJsonObject> FakeMeetingMinuteStore::minute(const QString &id) const
{
    for (const QJsonObject &minute : m_minutes) {
        if (minute.value(u"id"_s).toString() == id)
            return minute;
    }
    return std::nullopt;
}

// Fills the store with minutes around `today`, in the store's zone, and with three templates. The
// night shift minutes fall on the last Sundays of March and October, found by stepping back from
// the 31st by its weekday modulo 7: 31 March 2026 is a Tuesday, so two days back gives the 29th.
// Their 02:30 is a time that Central European clocks skip in spring and show twice in autumn.
void seedDevMeetingMinutes(FakeMeetingMinuteStore &store, QDate today)
{
    const QTimeZone zone = store.zone;
    const auto at = [&zone](QDate day, int hour, int minute) {
        return QDateTime(day, QTime(hour, minute), zone);
    };
    const QStringList titles{u"Weekly planning"_s, u"Design review"_s, u"Budget check-in"_s,
                             u"Customer call"_s, u"Hiring panel"_s};
    const QDate first(today.year(), today.month(), 1);
    // Covers the month with seven days on either side; the upper bound is left out. For a day in
    // March this runs from 22 February, or the 23rd in a leap year, to 7 April.
    for (QDate day = first.addDays(-7); day < first.addMonths(1).addDays(7); day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        // The title depends on the date alone, so the same day gets the same one in every run.
        // Seven days shift the index by two, so a given weekday has another title the week after.
        const int index = int(day.toJulianDay() % titles.size());
        // Even indexes 0, 2 and 4 have a summary, and halving them gives 0, 1 and 2, the summary
        // written for that title.
        const bool summarised = index % 2 == 0;
        store.add(at(day, 10, 0),
                  {{u"title"_s, titles.at(index)},
                   {u"has_summary"_s, summarised},
                   {u"ai_summary"_s, summarised ? QJsonValue(devSummaries().at(index / 2))
                                                : QJsonValue(QJsonValue::Null)},
                   {u"has_transcript"_s, true}});
    }
    // The summary is copied into a new QString first, because replace() works in place and the
    // shared list must keep its own heading.
    store.add(
        at(today, 9, 0),
        {{u"title"_s, u"Sprint kickoff"_s},
         {u"has_recording"_s, true},
         {u"has_summary"_s, true},
         {u"ai_summary"_s,
          QString(devSummaries().first()).replace(u"# Weekly planning"_s, u"# Sprint kickoff"_s)}});
    store.add(at(today, 9, 15), {{u"title"_s, u"Vendor sync"_s}});
    store.add(at(today, 9, 30), {{u"title"_s, u"Standup"_s}});
    // Forty minutes on one day, from 08:00 to 08:39, are more than the list's default of 30 a
    // page, so a listing of that day needs a second page.
    for (int i = 0; i < 40; ++i)
        store.add(at(today.addDays(1), 8, i), {{u"title"_s, u"Interview slot %1"_s.arg(i + 1)}});
    // The days the clocks change in much of Europe.
    for (const QDate day :
         {QDate(today.year(), 3, 31).addDays(-(QDate(today.year(), 3, 31).dayOfWeek() % 7)),
          QDate(today.year(), 10, 31).addDays(-(QDate(today.year(), 10, 31).dayOfWeek() % 7))})
        store.add(at(day, 2, 30), {{u"title"_s, u"Night shift handover"_s}});
    // Templates in the house style: numbered sections, lettered panels, a
    // call-out, decision rows, a Pros/Cons/Risks table, the sign-off and the
    // footnote; "%23" and "%26" as the service escapes them.
    store.addTemplate(
        {{u"name"_s, u"Board meeting"_s},
         {u"content"_s,
          u"###### BOARD MEETING\n%23 [Meeting title]\n\n**Meeting Goal:** [What the board must "
          u"decide]\n\n"
          u"## 1. Key Decisions (what was agreed)\n\n**Decision:** [The decision]\n\n**Owner:** "
          u"[Who carries it]\n\n"
          u"**Deadline:** [When] &middot; [Review date]\n\n## 2. Discussion\n\n### A. Budget %26 "
          u"plan\n"
          u"**Option/Proposal** [First option]\n\n[Why it was raised]\n\n**Option/Proposal** "
          u"[Second option]\n\n"
          u"### B. Trade-offs\n\n| No. | Option | Pros | Cons | Risks |\n|---|---|---|---|---|\n"
          u"| 1 | [Option] | [Gain] | [Cost] | [Risk] |\n| 2 | [Option] | [Gain] | [Cost] | [Risk] "
          u"|\n\n---\n\n"
          u"**Key Note By:** [Name]\n[Role]\n\n> Drafted from the members' key notes [ … ] check before sharing."_s},
         {u"mobile_content"_s,
          u"%23 [Meeting title]\n\n**Meeting Goal:** [What the board must decide]\n\n"
          u"## 1. Key Decisions\n\n**Decision:** [The decision]\n\n**Owner:** [Who carries it]\n\n"
          u"**Key Note By:** [Name]"_s}});
    // Has no "mobile_content", unlike the template before it, so a client finds only "content"
    // here.
    store.addTemplate(
        {{u"name"_s, u"Daily standup"_s},
         {u"content"_s,
          u"## 1. Yesterday\n\n- [What was finished]\n\n## 2. Today\n\n- [What comes next]\n\n"
          u"## 3. Blockers (if any)\n\n**Blocked by** [What stands in the way]\n\n[Who can "
          u"help]\n\n"
          u"**Key Note By:** [Name]"_s}});
    // The case of a template without headings, decision rows or placeholders.
    store.addTemplate(
        {{u"name"_s, u"Plain notes"_s},
         {u"content"_s, u"Notes of the meeting, written as they came.\n\nNo sections."_s}});
}

void installMeetingMinuteRoutes(FakeService &service, std::shared_ptr<FakeMeetingMinuteStore> store)
{
    service.route("GET", kMinutesPath, [store](const FakeRequest &request) -> FakeAnswer {
        const QUrlQuery &query = request.query;
        const int page = positiveQuery(query, u"page"_s, 1);
        // Runs before the store is read or the failing page is checked, so what the hook changes
        // already shows in this very answer.
        if (store->beforePage)
            store->beforePage(page);
        if (page == store->failingPage)
            return FakeResponse::message(500, u"Server Error"_s);
        // A missing or malformed date is invalid, and the check below then leaves that end of the
        // range open.
        const QDate start =
            QDate::fromString(query.queryItemValue(u"start_date"_s), u"yyyy-MM-dd"_s);
        const QDate end = QDate::fromString(query.queryItemValue(u"end_date"_s), u"yyyy-MM-dd"_s);
        const QString search = query.queryItemValue(u"search"_s, QUrl::FullyDecoded);
        const QStringList keywords = decodedValues(query, u"keyword_ids[]"_s);
        const QStringList people = decodedValues(query, u"participant_user_ids[]"_s);
        QList<QJsonObject> rows;
        for (const QJsonObject &minute : store->minutes()) {
            // The day is taken in the store's zone, not in UTC: a meeting at 2026-01-05T23:30Z
            // falls on 6 January at +06:30. Both end dates belong to the range.
            const QDate day = parsed(minute.value(u"meeting_at"_s)).toTimeZone(store->zone).date();
            if ((start.isValid() && day < start) || (end.isValid() && day > end))
                continue;
            if (!search.isEmpty() &&
                !minute.value(u"title"_s).toString().contains(search, Qt::CaseInsensitive))
                continue;
            // Keywords and people must both match, although within each of them a single hit will
            // do.
            if (!matchesAny(idsUnder(minute, u"keywords"_s), keywords) ||
                !matchesAny(idsUnder(minute, u"members"_s), people))
                continue;
            rows.append(minute);
        }
        // Newest first. The stable sort keeps minutes of the same time in store order, so a row
        // does not change pages between two requests on an unchanged store.
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return parsed(a.value(u"meeting_at"_s)) > parsed(b.value(u"meeting_at"_s));
        });
        const int perPage = positiveQuery(query, u"per_page"_s, 30);
        const int total = int(rows.size());
        // Rounds up: 41 rows at 30 a page give (41 + 29) / 30 = 2, and no rows still give 1. With
        // `endlessPages` the last page stays one ahead of the page asked for, so a client that
        // goes by it never arrives.
        const int lastPage =
            store->endlessPages ? page + 1 : std::max(1, (total + perPage - 1) / perPage);
        QJsonArray data;
        // Page 2 of 41 rows covers the indexes 30 to 40. For a page past the end the start is not
        // below the total, and the answer holds no rows.
        for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
            data.append(rows.at(i));
        return FakeResponse::json(QJsonObject{{u"data"_s, data},
                                              {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                                      {u"last_page"_s, lastPage},
                                                                      {u"per_page"_s, perPage},
                                                                      {u"total"_s, total}}}});
    });
    service.route("GET", kMinutesPath + u"/sync"_s, [store](const FakeRequest &request) {
        // Without a readable "since" the time is invalid, and everything is sent, tombstones
        // included.
        const QDateTime since = QDateTime::fromString(
            request.query.queryItemValue(u"since"_s, QUrl::FullyDecoded), Qt::ISODateWithMs);
        QList<QJsonObject> changes;
        for (const QJsonObject &minute : store->minutes()) {
            // Strictly later: a client that sends back the newest "updated_at" it has seen does
            // not get that same change again.
            if (!since.isValid() || parsed(minute.value(u"updated_at"_s)) > since)
                changes.append(minute);
        }
        // A removed minute is reported by its id, the flag and the time alone, as its other fields
        // are gone from the store.
        for (const auto &[id, when] : std::as_const(store->m_tombstones)) {
            if (!since.isValid() || QDateTime::fromString(when, Qt::ISODateWithMs) > since)
                changes.append(
                    QJsonObject{{u"id"_s, id}, {u"is_deleted"_s, true}, {u"updated_at"_s, when}});
        }
        // Minutes and tombstones were gathered one after the other; sorting puts them in one
        // sequence, oldest first, so a client that applies the rows in order ends with the latest
        // state. Comparing the texts is enough as long as the times come from stamp().
        std::stable_sort(
            changes.begin(), changes.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(u"updated_at"_s).toString() < b.value(u"updated_at"_s).toString();
            });
        QJsonArray rows;
        for (const QJsonObject &change : std::as_const(changes))
            rows.append(change);
        return FakeResponse::json(QJsonObject{{u"data"_s, rows}, {u"reset"_s, false}});
    });
    service.route("GET", kMinutesPath + u"/templates"_s, [store](const FakeRequest &request) {
        const int page = positiveQuery(request.query, u"page"_s, 1);
        // Answers 200 with an object where the list belongs and without "meta", so only the shape
        // is wrong, not the status.
        if (page == store->misshapenTemplatePage)
            return FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}});
        const int size = store->templatePageSize;
        const QList<QJsonObject> &all = store->templates();
        QJsonArray data;
        for (int i = (page - 1) * size; i < std::min(int(all.size()), page * size); ++i)
            data.append(all.at(i));
        // Counts as the list route does: three templates at 2 a page make 2 pages, and
        // `endlessTemplatePages` keeps the last page out of reach.
        const int lastPage = store->endlessTemplatePages
                                 ? page + 1
                                 : std::max(1, (int(all.size()) + size - 1) / size);
        return FakeResponse::json(
            QJsonObject{{u"data"_s, data},
                        {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                {u"last_page"_s, lastPage},
                                                {u"per_page"_s, size},
                                                {u"total"_s, int(all.size())}}}});
    });
    service.route(
        "GET", kMinutesPath + u"/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            const std::optional<QJsonObject> minute = store->minute(request.params.value(u"id"_s));
            if (!minute)
                return FakeResponse::notFound();
            return FakeResponse::json(QJsonObject{{u"data"_s, *minute}});
        });
}

} // namespace tavrin::test
