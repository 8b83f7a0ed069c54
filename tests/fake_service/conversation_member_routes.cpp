/*
 * Keeps the people of each conversation as JSON rows per slug and serves the routes that list,
 * ban, restore, invite and re-role them. The handlers share one roster store, which is also
 * returned to the caller, so rows put there directly and rows the routes change are the same data.
 * Company members invited by email are looked up in the member store and become pending rows,
 * while outside invitations are kept in a separate list per slug.
 */
#include "fake_service/conversation_member_routes.h"

#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"

#include <QJsonArray>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

FakeAnswer rosterMessage(const QString &text)
{
    return FakeAnswer(FakeResponse::json(QJsonObject{{u"success"_s, true}, {u"message"_s, text}}));
}

// Entries that are not strings are dropped, and a missing or non-array "emails" gives an empty
// list, which the invite routes refuse with 422.
QStringList rosterEmailsOf(const QJsonObject &body)
{
    QStringList emails;
    for (const QJsonValue &email : body.value(u"emails"_s).toArray())
        if (email.isString())
            emails.append(email.toString());
    return emails;
}

// The service tells the person removed or restored, on their own channel.
void pushRosterEvent(FakeService &service, const QString &slug, const QString &event,
                     const QString &userId)
{
    service.pusher().trigger(u"private-App.Models.User."_s + userId, event,
                             QJsonObject{{u"conversation_slug"_s, slug}, {u"user_id"_s, userId}});
}

} // namespace

// Replaces the row with the same user "id", or appends when there is none, so a user has one row
// per conversation. The participant id is given out before that search: putting a user again
// without one draws a new number, "p-1" becoming for example "p-2", and the old participant id
// then finds nothing.
void FakeConversationRosters::put(const QString &slug, QJsonObject row)
{
    if (!row.contains(u"participant_id"_s))
        row.insert(u"participant_id"_s, u"p-"_s + QString::number(nextParticipant++));
    QList<QJsonObject> &rows = m_rows[slug];
    const QString id = row.value(u"id"_s).toString();
    for (QJsonObject &existing : rows) {
        if (existing.value(u"id"_s).toString() == id) {
            existing = std::move(row);
            return;
        }
    }
    rows.append(std::move(row));
}

QList<QJsonObject> FakeConversationRosters::rowsOf(const QString &slug) const
{
    return m_rows.value(slug);
}

std::optional<QJsonObject>
FakeConversationRosters::byParticipant(const QString &slug, const QString &participantId) const
{
    for (const QJsonObject &row : m_rows.value(slug))
        if (row.value(u"participant_id"_s).toString() == participantId)
            return row;
    return std::nullopt;
}

// Ignores case and returns the first match in stored order; banned and pending rows are found too,
// so callers check "status" themselves.
std::optional<QJsonObject> FakeConversationRosters::byEmail(const QString &slug,
                                                            const QString &email) const
{
    for (const QJsonObject &row : m_rows.value(slug))
        if (row.value(u"email"_s).toString().compare(email, Qt::CaseInsensitive) == 0)
            return row;
    return std::nullopt;
}

// A pending row counts as held, which stops a second invitation; a banned one does not, so a
// banned person can be invited again.
bool FakeConversationRosters::holds(const QString &slug, const QString &userId) const
{
    for (const QJsonObject &row : m_rows.value(slug))
        if (row.value(u"id"_s).toString() == userId &&
            row.value(u"status"_s).toString() != u"banned"_s)
            return true;
    return false;
}

// Merges the given fields into the row and leaves the others as they are. False means no such
// participant, which the change-role route answers with 404.
bool FakeConversationRosters::patch(const QString &slug, const QString &participantId,
                                    const QJsonObject &patch)
{
    for (QJsonObject &row : m_rows[slug]) {
        if (row.value(u"participant_id"_s).toString() != participantId)
            continue;
        for (auto field = patch.begin(); field != patch.end(); ++field)
            row.insert(field.key(), field.value());
        return true;
    }
    return false;
}

// Takes out every row with this email, not just the one byEmail() would return, and tells whether
// there was one.
bool FakeConversationRosters::removeByEmail(const QString &slug, const QString &email)
{
    return m_rows[slug].removeIf([&email](const QJsonObject &row) {
        return row.value(u"email"_s).toString().compare(email, Qt::CaseInsensitive) == 0;
    }) > 0;
}

// The email is made from the name: "Dev User" gives the local part "dev.user". There is no
// "participant_id" here; put() adds it.
QJsonObject fakeRosterRow(const QString &userId, const QString &name,
                          const QString &conversationRole, const QString &systemRole,
                          const QString &status, bool isExternal)
{
    QString local = name.toLower();
    local.replace(u' ', u'.');
    return QJsonObject{{u"id"_s, userId},
                       {u"conversation_role"_s, conversationRole},
                       {u"system_role"_s, systemRole},
                       {u"name"_s, name},
                       {u"email"_s, local + u"@example.test"_s},
                       {u"is_external"_s, isExternal},
                       {u"profile"_s, QJsonValue::Null},
                       {u"user_status"_s, u"active"_s},
                       {u"status"_s, status}};
}

std::shared_ptr<FakeConversationRosters>
installConversationMemberRoutes(FakeService &service, std::shared_ptr<FakeMemberStore> members,
                                std::shared_ptr<FakeRoleStore> roles)
{
    auto rosters = std::make_shared<FakeConversationRosters>();
    // The hook shares ownership of the rosters and asks them at the time of the call, so it sees
    // people added or banned later. Setting it replaces whatever hook was there.
    members->inConversation = [rosters](const QString &slug, const QString &userId) {
        return rosters->holds(slug, userId);
    };
    service.route("GET", u"/conversation/{slug}/members"_s, [rosters](const FakeRequest &request) {
        const QString slug = request.params.value(u"slug"_s);
        // A missing or empty status lists all rows, banned and pending ones included.
        const QString status = request.query.queryItemValue(u"status"_s);
        QJsonArray rows;
        for (const QJsonObject &row : rosters->rowsOf(slug))
            if (status.isEmpty() || row.value(u"status"_s).toString() == status)
                rows.append(row);
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
    });
    // Ban and unban differ only in the status, event and message passed in. Both answer 404 for an
    // unknown participant and 422 for an owner, and neither looks at the current status, so
    // banning a banned person again succeeds and pushes the event again.
    const auto setRosterStatus = [&service, rosters](const FakeRequest &request,
                                                     const QString &status, const QString &event,
                                                     const QString &message) {
        const QString slug = request.params.value(u"slug"_s);
        const QString participant = request.params.value(u"participant"_s);
        const std::optional<QJsonObject> row = rosters->byParticipant(slug, participant);
        if (!row)
            return FakeAnswer(FakeResponse::notFound());
        if (row->value(u"conversation_role"_s).toString() == u"owner"_s)
            return FakeAnswer(
                FakeResponse::message(422, u"The owner cannot be removed from the group."_s));
        rosters->patch(slug, participant, {{u"status"_s, status}});
        // The event is addressed by the user id, not by the participant id of the path; it comes
        // from the row copied before the patch, and a status patch does not touch it.
        pushRosterEvent(service, slug, event, row->value(u"id"_s).toString());
        return rosterMessage(message);
    };
    service.route("POST", u"/conversation/{slug}/members/{participant}/ban"_s,
                  [setRosterStatus](const FakeRequest &request) {
                      return setRosterStatus(request, u"banned"_s, u"ConversationMemberBanned"_s,
                                             u"Member removed successfully"_s);
                  });
    service.route("POST", u"/conversation/{slug}/members/{participant}/unban"_s,
                  [setRosterStatus](const FakeRequest &request) {
                      return setRosterStatus(request, u"active"_s, u"ConversationMemberUnbanned"_s,
                                             u"Member restored successfully"_s);
                  });
    service.route(
        "POST", u"/conversation/{slug}/members/{participant}/change-role"_s,
        [rosters](const FakeRequest &request) {
            // The role is checked first, so a wrong or missing one is 422 even when the
            // participant does not exist.
            const QString role = request.json().value(u"role"_s).toString();
            if (!QStringList{u"owner"_s, u"admin"_s, u"observer"_s, u"participant"_s}.contains(
                    role))
                return FakeAnswer(FakeResponse::message(422, u"The selected role is invalid."_s));
            if (!rosters->patch(request.params.value(u"slug"_s),
                                request.params.value(u"participant"_s),
                                {{u"conversation_role"_s, role}}))
                return FakeAnswer(FakeResponse::notFound());
            return rosterMessage(u"Role changed successfully"_s);
        });
    service.route("POST", u"/conversation/{slug}/cancel-invitation"_s,
                  [rosters](const FakeRequest &request) {
                      const QString slug = request.params.value(u"slug"_s);
                      const QString email = request.json().value(u"email"_s).toString();
                      const std::optional<QJsonObject> row = rosters->byEmail(slug, email);
                      // Only a pending row is an invitation; an active or banned person with this
                      // email gets the same 422 as an unknown one and keeps their row.
                      if (!row || row->value(u"status"_s).toString() != u"pending"_s)
                          return FakeAnswer(FakeResponse::message(422, u"invitation_not_found"_s));
                      rosters->removeByEmail(slug, email);
                      return rosterMessage(u"Invitation cancelled successfully"_s);
                  });
    service.route(
        "POST", u"/conversation/{slug}/resend-invitation"_s, [rosters](const FakeRequest &request) {
            // Nothing is stored for a resend: it checks that the invitation is still pending and
            // answers.
            const std::optional<QJsonObject> row = rosters->byEmail(
                request.params.value(u"slug"_s), request.json().value(u"email"_s).toString());
            if (!row || row->value(u"status"_s).toString() != u"pending"_s)
                return FakeAnswer(FakeResponse::message(422, u"invitation_not_found"_s));
            return rosterMessage(u"Invitation resent successfully"_s);
        });
    service.route("GET", u"/conversation/{slug}/external-invitations"_s,
                  [rosters](const FakeRequest &request) {
                      QJsonArray rows;
                      for (const QJsonObject &row :
                           rosters->externalInvitations.value(request.params.value(u"slug"_s)))
                          rows.append(row);
                      return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
                  });
    service.route("POST", u"/conversation/{slug}/external-invitations/{id}/cancel"_s,
                  [rosters](const FakeRequest &request) {
                      const QString id = request.params.value(u"id"_s);
                      // A reference into the store, since the removal has to reach the stored
                      // list; an id that matches nothing removes nothing and is answered with 422.
                      QList<QJsonObject> &rows =
                          rosters->externalInvitations[request.params.value(u"slug"_s)];
                      if (rows.removeIf([&id](const QJsonObject &row) {
                              return row.value(u"id"_s).toString() == id;
                          }) == 0)
                          return FakeAnswer(FakeResponse::message(422, u"invitation_not_found"_s));
                      return rosterMessage(u"Invitation cancelled successfully"_s);
                  });
    service.route("POST", u"/conversation/{slug}/external-invitations/{id}/resend"_s,
                  [rosters](const FakeRequest &request) {
                      const QString id = request.params.value(u"id"_s);
                      for (const QJsonObject &row :
                           rosters->externalInvitations.value(request.params.value(u"slug"_s)))
                          if (row.value(u"id"_s).toString() == id)
                              return rosterMessage(u"Invitation resent successfully"_s);
                      return FakeAnswer(FakeResponse::message(422, u"invitation_not_found"_s));
                  });
    service.route(
        "POST", u"/conversation/invite"_s, [members, roles, rosters](const FakeRequest &request) {
            // Emails are looked up among the members of the requesting user's current company, so
            // a request without a user or without such a company is refused before its body is
            // read.
            const std::optional<QString> company =
                request.userId ? roles->currentCompanyOf(*request.userId) : std::nullopt;
            if (!company)
                return FakeAnswer(
                    FakeResponse::message(422, u"company_information_not_available"_s));
            const QJsonObject body = request.json();
            const QString slug = body.value(u"slug"_s).toString();
            const QStringList emails = rosterEmailsOf(body);
            if (emails.isEmpty() || slug.isEmpty())
                return FakeAnswer(FakeResponse::message(422, u"The emails field is required."_s));
            QString chatRole = body.value(u"chat_role"_s).toString();
            if (chatRole.isEmpty())
                chatRole = u"participant"_s;
            // Checks all emails before any row is written, so one unknown or already present
            // person refuses the whole request and leaves the roster unchanged.
            for (const QString &email : emails) {
                const std::optional<QJsonObject> member = members->byEmail(*company, email);
                if (!member)
                    return FakeAnswer(FakeResponse::message(422, u"user_not_found"_s));
                if (rosters->holds(slug, member->value(u"id"_s).toString()))
                    return FakeAnswer(FakeResponse::message(
                        422, u"The user is already a member of this conversation."_s));
            }
            for (const QString &email : emails) {
                // The first pass found a member for each email, so the optional holds a value. An
                // email given twice passes both loops: the second put() replaces the first row,
                // leaving one pending row with a later participant id.
                const QJsonObject member = *members->byEmail(*company, email);
                QJsonObject row = fakeRosterRow(
                    member.value(u"id"_s).toString(), member.value(u"name"_s).toString(), chatRole,
                    member.value(u"role"_s).toObject().value(u"slug"_s).toString(), u"pending"_s);
                // Puts the member's stored email over the one made from the name, since cancel and
                // resend find the row by email.
                row.insert(u"email"_s, member.value(u"email"_s));
                rosters->put(slug, std::move(row));
            }
            return rosterMessage(u"Invitation sent successfully"_s);
        });
    service.route(
        "POST", u"/conversation/{slug}/external-invite"_s, [rosters](const FakeRequest &request) {
            const QStringList emails = rosterEmailsOf(request.json());
            if (emails.isEmpty())
                return FakeAnswer(FakeResponse::message(422, u"The emails field is required."_s));
            // Each email adds a row of its own, without a lookup among members or earlier
            // invitations. The ids come from the counter that also numbers participants, so "p-1"
            // may be followed by "ext-2".
            QList<QJsonObject> &rows =
                rosters->externalInvitations[request.params.value(u"slug"_s)];
            for (const QString &email : emails)
                rows.append(QJsonObject{
                    {u"id"_s, u"ext-"_s + QString::number(rosters->nextParticipant++)},
                    {u"email"_s, email},
                    {u"status"_s, u"pending"_s},
                    {u"chat_role"_s, u"participant"_s},
                    {u"invited_by"_s, QJsonObject{{u"id"_s, request.userId.value_or(QString())},
                                                  {u"name"_s, QString()}}}});
            return rosterMessage(u"Invitation sent successfully"_s);
        });
    return rosters;
}

} // namespace tavrin::test
