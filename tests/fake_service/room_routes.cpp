/*
 * Serves a conversation's messages from the shared chat model: pages, search, change checks, sync,
 * reactions and disappearing messages. The helper functions at the end let a test act as another
 * member by changing the same model directly and pushing the matching event on the conversation's
 * presence channel. Reading routes work on copies, while changes go through a pointer into the
 * stored list. "updated_at" ties the parts together: "/message/check" and "/message/sync" notice a
 * change only if it moved that stamp.
 */
#include "fake_service/room_routes.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Caps one "/message/sync" answer; the list and search routes take their size from "per_page".
constexpr int kRoomSyncPageSize = 15;

// Gives the percent-decoded value, or an empty text when the key is missing.
QString roomQuery(const FakeRequest &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

// Orders decimal ids by value without converting them: a shorter id is smaller, and equal lengths
// compare as text. So "9" comes before "10", which a plain text comparison would reverse. This
// holds for ids without leading zeros.
bool roomIdLess(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Change order: "updated_at", then id.
bool roomChangedBefore(const QJsonObject &a, const QJsonObject &b)
{
    // Times are compared as text, which matches their order in time only while all stamps share
    // one format. The id settles ties, so messages stamped alike still have a fixed order for the
    // sync cursor.
    const QString ta = a.value(u"updated_at"_s).toString();
    const QString tb = b.value(u"updated_at"_s).toString();
    if (ta != tb)
        return ta < tb;
    return roomIdLess(a.value(u"id"_s).toString(), b.value(u"id"_s).toString());
}

// Rounds the page count up: 31 rows at 30 per page give (31 + 29) / 30 = 2. No rows would give 0,
// which is raised to 1. perPage must be at least 1, as it is the divisor.
QJsonObject roomPageMeta(int page, int perPage, qsizetype total)
{
    const int lastPage = std::max<int>(1, int((total + perPage - 1) / perPage));
    return QJsonObject{{u"current_page"_s, page},
                       {u"last_page"_s, lastPage},
                       {u"per_page"_s, perPage},
                       {u"total"_s, qint64(total)}};
}

// The pointer leads into the list that messagesOf hands out, so callers edit the stored message in
// place. Use it before anything adds to or removes from that list. An id that is not in this
// conversation gives null.
QJsonObject *storedRoomMessage(FakeChatModel &model, const QString &slug, const QString &id)
{
    for (QJsonObject &m : model.messagesOf(slug)) {
        if (m.value(u"id"_s).toString() == id)
            return &m;
    }
    return nullptr;
}

} // namespace

void installRoomRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route("GET", u"/message/list"_s, [model](const FakeRequest &request) -> FakeAnswer {
        const QString slug = roomQuery(request, u"slug"_s);
        // Someone who is not a member gets the same answer as for a missing conversation. A
        // request without a user id is checked as the empty id.
        if (!model->isMember(slug, request.userId.value_or(QString())))
            return FakeResponse::notFound();
        QList<QJsonObject> rows = model->messages(slug);
        std::reverse(rows.begin(), rows.end()); // newest first
        bool ok = false;
        // A missing, unreadable or non-positive "per_page" becomes 30. An unusable "page" reads as
        // 0 and is raised to 1.
        int perPage = roomQuery(request, u"per_page"_s).toInt(&ok);
        if (!ok || perPage < 1)
            perPage = 30;
        int page = std::max(1, roomQuery(request, u"page"_s).toInt());
        const QString around = roomQuery(request, u"message_id"_s);
        // "message_id" overrides "page" and selects the page that contains the message. Counted
        // from the newest, index 45 at 30 per page gives 45 / 30 + 1 = page 2.
        if (!around.isEmpty()) {
            const auto it = std::find_if(rows.cbegin(), rows.cend(), [&](const QJsonObject &m) {
                return m.value(u"id"_s).toString() == around;
            });
            if (it == rows.cend())
                return FakeResponse::notFound();
            page = int((it - rows.cbegin()) / perPage) + 1;
        }
        QJsonArray data;
        // Widening page before the multiplication keeps a large page number from overflowing int.
        // A page past the end leaves "data" empty while "meta" still reports the real totals.
        for (qsizetype i = qsizetype(page - 1) * perPage; i < rows.size() && data.size() < perPage;
             ++i)
            data.append(rows.at(i));
        QJsonObject answer{{u"data"_s, data},
                           {u"meta"_s, roomPageMeta(page, perPage, rows.size())}};
        // The key joins slug and user id with '|', so code that sets lastSeen has to build it the
        // same way. "last_seen" is left out when nothing is recorded or the recorded message can
        // no longer be found.
        const QString seenId =
            model->lastSeen.value(slug + u'|' + request.userId.value_or(QString()));
        if (const std::optional<QJsonObject> seen =
                seenId.isEmpty() ? std::nullopt : model->findMessage(seenId))
            answer.insert(u"last_seen"_s,
                          QJsonObject{{u"message_id"_s, seenId},
                                      {u"message_created_at"_s, seen->value(u"created_at"_s)}});
        return FakeResponse::json(answer);
    });

    // Search: "content" matches the text; newest first, page by page.
    service.route("GET", u"/message/search"_s, [model](const FakeRequest &request) -> FakeAnswer {
        const QString slug = roomQuery(request, u"slug"_s);
        if (!model->isMember(slug, request.userId.value_or(QString())))
            return FakeResponse::notFound();
        const QString content = roomQuery(request, u"content"_s);
        QList<QJsonObject> rows;
        for (const QJsonObject &m : model->messages(slug)) {
            // The match is case-sensitive, and an empty "content" matches every message.
            // Prepending turns the model's order round, so the newest hit comes first.
            if (m.value(u"message"_s).toString().contains(content))
                rows.prepend(m);
        }
        // Without a usable "per_page" this route falls to one row per page, not to the 30 of the
        // list route.
        const int perPage = std::max(1, roomQuery(request, u"per_page"_s).toInt());
        const int page = std::max(1, roomQuery(request, u"page"_s).toInt());
        QJsonArray data;
        for (qsizetype i = qsizetype(page - 1) * perPage; i < rows.size() && data.size() < perPage;
             ++i)
            data.append(rows.at(i));
        return FakeResponse::json(
            QJsonObject{{u"data"_s, data}, {u"meta"_s, roomPageMeta(page, perPage, rows.size())}});
    });

    service.route("GET", u"/message/check"_s, [model](const FakeRequest &request) -> FakeAnswer {
        const QString slug = roomQuery(request, u"slug"_s);
        if (!model->isMember(slug, request.userId.value_or(QString())))
            return FakeResponse::notFound();
        const QString since = roomQuery(request, u"since"_s);
        QString latest;
        // Finds the newest change by comparing the stamps as text; an edited old message can
        // therefore be the one that counts.
        for (const QJsonObject &m : model->messages(slug))
            latest = std::max(latest, m.value(u"updated_at"_s).toString());
        // An equal stamp means up to date. An empty "since" sorts before any stamp, so a
        // conversation with messages then always asks for a sync.
        QJsonObject data{{u"need_to_sync"_s, !latest.isEmpty() && latest > since},
                         {u"reset"_s, false}};
        if (!latest.isEmpty())
            data.insert(u"latest_updated_at"_s, latest);
        return FakeResponse::json(QJsonObject{{u"data"_s, data}});
    });

    service.route("GET", u"/message/sync"_s, [model](const FakeRequest &request) -> FakeAnswer {
        const QString slug = roomQuery(request, u"slug"_s);
        if (!model->isMember(slug, request.userId.value_or(QString())))
            return FakeResponse::notFound();
        // The client's position is dressed up as a message so that roomChangedBefore can compare
        // it with real ones. With the same time and "since_id" 9, message 10 is still sent and
        // message 9 is not. Without parameters the cursor sorts before every stamped message,
        // which gives a full sync.
        QJsonObject cursor{{u"updated_at"_s, roomQuery(request, u"since"_s)},
                           {u"id"_s, roomQuery(request, u"since_id"_s)}};
        QList<QJsonObject> changed;
        for (const QJsonObject &m : model->messages(slug)) {
            if (roomChangedBefore(cursor, m))
                changed.append(m);
        }
        // The sort must come before the cut to one page: the last row sent becomes the next
        // cursor, and any earlier change left out would be skipped for good.
        std::sort(changed.begin(), changed.end(), roomChangedBefore);
        QJsonArray data;
        for (qsizetype i = 0; i < changed.size() && i < kRoomSyncPageSize; ++i)
            data.append(changed.at(i));
        const bool more = changed.size() > kRoomSyncPageSize;
        // "total" counts what lies after the cursor, not the whole conversation. With 40 changes
        // the first answer has 15 rows and total 40, the next 15 and 25, the last 10 and 10 with
        // "has_more" false.
        QJsonObject meta{{u"has_more"_s, more}, {u"total"_s, qint64(changed.size())}};
        // An empty page has no last row, so it carries no new cursor.
        if (!data.isEmpty()) {
            const QJsonObject last = data.last().toObject();
            meta.insert(u"next_since"_s, last.value(u"updated_at"_s));
            meta.insert(u"next_since_id"_s, last.value(u"id"_s));
        }
        return FakeResponse::json(QJsonObject{{u"data"_s, data}, {u"meta"_s, meta}});
    });

    // Reactions: one per member; a new kind replaces the member's reaction.
    service.route("POST", u"/message/{id}/react"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      const QString userId = request.userId.value_or(QString());
                      const QString kind = request.json().value(u"type"_s).toString();
                      // The route names only the message, so each conversation is searched; the
                      // one that has it also supplies the slug for the channel.
                      for (const QJsonObject &conversation : model->conversations) {
                          const QString slug = conversation.value(u"slug"_s).toString();
                          QJsonObject *m =
                              storedRoomMessage(*model, slug, request.params.value(u"id"_s));
                          if (!m)
                              continue;
                          // Tested only once the message is found, so an unknown message answers
                          // 404 even when the type is missing too.
                          if (kind.isEmpty())
                              return FakeResponse::message(422, u"The type field is required."_s);
                          // Copies everyone else's reactions and then adds the new one, which
                          // keeps it at one per member. A replaced reaction also gets a new id, so
                          // the old id no longer works for deletion.
                          QJsonArray kept;
                          for (const QJsonValue &r : m->value(u"reacts"_s).toArray()) {
                              if (r[u"user_id"_s].toString() != userId)
                                  kept.append(r);
                          }
                          const QString reactionId = QString::number(model->nextSideId++);
                          kept.append(QJsonObject{
                              {u"id"_s, reactionId}, {u"type"_s, kind}, {u"user_id"_s, userId}});
                          m->insert(u"reacts"_s, kept);
                          m->insert(u"reacts_count"_s, kept.size());
                          // Moves the message forward in change order, so the next check and sync
                          // report the reaction to clients that missed the event.
                          m->insert(u"updated_at"_s, model->nextTime());
                          service.pusher().trigger(u"presence-chat."_s + slug, u"MessageReacted"_s,
                                                   QJsonObject{{u"message_id"_s, m->value(u"id"_s)},
                                                               {u"user_id"_s, userId},
                                                               {u"id"_s, reactionId},
                                                               {u"type"_s, kind},
                                                               {u"action"_s, u"added"_s}});
                          return FakeResponse::json(QJsonObject{{u"data"_s, *m}});
                      }
                      return FakeResponse::notFound();
                  });
    service.route("DELETE", u"/message/{id}/react/{reaction}"_s,
                  [&service, model](const FakeRequest &request) -> FakeAnswer {
                      const QString userId = request.userId.value_or(QString());
                      for (const QJsonObject &conversation : model->conversations) {
                          const QString slug = conversation.value(u"slug"_s).toString();
                          QJsonObject *m =
                              storedRoomMessage(*model, slug, request.params.value(u"id"_s));
                          if (!m)
                              continue;
                          QJsonArray kept;
                          bool removed = false;
                          for (const QJsonValue &r : m->value(u"reacts"_s).toArray()) {
                              // The id and the owner must both match. Another member's reaction is
                              // thus answered with 404, and the message stays untouched.
                              const bool mine =
                                  r[u"id"_s].toString() == request.params.value(u"reaction"_s) &&
                                  r[u"user_id"_s].toString() == userId;
                              removed = removed || mine;
                              if (!mine)
                                  kept.append(r);
                          }
                          if (!removed)
                              return FakeResponse::notFound();
                          m->insert(u"reacts"_s, kept);
                          m->insert(u"reacts_count"_s, kept.size());
                          m->insert(u"updated_at"_s, model->nextTime());
                          // Unlike the event for an added reaction, this one carries neither the
                          // reaction's id nor its type; the user id tells whose reaction went.
                          service.pusher().trigger(u"presence-chat."_s + slug, u"MessageReacted"_s,
                                                   QJsonObject{{u"message_id"_s, m->value(u"id"_s)},
                                                               {u"user_id"_s, userId},
                                                               {u"action"_s, u"removed"_s}});
                          return FakeResponse::json(QJsonObject{{u"data"_s, *m}});
                      }
                      return FakeResponse::notFound();
                  });

    // Disappearing messages: the clock's start, then the deletion for good.
    service.route("POST", u"/message/{id}/auto-delete/start"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      for (const QJsonObject &conversation : model->conversations) {
                          QJsonObject *m =
                              storedRoomMessage(*model, conversation.value(u"slug"_s).toString(),
                                                request.params.value(u"id"_s));
                          // Answers the stored message unchanged and pushes nothing. A missing or
                          // zero "auto_delete_seconds" counts as not disappearing and gives 422.
                          if (m && m->value(u"auto_delete_seconds"_s).toInt() > 0)
                              return FakeResponse::json(QJsonObject{{u"data"_s, *m}});
                          if (m)
                              return FakeResponse::message(422, u"Not a disappearing message."_s);
                      }
                      return FakeResponse::notFound();
                  });
    service.route("DELETE", u"/message/{id}/auto-delete"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      for (const QJsonObject &conversation : model->conversations) {
                          QJsonObject *m =
                              storedRoomMessage(*model, conversation.value(u"slug"_s).toString(),
                                                request.params.value(u"id"_s));
                          if (!m)
                              continue;
                          // The row stays in the model with a flag and a new stamp, so a later
                          // sync delivers the deletion. No event is pushed from here.
                          m->insert(u"is_deleted"_s, true);
                          m->insert(u"updated_at"_s, model->nextTime());
                          return FakeResponse::json(QJsonObject{{u"message"_s, u"Deleted"_s}});
                      }
                      return FakeResponse::notFound();
                  });
}

// Acts as a member who sends a text: stores it, announces it in the room, then passes it on for
// the conversation update. The slug must name an existing conversation, because the lookup result
// is dereferenced unchecked.
QJsonObject postRoomMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                            const QString &senderId, const QString &text, const QString &clientId)
{
    QJsonObject message{{u"conversation_id"_s, model.conversation(slug)->value(u"id"_s)},
                        {u"sender_id"_s, senderId},
                        {u"message"_s, text},
                        {u"message_type"_s, u"text"_s},
                        {u"is_seen"_s, false},
                        {u"seen_count"_s, 0}};
    if (!clientId.isEmpty())
        message.insert(u"client_id"_s, clientId);
    // The result replaces the local object, since the id recorded below and the pushed payload are
    // taken from it.
    message = model.putMessage(slug, message);
    // Files the message under slug and client id, joined with '|', for lookups by client id.
    // Messages without one are not filed.
    if (!clientId.isEmpty())
        model.sentByClientId.insert(slug + u'|' + clientId, message.value(u"id"_s).toString());
    service.pusher().trigger(u"presence-chat."_s + slug, u"NewMessage"_s,
                             QJsonObject{{u"data"_s, message}});
    pushConversationOfMessage(service, model, slug, message);
    return message;
}

// Changes the text in place. The event carries only the id, so a client has to fetch the new text.
// An unknown message is ignored, with no event.
void editRoomMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                     const QString &messageId, const QString &text)
{
    QJsonObject *m = storedRoomMessage(model, slug, messageId);
    if (!m)
        return;
    m->insert(u"message"_s, text);
    m->insert(u"is_edited"_s, true);
    m->insert(u"updated_at"_s, model.nextTime());
    service.pusher().trigger(u"presence-chat."_s + slug, u"MessageModified"_s,
                             QJsonObject{{u"id"_s, messageId}});
}

// The existence test comes first so that no deletion event goes out for a message the conversation
// does not have.
void deleteRoomMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                       const QString &messageId)
{
    if (!storedRoomMessage(model, slug, messageId))
        return;
    model.markDeleted(slug, messageId);
    service.pusher().trigger(u"presence-chat."_s + slug, u"MessageDeleted"_s,
                             QJsonObject{{u"message_id"_s, messageId}});
}

// Replaces the member's reaction as the POST route does, but leaves "updated_at" alone and pushes
// the action "updated", even for a first reaction. This change therefore reaches clients through
// the event and does not by itself make a check report news.
void reactAsMember(FakeService &service, FakeChatModel &model, const QString &slug,
                   const QString &messageId, const QString &userId, const QString &kind)
{
    QJsonObject *m = storedRoomMessage(model, slug, messageId);
    if (!m)
        return;
    QJsonArray kept;
    for (const QJsonValue &r : m->value(u"reacts"_s).toArray()) {
        if (r[u"user_id"_s].toString() != userId)
            kept.append(r);
    }
    const QString reactionId = QString::number(model.nextSideId++);
    kept.append(QJsonObject{{u"id"_s, reactionId}, {u"type"_s, kind}, {u"user_id"_s, userId}});
    m->insert(u"reacts"_s, kept);
    m->insert(u"reacts_count"_s, kept.size());
    service.pusher().trigger(u"presence-chat."_s + slug, u"MessageReacted"_s,
                             QJsonObject{{u"message_id"_s, messageId},
                                         {u"user_id"_s, userId},
                                         {u"id"_s, reactionId},
                                         {u"type"_s, kind},
                                         {u"action"_s, u"updated"_s}});
}

// Lets a test see whether a repeated send was stored twice: a result above 1 means it was. An
// empty client id counts the messages that have none, since a missing field reads as empty text.
int messagesWithClientId(const FakeChatModel &model, const QString &slug, const QString &clientId)
{
    int count = 0;
    for (const QJsonObject &m : model.messages(slug))
        count += m.value(u"client_id"_s).toString() == clientId ? 1 : 0;
    return count;
}

} // namespace tavrin::test
