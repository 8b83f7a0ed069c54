/*
 * Keeps company memories and announcements as JSON items, with tombstones for deleted ones and a
 * queue of forced ids, and serves the routes over them. Creations, changes and removals take their
 * time from stamp(), which moves the store's own clock on, so the sync route can order and page by
 * update time. Written bodies pass bodyError() first and then apply(), which turns the request's
 * keys into the item's. Counters and a gate in the store let a caller make syncs reset, deletes
 * and seen marks fail, or a delete's answer wait.
 */
#include "fake_service/core_memory_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QString kMemoriesPath = u"/core-company-memories"_s;

bool isStringArray(const QJsonValue &value, bool nonEmpty)
{
    if (!value.isArray() || (nonEmpty && value.toArray().isEmpty()))
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(),
                       [](const QJsonValue &element) { return element.isString(); });
}

// Fixed width and in UTC, so comparing two of these strings gives the order of the times;
// newestFirst() and the sync route sort by that. A local 09:30 at UTC+2 is written as 07:30 with a
// Z.
QString fakeTime(const QDateTime &time)
{
    return time.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u'Z';
}

// Pages count from 1. With 65 rows and 30 per page, lastPage is (65 + 29) / 30 = 3, and page 3
// runs from index 60 up to 65, giving 5 rows. No rows still give a last page of 1, and a page
// beyond the last has empty data with the true total.
QJsonObject listAnswer(const QList<QJsonObject> &rows, int page, int perPage)
{
    const int total = int(rows.size());
    const int lastPage = std::max(1, (total + perPage - 1) / perPage);
    QJsonArray data;
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        data.append(rows.at(i));
    return QJsonObject{{u"data"_s, data},
                       {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                               {u"last_page"_s, lastPage},
                                               {u"per_page"_s, perPage},
                                               {u"total"_s, total}}}};
}

/// Newest created first, as the service lists them.
QList<QJsonObject> newestFirst(const QList<QJsonObject> &rows)
{
    // Each row's time read once: a page of a store of thousands is asked for
    // while the client under test draws, in the same thread.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(rows.at(i).value(u"created_at"_s).toString(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.append(rows.at(key.second));
    return sorted;
}

// Collects the values of a key that may be repeated, such as "status[]". Full decoding makes the
// percent-encoded brackets match as well.
QStringList queryValues(const QUrlQuery &query, const QString &key)
{
    QStringList values;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == key)
            values.append(value);
    }
    return values;
}

// Zero, negative, unreadable and missing values all give the fallback, so listAnswer() is not
// asked to divide by a page size of zero.
int intQuery(const QUrlQuery &query, const QString &key, int fallback)
{
    bool ok = false;
    const int value = query.queryItemValue(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// Hands out the clock's time and then moves it on by one second, so 10:00:00 is followed by
// 10:00:01 and successive changes can be told apart. The feed, when there is one, gets the same
// time under the check path; a change made without stamp() would not show there.
QString FakeCoreMemoryStore::stamp()
{
    const QString now = fakeTime(clock);
    clock = clock.addSecs(1);
    if (feed)
        feed->latest.insert(kMemoriesPath + u"/check"_s, now);
    return now;
}

// The given fields go in last and override the defaults, "id" and the times included. The memory
// counts as sent at its creation unless the fields say otherwise, so a draft or scheduled one has
// to bring its own "status".
QJsonObject FakeCoreMemoryStore::add(const QJsonObject &fields)
{
    const QString now = stamp();
    QJsonObject memory{{u"id"_s, u"m%1"_s.arg(m_nextId++)},
                       {u"type"_s, u"memory"_s},
                       {u"title"_s, QString()},
                       {u"content"_s, u"[{\"insert\":\"Hello\\n\"}]"_s},
                       {u"audience_mode"_s, u"all"_s},
                       {u"audience_meta"_s, QJsonObject{}},
                       {u"upload_ids"_s, QJsonArray()},
                       {u"attachments"_s, QJsonArray()},
                       {u"status"_s, u"sent"_s},
                       {u"scheduled_at"_s, QJsonValue::Null},
                       {u"sent_at"_s, now},
                       {u"author"_s, author},
                       {u"created_at"_s, now},
                       {u"updated_at"_s, now},
                       {u"force_read"_s, false},
                       {u"tags"_s, QJsonArray()}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        memory.insert(it.key(), it.value());
    m_memories.append(memory);
    return memory;
}

// Merges the fields and then sets "updated_at", in that order because a caller may pass a whole
// memory with its old time, which would otherwise hide the change from sync. An unknown id changes
// nothing and does not move the clock.
void FakeCoreMemoryStore::change(const QString &id, const QJsonObject &fields)
{
    for (QJsonObject &memory : m_memories) {
        if (memory.value(u"id"_s).toString() != id)
            continue;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            memory.insert(it.key(), it.value());
        memory.insert(u"updated_at"_s, stamp());
    }
}

// Leaves a tombstone so that sync can report the deletion; an id that was not there leaves none
// and takes no stamp. The id also drops out of the forced queue.
void FakeCoreMemoryStore::remove(const QString &id)
{
    const auto before = m_memories.size();
    m_memories.removeIf(
        [&id](const QJsonObject &memory) { return memory.value(u"id"_s).toString() == id; });
    if (m_memories.size() != before)
        m_tombstones.append({id, stamp()});
    m_forced.removeAll(id);
}

// Keeps the order of first insertion and ignores an id already queued. Whether the memory exists
// or has "force_read" set is not looked at here.
void FakeCoreMemoryStore::queueForced(const QString &id)
{
    if (!m_forced.contains(id))
        m_forced.append(id);
}

std::optional<QJsonObject> FakeCoreMemoryStore::memory(const QString &id) const
{
    for (const QJsonObject &memory : m_memories) {
        if (memory.value(u"id"_s).toString() == id)
            return memory;
    }
    return std::nullopt;
}

// Returns the name of the first key that breaks a rule, or nothing for a valid body; the write
// routes send that text as the 422 message. The rules are strict in both directions: a key that
// does not belong to the type or audience mode is refused, even with an empty value.
std::optional<QString> FakeCoreMemoryStore::bodyError(const QJsonObject &body)
{
    static const QSet<QString> known{u"type"_s,
                                     u"title"_s,
                                     u"content"_s,
                                     u"audience_mode"_s,
                                     u"audience_system_roles"_s,
                                     u"audience_user_ids"_s,
                                     u"audience_department_ids"_s,
                                     u"upload_ids"_s,
                                     u"scheduled_at"_s,
                                     u"force_read"_s,
                                     u"tag_ids"_s,
                                     u"save_as_draft"_s};
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!known.contains(it.key()))
            return u"unknown key "_s + it.key();
    }
    const QString type = body.value(u"type"_s).toString();
    if (type != u"memory"_s && type != u"announcement"_s)
        return u"type"_s;
    if (!body.value(u"title"_s).isString())
        return u"title"_s;
    if (!body.value(u"content"_s).isString())
        return u"content"_s;
    // The one list each mode needs; "all" needs none of the three.
    static const QHash<QString, QString> listOfMode{
        {u"all"_s, QString()},
        {u"selected_roles"_s, u"audience_system_roles"_s},
        {u"selected_users"_s, u"audience_user_ids"_s},
        {u"selected_departments"_s, u"audience_department_ids"_s}};
    const QString mode = body.value(u"audience_mode"_s).toString();
    if (!listOfMode.contains(mode))
        return u"audience_mode"_s;
    for (const QString &list :
         {u"audience_system_roles"_s, u"audience_user_ids"_s, u"audience_department_ids"_s}) {
        // With "selected_users" the body must have a non-empty "audience_user_ids" and neither of
        // the other two; with "all" even an empty "audience_user_ids" is an error.
        const bool wanted = listOfMode.value(mode) == list;
        if (body.contains(list) != wanted)
            return list;
        if (wanted && !isStringArray(body.value(list), true))
            return list;
    }
    if (mode == u"selected_roles"_s) {
        static const QSet<QString> roles{u"owner"_s, u"bod"_s, u"management"_s, u"supervisor"_s,
                                         u"staff"_s};
        for (const QJsonValue &role : body.value(u"audience_system_roles"_s).toArray()) {
            if (!roles.contains(role.toString()))
                return u"audience_system_roles"_s;
        }
    }
    if (body.contains(u"upload_ids"_s) && !isStringArray(body.value(u"upload_ids"_s), true))
        return u"upload_ids"_s;
    // Asks for milliseconds and the Z, the form fakeTime() writes; "2030-01-06T02:30:00Z" is
    // refused. This checks the shape, not whether the date exists.
    static const QRegularExpression releaseTime(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z$"_s);
    if (body.contains(u"scheduled_at"_s) &&
        !releaseTime.match(body.value(u"scheduled_at"_s).toString()).hasMatch())
        return u"scheduled_at"_s;
    const bool announcement = type == u"announcement"_s;
    // Must be there for an announcement and absent for a memory, where even false is refused;
    // "tag_ids" below follows the same rule but may be an empty array.
    if (body.contains(u"force_read"_s) != announcement ||
        (announcement && !body.value(u"force_read"_s).isBool()))
        return u"force_read"_s;
    if (body.contains(u"tag_ids"_s) != announcement ||
        (announcement && !isStringArray(body.value(u"tag_ids"_s), false)))
        return u"tag_ids"_s;
    if (body.contains(u"save_as_draft"_s) && body.value(u"save_as_draft"_s) != QJsonValue(true))
        return u"save_as_draft"_s;
    return std::nullopt;
}

// Expects a body that bodyError() accepted and does not check again. Fields the body has no key
// for, such as the id, author and creation time, stay as they were in the given memory, while
// optional keys that are missing reset their field: an edit without "scheduled_at" clears the
// release time and one without "upload_ids" empties that list.
QJsonObject FakeCoreMemoryStore::apply(QJsonObject memory, const QJsonObject &body)
{
    for (const QString &key : {u"type"_s, u"title"_s, u"content"_s, u"audience_mode"_s})
        memory.insert(key, body.value(key));
    memory.insert(
        u"audience_meta"_s,
        QJsonObject{{u"system_roles"_s, body.value(u"audience_system_roles"_s).toArray()},
                    {u"user_ids"_s, body.value(u"audience_user_ids"_s).toArray()},
                    {u"department_ids"_s, body.value(u"audience_department_ids"_s).toArray()}});
    memory.insert(u"upload_ids"_s, body.value(u"upload_ids"_s).toArray());
    memory.insert(u"scheduled_at"_s, body.contains(u"scheduled_at"_s)
                                         ? body.value(u"scheduled_at"_s)
                                         : QJsonValue(QJsonValue::Null));
    memory.insert(u"force_read"_s, body.value(u"force_read"_s).toBool(false));
    QJsonArray tags;
    // The request has tag ids only, so a name is made up from each: the id "7" is served with the
    // name "Tag 7".
    for (const QJsonValue &tag : body.value(u"tag_ids"_s).toArray())
        tags.append(QJsonObject{{u"id"_s, tag}, {u"name"_s, u"Tag "_s + tag.toString()}});
    memory.insert(u"tags"_s, tags);
    const bool draft = body.value(u"save_as_draft"_s).toBool(false);
    memory.insert(u"status"_s, draft ? u"draft"_s : u"sent"_s);
    return memory;
}

void installCoreMemoryRoutes(FakeService &service, std::shared_ptr<FakeCoreMemoryStore> store)
{
    // A page of the store's items that the request's filter takes, newest
    // first; the filter is read from the request once, not per item.
    using Keep = std::function<bool(const QJsonObject &)>;
    const auto listRoute = [store](std::function<Keep(const FakeRequest &)> filterOf) {
        return [store, filterOf](const FakeRequest &request) -> FakeAnswer {
            const Keep keep = filterOf(request);
            QList<QJsonObject> rows;
            for (const QJsonObject &memory : store->memories()) {
                if (keep(memory))
                    rows.append(memory);
            }
            return FakeResponse::json(listAnswer(newestFirst(rows),
                                                 intQuery(request.query, u"page"_s, 1),
                                                 intQuery(request.query, u"per_page"_s, 30)));
        };
    };
    // Any of the repeated statuses matches; no status or no type means no restriction, so
    // announcements are listed here too.
    service.route("GET", kMemoriesPath, listRoute([](const FakeRequest &request) -> Keep {
                      const QStringList statuses = queryValues(request.query, u"status[]"_s);
                      const QString type = request.query.queryItemValue(u"type"_s);
                      return [statuses, type](const QJsonObject &memory) {
                          return (statuses.isEmpty() ||
                                  statuses.contains(memory.value(u"status"_s).toString())) &&
                                 (type.isEmpty() || memory.value(u"type"_s).toString() == type);
                      };
                  }));
    service.route("GET", u"/announcements"_s, listRoute([](const FakeRequest &request) -> Keep {
                      const QString status = request.query.queryItemValue(u"status"_s);
                      return [status](const QJsonObject &memory) {
                          return memory.value(u"type"_s).toString() == u"announcement"_s &&
                                 (status.isEmpty() ||
                                  memory.value(u"status"_s).toString() == status);
                      };
                  }));
    service.route(
        "GET", kMemoriesPath + u"/sync"_s, [store](const FakeRequest &request) -> FakeAnswer {
            // Each pending reset uses up one request and answers without rows, whatever "since"
            // says.
            if (store->resetSyncs > 0) {
                --store->resetSyncs;
                return FakeResponse::json(QJsonObject{
                    {u"data"_s, QJsonObject{{u"data"_s, QJsonArray()}, {u"reset"_s, true}}}});
            }
            const QString since = request.query.queryItemValue(u"since"_s, QUrl::FullyDecoded);
            // A missing or unreadable time is invalid and gives a full sync: every memory of the
            // asked type and every tombstone.
            const QDateTime sinceTime = QDateTime::fromString(since, Qt::ISODateWithMs);
            const QString type = request.query.queryItemValue(u"type"_s);
            QList<QJsonObject> changes;
            for (const QJsonObject &memory : store->memories()) {
                const QDateTime updated = QDateTime::fromString(
                    memory.value(u"updated_at"_s).toString(), Qt::ISODateWithMs);
                // Strictly later than "since", so a client that sends the last time it received
                // does not get that row again.
                if (sinceTime.isValid() && updated <= sinceTime)
                    continue;
                if (!type.isEmpty() && memory.value(u"type"_s).toString() != type)
                    continue;
                changes.append(memory);
            }
            // Tombstones hold just an id and a time, so they are sent whatever type was asked for.
            for (const auto &[id, when] : std::as_const(store->m_tombstones)) {
                if (!sinceTime.isValid() ||
                    QDateTime::fromString(when, Qt::ISODateWithMs) > sinceTime)
                    changes.append(QJsonObject{
                        {u"id"_s, id}, {u"is_deleted"_s, true}, {u"updated_at"_s, when}});
            }
            std::stable_sort(changes.begin(), changes.end(),
                             [](const QJsonObject &a, const QJsonObject &b) {
                                 return a.value(u"updated_at"_s).toString() <
                                        b.value(u"updated_at"_s).toString();
                             });
            // Cut after sorting, oldest change first, so the next request can go on from the last
            // row: with a page size of 2 and changes at :01, :02 and :03, the first answer ends at
            // :02, and "since" :02 then gives :03.
            QJsonArray rows;
            for (const QJsonObject &change : changes.mid(0, store->syncPageSize))
                rows.append(change);
            return FakeResponse::json(
                QJsonObject{{u"data"_s, QJsonObject{{u"data"_s, rows}, {u"reset"_s, false}}}});
        });
    // Creates without an id and updates with one; send marks the updated memory as sent. The body
    // is checked before the id is looked up, so an invalid body for an unknown id is 422, not 404.
    const auto write = [store](const FakeRequest &request, std::optional<QString> id,
                               bool send) -> FakeAnswer {
        const std::optional<QJsonValue> parsed = request.jsonBody();
        if (!parsed || !parsed->isObject())
            return FakeResponse::message(422, u"body"_s);
        const QJsonObject body = parsed->toObject();
        // Recorded before the check, so refused bodies are kept too; one that is not a JSON object
        // is not.
        store->bodies.append(body);
        if (const std::optional<QString> error = FakeCoreMemoryStore::bodyError(body))
            return FakeResponse::message(422, *error);
        QJsonObject memory;
        if (id) {
            const std::optional<QJsonObject> existing = store->memory(*id);
            if (!existing)
                return FakeResponse::notFound();
            memory = store->apply(*existing, body);
            // After apply(), which sets the status from the body, so sending wins over
            // "save_as_draft".
            if (send)
                memory.insert(u"status"_s, u"sent"_s);
            store->change(*id, memory);
            // Read back from the store, because change() sets a new "updated_at" there and the
            // local memory still has the old one.
            return FakeResponse::json(QJsonObject{{u"data"_s, *store->memory(*id)}});
        }
        memory = store->add(store->apply(QJsonObject(), body));
        return FakeResponse::json(QJsonObject{{u"data"_s, memory}}, 201);
    };
    service.route("POST", kMemoriesPath, [write](const FakeRequest &request) {
        return write(request, std::nullopt, false);
    });
    service.route("POST", kMemoriesPath + u"/{id}"_s, [write](const FakeRequest &request) {
        return write(request, request.params.value(u"id"_s), false);
    });
    service.route("POST", kMemoriesPath + u"/{id}/send"_s, [write](const FakeRequest &request) {
        return write(request, request.params.value(u"id"_s), true);
    });
    service.route(
        "GET", kMemoriesPath + u"/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            const std::optional<QJsonObject> memory = store->memory(request.params.value(u"id"_s));
            if (!memory)
                return FakeResponse::notFound();
            return FakeResponse::json(QJsonObject{{u"data"_s, *memory}});
        });
    service.route(
        "DELETE", kMemoriesPath + u"/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.params.value(u"id"_s);
            store->deleteRequests.append(id);
            // The 404 comes before the planned failure, so an unknown id does not use one up.
            if (!store->memory(id))
                return FakeResponse::notFound();
            if (store->failingDeletes > 0) {
                --store->failingDeletes;
                return FakeResponse::json(
                    QJsonObject{{u"message"_s, u"Failed to delete core memory"_s}}, 500);
            }
            store->remove(id);
            // The memory is already removed here; while the gate is closed the answer alone is
            // held back, and lists and syncs in the meantime show the deletion.
            const FakeResponse done =
                FakeResponse::json(QJsonObject{{u"message"_s, u"memory_deleted_successfully"_s}});
            if (store->deleteGate && !store->deleteGate->isReleased())
                return FakeAnswer::stallBeforeHeaders(store->deleteGate, done);
            return done;
        });
    service.route("GET", u"/my-company-memories/pending-forced"_s,
                  [store](const FakeRequest &) -> FakeAnswer {
                      QJsonArray queue;
                      for (const QString &id : store->forcedQueue()) {
                          if (const std::optional<QJsonObject> memory = store->memory(id))
                              queue.append(*memory);
                      }
                      return FakeResponse::json(QJsonObject{{u"data"_s, queue}});
                  });
    service.route("POST", u"/my-company-memories/{id}/seen"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      // A planned failure leaves the queue as it is, so the memory is still
                      // pending for the next try. Otherwise an id that is not queued is answered
                      // the same as one that was.
                      if (store->failingSeen > 0) {
                          --store->failingSeen;
                          return FakeResponse::message(500, u"Server Error"_s);
                      }
                      store->m_forced.removeAll(request.params.value(u"id"_s));
                      return FakeResponse::json(QJsonObject{{u"message"_s, u"ok"_s}});
                  });
}

std::shared_ptr<FakeCoreMemoryStore> installDevCoreMemories(FakeService &service,
                                                            const QString &authorId,
                                                            std::shared_ptr<FakeCheckFeed> feed)
{
    auto store = std::make_shared<FakeCoreMemoryStore>();
    // Feed and author are set before the first add(), which records each time in the feed and
    // copies the author into the memory.
    store->feed = std::move(feed);
    store->author = QJsonObject{{u"id"_s, authorId}, {u"name"_s, u"Dev User"_s}};
    // Builds the content string for one plain text: a compact JSON array with a single insert that
    // ends in a newline, the shape of add()'s default.
    const auto delta = [](const QString &text) {
        return QString::fromUtf8(
            QJsonDocument(QJsonArray{QJsonObject{{u"insert"_s, text + u"\n"_s}}})
                .toJson(QJsonDocument::Compact));
    };
    store->add({{u"title"_s, u"Opening day"_s},
                {u"content"_s, delta(u"Thanks to @[Aung Lin](dev-member-1) for the setup."_s)}});
    store->add(
        {{u"title"_s, u"Floor plan"_s},
         {u"content"_s, delta(u"The new layout is attached."_s)},
         {u"attachments"_s, QJsonArray{QJsonObject{{u"id"_s, u"dev-memory-file-1"_s},
                                                   {u"data_type"_s, u"file"_s},
                                                   {u"file_url"_s, u"dev-files/floor-plan.pdf"_s},
                                                   {u"file_name"_s, u"floor-plan.pdf"_s},
                                                   {u"size"_s, 20480}}}}});
    store->add({{u"content"_s, delta(u"Only the board sees this."_s)},
                {u"audience_mode"_s, u"selected_roles"_s},
                {u"audience_meta"_s,
                 QJsonObject{{u"system_roles"_s, QJsonArray{u"bod"_s, u"management"_s}}}}});
    store->add({{u"title"_s, u"Half written"_s},
                {u"content"_s, delta(u"To finish later."_s)},
                {u"status"_s, u"draft"_s}});
    store->add({{u"type"_s, u"announcement"_s},
                {u"title"_s, u"Draft notice"_s},
                {u"content"_s, delta(u"Not sent yet."_s)},
                {u"status"_s, u"draft"_s},
                {u"force_read"_s, false}});
    // "sent_at" is set to null here, as add() would otherwise fill in the creation time.
    store->add({{u"type"_s, u"announcement"_s},
                {u"title"_s, u"Holiday hours"_s},
                {u"content"_s, delta(u"Closed on the first Monday of next month."_s)},
                {u"status"_s, u"scheduled"_s},
                {u"scheduled_at"_s, u"2030-01-06T02:30:00.000Z"_s},
                {u"sent_at"_s, QJsonValue::Null}});
    const QString drill = store
                              ->add({{u"type"_s, u"announcement"_s},
                                     {u"title"_s, u"Fire drill"_s},
                                     {u"content"_s, delta(u"Meet at the car park at 10:00."_s)}})
                              .value(u"id"_s)
                              .toString();
    QStringList rules;
    for (int i = 1; i <= 40; ++i)
        rules.append(u"%1. Every visitor signs in at the desk and wears a badge."_s.arg(i));
    const QString policy = store
                               ->add({{u"type"_s, u"announcement"_s},
                                      {u"title"_s, u"Safety policy"_s},
                                      {u"content"_s, delta(rules.join(u'\n'))},
                                      {u"force_read"_s, true}})
                               .value(u"id"_s)
                               .toString();
    // The queue is served in this order, the drill before the policy; the drill is pending by
    // being queued, although its "force_read" keeps the default false.
    store->queueForced(drill);
    store->queueForced(policy);
    installCoreMemoryRoutes(service, store);
    return store;
}

} // namespace tavrin::test
