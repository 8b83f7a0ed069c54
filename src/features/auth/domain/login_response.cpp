/*
 * Reads the answer to a sign-in request and writes it back in two reduced forms. The token and
 * flags go through one StrictReader, whose failure mark is tested at the end; user and companies
 * have their own readers, whose nullopt fails the answer at once. Both summary and toJson mask the
 * token.
 */
#include "features/auth/domain/login_response.h"

#include "features/auth/domain/json_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<LoginResponse> LoginResponse::fromJson(const QJsonObject &json)
{
    auth_json::StrictReader read{json};
    LoginResponse answer;
    answer.token = read.optionalText(u"token"_s);
    const QJsonValue user = json.value(u"user"_s);
    if (!user.isUndefined() && !user.isNull()) {
        if (!user.isObject())
            return std::nullopt;
        answer.user = User::fromJson(user.toObject());
        if (!answer.user)
            return std::nullopt;
    }
    answer.hasCompany = read.optionalBool(u"has_company"_s);
    answer.hasInvitation = read.optionalBool(u"has_invitation"_s);
    answer.hasExternalConversation = read.optionalBool(u"has_external_conversation"_s);
    // Read even when the user record supplies the flag, so that a wrong type here still fails the
    // answer. Without a user this value stands.
    const std::optional<bool> topLevelQx = read.optionalBool(u"is_qx_connected"_s);
    answer.isQxConnected =
        answer.user && answer.user->isQxConnected ? answer.user->isQxConnected : topLevelQx;
    const QJsonValue companies = json.value(u"companies"_s);
    if (!companies.isUndefined() && !companies.isNull()) {
        answer.companies = companiesFromJson(companies);
        if (!answer.companies)
            return std::nullopt;
    }
    const QJsonValue current = json.value(u"current_company"_s);
    // More forgiving than the other keys: a non-object, {} or an object without an id means no
    // current company. Once an id is present the record must be readable, so {"id": 7, "role":
    // "x"} fails the whole answer.
    if (current.isObject() && !current.toObject().isEmpty()) {
        const QJsonObject object = current.toObject();
        const QJsonValue id = object.value(u"id"_s);
        if (!id.isUndefined() && !id.isNull()) {
            answer.currentCompany = Company::fromJson(object);
            if (!answer.currentCompany)
                return std::nullopt;
        }
    }
    // Must stay after the last strict read, because a mismatch found later would go unnoticed.
    if (read.failed)
        return std::nullopt;
    return answer;
}

QString LoginResponse::summary() const
{
    // An absent flag prints as "false" here, while toJson writes it as null.
    const auto flag = [](std::optional<bool> value) {
        return value.value_or(false) ? u"true"_s : u"false"_s;
    };
    return u"user="_s + (user ? user->id : u"null"_s) + u", hasCompany="_s + flag(hasCompany) +
           u", hasInvitation="_s + flag(hasInvitation) + u", companies="_s +
           QString::number(companies ? companies->size() : 0) + u", token="_s +
           (token ? u"***"_s : u"null"_s);
}

QJsonObject LoginResponse::toJson() const
{
    const auto flag = [](const std::optional<bool> &value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    // Reading this back gives a token of "***", so the record cannot restore a session. These five
    // keys are present even without a value, whereas the user and company keys below are left out
    // when absent.
    QJsonObject json{
        {u"token"_s, token ? QJsonValue(u"***"_s) : QJsonValue(QJsonValue::Null)},
        {u"has_company"_s, flag(hasCompany)},
        {u"has_invitation"_s, flag(hasInvitation)},
        {u"has_external_conversation"_s, flag(hasExternalConversation)},
        {u"is_qx_connected"_s, flag(isQxConnected)},
    };
    if (user)
        json.insert(u"user"_s, user->toJson());
    if (companies)
        json.insert(u"companies"_s, companiesToJson(*companies));
    if (currentCompany)
        json.insert(u"current_company"_s, currentCompany->toJson());
    return json;
}

} // namespace tavrin
