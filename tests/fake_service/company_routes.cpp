/*
 * Answers company requests from an in-memory directory: listing, registering, switching, updating,
 * leaving, and reading or writing settings. A company record is stored once per id, while each
 * user's membership holds the role and the cancel flag, and the two are joined only when a company
 * is read for a user. A separate map holds the user's current company, which decides whose
 * settings the settings routes touch. The route handlers share one directory, so a change made by
 * one request or by direct calls shows up in the next answer. A membership can also be added
 * outside a request and announced through the pusher.
 */
#include "fake_service/company_routes.h"

#include <QDateTime>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Cuts the ISO timestamp to its date part: "2024-03-05T10:00:00.000Z" becomes "2024-03-05". A
// record without created_at gives an empty day.
QString companyDay(const QJsonObject &company)
{
    return company.value(u"created_at"_s).toString().left(10);
}

// Applies the list filters together: a company must pass each one given, and an absent or empty
// parameter restricts nothing.
bool companyMatches(const QJsonObject &company, const FakeRequest &request)
{
    // Full decoding matters for names with reserved characters: "R%26D" must be compared as "R&D".
    const QString search = request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded);
    if (!search.isEmpty() &&
        !company.value(u"name"_s).toString().contains(search, Qt::CaseInsensitive))
        return false;
    const QString start = request.query.queryItemValue(u"start_date"_s, QUrl::FullyDecoded);
    const QString end = request.query.queryItemValue(u"end_date"_s, QUrl::FullyDecoded);
    const QString day = companyDay(company);
    // Plain string comparison is enough for dates in yyyy-MM-dd form, since their text order is
    // their calendar order. An empty day sorts before any start date, so an undated company drops
    // out once start_date is given.
    if (!start.isEmpty() && day < start)
        return false;
    // The end date is inclusive because only the day is compared; a full timestamp such as
    // "2024-03-05T10:00" would sort after "2024-03-05" and lose that day's companies.
    if (!end.isEmpty() && day > end)
        return false;
    return true;
}

} // namespace

QStringList FakeCompanyDirectory::ownerPermissions()
{
    return {u"switch_company"_s,    u"edit_company"_s,       u"view_company_setting"_s,
            u"view_member"_s,       u"invite_member"_s,      u"view_role"_s,
            u"create_role"_s,       u"view_department"_s,    u"create_department"_s,
            u"update_department"_s, u"delete_department"_s,  u"view_note"_s,
            u"view_collection"_s,   u"view_meeting_minute"_s};
}

// Derives the other role fields from the system type: "owner" gives id "role-owner", name "Owner"
// and slug "owner".
QJsonObject FakeCompanyDirectory::role(const QString &systemType, QStringList permissions)
{
    QString name = systemType;
    // Indexing the first character needs a non-empty string.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QJsonObject{{u"id"_s, u"role-"_s + systemType},
                       {u"name"_s, name},
                       {u"slug"_s, systemType},
                       {u"system_type"_s, systemType},
                       {u"permissions"_s, QJsonArray::fromStringList(permissions)}};
}

// Stores the record under its own "id" field, replacing any earlier record with that id.
// Memberships refer to companies by this id, so they pick up the new contents on the next read.
void FakeCompanyDirectory::putCompany(QJsonObject company)
{
    m_companies.insert(company.value(u"id"_s).toString(), std::move(company));
}

// Adding the same company twice changes nothing: the first role and cancel flag stay. The user's
// first membership also becomes the current company, while later ones leave the current choice
// alone.
void FakeCompanyDirectory::addMember(const QString &userId, const QString &companyId,
                                     QJsonObject role, bool canCancelRegistration)
{
    QList<Membership> &memberships = m_members[userId];
    for (const Membership &membership : memberships) {
        if (membership.companyId == companyId)
            return;
    }
    memberships.append(Membership{companyId, std::move(role), canCancelRegistration});
    if (!m_current.contains(userId))
        m_current.insert(userId, companyId);
}

// Builds the view of a company that one member sees. The role fields go into a local copy, because
// the stored record is shared by members whose roles may differ. If no record is stored under the
// membership's id, the result holds only the fields added here.
QJsonObject FakeCompanyDirectory::served(const Membership &membership) const
{
    QJsonObject company = m_companies.value(membership.companyId);
    company.insert(u"role"_s, membership.role);
    company.insert(u"role_name"_s, membership.role.value(u"name"_s));
    company.insert(u"can_cancel_registration"_s, membership.canCancelRegistration);
    return company;
}

QJsonArray FakeCompanyDirectory::companiesOf(const QString &userId) const
{
    QJsonArray out;
    for (const Membership &membership : m_members.value(userId))
        out.append(served(membership));
    return out;
}

// Doubles as the membership check for the routes: an empty result means the user does not belong
// to the company, even if the company exists.
std::optional<QJsonObject> FakeCompanyDirectory::companyFor(const QString &userId,
                                                            const QString &companyId) const
{
    for (const Membership &membership : m_members.value(userId)) {
        if (membership.companyId == companyId)
            return served(membership);
    }
    return std::nullopt;
}

std::optional<QString> FakeCompanyDirectory::currentCompanyId(const QString &userId) const
{
    const auto found = m_current.constFind(userId);
    return found == m_current.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Returns the stored record without role fields and without regard to membership, which makes it
// the form to edit and store back.
std::optional<QJsonObject> FakeCompanyDirectory::company(const QString &companyId) const
{
    const auto found = m_companies.constFind(companyId);
    return found == m_companies.cend() ? std::nullopt : std::optional<QJsonObject>(*found);
}

std::optional<QString> FakeCompanyDirectory::setting(const QString &companyId,
                                                     const QString &key) const
{
    for (const auto &entry : m_settings.value(companyId)) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

// Overwrites an existing key in place, so keys stay unique and the settings list keeps the order
// in which keys were first added.
void FakeCompanyDirectory::putSetting(const QString &companyId, const QString &key,
                                      const QString &value)
{
    QList<QPair<QString, QString>> &settings = m_settings[companyId];
    for (auto &entry : settings) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    settings.append({key, value});
}

void installCompanyRoutes(FakeService &service, std::shared_ptr<FakeCompanyDirectory> directory)
{
    service.route("GET", u"/company/list"_s, [directory](const FakeRequest &request) -> FakeAnswer {
        QJsonArray matching;
        // A request without a user id is looked up under an empty id instead of being refused.
        for (const QJsonValue &company :
             directory->companiesOf(request.userId.value_or(QString()))) {
            if (companyMatches(company.toObject(), request))
                matching.append(company);
        }
        return FakeResponse::json(QJsonObject{{u"data"_s, matching}});
    });

    service.route(
        "POST", u"/company/register"_s,
        [&service, directory](const FakeRequest &request) -> FakeAnswer {
            const QString name = request.json().value(u"name"_s).toString().trimmed();
            if (name.isEmpty())
                return FakeResponse::message(422, u"The name field is required."_s);
            const QString userId = request.userId.value_or(QString());
            // The id is taken only after the name check, so a rejected registration does not use
            // up a number.
            const QString id = QString::number(directory->m_nextId++);
            const std::optional<FakeUser> user = service.user(userId);
            directory->putCompany(QJsonObject{
                {u"id"_s, id},
                {u"name"_s, name},
                {u"owner_name"_s, user ? user->info.value(u"name"_s).toString() : QString()},
                {u"member_count"_s, 1},
                {u"created_at"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
            directory->addMember(
                userId, id,
                FakeCompanyDirectory::role(u"owner"_s, FakeCompanyDirectory::ownerPermissions()));
            // addMember sets the current company only when the user has none; this makes the new
            // company current for users who already belong to others.
            directory->m_current.insert(userId, id);
            return FakeResponse::json(
                QJsonObject{{u"message"_s, u"Company created"_s},
                            {u"company"_s, QJsonObject{{u"id"_s, id}, {u"name"_s, name}}}});
        });

    service.route(
        "POST", u"/company/switch"_s, [directory](const FakeRequest &request) -> FakeAnswer {
            const QString userId = request.userId.value_or(QString());
            // Going through QVariant accepts the id as a JSON string or number: both "7" and 7
            // become "7", whereas toString() directly on a numeric value would give an empty
            // string.
            const QString id = request.json().value(u"company_id"_s).toVariant().toString();
            if (!directory->companyFor(userId, id))
                return FakeResponse::message(404, u"Company not found."_s);
            // The switch is recorded before any delay is put on the answer, so the delay setting
            // affects the reply and not the stored state.
            directory->m_current.insert(userId, id);
            FakeAnswer answer(
                FakeResponse::json(QJsonObject{{u"message"_s, u"Company switched"_s}}));
            if (directory->switchAnswerDelay.count() > 0)
                answer.delayed(directory->switchAnswerDelay);
            return answer;
        });

    service.route(
        "POST", u"/company/update-detail/{id}"_s,
        [directory](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.params.value(u"id"_s);
            const QString userId = request.userId.value_or(QString());
            // Edits start from the stored record, not from companyFor(), whose added role fields
            // would otherwise be saved into the record shared by all members.
            std::optional<QJsonObject> company = directory->company(id);
            // An unknown company and one the user does not belong to get the same 404.
            if (!company || !directory->companyFor(userId, id))
                return FakeResponse::message(404, u"Company not found."_s);
            const QJsonObject body = request.json();
            // Only fields present in the body change. They are set on a local copy, so a blank
            // name returns 422 with the stored record untouched.
            if (body.contains(u"name"_s)) {
                const QString name = body.value(u"name"_s).toString().trimmed();
                if (name.isEmpty())
                    return FakeResponse::message(422, u"The name field is required."_s);
                company->insert(u"name"_s, name);
            }
            if (body.contains(u"llm_config_mode"_s))
                company->insert(u"llm_config_mode"_s, body.value(u"llm_config_mode"_s));
            if (body.contains(u"upload_id"_s))
                company->insert(u"profile"_s, u"https://files.example.test/company/"_s +
                                                  body.value(u"upload_id"_s).toString() +
                                                  u".png"_s);
            directory->putCompany(*company);
            // Reads the company again to include the caller's role; the membership check above
            // guarantees a value here.
            return FakeResponse::json(QJsonObject{{u"data"_s, *directory->companyFor(userId, id)}});
        });

    // Ends only the caller's membership; the company record, its settings and other users'
    // memberships remain.
    service.route(
        "DELETE", u"/company/{id}"_s, [directory](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.params.value(u"id"_s);
            const QString userId = request.userId.value_or(QString());
            QList<FakeCompanyDirectory::Membership> &memberships = directory->m_members[userId];
            for (qsizetype i = 0; i < memberships.size(); ++i) {
                if (memberships[i].companyId != id)
                    continue;
                if (!memberships[i].canCancelRegistration)
                    return FakeResponse::message(403, u"This registration cannot be cancelled."_s);
                // Removal shifts the later entries, which is harmless to the loop because this
                // branch always returns.
                memberships.removeAt(i);
                // Leaving the current company moves the user to the first remaining one: with 1,
                // 2, 3 and current 2, deleting 2 selects 1. With none left, the user has no
                // current company. Leaving another company keeps the current one.
                if (directory->m_current.value(userId) == id) {
                    directory->m_current.remove(userId);
                    if (!memberships.isEmpty())
                        directory->m_current.insert(userId, memberships.first().companyId);
                }
                return FakeResponse::json(QJsonObject{{u"message"_s, u"Registration cancelled"_s}});
            }
            return FakeResponse::message(404, u"Company not found."_s);
        });

    service.route(
        "GET", u"/company/settings"_s, [directory](const FakeRequest &request) -> FakeAnswer {
            // Reading without a current company still answers with a list, while the POST route
            // below refuses with 403.
            const QString company =
                directory->currentCompanyId(request.userId.value_or(QString())).value_or(QString());
            QJsonArray data;
            for (const auto &entry : directory->m_settings.value(company))
                data.append(QJsonObject{{u"key"_s, entry.first}, {u"value"_s, entry.second}});
            return FakeResponse::json(QJsonObject{{u"data"_s, data}});
        });

    service.route(
        "POST", u"/company/settings"_s, [directory](const FakeRequest &request) -> FakeAnswer {
            const std::optional<QString> company =
                directory->currentCompanyId(request.userId.value_or(QString()));
            if (!company)
                return FakeResponse::message(403, u"No current company."_s);
            const QJsonObject body = request.json();
            const QString key = body.value(u"key"_s).toString();
            if (key.isEmpty())
                return FakeResponse::message(422, u"The key field is required."_s);
            // Must be read before the write, after which the key always exists. It selects the
            // status: 201 for a new key, 200 for an overwritten one.
            const bool existed = directory->setting(*company, key).has_value();
            directory->putSetting(*company, key, body.value(u"value"_s).toString());
            return FakeResponse::json(
                QJsonObject{
                    {u"data"_s, QJsonObject{{u"key"_s, key},
                                            {u"value"_s, *directory->setting(*company, key)}}}},
                existed ? 200 : 201);
        });
}

// Store the company with putCompany() first, or the event carries only the role fields. If the
// user is already a member, the event is still sent, with the role stored earlier rather than the
// one passed in.
void pushNewCompany(FakeService &service, FakeCompanyDirectory &directory, const QString &userId,
                    const QString &companyId, QJsonObject role)
{
    directory.addMember(userId, companyId, std::move(role));
    const std::optional<QJsonObject> company = directory.companyFor(userId, companyId);
    if (!company)
        return;
    // The channel is per user: id "7" gives "private-App.Models.User.7". The payload has the same
    // form as an entry of the company list.
    service.pusher().trigger(u"private-App.Models.User."_s + userId, u"NewCompany"_s,
                             QJsonObject{{u"data"_s, *company}});
}

} // namespace tavrin::test
