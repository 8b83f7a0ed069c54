/*
 * Registers HTTP handlers on the fake service that read and change a shared chat model. Handlers
 * for a message mostly start from memberMessage, which finds it and checks the roster; they then
 * change a copy, store it back, push an event where one is due, and answer inside a "data" object.
 * Pinned messages and mention candidates also have check and sync reads, built on checkAnswer and
 * rowsAfter with times from the model's clock. All state lives in the model, so what one request
 * writes the next one sees.
 */
#include "fake_service/chat_routes.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

// The chat's side requests over the fake's chat model: edits, several messages
// at once, buzz, pins, mention candidates, comments and the rewrite.

namespace tavrin::test {

namespace {

// Page size of the pinned sync; the client does not choose it, unlike "per_page" of the pinned
// list.
constexpr int kFakeSideSyncPage = 15;
constexpr int kFakeMentionSyncPage = 30;

// A missing key gives an empty string, which the callers rely on for a first sync without a
// cursor. Full decoding matters for times: a colon sent as %3A must come back as ":" or the cursor
// would not compare equal to the stored text.
QString sideQuery(const FakeRequest &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

// Anything but a JSON array gives an empty list, so a missing or mistyped key ends in the callers'
// 422. An element that is not a string becomes an empty id and still counts: [5] gives one entry,
// not none. Order and duplicates are kept.
QStringList sideIds(const QJsonValue &value)
{
    QStringList ids;
    for (const QJsonValue &id : value.toArray())
        ids.append(id.toString());
    return ids;
}

// An unknown user gives an empty name rather than an error, so edits, comments and reactions still
// go through.
QString sideUserName(FakeService &service, const QString &userId)
{
    const std::optional<FakeUser> user = service.user(userId);
    return user ? user->info.value(u"name"_s).toString() : QString();
}

// A message of a conversation the caller is in; nullopt for a 404.
std::optional<QJsonObject> memberMessage(const FakeChatModel &model, const FakeRequest &request,
                                         QString *slug)
{
    // The lookup must come first, since it fills the slug that the roster check then reads; `slug`
    // must therefore not be null. An unknown message and one in a foreign conversation end alike,
    // so callers answer 404 for both. A request without a user is checked with an empty id.
    std::optional<QJsonObject> message = model.findMessage(request.params.value(u"id"_s), slug);
    if (!message || !model.isMember(*slug, request.userId.value_or(QString())))
        return std::nullopt;
    // This is a copy. A handler that changes it has to pass it to replaceMessage, or the change is
    // gone once the answer is sent.
    return message;
}

// The envelope most answers and events use. Taking a QJsonValue lets objects and arrays through
// alike.
QJsonObject dataOf(const QJsonValue &value)
{
    return QJsonObject{{u"data"_s, value}};
}

// Rows strictly after the cursor (time, then id), oldest first.
template <class TimeOf, class IdOf>
QList<QJsonObject> rowsAfter(QList<QJsonObject> rows, const QString &since, const QString &sinceId,
                             TimeOf timeOf, IdOf idOf)
{
    // Times and ids compare as text. That gives time order as long as the times share one format
    // and zone, as those of the model's clock do. The sort has to use the same pair as the cursor
    // test below, or a page's last row would not be a valid cursor for the next page.
    std::stable_sort(rows.begin(), rows.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        return std::pair(timeOf(a), idOf(a)) < std::pair(timeOf(b), idOf(b));
    });
    // The id breaks ties between rows of equal time. With rows (T1, "a"), (T1, "b"), (T2, "c") and
    // the cursor (T1, "a"), the last two remain. With T1 and no id all three remain, because an
    // empty id sorts before "a". An empty cursor keeps each row that has a time.
    rows.removeIf([&](const QJsonObject &row) {
        return std::pair(timeOf(row), idOf(row)) <= std::pair(since, sinceId);
    });
    return rows;
}

// Joins the pin table with the stored messages and keeps the table's order, newest pin first.
// "pinned_at" comes from the table and is put on the copies only, so the stored messages stay as
// they are. A pin whose message cannot be found is left out, so the result can be shorter than the
// table.
QList<QJsonObject> pinnedRows(const FakeChatModel &model, const QString &slug)
{
    QList<QJsonObject> rows;
    for (const auto &[id, at] : model.pins.value(slug)) {
        if (std::optional<QJsonObject> message = model.findMessage(id)) {
            message->insert(u"is_pinned"_s, true);
            message->insert(u"pinned_at"_s, at);
            rows.append(*message);
        }
    }
    return rows;
}

// Compares times only, and strictly: a client whose "since" equals the latest time has nothing to
// sync. With no rows at all, `latest` is empty and the answer carries null and false, whatever the
// client sent.
QJsonObject checkAnswer(const QString &latest, const QString &since)
{
    return dataOf(QJsonObject{{u"latest_updated_at"_s, latest.isEmpty() ? QJsonValue() : latest},
                              {u"reset"_s, false},
                              {u"need_to_sync"_s, !latest.isEmpty() && latest > since}});
}

// The handlers hold their own share of the model but only a reference to the service, so the
// service must still exist whenever one of them runs.
void installSideMessageWrites(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route("POST", u"/message/forward-bulk"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      const QJsonObject body = request.json();
                      const QString target = body.value(u"slug"_s).toString();
                      const QStringList ids = sideIds(body.value(u"message_ids"_s));
                      if (ids.isEmpty())
                          return FakeResponse::message(422, u"Choose messages to forward."_s);
                      // Comes after the empty-list test, so an empty list is 422 even for a
                      // conversation the caller is not in.
                      if (!model->isMember(target, request.userId.value_or(QString())))
                          return FakeResponse::notFound();
                      QJsonArray made;
                      for (const QString &id : ids) {
                          // Unknown ids are passed over without an error: three ids with one
                          // unknown give 201 and two new messages, and only unknown ids give 201
                          // with an empty list.
                          std::optional<QJsonObject> original = model->findMessage(id);
                          if (!original)
                              continue;
                          // With these three keys gone, putMessage fills in a fresh id and fresh
                          // times. Left in, the copy would share its id with the original, and
                          // findMessage could no longer tell them apart. The rest, text and
                          // attachments included, goes over unchanged apart from the two keys set
                          // below.
                          original->remove(u"id"_s);
                          original->remove(u"created_at"_s);
                          original->remove(u"updated_at"_s);
                          original->insert(u"sender_id"_s, request.userId.value_or(QString()));
                          original->insert(u"is_forwarded"_s, true);
                          made.append(model->putMessage(target, *original));
                      }
                      return FakeResponse::json(dataOf(made), 201);
                  });

    service.route("POST", u"/message/delete-bulk"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      const QStringList ids = sideIds(request.json().value(u"message_ids"_s));
                      if (ids.isEmpty())
                          return FakeResponse::message(422, u"Choose messages to delete."_s);
                      QJsonArray deleted;
                      // An id given twice is deleted once: on the second pass the message already
                      // carries "is_deleted" and is skipped, so it causes one event and one entry
                      // in the answer.
                      for (const QString &id : ids) {
                          QString slug;
                          const std::optional<QJsonObject> message = model->findMessage(id, &slug);
                          // Only the sender's own messages go; the rest stay, unnamed.
                          if (!message || message->value(u"is_deleted"_s).toBool() ||
                              message->value(u"sender_id"_s).toString() !=
                                  request.userId.value_or(QString()))
                              continue;
                          // Marked before the push, so that a client reading on the event already
                          // meets the tombstone. The event carries a bare "message_id" without the
                          // "data" wrapper that "MessageModified" has.
                          model->markDeleted(slug, id);
                          service.pusher().trigger(u"presence-chat."_s + slug, u"MessageDeleted"_s,
                                                   QJsonObject{{u"message_id"_s, id}});
                          deleted.append(id);
                      }
                      // Not wrapped in "data" either. Ids that were skipped are simply absent, and
                      // the status is a success even when the list is empty.
                      return FakeResponse::json(QJsonObject{{u"deleted_ids"_s, deleted}});
                  });

    service.route("POST", u"/message/refactor"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      const QString text = request.json().value(u"message"_s).toString();
                      // Tested before a prepared rewrite is taken, so a refused request does not
                      // use one up.
                      if (text.trimmed().isEmpty())
                          return FakeResponse::message(422, u"The message field is required."_s);
                      // Each request consumes one prepared text. With rewrites ["A"], the first
                      // request answers "A" and the second echoes its own text. takeFirst must not
                      // be called on an empty list, hence the test.
                      const QString rewritten =
                          model->rewrites.isEmpty() ? text : model->rewrites.takeFirst();
                      return FakeResponse::json(QJsonObject{{u"message"_s, rewritten}});
                  });

    service.route(
        "POST", u"/message/{id}/edit"_s,
        [&service, model](const FakeRequest &request) -> FakeAnswer {
            QString slug;
            std::optional<QJsonObject> message = memberMessage(*model, request, &slug);
            if (!message)
                return FakeResponse::notFound();
            const QString userId = request.userId.value_or(QString());
            // The order of refusals is fixed: 404 for no access, 403 for another's message, and
            // only then 422 for blank text.
            if (message->value(u"sender_id"_s).toString() != userId)
                return FakeResponse::message(403, u"You can only edit your own messages."_s);
            const QJsonObject body = request.json();
            if (body.value(u"message"_s).toString().trimmed().isEmpty())
                return FakeResponse::message(422, u"The message field is required."_s);
            // One tick serves both the log entry and the message's "updated_at", so the two can be
            // matched.
            const QString at = model->nextTime();
            // Must run before the text is replaced below, because "from" takes the old text out of
            // the copy. The list for a message comes into being with its first edit.
            model->editLogs[message->value(u"id"_s).toString()].append(QJsonObject{
                {u"id"_s, QString::number(model->nextSideId++)},
                {u"edited_by"_s,
                 QJsonObject{{u"id"_s, userId}, {u"name"_s, sideUserName(service, userId)}}},
                {u"from"_s, message->value(u"message"_s)},
                {u"created_at"_s, at}});
            // Stored as sent: trimming only served the test for blank text, so spaces at either
            // end survive.
            message->insert(u"message"_s, body.value(u"message"_s));
            message->insert(u"is_edited"_s, true);
            message->insert(u"updated_at"_s, at);
            // Stored first, pushed second, answered last, so the event, the answer and a later
            // read all show the same text and time.
            model->replaceMessage(slug, *message);
            service.pusher().trigger(u"presence-chat."_s + slug, u"MessageModified"_s,
                                     dataOf(*message));
            return FakeResponse::json(dataOf(*message));
        });

    service.route(
        "POST", u"/message/{id}/buzz"_s, [model](const FakeRequest &request) -> FakeAnswer {
            QString slug;
            const std::optional<QJsonObject> message = memberMessage(*model, request, &slug);
            if (!message)
                return FakeResponse::notFound();
            const QStringList users = sideIds(request.json().value(u"user_ids"_s));
            if (users.isEmpty())
                return FakeResponse::message(422, u"Choose someone to buzz."_s);
            // Nothing is stored, but the model's clock moves on by one tick. "target_count" is the
            // number of ids sent, duplicates included.
            return FakeResponse::json(dataOf(QJsonObject{{u"message_id"_s, message->value(u"id"_s)},
                                                         {u"target_count"_s, qint64(users.size())},
                                                         {u"buzzed_at"_s, model->nextTime()}}));
        });

    // Both directions share one handler. `pin` is captured by value because the loop variable is
    // gone by the time a request arrives.
    for (const bool pin : {true, false}) {
        service.route("POST", pin ? u"/message/{id}/pin"_s : u"/message/{id}/unpin"_s,
                      [model, pin](const FakeRequest &request) -> FakeAnswer {
                          QString slug;
                          std::optional<QJsonObject> message =
                              memberMessage(*model, request, &slug);
                          if (!message)
                              return FakeResponse::notFound();
                          const QString id = message->value(u"id"_s).toString();
                          QList<QPair<QString, QString>> &pins = model->pins[slug];
                          // Any earlier pin goes first, so pinning again moves a message to the
                          // front with a new time instead of listing it twice: with pins B, A,
                          // pinning A gives A, B. Unpinning a message that is not pinned removes
                          // nothing and still succeeds.
                          pins.removeIf([&id](const auto &entry) { return entry.first == id; });
                          if (pin)
                              pins.prepend({id, model->nextTime()});
                          // Stored, so that the message's own read tells the pin too.
                          message->insert(u"is_pinned"_s, pin);
                          // "updated_at" is left alone and no event is pushed; the pinned check
                          // and sync go by the time of the pin instead.
                          model->replaceMessage(slug, *message);
                          return FakeResponse::json(dataOf(*message));
                      });
    }
}

void installPinnedReads(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route(
        "GET", u"/message/pinned-list"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const QString slug = sideQuery(request, u"slug"_s);
            if (!model->isMember(slug, request.userId.value_or(QString())))
                return FakeResponse::notFound();
            const QList<QJsonObject> rows = pinnedRows(*model, slug);
            // A missing or non-numeric value reads as 0 and is raised to 1, and negative values
            // are too.
            const int page = std::max(1, sideQuery(request, u"page"_s).toInt());
            // The lower bound also keeps the division for the last page away from zero. A request
            // without "per_page" therefore gets one row a page.
            const int perPage = std::max(1, sideQuery(request, u"per_page"_s).toInt());
            QJsonArray out;
            // Widened before multiplying, so that on 64-bit builds a large page number does not
            // overflow an int. Page 2 of 3 rows starts at index 3; a page past the end gives no
            // rows but still the true totals.
            for (qsizetype i = qsizetype(page - 1) * perPage;
                 i < rows.size() && out.size() < perPage; ++i)
                out.append(rows.at(i));
            // Rounds up: 7 rows at 3 a page give (7 + 3 - 1) / 3 = 3. No rows would give 0, so the
            // result is raised to 1.
            const qsizetype last = std::max<qsizetype>(1, (rows.size() + perPage - 1) / perPage);
            return FakeResponse::json(
                QJsonObject{{u"data"_s, out},
                            {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                    {u"last_page"_s, qint64(last)},
                                                    {u"per_page"_s, perPage},
                                                    {u"total"_s, qint64(rows.size())}}}});
        });

    service.route(
        "GET", u"/message/pinned-list/check"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const QString slug = sideQuery(request, u"slug"_s);
            if (!model->isMember(slug, request.userId.value_or(QString())))
                return FakeResponse::notFound();
            const auto &pins = model->pins.value(slug);
            // Takes the maximum rather than the first entry, so the answer does not hang on the
            // list being newest first.
            QString latest;
            for (const auto &entry : pins)
                latest = std::max(latest, entry.second);
            return FakeResponse::json(checkAnswer(latest, sideQuery(request, u"since"_s)));
        });

    service.route(
        "GET", u"/message/pinned-list/sync"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const QString slug = sideQuery(request, u"slug"_s);
            if (!model->isMember(slug, request.userId.value_or(QString())))
                return FakeResponse::notFound();
            const QList<QJsonObject> all = pinnedRows(*model, slug);
            // pinnedRows lists the newest pin first, while a sync has to go forward in time;
            // rowsAfter sorts again and drops what the cursor has passed.
            const QList<QJsonObject> after = rowsAfter(
                all, sideQuery(request, u"since"_s), sideQuery(request, u"since_id"_s),
                [](const QJsonObject &row) { return row.value(u"pinned_at"_s).toString(); },
                [](const QJsonObject &row) { return row.value(u"id"_s).toString(); });
            QJsonArray page;
            for (qsizetype i = 0; i < after.size() && page.size() < kFakeSideSyncPage; ++i)
                page.append(after.at(i));
            // With 16 rows after the cursor the page holds 15 and "has_more" is true; with exactly
            // 15 it is false. "total" counts all listed pins, not just those left to fetch.
            QJsonObject meta{{u"has_more"_s, after.size() > page.size()},
                             {u"total"_s, qint64(all.size())}};
            // An empty page carries no cursor, so there is nothing that could set the client's own
            // cursor back.
            if (!page.isEmpty()) {
                meta.insert(u"next_since"_s, page.last().toObject().value(u"pinned_at"_s));
                meta.insert(u"next_since_id"_s, page.last().toObject().value(u"id"_s));
            }
            return FakeResponse::json(
                QJsonObject{{u"data"_s, page}, {u"meta"_s, meta}, {u"reset"_s, false}});
        });
}

// Writes the missing times into the model itself through the reference, and only then returns a
// copy. Were they put on the copy alone, each check would draw newer times and report something to
// sync for ever. Rows that bring their own time keep it.
QList<QJsonObject> candidatesOf(FakeChatModel &model, const QString &slug)
{
    QList<QJsonObject> &rows = model.mentionCandidates[slug];
    for (QJsonObject &row : rows) {
        if (!row.contains(u"updated_at"_s))
            row.insert(u"updated_at"_s, model.nextTime());
    }
    return rows;
}

// The three reads share candidatesOf, so whichever comes first stamps the rows and the others see
// the same times.
void installMentionReads(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route("GET", u"/conversation/{slug}/mentionable-users"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      const QString slug = request.params.value(u"slug"_s);
                      if (!model->isMember(slug, request.userId.value_or(QString())))
                          return FakeResponse::notFound();
                      QJsonArray rows;
                      // Only this plain list hides removed candidates. The check and sync keep
                      // them, flag and all, so that a client with a stored copy learns of the
                      // removal.
                      for (const QJsonObject &row : candidatesOf(*model, slug)) {
                          if (!row.value(u"is_removed"_s).toBool())
                              rows.append(row);
                      }
                      return FakeResponse::json(dataOf(rows));
                  });

    service.route("GET", u"/conversation/{slug}/mentionable-users/check"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      const QString slug = request.params.value(u"slug"_s);
                      if (!model->isMember(slug, request.userId.value_or(QString())))
                          return FakeResponse::notFound();
                      QString latest;
                      // Removed rows count here too, so a removal reaches the client only if the
                      // row's "updated_at" moved on with it.
                      for (const QJsonObject &row : candidatesOf(*model, slug))
                          latest = std::max(latest, row.value(u"updated_at"_s).toString());
                      return FakeResponse::json(
                          checkAnswer(latest, sideQuery(request, u"since"_s)));
                  });

    service.route(
        "GET", u"/conversation/{slug}/mentionable-users/sync"_s,
        [model](const FakeRequest &request) -> FakeAnswer {
            const QString slug = request.params.value(u"slug"_s);
            if (!model->isMember(slug, request.userId.value_or(QString())))
                return FakeResponse::notFound();
            // The cursor is a candidate's "updated_at" and id, so a row changed after the last
            // sync comes round again.
            const QList<QJsonObject> after = rowsAfter(
                candidatesOf(*model, slug), sideQuery(request, u"since"_s),
                sideQuery(request, u"since_id"_s),
                [](const QJsonObject &row) { return row.value(u"updated_at"_s).toString(); },
                [](const QJsonObject &row) { return row.value(u"id"_s).toString(); });
            QJsonArray page;
            for (qsizetype i = 0; i < after.size() && page.size() < kFakeMentionSyncPage; ++i)
                page.append(after.at(i));
            // Unlike the pinned sync, rows, flag and cursor sit together in one object that is
            // then wrapped once more, so the rows are found at "data"."data".
            QJsonObject data{{u"data"_s, page},
                             {u"has_next"_s, after.size() > page.size()},
                             {u"reset"_s, false}};
            if (!page.isEmpty()) {
                data.insert(u"next_since"_s, page.last().toObject().value(u"updated_at"_s));
                data.insert(u"next_since_id"_s, page.last().toObject().value(u"id"_s));
            }
            return FakeResponse::json(dataOf(data));
        });
}

// Returns a pointer into the model's own list, so writing through it changes the stored comment
// with no further step. It holds only until that list or the table of comments grows or shrinks.
// An unknown message gets an empty list in the table and the result is null.
QJsonObject *findComment(FakeChatModel &model, const QString &messageId, const QString &commentId)
{
    for (QJsonObject &comment : model.comments[messageId]) {
        if (comment.value(u"id"_s).toString() == commentId)
            return &comment;
    }
    return nullptr;
}

// Edits and reactions reach the room's members as "CommentModified".
void pushCommentModified(FakeService &service, const FakeChatModel &model,
                         const FakeRequest &request, const QJsonObject &comment)
{
    QString slug;
    // Fills the slug that names the channel; when the message cannot be found, no event goes out.
    if (!model.findMessage(request.params.value(u"id"_s), &slug))
        return;
    // Works on a copy, so "message_id" appears in the event but neither in the stored comment nor
    // in the answer.
    QJsonObject event = comment;
    event.insert(u"message_id"_s, request.params.value(u"id"_s));
    service.pusher().trigger(u"presence-chat."_s + slug, u"CommentModified"_s, dataOf(event));
}

// Comments are kept in the model by message id, oldest first because new ones are appended. Edits
// and reactions change the stored comment through findComment and then announce it with
// pushCommentModified.
void installCommentRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route(
        "GET", u"/message/{id}/comments"_s, [model](const FakeRequest &request) -> FakeAnswer {
            QString slug;
            if (!memberMessage(*model, request, &slug))
                return FakeResponse::notFound();
            QJsonArray rows;
            for (const QJsonObject &comment : model->comments.value(request.params.value(u"id"_s)))
                rows.append(comment);
            return FakeResponse::json(dataOf(rows));
        });

    service.route("POST", u"/message/{id}/comments"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      QString slug;
                      if (!memberMessage(*model, request, &slug))
                          return FakeResponse::notFound();
                      const QJsonObject body = request.json();
                      // The body must name the conversation the message was found in; a missing
                      // "slug" is refused as well.
                      if (body.value(u"slug"_s).toString() != slug)
                          return FakeResponse::message(422, u"The slug does not match."_s);
                      if (body.value(u"content"_s).toString().trimmed().isEmpty())
                          return FakeResponse::message(422, u"The content field is required."_s);
                      const QString userId = request.userId.value_or(QString());
                      // Creation and update share one tick, so an unedited comment has two equal
                      // times.
                      const QString at = model->nextTime();
                      // "reacts" starts as an empty array rather than being absent, so readers
                      // meet a list from the start.
                      const QJsonObject comment{{u"id"_s, QString::number(model->nextSideId++)},
                                                {u"user_id"_s, userId},
                                                {u"user_name"_s, sideUserName(service, userId)},
                                                {u"content"_s, body.value(u"content"_s)},
                                                {u"reacts"_s, QJsonArray{}},
                                                {u"created_at"_s, at},
                                                {u"updated_at"_s, at}};
                      model->comments[request.params.value(u"id"_s)].append(comment);
                      QJsonObject event = comment;
                      event.insert(u"message_id"_s, request.params.value(u"id"_s));
                      service.pusher().trigger(u"presence-chat."_s + slug, u"NewComment"_s,
                                               dataOf(event));
                      return FakeResponse::json(dataOf(comment), 201);
                  });

    service.route("POST", u"/message/{id}/comments/{comment}"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      QString slug;
                      if (!memberMessage(*model, request, &slug))
                          return FakeResponse::notFound();
                      QJsonObject *comment = findComment(*model, request.params.value(u"id"_s),
                                                         request.params.value(u"comment"_s));
                      if (!comment)
                          return FakeResponse::notFound();
                      // Compares text with an optional: without a user the two are never equal, so
                      // such a request gets 403.
                      if (comment->value(u"user_id"_s).toString() != request.userId)
                          return FakeResponse::message(403,
                                                       u"You can only edit your own comments."_s);
                      // Changes the stored comment directly. Both writes come before the push, so
                      // the event carries the new content and time.
                      comment->insert(u"content"_s, request.json().value(u"content"_s));
                      comment->insert(u"updated_at"_s, model->nextTime());
                      pushCommentModified(service, *model, request, *comment);
                      return FakeResponse::json(dataOf(*comment));
                  });

    service.route("POST", u"/message/{id}/comments/{comment}/react"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      QJsonObject *comment = findComment(*model, request.params.value(u"id"_s),
                                                         request.params.value(u"comment"_s));
                      if (!comment)
                          return FakeResponse::notFound();
                      const QString userId = request.userId.value_or(QString());
                      // toArray gives a separate array, so it has to be inserted again below for
                      // the reaction to be stored. Each request appends an entry: the same user
                      // and type sent twice give two reactions with different ids. The comment's
                      // "updated_at" does not change.
                      QJsonArray reacts = comment->value(u"reacts"_s).toArray();
                      reacts.append(QJsonObject{{u"id"_s, QString::number(model->nextSideId++)},
                                                {u"user_id"_s, userId},
                                                {u"user_name"_s, sideUserName(service, userId)},
                                                {u"type"_s, request.json().value(u"type"_s)}});
                      comment->insert(u"reacts"_s, reacts);
                      pushCommentModified(service, *model, request, *comment);
                      return FakeResponse::json(dataOf(*comment));
                  });

    service.route("DELETE", u"/message/{id}/comments/{comment}/react/{reaction}"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      QJsonObject *comment = findComment(*model, request.params.value(u"id"_s),
                                                         request.params.value(u"comment"_s));
                      if (!comment)
                          return FakeResponse::notFound();
                      // Builds the remaining list anew instead of removing in place, which keeps
                      // the order of the other reactions.
                      QJsonArray kept;
                      bool found = false;
                      for (const QJsonValue &react : comment->value(u"reacts"_s).toArray()) {
                          if (react[u"id"_s].toString() == request.params.value(u"reaction"_s))
                              found = true;
                          else
                              kept.append(react);
                      }
                      // An unknown reaction id ends here, before anything is stored or pushed.
                      if (!found)
                          return FakeResponse::notFound();
                      comment->insert(u"reacts"_s, kept);
                      pushCommentModified(service, *model, request, *comment);
                      return FakeResponse::json(dataOf(*comment));
                  });

    service.route("DELETE", u"/message/{id}/comments/{comment}"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      const QString messageId = request.params.value(u"id"_s);
                      QJsonObject *comment =
                          findComment(*model, messageId, request.params.value(u"comment"_s));
                      if (!comment)
                          return FakeResponse::notFound();
                      if (comment->value(u"user_id"_s).toString() != request.userId)
                          return FakeResponse::message(403,
                                                       u"You can only delete your own comments."_s);
                      // Copied out of the comment first, because removeIf shifts the rows that
                      // `comment` points into; the pointer must not be used after it.
                      const QString id = comment->value(u"id"_s).toString();
                      model->comments[messageId].removeIf([&id](const QJsonObject &row) {
                          return row.value(u"id"_s).toString() == id;
                      });
                      // 204 stands for success without a body. No event is pushed for a removed
                      // comment.
                      return FakeResponse::raw(204, {});
                  });
}

// Three reads of a single message. They work on copies and leave the model as it was.
void installMessageDetailReads(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route(
        "GET", u"/message/{id}/edit-logs"_s, [model](const FakeRequest &request) -> FakeAnswer {
            QString slug;
            if (!memberMessage(*model, request, &slug))
                return FakeResponse::notFound();
            QJsonArray rows;
            // value() gives an empty list for a message that was never edited, so the answer is an
            // empty array and no entry is added to the table.
            for (const QJsonObject &entry : model->editLogs.value(request.params.value(u"id"_s)))
                rows.append(entry);
            return FakeResponse::json(dataOf(rows));
        });

    // The whole body of a message listed cut.
    service.route(
        "GET", u"/message/{id}/see-more"_s, [model](const FakeRequest &request) -> FakeAnswer {
            QString slug;
            std::optional<QJsonObject> message = memberMessage(*model, request, &slug);
            if (!message)
                return FakeResponse::notFound();
            // Falls back to the stored text when no whole body is registered. Only the copy is
            // changed, so lists go on serving the message cut, with its own "see_more".
            message->insert(u"message"_s,
                            model->fullBodies.value(request.params.value(u"id"_s),
                                                    message->value(u"message"_s).toString()));
            message->insert(u"see_more"_s, false);
            return FakeResponse::json(dataOf(*message));
        });

    service.route("GET", u"/message/{id}"_s, [model](const FakeRequest &request) -> FakeAnswer {
        QString slug;
        const std::optional<QJsonObject> message = memberMessage(*model, request, &slug);
        if (!message)
            return FakeResponse::notFound();
        return FakeResponse::json(dataOf(*message));
    });
}

} // namespace

void installChatSideRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    // The fixed path "/message/pinned-list" is registered ahead of the pattern "/message/{id}",
    // which has as many segments and would fit it too. Keep that order when adding routes.
    installPinnedReads(service, model);
    installSideMessageWrites(service, model);
    installMentionReads(service, model);
    installCommentRoutes(service, model);
    // Only the last call may move the pointer; moved any earlier, the calls after it would receive
    // a null model. From here on the handlers' own shares keep the model alive.
    installMessageDetailReads(service, std::move(model));
}

} // namespace tavrin::test
