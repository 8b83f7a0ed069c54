/*
 * Answers keyword, keyword check, sync and translation requests from one in-memory store that the
 * handlers share, so a change a test makes in the store shows in the next answer. The check route
 * and the whispered check build their answer with the same helper, while the sync route pages
 * through the changes themselves. Check and sync both compare update times as plain text, which
 * works because the store's own clock stamps each added or updated keyword with a later time of
 * the same width. A reset marked for a conversation is used up by whichever of the two answers
 * first.
 */
#include "fake_service/ai_keyword_routes.h"

#include "fake_service/fake_pusher_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QString kKeywordCheckEvent = u"client-mentionable-keywords-check"_s;

// The token is made from the id, so id "3" gives "kw-3" and it stays the same when the keyword is
// renamed. The removed flag is sent too, since sync pages carry removed keywords.
QJsonObject keywordJson(const FakeKeyword &keyword)
{
    return QJsonObject{{u"id"_s, keyword.id},
                       {u"name"_s, keyword.name},
                       {u"token"_s, u"kw-"_s + keyword.id},
                       {u"relative_words"_s, QJsonArray::fromStringList(keyword.relatedWords)},
                       {u"updated_at"_s, keyword.updatedAt},
                       {u"is_removed"_s, keyword.removed}};
}

// Compares the times as text, so they must all have the form nextTime() gives. An empty list gives
// an empty string, which the check reads as "nothing to sync".
QString newestTime(const QList<FakeKeyword> &keywords)
{
    QString latest;
    for (const FakeKeyword &keyword : keywords)
        latest = std::max(latest, keyword.updatedAt);
    return latest;
}

// Drops every copy of the slug at once, so a slug listed twice still gives a single reset. Calling
// this changes the store: call it only while building an answer that will be sent.
bool takeReset(FakeAiKeywordStore &store, const QString &slug)
{
    return store.resetSlugs.removeAll(slug) > 0;
}

QJsonObject keywordCheckAnswer(FakeAiKeywordStore &store, const QString &slug, const QString &since)
{
    // Removed keywords count here as well, so a removal stamped with a new time makes clients
    // sync. With a latest time ending in 00:03Z, a "since" ending in 00:02Z needs a sync and an
    // equal one does not; an empty "since" needs one as soon as there is any keyword.
    const QString latest = newestTime(store.forConversation(slug));
    QJsonObject answer{{u"need_to_sync"_s, !latest.isEmpty() && latest > since},
                       {u"reset"_s, takeReset(store, slug)}};
    // With no keywords the time is sent as JSON null, not as an empty string.
    answer.insert(u"latest_updated_at"_s, latest.isEmpty() ? QJsonValue() : QJsonValue(latest));
    return answer;
}

// Changes after (since, since_id), oldest first, as the service pages them.
QJsonObject syncPage(FakeAiKeywordStore &store, const QString &slug, const FakeRequest &request)
{
    const QString since = request.query.queryItemValue(u"since"_s, QUrl::FullyDecoded);
    const QString sinceId = request.query.queryItemValue(u"since_id"_s, QUrl::FullyDecoded);
    // A missing or unreadable "per_page" converts to 0 and is raised to 1, so a page can always
    // move the cursor forward.
    const int perPage = std::max(1, request.query.queryItemValue(u"per_page"_s).toInt());
    QList<FakeKeyword> after;
    for (const FakeKeyword &keyword : store.forConversation(slug)) {
        // The id breaks ties between keywords of the same time; without it a page ending between
        // two of them would lose the second. Ids compare as text, so "10" comes before "9", and
        // the sort below must use the same order or pages would skip or repeat rows.
        if (keyword.updatedAt > since || (keyword.updatedAt == since && keyword.id > sinceId))
            after.append(keyword);
    }
    // The store keeps keywords in the order they were added, and an update changes the time but
    // not the place, so the matches need sorting before they are cut into pages.
    std::sort(after.begin(), after.end(), [](const FakeKeyword &a, const FakeKeyword &b) {
        return a.updatedAt != b.updatedAt ? a.updatedAt < b.updatedAt : a.id < b.id;
    });
    QJsonArray rows;
    for (qsizetype i = 0; i < after.size() && rows.size() < perPage; ++i)
        rows.append(keywordJson(after.at(i)));
    // With five changes and two rows a page, the first answer has two rows and "has_next" true;
    // the third request finds one change left, sends it and says false.
    QJsonObject data{{u"data"_s, rows},
                     {u"has_next"_s, after.size() > rows.size()},
                     {u"reset"_s, takeReset(store, slug)}};
    // The cursor is the last row sent, to be passed back as "since" and "since_id". An empty page
    // has no such row and leaves both members out.
    if (!rows.isEmpty()) {
        data.insert(u"next_since"_s, rows.last().toObject().value(u"updated_at"_s));
        data.insert(u"next_since_id"_s, rows.last().toObject().value(u"id"_s));
    }
    return QJsonObject{{u"data"_s, data}};
}

// The pointer leads into the store's list, so use it before anything is added or removed there.
// Removed keywords are found too; null means the id is unknown.
FakeKeyword *findKeyword(FakeAiKeywordStore &store, const QString &id)
{
    for (FakeKeyword &keyword : store.keywords) {
        if (keyword.id == id)
            return &keyword;
    }
    return nullptr;
}

// A missing or non-array member gives an empty list, and an entry that is not a string becomes an
// empty word.
QStringList wordsOf(const QJsonObject &body)
{
    QStringList words;
    for (const QJsonValue &word : body.value(u"relative_words"_s).toArray())
        words.append(word.toString());
    return words;
}

void installKeywordAdministration(FakeService &service, std::shared_ptr<FakeAiKeywordStore> store)
{
    service.route("GET", u"/keywords"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const int page = std::max(1, request.query.queryItemValue(u"page"_s).toInt());
        const int perPage = std::max(1, request.query.queryItemValue(u"per_page"_s).toInt());
        const QString search =
            request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded).toLower();
        QList<FakeKeyword> matching;
        for (const FakeKeyword &keyword : std::as_const(store->keywords)) {
            // Both sides are lowered, so the search ignores case; an empty search matches every
            // keyword that is not removed.
            if (!keyword.removed && (search.isEmpty() || keyword.name.toLower().contains(search)))
                matching.append(keyword);
        }
        QJsonArray rows;
        // Pages count from 1: page 3 with two rows a page starts at index 4. A page past the end
        // gives no rows but still the right totals.
        for (qsizetype i = qsizetype(page - 1) * perPage;
             i < matching.size() && rows.size() < perPage; ++i)
            rows.append(keywordJson(matching.at(i)));
        // Rounds up: five matches at two a page give (5 + 1) / 2 = 3 pages. No matches still count
        // as one page.
        const qint64 lastPage = std::max<qint64>(1, (matching.size() + perPage - 1) / perPage);
        return FakeResponse::json(
            QJsonObject{{u"data"_s, rows},
                        {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                {u"last_page"_s, lastPage},
                                                {u"per_page"_s, perPage},
                                                {u"total"_s, qint64(matching.size())}}}});
    });
    service.route("POST", u"/keywords"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QJsonObject body = request.json();
        const QString name = body.value(u"name"_s).toString().trimmed();
        if (name.isEmpty())
            return FakeResponse::message(422, u"The name field is required."_s);
        // The reference points into the store's list and is read at once, before another add could
        // move the entries.
        const FakeKeyword &added = store->add(name, wordsOf(body));
        return FakeResponse::json(QJsonObject{{u"data"_s, keywordJson(added)}}, 201);
    });
    service.route("POST", u"/keywords/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
        FakeKeyword *keyword = findKeyword(*store, request.params.value(u"id"_s));
        if (!keyword)
            return FakeResponse::notFound();
        const QJsonObject body = request.json();
        // Name and words are both replaced whole, so a body without "relative_words" clears the
        // related words.
        keyword->name = body.value(u"name"_s).toString();
        keyword->relatedWords = wordsOf(body);
        // The new time is what makes checks and sync pages notice the edit, whichever status is
        // answered below.
        keyword->updatedAt = store->nextTime();
        if (store->updateStatus == 204)
            return FakeResponse::raw(204, QByteArray());
        return FakeResponse::json(QJsonObject{{u"data"_s, keywordJson(*keyword)}},
                                  store->updateStatus);
    });
}

void installMentionableKeywords(FakeService &service, std::shared_ptr<FakeAiKeywordStore> store)
{
    service.route("GET", u"/conversation/{slug}/mentionable-keywords"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      QJsonArray rows;
                      for (const FakeKeyword &keyword :
                           store->forConversation(request.params.value(u"slug"_s))) {
                          // This list leaves removed keywords out, while a sync page sends them
                          // with their flag so that a client can drop them.
                          if (!keyword.removed)
                              rows.append(keywordJson(keyword));
                      }
                      return FakeResponse::json(QJsonObject{{u"data"_s, rows}});
                  });
    service.route("GET", u"/conversation/{slug}/mentionable-keywords/check"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      return FakeResponse::json(keywordCheckAnswer(
                          *store, request.params.value(u"slug"_s),
                          request.query.queryItemValue(u"since"_s, QUrl::FullyDecoded)));
                  });
    service.route(
        "GET", u"/conversation/{slug}/mentionable-keywords/sync"_s,
        [store](const FakeRequest &request) -> FakeAnswer {
            // Counts from 0 and before the script runs, so scripted answers are counted too.
            const int index = store->syncCount++;
            // A script that gives no answer falls through to the normal page. A scripted answer
            // does not use up a pending reset, which waits for the next check or normal page.
            if (store->syncScript) {
                if (std::optional<FakeAnswer> scripted = store->syncScript(index, request))
                    return *scripted;
            }
            return FakeResponse::json(syncPage(*store, request.params.value(u"slug"_s), request));
        });
    service.route("GET", u"/mentionable-keywords"_s, [store](const FakeRequest &) -> FakeAnswer {
        QJsonArray rows;
        for (const FakeKeyword &keyword : std::as_const(store->keywords)) {
            if (!keyword.removed)
                rows.append(keywordJson(keyword));
        }
        return FakeResponse::json(QJsonObject{{u"data"_s, rows}});
    });

    // The answer goes to the whisper's sender, naming its conversation.
    FakePusherServer::CheckResponder earlier = service.pusher().checkResponder();
    // The earlier responder is copied before it is replaced, so whispers with other event names
    // still reach it.
    service.pusher().setCheckResponder(
        [store, earlier](const FakeClientEvent &event) -> std::optional<QJsonValue> {
            if (event.event != kKeywordCheckEvent)
                return earlier ? earlier(event) : std::nullopt;
            // A silenced check is not passed to the earlier responder either, and its pending
            // reset stays in the store.
            if (!store->answerWhispers)
                return std::nullopt;
            const QJsonObject data = event.data.toObject();
            const QString slug = data.value(u"slug"_s).toString();
            QJsonObject answer =
                keywordCheckAnswer(*store, slug, data.value(u"since"_s).toString());
            answer.insert(u"conversation_slug"_s, slug);
            return answer;
        });
}

void installTranslation(FakeService &service, std::shared_ptr<FakeAiKeywordStore> store)
{
    service.route("POST", u"/message/translate"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      const QJsonObject body = request.json();
                      const QString text = body.value(u"message"_s).toString();
                      const QString locale = body.value(u"locale"_s).toString();
                      // Text of spaces alone is refused, but other text is translated untrimmed:
                      // "Hi" for "ja" gives "[ja] Hi".
                      if (text.trimmed().isEmpty() || locale.isEmpty())
                          return FakeResponse::message(422, u"Nothing to translate."_s);
                      // A readable stand-in for a translation: the target and the text.
                      const QJsonObject answer{
                          {u"data"_s, QJsonObject{{u"message"_s, u"["_s + locale + u"] "_s + text},
                                                  {u"locale"_s, locale}}}};
                      // The answer is already built when it is held back, so later changes to the
                      // store do not alter it. Once the gate is released or destroyed, new
                      // requests are answered at once.
                      if (store->translationGate && !store->translationGate->isReleased())
                          return FakeAnswer::stallBeforeHeaders(store->translationGate,
                                                                FakeResponse::json(answer));
                      return FakeResponse::json(answer);
                  });
    service.route("GET", u"/message/translatable-locales"_s,
                  [store](const FakeRequest &) -> FakeAnswer {
                      QJsonArray rows;
                      for (const QJsonObject &locale : std::as_const(store->locales))
                          rows.append(locale);
                      return FakeResponse::json(QJsonObject{{u"locales"_s, rows}});
                  });
}

} // namespace

// Ids run "1", "2", "3" and are not reused. The returned reference holds only until the list
// changes again.
FakeKeyword &FakeAiKeywordStore::add(const QString &name, QStringList relatedWords)
{
    keywords.append(
        FakeKeyword{QString::number(++m_nextId), name, std::move(relatedWords), nextTime(), false});
    return keywords.last();
}

QString FakeAiKeywordStore::nextTime()
{
    // Whole seconds from a fixed start: every write sorts after the last.
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The clock is raised first, so the first time given is 2026-01-01T00:00:01Z.
    return start.addSecs(++m_clock).toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u'Z';
}

// A slug with an empty list of its own has no keywords, while a slug without an entry has them
// all. The result follows the store's order, not that of the ids, and includes removed keywords;
// ids that match nothing are ignored.
QList<FakeKeyword> FakeAiKeywordStore::forConversation(const QString &slug) const
{
    if (!conversationKeywords.contains(slug))
        return keywords;
    const QStringList ids = conversationKeywords.value(slug);
    QList<FakeKeyword> out;
    for (const FakeKeyword &keyword : keywords) {
        if (ids.contains(keyword.id))
            out.append(keyword);
    }
    return out;
}

// The store starts with locales but no keywords; the handlers keep it alive even if the caller
// drops the returned pointer.
std::shared_ptr<FakeAiKeywordStore> installAiKeywordRoutes(FakeService &service)
{
    auto store = std::make_shared<FakeAiKeywordStore>();
    store->locales = {
        QJsonObject{{u"locale"_s, u"en"_s}, {u"language"_s, u"English"_s}},
        QJsonObject{{u"locale"_s, u"my"_s}, {u"language"_s, u"Burmese"_s}},
        QJsonObject{{u"locale"_s, u"ja"_s}, {u"language"_s, u"Japanese"_s}},
        QJsonObject{{u"locale"_s, u"zh-CN"_s}, {u"language"_s, u"Chinese (Simplified)"_s}},
        QJsonObject{{u"locale"_s, u"th"_s}, {u"language"_s, u"Thai"_s}},
    };
    installMentionableKeywords(service, store);
    installKeywordAdministration(service, store);
    installTranslation(service, store);
    return store;
}

// On a fresh store these get the ids "1" to "5" in this order, each one second after the last;
// seeding again adds them a second time.
void seedAiKeywords(FakeAiKeywordStore &store)
{
    store.add(u"Budget"_s, {u"cost"_s, u"spend"_s});
    store.add(u"Training"_s, {u"course"_s, u"onboarding"_s});
    store.add(u"Roadmap"_s, {u"plan"_s});
    store.add(u"Extra hours"_s, {u"overtime"_s});
    store.add(u"\u1005\u102E\u1019\u1036\u1000\u102D\u1014\u103A\u1038"_s, {u"project"_s});
}

} // namespace tavrin::test
