/*
 * Simulates the chat service over one shared FakeChatModel, which holds the conversations, their
 * members and their messages. Requests first pass a membership or scope check, then read or change
 * the model, and the answers are built from the stored rows. The model's own clock stamps changes,
 * and the list, check and sync routes order and compare rows by those stamps. Sending and deleting
 * messages also push events through the service. Routes are installed in a fixed order, because a
 * pattern such as "/message/{id}" can also match literal paths.
 */
#include "fake_service/chat_routes.h"

#include "fake_service/chat_page_routes.h"
#include "fake_service/conversation_list_routes.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Used when "per_page" is missing or is not a positive number.
constexpr int kFakeChatDefaultPageSize = 30;

// Full decoding turns escapes such as "%3A" in a timestamp back into plain text, which the string
// comparisons with stored times need. A missing key gives an empty string.
QString queryValue(const FakeRequest &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

// The service reads its flags as 1 or 0; anything else is a validation error.
std::optional<bool> queryFlag(const FakeRequest &request, const QString &key)
{
    const QString value = queryValue(request, key);
    if (value == u"1"_s)
        return true;
    if (value == u"0"_s)
        return false;
    return std::nullopt;
}

// Takes JSON numbers only: true or "1" in a body gives no value, which the callers answer with
// flagError. Query flags are text and go through queryFlag instead.
std::optional<bool> bodyFlag(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isDouble() && (value.toInt() == 0 || value.toInt() == 1))
        return value.toInt() == 1;
    return std::nullopt;
}

FakeResponse flagError(const QString &key)
{
    return FakeResponse::message(422, u"The "_s + key + u" field must be 1 or 0."_s);
}

// Text that is empty, not a number, too large for an int, zero or negative gives the fallback, so
// pageMeta never divides by zero and pageOf never starts before the first row.
int positiveOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

QJsonObject pageMeta(int page, int perPage, qsizetype total)
{
    // Rounds up: 61 rows at 30 per page give (61 + 29) / 30 = 3 pages. No rows would give 0, so
    // the result is raised to 1.
    const int lastPage = std::max<int>(1, int((total + perPage - 1) / perPage));
    return QJsonObject{{u"current_page"_s, page},
                       {u"last_page"_s, lastPage},
                       {u"per_page"_s, perPage},
                       {u"total"_s, qint64(total)}};
}

QJsonArray pageOf(const QList<QJsonObject> &rows, int page, int perPage)
{
    QJsonArray out;
    // Page 2 at 30 per page starts at row 30. A page past the end gives an empty array rather than
    // an error. The page is widened before the multiplication, so a large page number does not
    // overflow an int.
    for (qsizetype i = qsizetype(page - 1) * perPage; i < rows.size() && out.size() < perPage; ++i)
        out.append(rows.at(i));
    return out;
}

// The page the request asks for ("page", "per_page") with its paging record.
FakeResponse pagedAnswer(const QList<QJsonObject> &rows, const FakeRequest &request)
{
    const int page = positiveOr(queryValue(request, u"page"_s), 1);
    const int perPage = positiveOr(queryValue(request, u"per_page"_s), kFakeChatDefaultPageSize);
    return FakeResponse::json(QJsonObject{{u"data"_s, pageOf(rows, page, perPage)},
                                          {u"meta"_s, pageMeta(page, perPage, rows.size())}});
}

// Ids made of digits compare by number, as the service orders them.
bool messageIdLess(const QString &a, const QString &b)
{
    // A shorter id is the smaller one, so "9" comes before "10", which plain text order would
    // reverse. This holds for ids without leading zeros. An empty id sorts before any other.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

struct FakeListScope {
    // No value means the request named no company, and rows of any company pass. A company sent as
    // empty text is still compared.
    std::optional<QString> companyId;
    QString aiAction;
    bool external = false;

    bool holds(const QJsonObject &conversation) const
    {
        if (companyId && conversation.value(u"company_id"_s).toString() != *companyId)
            return false;
        // A row without "ai_action" counts as "none", but the request gets no such default:
        // leaving the parameter out asks for an empty action and does not find those rows.
        if (conversation.value(u"ai_action"_s).toString(u"none"_s) != aiAction)
            return false;
        return conversation.value(u"is_external_enabled"_s).toBool() == external;
    }
};

// The external flag is the one required part. No scope means it was missing or was not 1 or 0, and
// the callers then answer 422.
std::optional<FakeListScope> listScopeOf(const FakeRequest &request)
{
    const std::optional<bool> external = queryFlag(request, u"is_external_enabled"_s);
    if (!external)
        return std::nullopt;
    FakeListScope scope;
    if (request.query.hasQueryItem(u"company_id"_s))
        scope.companyId = queryValue(request, u"company_id"_s);
    scope.aiAction = queryValue(request, u"ai_action"_s);
    scope.external = *external;
    return scope;
}

} // namespace

// Stores a conversation under its slug. A known slug has its record and member list replaced
// whole, keeping its place in the list; a new one is appended.
void FakeChatModel::putConversation(QJsonObject conversation, QStringList members)
{
    // "updated_at" is settled first because "created_at" copies it, so a new record gets two equal
    // times from one tick of the clock.
    if (!conversation.contains(u"updated_at"_s))
        conversation.insert(u"updated_at"_s, nextTime());
    if (!conversation.contains(u"created_at"_s))
        conversation.insert(u"created_at"_s, conversation.value(u"updated_at"_s));
    const QString slug = conversation.value(u"slug"_s).toString();
    m_members.insert(slug, std::move(members));
    for (QJsonObject &existing : conversations) {
        if (existing.value(u"slug"_s).toString() == slug) {
            existing = std::move(conversation);
            return;
        }
    }
    conversations.append(std::move(conversation));
}

std::optional<QJsonObject> FakeChatModel::conversation(const QString &slug) const
{
    for (const QJsonObject &conversation : conversations) {
        if (conversation.value(u"slug"_s).toString() == slug)
            return conversation;
    }
    return std::nullopt;
}

// Returns the message with its id and times filled in. The caller's own object stays without them,
// so use the result for answers and events.
QJsonObject FakeChatModel::putMessage(const QString &slug, QJsonObject message)
{
    // An id that is already set is kept and does not move the counter.
    if (!message.contains(u"id"_s))
        message.insert(u"id"_s, QString::number(m_nextMessageId++));
    if (!message.contains(u"created_at"_s))
        message.insert(u"created_at"_s, nextTime());
    if (!message.contains(u"updated_at"_s))
        message.insert(u"updated_at"_s, message.value(u"created_at"_s));
    QList<QJsonObject> &list = m_messages[slug];
    const QString id = message.value(u"id"_s).toString();
    // Keeps the list in ascending id order: with 5 and 12 stored, 9 goes between them. The message
    // list depends on this when it reverses the rows to show the newest first. A message with an
    // id already present is inserted beside the old one, not over it; replaceMessage is the one
    // that overwrites.
    const auto at = std::lower_bound(list.begin(), list.end(), id,
                                     [](const QJsonObject &row, const QString &key) {
                                         return messageIdLess(row.value(u"id"_s).toString(), key);
                                     });
    list.insert(at, message);
    return message;
}

QList<QJsonObject> FakeChatModel::messages(const QString &slug) const
{
    return m_messages.value(slug);
}

// An unknown slug has no members and gives false, so the handlers answer alike for a conversation
// that does not exist and one the caller is not in.
bool FakeChatModel::isMember(const QString &slug, const QString &userId) const
{
    return m_members.value(slug).contains(userId);
}

// Searches the conversations one after another, as a message id alone does not say where the
// message is. The slug is written only on a match and may be null when the caller does not need
// it.
std::optional<QJsonObject> FakeChatModel::findMessage(const QString &id, QString *slug) const
{
    for (auto it = m_messages.cbegin(); it != m_messages.cend(); ++it) {
        for (const QJsonObject &message : it.value()) {
            if (message.value(u"id"_s).toString() != id)
                continue;
            if (slug)
                *slug = it.key();
            return message;
        }
    }
    return std::nullopt;
}

// Overwrites the row with the same id and leaves its position and times as given. Without a match
// no message changes, so this cannot add one.
void FakeChatModel::replaceMessage(const QString &slug, const QJsonObject &message)
{
    for (QJsonObject &row : m_messages[slug]) {
        if (row.value(u"id"_s) == message.value(u"id"_s))
            row = message;
    }
}

// The row stays in the list with its text and gains a flag, so the message list still returns it.
// The new "updated_at" records when it was deleted.
void FakeChatModel::markDeleted(const QString &slug, const QString &id)
{
    for (QJsonObject &row : m_messages[slug]) {
        if (row.value(u"id"_s).toString() != id)
            continue;
        row.insert(u"is_deleted"_s, true);
        row.insert(u"updated_at"_s, nextTime());
    }
}

// Each call moves the clock one second on, so no two stamps from here are equal and test runs do
// not depend on the real time. The fixed width lets the other methods compare stamps as plain
// text. A clock at 10:00:00.000 gives a text ending in "T10:00:01.000000Z".
QString FakeChatModel::nextTime()
{
    m_clock = m_clock.addSecs(1);
    return m_clock.toString(u"yyyy-MM-ddTHH:mm:ss.zzz000Z"_s);
}

namespace {

// The common filter of the list, check, sync and archived routes: conversations the caller is a
// member of, either archived or not, newest change first.
QList<QJsonObject> visibleConversations(const FakeChatModel &model, const FakeRequest &request,
                                        const FakeListScope &scope, bool archived)
{
    QList<QJsonObject> out;
    const QString userId = request.userId.value_or(QString());
    for (const QJsonObject &conversation : model.conversations) {
        if (!model.isMember(conversation.value(u"slug"_s).toString(), userId))
            continue;
        if (conversation.value(u"is_archived"_s).toBool() != archived)
            continue;
        // The scope applies to the unarchived lists only; the archived route passes an empty one
        // that is never consulted.
        if (!archived && !scope.holds(conversation))
            continue;
        out.append(conversation);
    }
    // Newest change first, as the lists show them.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        // Stamps of equal format sort correctly as text. Rows with equal stamps keep their stored
        // order.
        return a.value(u"updated_at"_s).toString() > b.value(u"updated_at"_s).toString();
    });
    return out;
}

void installConversationReads(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route(
        "GET", u"/conversation/list"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const std::optional<FakeListScope> scope = listScopeOf(request);
            if (!scope)
                return flagError(u"is_external_enabled"_s);
            QList<QJsonObject> rows = visibleConversations(*model, request, *scope, false);
            const QString search = queryValue(request, u"search"_s);
            // Filtered before paging, so "total" and "last_page" count the matches only. Case is
            // ignored.
            if (!search.isEmpty()) {
                rows.removeIf([&search](const QJsonObject &row) {
                    return !row.value(u"name"_s).toString().contains(search, Qt::CaseInsensitive);
                });
            }
            return pagedAnswer(rows, request);
        });

    service.route(
        "GET", u"/conversation/check"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const std::optional<FakeListScope> scope = listScopeOf(request);
            if (!scope)
                return flagError(u"is_external_enabled"_s);
            const QList<QJsonObject> rows = visibleConversations(*model, request, *scope, false);
            // The rows come newest first, so the first one holds the latest change in this scope.
            const QString latest =
                rows.isEmpty() ? QString() : rows.first().value(u"updated_at"_s).toString();
            const QString since = queryValue(request, u"since"_s);
            // The comparison is strict: a client whose "since" equals the latest change has
            // nothing to fetch. A missing "since" is empty text, which is smaller than any stamp,
            // so a first check asks for a sync whenever there are rows.
            QJsonObject data{{u"reset"_s, false},
                             {u"need_to_sync"_s, !latest.isEmpty() && latest > since}};
            // A default QJsonValue is null, so the key is sent even when the scope holds no rows.
            data.insert(u"latest_updated_at"_s,
                        latest.isEmpty() ? QJsonValue() : QJsonValue(latest));
            return FakeResponse::json(QJsonObject{{u"data"_s, data}});
        });

    service.route(
        "GET", u"/conversation/sync"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const std::optional<FakeListScope> scope = listScopeOf(request);
            if (!scope)
                return flagError(u"is_external_enabled"_s);
            QList<QJsonObject> rows = visibleConversations(*model, request, *scope, false);
            const QString since = queryValue(request, u"since"_s);
            const QString sinceId = queryValue(request, u"since_id"_s);
            // Oldest change first, strictly after the cursor (time, then id).
            std::reverse(rows.begin(), rows.end());
            // A row changed at the cursor's own time stays only if its id comes after "since_id".
            // With the cursor at time T and id "9", the row "9" at T is dropped and the row "10"
            // at T is kept.
            rows.removeIf([&](const QJsonObject &row) {
                const QString time = row.value(u"updated_at"_s).toString();
                return time < since ||
                       (time == since && !messageIdLess(sinceId, row.value(u"id"_s).toString()));
            });
            const int perPage =
                positiveOr(queryValue(request, u"per_page"_s), kFakeChatDefaultPageSize);
            // Page 1 each time, because the rows up to the cursor are already gone; the client
            // moves on by sending the new cursor, not a page number.
            const QJsonArray page = pageOf(rows, 1, perPage);
            // With 45 rows left and 30 per page, the page holds 30 and "has_next" is true; the
            // next request gets the other 15 and false.
            QJsonObject data{
                {u"data"_s, page}, {u"has_next"_s, rows.size() > page.size()}, {u"reset"_s, false}};
            // The next cursor is the last row sent. An empty page has none, so both keys are left
            // out.
            if (!page.isEmpty()) {
                const QJsonObject last = page.last().toObject();
                data.insert(u"next_since"_s, last.value(u"updated_at"_s));
                data.insert(u"next_since_id"_s, last.value(u"id"_s));
            }
            return FakeResponse::json(QJsonObject{{u"data"_s, data}});
        });

    service.route(
        "GET", u"/conversation/archived"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const QList<QJsonObject> rows = visibleConversations(*model, request, {}, true);
            return pagedAnswer(rows, request);
        });

    service.route(
        "GET", u"/conversation/forward-targets"_s,
        [model](const FakeRequest &request) -> FakeAnswer {
            QJsonArray targets;
            const QString userId = request.userId.value_or(QString());
            for (const QJsonObject &conversation : model->conversations) {
                const QString slug = conversation.value(u"slug"_s).toString();
                // Forward targets span the companies and scopes the caller is in, so just
                // membership and the archive flag count here. They keep the stored order and are
                // not paged.
                if (!model->isMember(slug, userId) || conversation.value(u"is_archived"_s).toBool())
                    continue;
                targets.append(QJsonObject{{u"slug"_s, slug},
                                           {u"name"_s, conversation.value(u"name"_s)},
                                           {u"profile"_s, conversation.value(u"profile"_s)}});
            }
            return FakeResponse::json(QJsonObject{{u"data"_s, targets}});
        });
}

void installConversationWrites(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route(
        "POST", u"/conversation/create"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const QJsonObject body = request.json();
            const QString type = body.value(u"type"_s).toString();
            if (type != u"private"_s && type != u"group"_s)
                return FakeResponse::message(422, u"The selected type is invalid."_s);
            const std::optional<bool> external = bodyFlag(body, u"is_external_enabled"_s);
            if (!external)
                return flagError(u"is_external_enabled"_s);
            // The flag has to be present as 1 or 0, but its value changes nothing in the
            // conversation.
            if (!bodyFlag(body, u"include_company_owner"_s))
                return flagError(u"include_company_owner"_s);
            // The caller is the first member, so a private conversation with its one participant
            // makes exactly 2. A group passes with any number. Ids may be numbers or text in the
            // body.
            QStringList members{request.userId.value_or(QString())};
            for (const QJsonValue &id : body.value(u"participants"_s).toArray())
                members.append(id.toVariant().toString());
            if (type == u"private"_s && members.size() != 2)
                return FakeResponse::message(422,
                                             u"A private conversation needs one participant."_s);
            // Taken after validation, so a refused request uses up no id. The slug follows from
            // it: id "12" gives "room-12".
            const QString id = QString::number(model->nextConversationId++);
            QJsonObject conversation{{u"id"_s, id},
                                     {u"slug"_s, u"room-"_s + id},
                                     {u"name"_s, body.value(u"name"_s).toString()},
                                     {u"type"_s, type},
                                     {u"company_id"_s, body.value(u"company_id"_s).toString()},
                                     {u"ai_action"_s, body.value(u"ai_action"_s).toString()},
                                     {u"is_external_enabled"_s, *external},
                                     {u"unseen_messages_count"_s, 0}};
            // The model receives a copy and adds the times to it, which is why the answer reads
            // the conversation back. The lookup cannot fail, as the slug has just been stored.
            model->putConversation(conversation, members);
            return FakeResponse::json(
                QJsonObject{{u"message"_s, u"Conversation created"_s},
                            {u"data"_s, *model->conversation(u"room-"_s + id)}},
                201);
        });

    // Shared by the handlers below that name a conversation by slug. It returns a copy, so a
    // change reaches the model only when the handler writes it back.
    const auto memberConversation =
        [model](const FakeRequest &request) -> std::optional<QJsonObject> {
        const QString slug = request.params.value(u"slug"_s);
        if (!model->isMember(slug, request.userId.value_or(QString())))
            return std::nullopt;
        return model->conversation(slug);
    };

    // Has to be registered after "/conversation/create", which this pattern matches as well.
    service.route("POST", u"/conversation/{slug}"_s,
                  [model, memberConversation](const FakeRequest &request) -> FakeAnswer {
                      std::optional<QJsonObject> conversation = memberConversation(request);
                      if (!conversation)
                          return FakeResponse::notFound();
                      const QJsonObject body = request.json();
                      // Only the fields present in the body change; the others keep their stored
                      // values.
                      if (body.contains(u"name"_s))
                          conversation->insert(u"name"_s, body.value(u"name"_s));
                      if (body.contains(u"upload_id"_s))
                          conversation->insert(
                              u"profile"_s, u"/uploads/"_s + body.value(u"upload_id"_s).toString());
                      // The new stamp is what makes the check and sync routes report the change.
                      conversation->insert(u"updated_at"_s, model->nextTime());
                      const QString slug = conversation->value(u"slug"_s).toString();
                      // The old row is taken out and the changed copy appended, so the
                      // conversation moves to the end of the stored order. Its members and
                      // messages are kept under the slug and are not affected.
                      model->conversations.removeIf([&slug](const QJsonObject &row) {
                          return row.value(u"slug"_s).toString() == slug;
                      });
                      model->conversations.append(*conversation);
                      return FakeResponse::json(QJsonObject{{u"data"_s, *conversation}});
                  });

    // Registers both routes from one handler. The direction is captured by value, since the loop
    // variable is gone by the time a request arrives.
    for (const bool archive : {true, false}) {
        service.route(
            "POST",
            archive ? u"/conversation/{slug}/archive"_s : u"/conversation/{slug}/unarchive"_s,
            [model, memberConversation, archive](const FakeRequest &request) -> FakeAnswer {
                std::optional<QJsonObject> conversation = memberConversation(request);
                if (!conversation)
                    return FakeResponse::notFound();
                conversation->insert(u"is_archived"_s, archive);
                // Puts the conversation at the top of the list it moves to. After archiving, the
                // check and sync routes leave it out, as they read unarchived rows only; after
                // unarchiving, they report it as a new change.
                conversation->insert(u"updated_at"_s, model->nextTime());
                for (QJsonObject &row : model->conversations) {
                    if (row.value(u"slug"_s) == conversation->value(u"slug"_s))
                        row = *conversation;
                }
                return FakeResponse::json(QJsonObject{{u"data"_s, *conversation}});
            });
    }

    service.route("POST", u"/conversation/{slug}/confidential"_s,
                  [model, memberConversation](const FakeRequest &request) -> FakeAnswer {
                      if (!memberConversation(request))
                          return FakeResponse::notFound();
                      // Only 1 is accepted. A missing flag and 0 both differ from true and are
                      // refused, so this route cannot switch the mode off again.
                      if (bodyFlag(request.json(), u"enabled"_s) != std::optional<bool>(true))
                          return flagError(u"enabled"_s);
                      for (QJsonObject &row : model->conversations) {
                          // "updated_at" is left alone, so a sync does not report this change.
                          if (row.value(u"slug"_s).toString() == request.params.value(u"slug"_s))
                              row.insert(u"is_confidential"_s, true);
                      }
                      return FakeResponse::json(QJsonObject{{u"message"_s, u"Confidential"_s}});
                  });

    // Both routes take the conversation's id, not its slug, and differ only in the status they
    // write.
    for (const bool accept : {true, false}) {
        service.route("POST",
                      accept ? u"/conversation/accept-invitation/{id}"_s
                             : u"/conversation/decline-invitation/{id}"_s,
                      [model, accept](const FakeRequest &request) -> FakeAnswer {
                          const QString id = request.params.value(u"id"_s);
                          for (QJsonObject &row : model->conversations) {
                              // Only a pending invitation can be answered. Once the status is
                              // "active" or "declined", a second request for the same id skips the
                              // row and ends in the 404 below.
                              if (row.value(u"id"_s).toString() != id ||
                                  row.value(u"participant_status"_s).toString() != u"pending"_s)
                                  continue;
                              row.insert(u"participant_status"_s,
                                         accept ? u"active"_s : u"declined"_s);
                              return FakeResponse::json(
                                  QJsonObject{{u"message"_s, accept ? u"Invitation accepted"_s
                                                                    : u"Invitation declined"_s}});
                          }
                          return FakeResponse::message(404, u"Invitation not found."_s);
                      });
    }
}

void installMessageRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route("GET", u"/message/list"_s, [model](const FakeRequest &request) -> FakeAnswer {
        const QString slug = queryValue(request, u"slug"_s);
        if (!model->isMember(slug, request.userId.value_or(QString())))
            return FakeResponse::notFound();
        // Newest first, page by page.
        QList<QJsonObject> rows = model->messages(slug);
        // The model keeps messages in ascending id order, so reversing them gives the newest
        // first.
        std::reverse(rows.begin(), rows.end());
        return pagedAnswer(rows, request);
    });

    service.route(
        "POST", u"/message/send"_s, [&service, model](const FakeRequest &request) -> FakeAnswer {
            const QJsonObject body = request.json();
            const QString slug = body.value(u"slug"_s).toString();
            const QString userId = request.userId.value_or(QString());
            if (!model->isMember(slug, userId))
                return FakeResponse::notFound();
            const QString clientId = body.value(u"client_id"_s).toString();
            // The slug is part of the key, so the same client id used in two conversations stands
            // for two messages.
            const QString key = slug + u'|' + clientId;
            // With deduplication switched off, a resend is stored as another message. Sends
            // without a client id are never matched.
            if (!clientId.isEmpty() && model->deduplicatesClientIds &&
                model->sentByClientId.contains(key)) {
                // A resend after a lost answer: the message already exists.
                const QString id = model->sentByClientId.value(key);
                // The first message is returned as it is now stored, with the same 201 as a fresh
                // send. Nothing is stored or pushed again, and the resend does not count towards
                // the answers to lose. If the recorded message is no longer in the list, the send
                // goes on as a new one.
                for (const QJsonObject &message : model->messages(slug)) {
                    if (message.value(u"id"_s).toString() == id)
                        return FakeResponse::json(QJsonObject{{u"data"_s, message}}, 201);
                }
            }
            // A sender the service does not know leaves "sender" null; the message is stored all
            // the same.
            const std::optional<FakeUser> sender = service.user(userId);
            QJsonObject message{
                {u"conversation_id"_s, model->conversation(slug)->value(u"id"_s)},
                {u"sender_id"_s, userId},
                {u"sender"_s, sender ? sender->info.value(u"name"_s) : QJsonValue()},
                {u"message"_s, body.value(u"message"_s)},
                {u"message_type"_s, body.value(u"type"_s)},
                {u"type"_s, u"send"_s},
                {u"is_seen"_s, false},
                {u"seen_count"_s, 0}};
            if (body.contains(u"reply_to_id"_s))
                message.insert(u"reply_to_id"_s, body.value(u"reply_to_id"_s));
            if (!clientId.isEmpty())
                message.insert(u"client_id"_s, clientId);
            // Takes the stored form back, because the events and the answer below need the id and
            // the times.
            message = model->putMessage(slug, message);
            // Recorded even while deduplication is off, so switching it on later also covers
            // earlier sends.
            if (!clientId.isEmpty())
                model->sentByClientId.insert(key, message.value(u"id"_s).toString());
            // The events go out before the answer is decided, so the other members see the message
            // even if the sender's answer is then lost.
            service.pusher().trigger(u"presence-chat."_s + slug, u"NewMessage"_s,
                                     QJsonObject{{u"data"_s, message}});
            pushConversationOfMessage(service, *model, slug, message);
            FakeResponse answer = FakeResponse::json(QJsonObject{{u"data"_s, message}}, 201);
            // Cuts the answer off only after the message is stored and pushed, which is the case a
            // resend with the same client id has to handle. With the counter at 2, the next two
            // new messages lose their answers and the third is answered in full.
            if (model->loseSendAnswers > 0) {
                --model->loseSendAnswers;
                return FakeAnswer::resetMidBody(std::move(answer), 8);
            }
            return answer;
        });

    // Confirms that the message exists and changes nothing: its "is_seen" and "seen_count" keep
    // their values.
    service.route("POST", u"/message/seen/{id}"_s,
                  [model](const FakeRequest &request) -> FakeAnswer {
                      const QString id = request.params.value(u"id"_s);
                      for (const QJsonObject &conversation : model->conversations) {
                          for (const QJsonObject &message :
                               model->messages(conversation.value(u"slug"_s).toString())) {
                              if (message.value(u"id"_s).toString() == id)
                                  return FakeResponse::json(QJsonObject{{u"message"_s, u"Seen"_s}});
                          }
                      }
                      return FakeResponse::notFound();
                  });

    service.route(
        "DELETE", u"/message/{id}"_s, [&service, model](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.params.value(u"id"_s);
            const QString userId = request.userId.value_or(QString());
            for (const QJsonObject &conversation : model->conversations) {
                const QString slug = conversation.value(u"slug"_s).toString();
                for (QJsonObject &message : model->messagesOf(slug)) {
                    if (message.value(u"id"_s).toString() != id)
                        continue;
                    // Checked before the sender, so a message that is already deleted answers 404
                    // to anyone, its sender included.
                    if (message.value(u"is_deleted"_s).toBool())
                        return FakeResponse::notFound();
                    if (message.value(u"sender_id"_s).toString() != userId)
                        return FakeResponse::message(403,
                                                     u"You can only delete your own messages."_s);
                    // Changes the list this loop is walking, which works because the handler
                    // returns right after the push and never steps to the next row.
                    model->markDeleted(slug, id);
                    service.pusher().trigger(u"presence-chat."_s + slug, u"MessageDeleted"_s,
                                             QJsonObject{{u"message_id"_s, id}});
                    return FakeResponse::raw(204, {});
                }
            }
            return FakeResponse::notFound();
        });
}

} // namespace

// Declared here for the call at the end of installChatRoutes. The signature has to match the
// definition, or the program does not link.
void installChatSideRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model);

// Tells the members of a conversation about its new latest message. The summary goes into a copy
// that is sent with the event; the stored conversation and its "updated_at" stay as they were, so
// a message alone does not show up in check or sync.
void pushConversationOfMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                               const QJsonObject &message)
{
    std::optional<QJsonObject> conversation = model.conversation(slug);
    // Does nothing when the model has these pushes switched off or the slug is unknown.
    if (!model.pushesConversationOnMessage || !conversation)
        return;
    conversation->insert(u"latest_message"_s,
                         QJsonObject{{u"id"_s, message.value(u"id"_s)},
                                     {u"sender_id"_s, message.value(u"sender_id"_s)},
                                     {u"sender"_s, message.value(u"sender"_s)},
                                     {u"message"_s, message.value(u"message"_s)},
                                     {u"message_type"_s, message.value(u"message_type"_s)},
                                     {u"created_at"_s, message.value(u"created_at"_s)}});
    // One event per member on that member's own channel, the sender included.
    for (const QString &member : model.members(slug))
        service.pusher().trigger(u"private-App.Models.User."_s + member, u"ConversationModified"_s,
                                 QJsonObject{{u"data"_s, *conversation}});
}

// Installs the chat routes over one model that the installers share, so a change made through one
// group of routes is visible to the others. The last call can take the pointer by move because
// nothing here uses it afterwards.
void installChatRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    installConversationReads(service, model);
    installConversationWrites(service, model);
    installMessageRoutes(service, model);
    installConversationListEvents(service, model);
    installChatPageRoutes(service, model);
    // Last: its "/message/{id}" must not shadow the literal paths above.
    installChatSideRoutes(service, std::move(model));
}

} // namespace tavrin::test
