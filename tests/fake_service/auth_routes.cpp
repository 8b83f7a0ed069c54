/*
 * Plays the sign-in side of the service: a code is requested for an address, then traded for a
 * token by login or registration. The handlers share one account list and one table of spent codes
 * through shared_ptr, so an account added by registration can sign in later. The codes themselves
 * live in the service, which issues them and reports the last one per recipient. Each account is
 * also added to the service as a user, both at installation and on registration. The service is
 * captured by reference and has to outlive its handlers' use.
 */
#include "fake_service/auth_routes.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

struct AuthRouteState {
    QList<FakeAccount> accounts;
    // Registered accounts are numbered from here, so the first gets id "1000" and token
    // "token-1000". Nothing compares these numbers with the ids of the accounts passed in, which
    // need to stay clear of them.
    int nextUserId = 1000;
};

// The e-mail wins when both are sent. The result is the key for the account and for the code, so a
// login has to name the same address the code was requested for.
QString recipientOf(const QJsonObject &fields)
{
    const QString email = fields.value(u"email"_s).toString();
    return email.isEmpty() ? fields.value(u"phone"_s).toString() : email;
}

// The pointer leads into the account list and holds only until that list grows, so use it within
// the request and never keep it.
FakeAccount *accountFor(AuthRouteState &state, const QString &recipient)
{
    for (FakeAccount &account : state.accounts) {
        // An account without a phone reads as an empty string here, so without the empty check a
        // request with no address would match it.
        if (!recipient.isEmpty() && (account.user.value(u"email"_s).toString() == recipient ||
                                     account.user.value(u"phone"_s).toString() == recipient))
            return &account;
    }
    return nullptr;
}

bool nameTaken(const AuthRouteState &state, const QString &name)
{
    for (const FakeAccount &account : state.accounts) {
        if (account.user.value(u"name"_s).toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The service's validation text for an address that has an account.
QString takenText(const QJsonObject &fields)
{
    return fields.value(u"email"_s).toString().isEmpty() ? u"The phone has already been taken."_s
                                                         : u"The email has already been taken."_s;
}

QJsonObject signInAnswer(const FakeAccount &account)
{
    QJsonObject answer{
        {u"token"_s, account.token},
        {u"user"_s, account.user},
        {u"has_company"_s, !account.companies.isEmpty()},
        {u"has_invitation"_s, false},
        {u"has_external_conversation"_s, false},
        {u"companies"_s, account.companies},
    };
    // An account without companies has no "current_company" key at all, while "companies" is still
    // sent as an empty array.
    if (!account.companies.isEmpty())
        answer.insert(u"current_company"_s, account.companies.first());
    return answer;
}

// A code is good once: the last one issued for the recipient.
bool takeCode(FakeService &service, QHash<QString, QString> &used, const QString &recipient,
              const QString &code)
{
    const std::optional<QString> issued = service.lastOneTimeCode(recipient);
    // One spent code per recipient is enough to remember. If A is spent and then B is issued, A
    // already fails the comparison with the last issued code, and B passes until it is recorded as
    // spent itself.
    if (!issued || *issued != code || used.value(recipient) == code)
        return false;
    used.insert(recipient, code);
    return true;
}

} // namespace

void installAuthRoutes(FakeService &service, QList<FakeAccount> accounts)
{
    // Held by shared_ptr because the handlers run long after this function has returned.
    auto state = std::make_shared<AuthRouteState>();
    state->accounts = std::move(accounts);
    auto used = std::make_shared<QHash<QString, QString>>();
    for (const FakeAccount &account : state->accounts)
        service.addUser(FakeUser{account.user.value(u"id"_s).toString(), account.token, {}});

    service.route(
        "GET", u"/request-otp"_s,
        [&service, state](const FakeRequest &request) -> FakeAnswer {
            QJsonObject fields{
                {u"email"_s, request.query.queryItemValue(u"email"_s, QUrl::FullyDecoded)},
                {u"phone"_s, request.query.queryItemValue(u"phone"_s, QUrl::FullyDecoded)}};
            const QString recipient = recipientOf(fields);
            const QString type = request.query.queryItemValue(u"type"_s, QUrl::FullyDecoded);
            // These checks run before a code is issued, so a refused request leaves the
            // recipient's last code as it was.
            if (recipient.isEmpty() || (type != u"login"_s && type != u"register"_s))
                return FakeResponse::message(422, u"email or phone and type are required"_s);
            const bool known = accountFor(*state, recipient) != nullptr;
            if (type == u"login"_s && !known)
                return FakeResponse::message(404, u"No account for this address"_s);
            if (type == u"register"_s && known)
                return FakeResponse::message(422, takenText(fields));
            service.issueOneTimeCode(recipient);
            return FakeResponse::json(QJsonObject{{u"message"_s, u"OTP sent"_s}});
        },
        FakeAuth::ApiKey);

    service.route(
        "POST", u"/login"_s,
        [&service, state, used](const FakeRequest &request) -> FakeAnswer {
            const QJsonObject body = request.json();
            const QString recipient = recipientOf(body);
            FakeAccount *account = accountFor(*state, recipient);
            // The account is looked up first, so an unknown address spends no code. Both failures
            // give the same answer.
            if (!account || !takeCode(service, *used, recipient, body.value(u"otp"_s).toString()))
                return FakeResponse::message(422, u"Invalid OTP"_s);
            return FakeResponse::json(signInAnswer(*account));
        },
        FakeAuth::ApiKey);

    service.route(
        "POST", u"/register"_s,
        [&service, state, used](const FakeRequest &request) -> FakeAnswer {
            const QJsonObject body = request.json();
            const QString recipient = recipientOf(body);
            const QString name = body.value(u"name"_s).toString().trimmed();
            // Checked before the code, as the service validates the body
            // first: a rejected registration leaves the code usable.
            if (name.isEmpty())
                return FakeResponse::message(422, u"The name field is required."_s);
            if (nameTaken(*state, name))
                return FakeResponse::message(422, u"The name has already been taken."_s);
            if (accountFor(*state, recipient))
                return FakeResponse::message(422, takenText(body));
            if (!takeCode(service, *used, recipient, body.value(u"otp"_s).toString()))
                return FakeResponse::message(422, u"Invalid OTP"_s);
            // The number is taken only after the last refusal, so failed registrations leave no
            // gaps in the ids.
            const QString id = QString::number(state->nextUserId++);
            FakeAccount account;
            account.user = QJsonObject{{u"id"_s, id},
                                       {u"name"_s, name},
                                       {u"email"_s, body.value(u"email"_s).toString()},
                                       {u"active"_s, true}};
            // The phone is stored only when sent, whereas a missing e-mail is stored as an empty
            // string, which accountFor never matches.
            if (body.contains(u"phone"_s))
                account.user.insert(u"phone"_s, body.value(u"phone"_s).toString());
            account.token = u"token-"_s + id;
            // The service has to know the token before the answer hands it to the client, which
            // may use it at once.
            service.addUser(FakeUser{id, account.token, {}});
            state->accounts.append(account);
            return FakeResponse::json(signInAnswer(account));
        },
        FakeAuth::ApiKey);

    // Changes no state: the account, its token and the spent codes stay as they were.
    service.route("POST", u"/logout"_s, [](const FakeRequest &) -> FakeAnswer {
        return FakeResponse::json(QJsonObject{{u"message"_s, u"Logged out"_s}});
    });
}

} // namespace tavrin::test
