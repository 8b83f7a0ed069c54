/*
 * Keeps company members as JSON rows and answers a fake service's member, invitation and profile
 * requests from them. Most handlers first turn the calling user into a current company through the
 * role store, answer 422 when there is none, and then read or change that company's rows. The
 * handlers share these rows, so an invitation, a block or a new role shows up in the next list or
 * summary. Filters and counts go by a row's "status", which has to be kept in step with its
 * "active" flag.
 */
#include "fake_service/member_routes.h"

#include "fake_service/role_routes.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// An absent key reads as an empty string, which the routes take as no filter or as the default.
// Full decoding turns escapes such as %20 back into plain characters before values are compared.
QString memberQueryValue(const FakeRequest &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

// Empty in two cases: the request carries no user, or the role store has no current company for
// that user. The routes answer both alike.
std::optional<QString> memberCallerCompany(const FakeRoleStore &roles, const FakeRequest &request)
{
    return request.userId ? roles.currentCompanyOf(*request.userId) : std::nullopt;
}

FakeAnswer memberNoCompanyAnswer()
{
    return FakeAnswer(FakeResponse::message(422, u"company_information_not_available"_s));
}

FakeAnswer memberMessage(const QString &text)
{
    return FakeAnswer(FakeResponse::json(QJsonObject{{u"success"_s, true}, {u"message"_s, text}}));
}

bool memberMatchesSearch(const QJsonObject &member, const QString &search)
{
    if (search.isEmpty())
        return true;
    return member.value(u"name"_s).toString().contains(search, Qt::CaseInsensitive) ||
           member.value(u"email"_s).toString().contains(search, Qt::CaseInsensitive);
}

// Entries that are not strings are dropped, and a missing "emails" gives an empty list, so one
// check for emptiness is enough to refuse a body.
QStringList memberEmailsOf(const QJsonObject &body)
{
    QStringList emails;
    for (const QJsonValue &email : body.value(u"emails"_s).toArray())
        if (email.isString())
            emails.append(email.toString());
    return emails;
}

} // namespace

// Ids are unique within a company: a row with a known id replaces the old one where it stands, so
// the list order, and with it the paging, does not shift. A new id goes to the end.
void FakeMemberStore::put(const QString &companyId, QJsonObject member)
{
    QList<QJsonObject> &members = m_members[companyId];
    const QString id = member.value(u"id"_s).toString();
    for (QJsonObject &existing : members) {
        if (existing.value(u"id"_s).toString() == id) {
            existing = std::move(member);
            return;
        }
    }
    members.append(std::move(member));
}

// Hands out a copy, so a caller's list is not affected by later changes to the store. An unknown
// company gives an empty list.
QList<QJsonObject> FakeMemberStore::membersOf(const QString &companyId) const
{
    return m_members.value(companyId);
}

std::optional<QJsonObject> FakeMemberStore::member(const QString &companyId,
                                                   const QString &id) const
{
    for (const QJsonObject &member : m_members.value(companyId))
        if (member.value(u"id"_s).toString() == id)
            return member;
    return std::nullopt;
}

// Merges at the top level only: a patched "role" replaces the whole old object, while fields the
// patch does not name stay. False means that no row has the id, which the routes turn into a 404.
bool FakeMemberStore::patch(const QString &companyId, const QString &id, const QJsonObject &patch)
{
    for (QJsonObject &member : m_members[companyId]) {
        if (member.value(u"id"_s).toString() != id)
            continue;
        for (auto field = patch.begin(); field != patch.end(); ++field)
            member.insert(field.key(), field.value());
        return true;
    }
    return false;
}

bool FakeMemberStore::remove(const QString &companyId, const QString &id)
{
    return m_members[companyId].removeIf([&id](const QJsonObject &member) {
        return member.value(u"id"_s).toString() == id;
    }) > 0;
}

// Compares whole addresses without regard to letter case, unlike the exact match on ids.
std::optional<QJsonObject> FakeMemberStore::byEmail(const QString &companyId,
                                                    const QString &email) const
{
    for (const QJsonObject &member : m_members.value(companyId))
        if (member.value(u"email"_s).toString().compare(email, Qt::CaseInsensitive) == 0)
            return member;
    return std::nullopt;
}

// An address the company already has keeps its row unchanged, whatever its status. The lookup runs
// anew for each address and put stores each row at once, so one address given twice in different
// letter case yields a single row.
void FakeMemberStore::invite(const QString &companyId, const QStringList &emails,
                             const std::optional<QJsonObject> &role)
{
    for (const QString &email : emails) {
        if (byEmail(companyId, email))
            continue;
        // The empty name makes fakeMemberRow build an email with nothing before the "@", so the
        // invited address has to be written over it afterwards. The counter moves only for
        // addresses that get a row.
        QJsonObject member = fakeMemberRow(u"invite-"_s + QString::number(m_nextInvite++),
                                           QString(), u"pending"_s, role.value_or(QJsonObject()));
        member.insert(u"email"_s, email);
        if (!role)
            member.insert(u"role"_s, QJsonValue::Null);
        put(companyId, std::move(member));
    }
}

// Only the status "active" sets the "active" flag; pending and banned rows get false. "last_login"
// is an object once a device or an IP is given, with null for the one left out, and is itself null
// when both are absent.
QJsonObject fakeMemberRow(const QString &id, const QString &name, const QString &status,
                          const QJsonObject &role, const std::optional<QString> &device,
                          const std::optional<QString> &ip)
{
    // Lower-casing comes first because the pattern keeps only a-z and digits, so capitals would be
    // lost. Each run of other characters becomes one dot: "Test User 2" gives "test.user.2".
    QString local = name.toLower();
    local.replace(QRegularExpression(u"[^a-z0-9]+"_s), u"."_s);
    QJsonObject member{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"email"_s, local + u"@example.test"_s},
                       {u"phone"_s, QJsonValue::Null},
                       {u"role"_s, role},
                       {u"active"_s, status == u"active"_s},
                       {u"status"_s, status},
                       {u"created_at"_s, u"2024-01-01T00:00:00.000000Z"_s},
                       {u"profile"_s, QJsonValue::Null}};
    if (device || ip)
        member.insert(u"last_login"_s,
                      QJsonObject{{u"logged_at"_s, u"2024-05-01T08:00:00.000000Z"_s},
                                  {u"device"_s, device ? QJsonValue(*device) : QJsonValue()},
                                  {u"device_id"_s, id + u"-device"_s},
                                  {u"ip_address"_s, ip ? QJsonValue(*ip) : QJsonValue()}});
    else
        member.insert(u"last_login"_s, QJsonValue::Null);
    return member;
}

// Cuts a role down to the three fields a member row carries, so whatever else the role store keeps
// stays out of the member lists.
QJsonObject fakeMemberRole(const QJsonObject &role)
{
    return QJsonObject{{u"id"_s, role.value(u"id"_s)},
                       {u"name"_s, role.value(u"name"_s)},
                       {u"slug"_s, role.value(u"slug"_s)}};
}

// The handlers hold the stores by shared pointer, so the stores live as long as the handlers do,
// and rows added after installation show in the answers.
void installMemberRoutes(FakeService &service, std::shared_ptr<FakeMemberStore> members,
                         std::shared_ptr<FakeRoleStore> roles)
{
    service.route("GET", u"/company/member-list"_s, [members, roles](const FakeRequest &request) {
        const std::optional<QString> company = memberCallerCompany(*roles, request);
        if (!company)
            return memberNoCompanyAnswer();
        // Missing or unreadable numbers parse as 0, so the page falls back to 1 and the page size
        // to 30; negative values end up the same way.
        const qint64 page = std::max<qint64>(1, memberQueryValue(request, u"page"_s).toLongLong());
        qint64 perPage = memberQueryValue(request, u"per_page"_s).toLongLong();
        if (perPage <= 0)
            perPage = 30;
        const QString search = memberQueryValue(request, u"search"_s);
        const QString roleId = memberQueryValue(request, u"role_id"_s);
        const QString status = memberQueryValue(request, u"status"_s);
        QStringList except;
        for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
            if (key == u"except_conversation_slugs[]"_s)
                except.append(value);
        QJsonArray matching;
        for (const QJsonObject &member : members->membersOf(*company)) {
            // The inConversation hook is optional, and without it the excluded slugs have no
            // effect. With it, being in any one of the listed conversations drops the member.
            if (members->inConversation &&
                std::any_of(except.begin(), except.end(), [&](const QString &slug) {
                    return members->inConversation(slug, member.value(u"id"_s).toString());
                }))
                continue;
            if (!memberMatchesSearch(member, search))
                continue;
            // A null role reads as an empty id here, so members without a role drop out once a
            // role is asked for.
            if (!roleId.isEmpty() &&
                member.value(u"role"_s).toObject().value(u"id"_s).toString() != roleId)
                continue;
            if (!status.isEmpty() && member.value(u"status"_s).toString() != status)
                continue;
            matching.append(member);
        }
        // Counted after filtering, so "meta" describes the matches and not the whole company. The
        // division rounds up: 61 matches at 30 a page give (61 + 29) / 30 = 3 pages, and no
        // matches still give 1.
        const qint64 total = matching.size();
        const qint64 lastPage = std::max<qint64>(1, (total + perPage - 1) / perPage);
        QJsonArray rows;
        // Page 3 of those 61 covers index 60 alone. A page past the end gives an empty list, with
        // the number asked for still in "current_page".
        for (qint64 i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
            rows.append(matching.at(i));
        return FakeAnswer(
            FakeResponse::json(QJsonObject{{u"data"_s, rows},
                                           {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                                   {u"last_page"_s, lastPage},
                                                                   {u"per_page"_s, perPage},
                                                                   {u"total"_s, total}}}}));
    });
    service.route("GET", u"/company/member-list/select"_s,
                  [members, roles](const FakeRequest &request) {
                      const std::optional<QString> company = memberCallerCompany(*roles, request);
                      if (!company)
                          return memberNoCompanyAnswer();
                      const QString status = memberQueryValue(request, u"status"_s);
                      QJsonArray rows;
                      for (const QJsonObject &member : members->membersOf(*company))
                          if (status.isEmpty() || member.value(u"status"_s).toString() == status)
                              rows.append(member);
                      return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
                  });
    service.route(
        "GET", u"/company/member-summary"_s, [members, roles](const FakeRequest &request) {
            const std::optional<QString> company = memberCallerCompany(*roles, request);
            if (!company)
                return memberNoCompanyAnswer();
            int pending = 0, active = 0, banned = 0;
            for (const QJsonObject &member : members->membersOf(*company)) {
                const QString status = member.value(u"status"_s).toString();
                // Each comparison adds 0 or 1. The total below is the sum of these three counts,
                // so a row with another status is left out of it.
                pending += status == u"pending"_s;
                active += status == u"active"_s;
                banned += status == u"banned"_s;
            }
            return FakeAnswer(FakeResponse::json(
                QJsonObject{{u"data"_s, QJsonObject{{u"total"_s, pending + active + banned},
                                                    {u"pending"_s, pending},
                                                    {u"active"_s, active},
                                                    {u"banned"_s, banned}}}}));
        });
    // One handler serves both the company and the conversation route, so either one adds pending
    // members to the caller's company.
    const auto invite = [members, roles](const FakeRequest &request) {
        const std::optional<QString> company = memberCallerCompany(*roles, request);
        if (!company)
            return memberNoCompanyAnswer();
        const QJsonObject body = request.json();
        const QStringList emails = memberEmailsOf(body);
        if (emails.isEmpty())
            return FakeAnswer(FakeResponse::message(422, u"The emails field is required."_s));
        // An unknown role id is not refused here: the role stays unset and the members are invited
        // with a null role.
        std::optional<QJsonObject> role;
        if (const QString roleId = body.value(u"role_id"_s).toString(); !roleId.isEmpty())
            if (const std::optional<QJsonObject> found = roles->role(roleId))
                role = fakeMemberRole(*found);
        members->invite(*company, emails, role);
        return memberMessage(u"Invitation sent successfully"_s);
    };
    service.route("POST", u"/company/invite"_s, invite);
    service.route("POST", u"/conversation/invite"_s, invite);
    // Checks the body and nothing more: no company is needed and no row is stored, so external
    // guests do not appear in the member list.
    service.route(
        "POST", u"/conversation/{slug}/external-invite"_s, [](const FakeRequest &request) {
            if (memberEmailsOf(request.json()).isEmpty())
                return FakeAnswer(FakeResponse::message(422, u"The emails field is required."_s));
            return memberMessage(u"Invitation sent successfully"_s);
        });
    service.route("POST", u"/company/check-invite"_s, [members, roles](const FakeRequest &request) {
        const std::optional<QString> company = memberCallerCompany(*roles, request);
        if (!company)
            return memberNoCompanyAnswer();
        const QString email = request.json().value(u"email"_s).toString();
        const std::optional<QJsonObject> member = members->byEmail(*company, email);
        // A pending member counts as existing, a banned one does not.
        const bool exists = member && member->value(u"status"_s).toString() != u"banned"_s;
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"exists"_s, exists}}));
    });
    service.route("POST", u"/company/update-member-role"_s,
                  [members, roles](const FakeRequest &request) {
                      const std::optional<QString> company = memberCallerCompany(*roles, request);
                      if (!company)
                          return memberNoCompanyAnswer();
                      const QJsonObject body = request.json();
                      const QString userId = body.value(u"user_id"_s).toString();
                      const std::optional<QJsonObject> role =
                          roles->role(body.value(u"role_id"_s).toString());
                      // The role is checked before the member, so a request wrong in both gets 422
                      // and not 404.
                      if (!role)
                          return FakeAnswer(
                              FakeResponse::message(422, u"The selected role id is invalid."_s));
                      if (!members->patch(*company, userId, {{u"role"_s, fakeMemberRole(*role)}}))
                          return FakeAnswer(FakeResponse::notFound());
                      // A role is kept twice, in the member row and in the role store. Assigning
                      // waits until the patch has succeeded, so an unknown user leaves both
                      // untouched.
                      roles->assign(userId, *company, role->value(u"id"_s).toString());
                      return memberMessage(u"Role updated successfully"_s);
                  });
    service.route(
        "POST", u"/company/member-list/{id}/profile"_s,
        [members, roles](const FakeRequest &request) {
            const std::optional<QString> company = memberCallerCompany(*roles, request);
            if (!company)
                return memberNoCompanyAnswer();
            const QJsonObject body = request.json();
            const QString name = body.value(u"name"_s).toString().trimmed();
            if (name.isEmpty())
                return FakeAnswer(FakeResponse::message(422, u"The name field is required."_s));
            QJsonObject patch{{u"name"_s, name}};
            // Without an upload the patch leaves "profile" out, so its current value stays.
            if (const QString upload = body.value(u"upload_id"_s).toString(); !upload.isEmpty())
                patch.insert(u"profile"_s, u"/uploads/"_s + upload);
            if (!members->patch(*company, request.params.value(u"id"_s), patch))
                return FakeAnswer(FakeResponse::notFound());
            return memberMessage(u"Profile updated successfully"_s);
        });
    // Writes "status" and "active" in one patch so that they agree. A blocked member's row stays
    // in the store, which is what lets the unblock route find it again by id.
    const auto setStatus = [members, roles](const FakeRequest &request, const QString &status,
                                            const QString &message) {
        const std::optional<QString> company = memberCallerCompany(*roles, request);
        if (!company)
            return memberNoCompanyAnswer();
        if (!members->patch(*company, request.params.value(u"id"_s),
                            {{u"status"_s, status}, {u"active"_s, status == u"active"_s}}))
            return FakeAnswer(FakeResponse::notFound());
        return memberMessage(message);
    };
    service.route("POST", u"/company/block-member/{id}"_s, [setStatus](const FakeRequest &request) {
        return setStatus(request, u"banned"_s, u"Member removed successfully"_s);
    });
    service.route("POST", u"/company/unblock-member/{id}"_s,
                  [setStatus](const FakeRequest &request) {
                      return setStatus(request, u"active"_s, u"Member restored successfully"_s);
                  });
    // Works on pending rows only: an unknown address and a member in any other status get the same
    // 422. The row is found by email but removed by its id.
    service.route("POST", u"/company/cancel-invitation"_s,
                  [members, roles](const FakeRequest &request) {
                      const std::optional<QString> company = memberCallerCompany(*roles, request);
                      if (!company)
                          return memberNoCompanyAnswer();
                      const std::optional<QJsonObject> member =
                          members->byEmail(*company, request.json().value(u"email"_s).toString());
                      if (!member || member->value(u"status"_s).toString() != u"pending"_s)
                          return FakeAnswer(FakeResponse::message(422, u"invitation_not_found"_s));
                      members->remove(*company, member->value(u"id"_s).toString());
                      return memberMessage(u"Invitation cancelled successfully"_s);
                  });
    // Makes the same check as cancelling but changes nothing, so success only says that a pending
    // invitation exists.
    service.route("POST", u"/company/resend-invitation"_s,
                  [members, roles](const FakeRequest &request) {
                      const std::optional<QString> company = memberCallerCompany(*roles, request);
                      if (!company)
                          return memberNoCompanyAnswer();
                      const std::optional<QJsonObject> member =
                          members->byEmail(*company, request.json().value(u"email"_s).toString());
                      if (!member || member->value(u"status"_s).toString() != u"pending"_s)
                          return FakeAnswer(FakeResponse::message(422, u"invitation_not_found"_s));
                      return memberMessage(u"Invitation resent successfully"_s);
                  });
    service.route("GET", u"/chat-roles/list"_s, [](const FakeRequest &) {
        QJsonArray rows;
        for (const auto &[value, label] :
             {std::pair{u"admin"_s, u"Admin"_s}, std::pair{u"observer"_s, u"Observer"_s},
              std::pair{u"participant"_s, u"Participant"_s}})
            rows.append(QJsonObject{{u"value"_s, value}, {u"label"_s, label}});
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"roles"_s, rows}}));
    });
    // Cards are kept apart from the member rows and found by user id alone, so the caller's
    // company plays no part, and a member without a card gets 404.
    service.route("GET", u"/users/{id}/card"_s, [members](const FakeRequest &request) {
        const auto card = members->cards.constFind(request.params.value(u"id"_s));
        if (card == members->cards.cend())
            return FakeAnswer(FakeResponse::notFound());
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, *card}}));
    });
}

} // namespace tavrin::test
