/*
 * Answers HTTP requests for AI behaviours ("gems"), their attachment to members, and the single
 * assistant persona from one in-memory store. The store's methods come first: add, look up, filter
 * and replace behaviours, and fill in samples. installAiBehaviourRoutes then registers handlers
 * that share that store, so a change made by one request or by a test shows in the next answer.
 * Lookups hand out copies, so a handler that edits a behaviour must put it back. A behaviour's
 * status is kept in the store for filtering and is taken out before the behaviour is served.
 */
#include "fake_service/ai_behaviour_routes.h"

#include "fake_service/department_routes.h"
#include "fake_service/member_routes.h"

#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

constexpr int kDefaultPerPage = 15;

// Works on its own copy, so the stored behaviour keeps the status that the filters in behaviours()
// rely on. An object without a status passes through unchanged.
QJsonObject withoutStatus(QJsonObject behaviour)
{
    behaviour.remove(u"status"_s);
    return behaviour;
}

// Gathers the persona and the state around it for GET "/bot-behaviors". Saving the persona answers
// with the bare persona object instead, without this wrapper.
QJsonObject personaAnswer(const FakeAiBehaviourStore &store)
{
    QJsonObject data{{u"bot_behavior"_s, store.persona},
                     {u"providers"_s, store.personaProviders},
                     {u"llm_config_mode"_s, store.llmConfigMode}};
    // With no active gem the key is still sent, holding null, so a client sees "gem": null and not
    // a missing key.
    data.insert(u"gem"_s, store.activeGem ? QJsonValue(*store.activeGem) : QJsonValue());
    return data;
}

} // namespace

// Stores the behaviour under a fresh id and returns that id. An "id" or "status" already in the
// object is overwritten, so a posted body can't choose either when it is created.
QString FakeAiBehaviourStore::add(QJsonObject behaviour, const QString &status)
{
    const QString id = u"gem-"_s + QString::number(m_nextId++);
    behaviour.insert(u"id"_s, id);
    behaviour.insert(u"status"_s, status);
    // A creation time given by the caller is kept; otherwise a fixed one is used, so answers don't
    // vary with the clock.
    if (!behaviour.contains(u"created_at"_s))
        behaviour.insert(u"created_at"_s, u"2026-01-05T09:00:00Z"_s);
    m_behaviours.append(behaviour);
    return id;
}

// Finds a behaviour whatever its status, so a deactivated one can still be read, updated or
// attached. The result is a copy: changing it has no effect on the store until it goes through
// put().
std::optional<QJsonObject> FakeAiBehaviourStore::behaviour(const QString &id) const
{
    for (const QJsonObject &each : m_behaviours)
        if (each.value(u"id"_s) == id)
            return each;
    return std::nullopt;
}

// Returns copies in the order they were added. An empty status means no filter, which is also what
// a request without a "status" parameter gets.
QList<QJsonObject> FakeAiBehaviourStore::behaviours(const QString &status) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &each : m_behaviours)
        if (status.isEmpty() || each.value(u"status"_s) == status)
            out.append(each);
    return out;
}

// Replaces the whole stored object and merges nothing, so callers pass a complete behaviour,
// status included. An unknown id changes nothing.
void FakeAiBehaviourStore::put(const QString &id, QJsonObject behaviour)
{
    for (QJsonObject &each : m_behaviours)
        if (each.value(u"id"_s) == id)
            each = std::move(behaviour);
}

// Fills the store with linked sample data. A second call would add the three behaviours again
// under new ids, while the models, options and persona are simply overwritten.
void FakeAiBehaviourStore::seedSamples()
{
    // Builds one provider entry of a behaviour. The quota is a QJsonValue so that it can be null,
    // the same value the "unlimited" quota option carries below.
    const auto line = [](const char *provider, const char *model, QJsonValue quota, bool attach) {
        return QJsonObject{{u"provider"_s, QString::fromUtf8(provider)},
                           {u"model"_s, QString::fromUtf8(model)},
                           {u"quota"_s, quota},
                           {u"can_attach"_s, attach},
                           {u"enabled"_s, true}};
    };
    add(QJsonObject{
        {u"name"_s, u"Sales Coach"_s},
        {u"description"_s, u"Set by the company's administrators elsewhere"_s},
        {u"instruction"_s, u"Coach the sales team on calls and follow-ups."_s},
        {u"tone"_s, QJsonArray{u"friendly"_s}},
        {u"working_style"_s, u"step_by_step"_s},
        {u"extra"_s, QJsonObject{{u"source"_s, u"admin"_s}}},
        {u"providers"_s, QJsonArray{line("chatgpt", "gpt-4o", 10000, true),
                                    line("gemini", "gemini-1.5-pro", 50000, false),
                                    line("claude", "claude-3-5-sonnet", QJsonValue(), false)}}});
    add(QJsonObject{{u"name"_s, u"Support Helper"_s},
                    {u"instruction"_s, u"Answer customers kindly and briefly."_s},
                    {u"tone"_s, QJsonArray{u"empathetic"_s}},
                    {u"working_style"_s, u"concise"_s},
                    {u"providers"_s, QJsonArray{line("claude", "claude-3-haiku", 10000, true)}}});
    // The one sample with an explicit inactive status, and with no providers, so status filters
    // and empty provider lists have something to show.
    add(QJsonObject{{u"name"_s, u"Research Analyst"_s},
                    {u"instruction"_s, u"Dig into data and report findings."_s},
                    {u"tone"_s, QJsonArray{u"professional"_s}},
                    {u"working_style"_s, u"analytical"_s},
                    {u"providers"_s, QJsonArray{}}},
        u"inactive"_s);
    models.insert(u"chatgpt"_s, {u"gpt-4o"_s, u"gpt-4o-mini"_s, u"o1"_s});
    models.insert(u"gemini"_s, {u"gemini-1.5-pro"_s, u"gemini-1.5-flash"_s});
    models.insert(u"claude"_s, {u"claude-3-5-sonnet"_s, u"claude-3-haiku"_s});
    quotaOptions = QJsonArray{QJsonObject{{u"key"_s, u"10k"_s}, {u"value"_s, 10000}},
                              QJsonObject{{u"key"_s, u"50k"_s}, {u"value"_s, 50000}},
                              QJsonObject{{u"key"_s, u"1m"_s}, {u"value"_s, 1000000}},
                              QJsonObject{{u"key"_s, u"unlimited"_s}, {u"value"_s, QJsonValue()}}};
    // Must be filled before the persona, which copies its "profile" from the first entry here.
    avatars = QJsonArray{QJsonObject{{u"id"_s, u"av-1"_s},
                                     {u"name"_s, u"Default"_s},
                                     {u"url"_s, u"assets/svgs/ai_avatar/default.svg"_s}},
                         QJsonObject{{u"id"_s, u"av-2"_s},
                                     {u"name"_s, u"Brain"_s},
                                     {u"url"_s, u"assets/svgs/brain_icon.svg"_s}}};
    persona = QJsonObject{{u"id"_s, u"bot-1"_s},
                          {u"name"_s, u"Ava"_s},
                          {u"profile_type"_s, u"avatar"_s},
                          {u"profile_id"_s, u"av-1"_s},
                          {u"profile"_s, avatars.at(0)},
                          {u"gender"_s, u"female"_s},
                          {u"tone"_s, QJsonArray{u"friendly"_s}},
                          {u"working_style"_s, u"concise"_s},
                          {u"extra"_s, QJsonValue()}};
    // These figures are written by hand, not worked out from the behaviours: 10000 less 2500 used
    // leaves 7500. The id, name and quota repeat the Sales Coach sample, and personaProviders
    // below repeats the numbers, so change them together.
    activeGem = QJsonObject{{u"id"_s, u"gem-1"_s},
                            {u"name"_s, u"Sales Coach"_s},
                            {u"quota"_s, 10000},
                            {u"used"_s, 2500},
                            {u"remaining"_s, 7500},
                            {u"period_key"_s, u"2026-12"_s},
                            {u"restart_at"_s, QJsonValue()}};
    personaProviders = QJsonArray{QJsonObject{{u"provider"_s, u"chatgpt"_s},
                                              {u"model"_s, u"gpt-4o"_s},
                                              {u"quota"_s, 10000},
                                              {u"used"_s, 2500},
                                              {u"remaining"_s, 7500}}};
    // Kept as text because a QJsonObject sorts its keys and would move "message" to second place.
    // The adjacent literals join into one line of JSON, so each piece must carry its own commas.
    personaOptionsText =
        R"({"gender":[{"value":"male","label":"Male"},{"value":"female","label":"Female"}],)"
        R"("tone":[{"value":"friendly","label":"Friendly"},{"value":"professional","label":"Professional"},)"
        R"({"value":"humorous","label":"Humorous"},{"value":"empathetic","label":"Empathetic"}],)"
        R"("working_style":[{"value":"concise","label":"Concise"},{"value":"detailed","label":"Detailed"},)"
        R"({"value":"step_by_step","label":"Step by step"},{"value":"analytical","label":"Analytical"}],)"
        R"("message":"ok"})";
}

// Each handler that needs data captures the shared pointer by value, which keeps the store alive
// as long as the handler exists.
void installAiBehaviourRoutes(FakeService &service, std::shared_ptr<FakeAiBehaviourStore> store)
{
    service.route("GET", u"/gems"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QList<QJsonObject> all = store->behaviours(request.query.queryItemValue(u"status"_s));
        const int perPage = std::max(1, request.query.queryItemValue(u"per_page"_s).toInt());
        const int page = std::max(1, request.query.queryItemValue(u"page"_s).toInt());
        // Rounds up, and an empty list still has one page. With 3 behaviours and per_page 2, (3 +
        // 2 - 1) / 2 gives 2 pages.
        const int last = std::max<int>(1, int((all.size() + perPage - 1) / perPage));
        QJsonArray rows;
        // Page 2 of that example starts at index 2 and holds one row. A page past the end gives no
        // rows but the same totals. The product is computed as qsizetype so that large query
        // values don't overflow an int.
        for (qsizetype at = qsizetype(page - 1) * perPage;
             at < all.size() && at < qsizetype(page) * perPage; ++at)
            rows.append(withoutStatus(all.at(at)));
        return FakeResponse::json(
            QJsonObject{{u"data"_s, rows},
                        {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                {u"last_page"_s, last},
                                                {u"per_page"_s, perPage},
                                                {u"total"_s, int(all.size())}}}});
    });

    // Gives id and name only, unpaged, with the same status filter as the list.
    service.route("GET", u"/gems/options"_s, [store](const FakeRequest &request) -> FakeAnswer {
        QJsonArray options;
        for (const QJsonObject &each : store->behaviours(request.query.queryItemValue(u"status"_s)))
            options.append(
                QJsonObject{{u"id"_s, each.value(u"id"_s)}, {u"name"_s, each.value(u"name"_s)}});
        return FakeResponse::json(QJsonObject{{u"data"_s, options}});
    });

    service.route("GET", u"/gems/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const std::optional<QJsonObject> found = store->behaviour(request.params.value(u"id"_s));
        if (!found)
            return FakeResponse::message(404, u"AI behavior not found."_s);
        return FakeResponse::json(QJsonObject{{u"data"_s, withoutStatus(*found)}});
    });

    service.route("POST", u"/gems"_s, [store](const FakeRequest &request) -> FakeAnswer {
        QJsonObject body = request.json();
        // A missing name, a name that isn't a string and one made only of spaces all end up empty
        // here and are refused. An accepted name is stored as sent, untrimmed.
        if (body.value(u"name"_s).toString().trimmed().isEmpty())
            return FakeResponse::message(422, u"The name field is required."_s);
        const QString id = store->add(body);
        // Reading the behaviour back picks up the id and creation time that add() filled in.
        // Dereferencing without a check holds because add() has just stored that id.
        return FakeResponse::json(QJsonObject{{u"data"_s, withoutStatus(*store->behaviour(id))}},
                                  201);
    });

    service.route("POST", u"/gems/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QString id = request.params.value(u"id"_s);
        std::optional<QJsonObject> found = store->behaviour(id);
        if (!found)
            return FakeResponse::message(404, u"AI behavior not found."_s);
        const QJsonObject body = request.json();
        // The name is checked only when it is sent, so an update may leave it out. A null name
        // counts as empty and is refused.
        if (body.contains(u"name"_s) && body.value(u"name"_s).toString().trimmed().isEmpty())
            return FakeResponse::message(422, u"The name field is required."_s);
        // As the hosted service may: a key sent replaces the stored value, a
        // null included.
        for (auto it = body.begin(); it != body.end(); ++it)
            found->insert(it.key(), it.value());
        // The merge above changed only a copy; without this the answer would show the new values
        // while the store kept the old ones.
        store->put(id, *found);
        return FakeResponse::json(QJsonObject{{u"data"_s, withoutStatus(*found)}});
    });

    service.route("DELETE", u"/gems/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QString id = request.params.value(u"id"_s);
        std::optional<QJsonObject> found = store->behaviour(id);
        if (!found)
            return FakeResponse::message(404, u"AI behavior not found."_s);
        // Deleting only marks the behaviour inactive. It stays readable by id and in lists without
        // a status filter, members stay attached to it, and deleting it again succeeds as well.
        found->insert(u"status"_s, u"inactive"_s);
        store->put(id, *found);
        return FakeResponse::json(QJsonObject{{u"message"_s, u"Deactivated"_s}});
    });

    // Mirrors an attachment into the member's own record, under the company the request belongs
    // to. Without a member store this does nothing, and the attachment lives in the assignments
    // alone.
    const auto setMemberGem = [store](const FakeRequest &request, const QString &memberId,
                                      const QJsonValue &gem) {
        if (store->members)
            store->members->patch(store->companyOf(request), memberId,
                                  QJsonObject{{u"gem"_s, gem}});
    };

    service.route("POST", u"/gems/{id}/users"_s,
                  [store, setMemberGem](const FakeRequest &request) -> FakeAnswer {
                      const std::optional<QJsonObject> found =
                          store->behaviour(request.params.value(u"id"_s));
                      if (!found)
                          return FakeResponse::message(404, u"AI behavior not found."_s);
                      const QJsonValue ids = request.json().value(u"user_ids"_s);
                      // Refuses a missing or null value, one that isn't an array, and an empty
                      // array, before any member is touched.
                      if (!ids.isArray() || ids.toArray().isEmpty())
                          return FakeResponse::message(422, u"The user ids field is required."_s);
                      for (const QJsonValue &each : ids.toArray()) {
                          // A member has one behaviour at a time, so attaching another replaces
                          // the first. After u-1 is attached to gem-1 and then gem-2, detaching it
                          // from gem-1 answers 404 and gem-2 stays.
                          store->assignments.insert(each.toString(),
                                                    found->value(u"id"_s).toString());
                          setMemberGem(request, each.toString(), withoutStatus(*found));
                      }
                      return FakeResponse::json(QJsonObject{{u"message"_s, u"Attached"_s}});
                  });

    service.route("DELETE", u"/gems/{id}/users/{uid}"_s,
                  [store, setMemberGem](const FakeRequest &request) -> FakeAnswer {
                      const QString uid = request.params.value(u"uid"_s);
                      // Compares with the behaviour the member has now, so a stale detach can't
                      // remove a newer attachment. A member with none yields an empty string,
                      // which doesn't match the id in the path.
                      if (store->assignments.value(uid) != request.params.value(u"id"_s))
                          return FakeResponse::message(404, u"Not attached."_s);
                      store->assignments.remove(uid);
                      // A null gem clears the field in the member's record.
                      setMemberGem(request, uid, QJsonValue());
                      return FakeResponse::json(QJsonObject{{u"message"_s, u"Detached"_s}});
                  });

    service.route("GET", u"/llm/models"_s, [store](const FakeRequest &request) -> FakeAnswer {
        QJsonArray names;
        // An unknown or missing provider gives an empty list with a success status, not an error.
        for (const QString &name : store->models.value(request.query.queryItemValue(u"provider"_s)))
            names.append(name);
        return FakeResponse::json(QJsonObject{{u"data"_s, names}});
    });

    service.route("GET", u"/llm/quota-options"_s, [store](const FakeRequest &) -> FakeAnswer {
        return FakeResponse::json(QJsonObject{{u"data"_s, store->quotaOptions}});
    });

    service.route("GET", u"/llm/bot-behavior-options"_s,
                  [store](const FakeRequest &) -> FakeAnswer {
                      // Served as stored, without parsing, so a test can put any text here, even
                      // malformed JSON.
                      return FakeResponse::raw(200, store->personaOptionsText, "application/json");
                  });

    service.route("GET", u"/bot-behaviors"_s, [store](const FakeRequest &) -> FakeAnswer {
        return FakeResponse::json(QJsonObject{{u"data"_s, personaAnswer(*store)}});
    });

    service.route("POST", u"/bot-behaviors"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QList<QPair<QString, QString>> fields = fakeMultipartFields(request);
        // Recorded before anything is interpreted, so tests can check exactly which fields were
        // sent, including those the loop below ignores.
        store->personaSaves.append(fields);
        QJsonArray tones;
        // Tones come as repeated "tone[]" fields and replace the stored list as a whole: friendly
        // and then professional gives both, in that order. When none is sent, the stored tones
        // stay.
        bool toneSent = false;
        for (const auto &[name, value] : fields) {
            if (name == u"tone[]"_s) {
                toneSent = true;
                tones.append(value);
            } else if (name == u"name"_s || name == u"gender"_s || name == u"working_style"_s ||
                       name == u"profile_type"_s || name == u"profile_id"_s) {
                store->persona.insert(name, value);
            }
        }
        if (toneSent)
            store->persona.insert(u"tone"_s, tones);
        // Resolved after the loop because the profile type and id may arrive in either order, or
        // only one of them, the other then coming from the stored persona.
        const QString profileId = store->persona.value(u"profile_id"_s).toString();
        // Dropping the old profile first means that a type other than "avatar", or an id no avatar
        // has, leaves the persona without one. Posting only profile_id av-2 over the sample
        // persona swaps Default for Brain.
        store->persona.remove(u"profile"_s);
        for (const QJsonValue &avatar : store->avatars)
            if (store->persona.value(u"profile_type"_s) == u"avatar"_s &&
                avatar.toObject().value(u"id"_s) == profileId)
                store->persona.insert(u"profile"_s, avatar);
        return FakeResponse::json(QJsonObject{{u"data"_s, store->persona}});
    });
}

} // namespace tavrin::test
