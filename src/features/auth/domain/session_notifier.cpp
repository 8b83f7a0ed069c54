/*
 * Keeps the session state in step with the preferences, the token source and the error reporter. A
 * session enters either from the stored values at start or from a login answer; both paths fill a
 * complete SessionState before publishing it, while later updates derive the next state with
 * copyWith. Stored values are written under the same keys that the restore reads. The reporter's
 * user_info tag is built from state(), so the methods set the new state before they touch the
 * reporter.
 */
#include "features/auth/domain/session_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/error_report_scope.h"
#include "features/auth/domain/logging.h"
#include "features/auth/domain/session_teardown.h"
#include "features/auth/domain/sign_out_notice.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// These keys are shared by the restore and the save paths. Renaming one makes the values already
// on a device unreadable, and they come back as false or empty.
const QString kSessionUserKey = u"user"_s;
const QString kHasCompanyKey = u"has_company"_s;
const QString kHasInvitationKey = u"has_invitation"_s;
const QString kHasExternalConversationKey = u"has_external_conversation"_s;
const QString kCompaniesKey = u"companies"_s;
const QString kCurrentCompanyKey = u"current_company"_s;
const QString kCompanyIdKey = u"company_id"_s;
const QString kIsQxConnectedKey = u"is_qx_connected"_s;
// The same key is spelled out as a literal in SessionHandoverUseCase and in mayAdoptUnownedWork,
// so a change here has to be made in both of them too.
const QString kLastSessionUserIdKey = u"last_session_user_id"_s;

void sessionLog(const QString &text)
{
    devLog(lcAuthSession(), u"SessionNotifier", u"SessionNotifier: "_s + text);
}

// QJsonDocument takes an array or an object, so the value is unwrapped first. A value that is
// neither becomes an empty object, "{}".
QString compactJson(const QJsonValue &value)
{
    return QString::fromUtf8(value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Undoes what attachUserScope and syncUserInfoTag set, so a tag added there needs its removal
// here. It is a free function that takes the reporter because clearSession calls it at a point
// where the notifier may already be gone.
void detachUserScope(ErrorReportScope &reporter)
{
    reporter.clearUser();
    reporter.removeTag(u"role"_s);
    reporter.removeStructuredTag(u"user_info"_s);
}

} // namespace

SessionNotifier::SessionNotifier(SharedPrefUtils &prefs, std::shared_ptr<SessionTokenSource> tokens,
                                 std::shared_ptr<SessionTeardown> teardown,
                                 std::shared_ptr<ErrorReportScope> reporter,
                                 std::shared_ptr<SignOutNotice> notice)
    : StateNotifier(SessionState{})
    , m_prefs(prefs)
    , m_tokens(std::move(tokens))
    , m_teardown(std::move(teardown))
    , m_reporter(std::move(reporter))
    , m_notice(std::move(notice))
{
}

SessionNotifier::~SessionNotifier() = default;

// Takes the application object as context instead of this notifier, and drops the result: a failed
// write is not reported to the caller.
void SessionNotifier::issueWrite(QCoro::Task<bool> write)
{
    // The store keeps its own order; nobody waits for the file.
    startDetached(std::move(write), QCoreApplication::instance(), [](bool) {});
}

void SessionNotifier::restoreSession()
{
    // Filled completely before setState, so listeners do not see a half-restored session.
    SessionState next;
    next.token = m_tokens->stored();
    if (const std::optional<QJsonObject> userJson = m_prefs.getObjectJson())
        next.user = User::fromJson(*userJson);
    next.hasCompany = m_prefs.getBool(kHasCompanyKey).value_or(false);
    next.hasInvitation = m_prefs.getBool(kHasInvitationKey).value_or(false);
    next.hasExternalConversation = m_prefs.getBool(kHasExternalConversationKey).value_or(false);
    next.isQxConnected = m_prefs.getBool(kIsQxConnectedKey).value_or(false);

    const QString companiesText = m_prefs.getString(kCompaniesKey).value_or(QString());
    if (!companiesText.isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(companiesText.toUtf8(), &error);
        // A document that holds no array yields an empty array here, which would pass for a valid
        // empty list. The isArray() check below tells the two apart: "{}" parses without error but
        // is logged as not being a list, and the companies stay empty.
        const std::optional<QList<Company>> companies =
            error.error == QJsonParseError::NoError
                ? companiesFromJson(QJsonValue(document.array()))
                : std::nullopt;
        if (companies && document.isArray())
            next.companies = *companies;
        else
            sessionLog(u"error restoring companies — "_s + (error.error != QJsonParseError::NoError
                                                                ? error.errorString()
                                                                : u"not a list of companies"_s));
    }

    const QString currentText = m_prefs.getString(kCurrentCompanyKey).value_or(QString());
    sessionLog(u"restoring current company from SharedPreferences — "_s +
               QString::number(currentText.size()) + u" chars"_s);
    if (!currentText.isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(currentText.toUtf8(), &error);
        // Both a parse error and a well-formed text that is no object leave the current company
        // absent, which the next check logs. The rest of the session is restored all the same.
        if (error.error == QJsonParseError::NoError && document.isObject())
            next.currentCompany = Company::fromJson(document.object());
        if (!next.currentCompany)
            sessionLog(u"error restoring current company — "_s +
                       (error.error != QJsonParseError::NoError ? error.errorString()
                                                                : u"not a company"_s));
    }

    // A saved user without an id is no session: every screen past sign-in
    // needs it. A user that could not be read is fetched again with the token.
    if (next.isAuthenticated() && next.user && next.user->id.isEmpty()) {
        // This branch returns before the setState below, so the unusable session is not published.
        // What listeners get is the empty state that clearSession sets.
        sessionLog(u"restored user has no id — clearing session to force re-login"_s);
        // Posted before the session is cleared, so that the reason is already there when listeners
        // react to the empty state. The notice is optional and may be null.
        if (m_notice)
            m_notice->post(SignOutReason::sessionNotRestorable);
        startDetached(clearSession(), QCoreApplication::instance(), [] {});
        return;
    }
    // Both values are copied out because next is moved into the state on the following lines.
    const bool authenticated = next.isAuthenticated();
    const std::optional<User> user = next.user;
    setState(std::move(next));
    sessionLog(u"session restored — "_s + state().toString());
    // Runs after setState, since attachUserScope ends in syncUserInfoTag, which reads the user and
    // the company from state().
    if (authenticated) {
        attachUserScope(user);
        backfillSessionOwner(user);
    }
}

// Gives a restored session an owner on record if there is none. Without it the next hand-over
// would compare the same user with empty text, see a change and wipe the unsent work. With nothing
// stored and user "7" restored, "7" is written, and a later sign-in of "7" counts as unchanged.
void SessionNotifier::backfillSessionOwner(const std::optional<User> &user)
{
    if (!user || user->id.isEmpty())
        return;
    // An owner already on record is left alone, even if it differs from the restored user.
    if (!m_prefs.getString(kLastSessionUserIdKey).value_or(QString()).isEmpty())
        return;
    issueWrite(m_prefs.saveString(kLastSessionUserIdKey, user->id));
    sessionLog(u"backfilled session owner from restored session"_s);
}

QCoro::Task<> SessionNotifier::clearSession()
{
    // Taken before the first suspension; afterwards it tells whether this notifier still exists.
    const AliveToken alive = m_alive.token();
    sessionLog(u"clearing session"_s);
    // The state empties before the preferences are removed, so listeners see the signed-out
    // session without waiting for the store.
    setState(SessionState{});
    // The teardown and the reporter are shared: they outlive this notifier if it goes meanwhile.
    std::shared_ptr<SessionTeardown> teardown = m_teardown;
    std::shared_ptr<ErrorReportScope> reporter = m_reporter;
    auto clearing = teardown->clearSessionPreferences();
    co_await std::move(clearing);
    // Uses only the local copy: after the co_await no member may be touched without checking
    // alive. The user scope is removed even if the notifier has gone.
    detachUserScope(*reporter);
    if (alive)
        sessionLog(u"session cleared"_s);
}

// Replaces the whole session with the answer: a field the answer lacks becomes false, empty or
// absent and does not keep its earlier value in the state. The last owner's id is not written
// here; SessionHandoverUseCase records it.
void SessionNotifier::saveSession(const LoginResponse &answer)
{
    sessionLog(u"saving session for user "_s + (answer.user ? answer.user->id : u"null"_s));
    SessionState next;
    next.token = answer.token;
    next.user = answer.user;
    next.hasCompany = answer.hasCompany.value_or(false);
    next.hasInvitation = answer.hasInvitation.value_or(false);
    next.hasExternalConversation = answer.hasExternalConversation.value_or(false);
    next.companies = answer.companies.value_or(QList<Company>());
    next.currentCompany = answer.currentCompany;
    next.isQxConnected = answer.isQxConnected.value_or(false);
    // The token first: listeners of the new state send requests at once, and
    // every outgoing call reads the token from the source.
    issueWrite(m_tokens->save(next.token.value_or(QString())));
    // Passed as a copy, because next is still needed for the writes below.
    setState(next);

    if (next.user)
        persistUser(*next.user);
    issueWrite(m_prefs.saveBool(kHasCompanyKey, next.hasCompany));
    issueWrite(m_prefs.saveBool(kHasInvitationKey, next.hasInvitation));
    issueWrite(m_prefs.saveBool(kHasExternalConversationKey, next.hasExternalConversation));
    if (!next.companies.isEmpty())
        persistCompanies(next.companies);
    if (next.currentCompany)
        persistCurrentCompany(*next.currentCompany);
    issueWrite(m_prefs.saveBool(kIsQxConnectedKey, next.isQxConnected));
    attachUserScope(next.user);
    sessionLog(u"session saved — "_s + state().toString());
}

void SessionNotifier::persistUser(const User &user)
{
    // Does not go through issueWrite, because saveObject yields a Result<bool> and not a plain
    // bool. The outcome is dropped in the same way.
    startDetached(m_prefs.saveObject(user.toJson()), QCoreApplication::instance(),
                  [](const Result<bool> &) {});
}

void SessionNotifier::persistCompanies(const QList<Company> &companies)
{
    issueWrite(m_prefs.saveString(kCompaniesKey, compactJson(companiesToJson(companies))));
}

void SessionNotifier::persistCurrentCompany(const Company &company)
{
    issueWrite(m_prefs.saveString(kCurrentCompanyKey, compactJson(company.toJson())));
    // The id is also kept under a key of its own, so the two writes belong together. A company
    // without an id stores empty text, which replaces the id of the previous company.
    issueWrite(m_prefs.saveString(kCompanyIdKey, company.id.value_or(QString())));
}

void SessionNotifier::updateUser(User user)
{
    // An update without an id must not erase the known one: restoreSession ends a session whose
    // saved user has an empty id. With "7" in the state and an update with id "", the user is
    // stored with "7" and the other fields of the update.
    if (user.id.isEmpty() && state().user && !state().user->id.isEmpty()) {
        sessionLog(u"updated user has no id — keeping the current id"_s);
        user = user.copyWith(state().user->id);
    }
    setState(state().copyWith(user));
    persistUser(user);
    attachUserScope(user);
    sessionLog(u"user updated: "_s + user.id);
}

void SessionNotifier::updateCompanies(QList<Company> companies)
{
    // An empty answer is stored too: otherwise companies the user has left
    // would come back at the next start with the company flag still set.
    const bool hasAny = !companies.isEmpty();
    // The absent first argument keeps the user. An empty list is still a given value, so copyWith
    // replaces the old list with it.
    setState(state().copyWith(std::nullopt, hasAny, companies));
    persistCompanies(companies);
    issueWrite(m_prefs.saveBool(kHasCompanyKey, hasAny));
    sessionLog(u"companies list updated (%1 companies)"_s.arg(companies.size()));
}

void SessionNotifier::onCompanyCreated(Company company)
{
    addCompany(std::move(company), true);
}

void SessionNotifier::onNewCompanyReceived(Company company)
{
    // A company that arrives from outside becomes current only when none is; it does not switch
    // the user away from the active one.
    addCompany(std::move(company), !state().currentCompany.has_value());
}

void SessionNotifier::addCompany(Company company, bool makeCurrent)
{
    // Any entry with the same id is left out and the new one goes to the end, so adding a known
    // company updates it without a duplicate. Adding 2 to the ids 1, 2, 3 gives 1, 3, 2.
    QList<Company> companies;
    for (const Company &existing : state().companies) {
        if (existing.id != company.id)
            companies.append(existing);
    }
    companies.append(company);
    // With makeCurrent false the last argument is absent, which makes copyWith keep the current
    // company.
    setState(state().copyWith(std::nullopt, true, companies,
                              makeCurrent ? std::optional<Company>(company) : std::nullopt));
    persistCompanies(companies);
    issueWrite(m_prefs.saveBool(kHasCompanyKey, true));
    if (makeCurrent) {
        persistCurrentCompany(company);
        // The tag carries the current company's id, so it is refreshed only when that company
        // changes, and after setState.
        syncUserInfoTag();
    }
    sessionLog(u"company added — "_s + company.id.value_or(u"null"_s) + u" "_s +
               (makeCurrent ? u"set as currentCompany"_s
                            : u"appended to companies[] (active company unchanged)"_s));
}

void SessionNotifier::updateCurrentCompany(Company company)
{
    setState(state().copyWith(std::nullopt, std::nullopt, std::nullopt, company));
    persistCurrentCompany(company);
    syncUserInfoTag();
    sessionLog(u"current company updated to "_s + company.id.value_or(u"null"_s));
}

void SessionNotifier::attachUserScope(const std::optional<User> &user)
{
    // Without a user the reporter keeps the scope it has; removing it is left to clearSession.
    if (!user)
        return;
    m_reporter->setUser(user->id, user->name, user->email);
    if (!user->role.isEmpty())
        m_reporter->setTag(u"role"_s, user->role);
    syncUserInfoTag();
}

// Reads state() and takes no arguments, so it has to follow the setState that changed the user or
// the company. Without a current company, or with one that has no id, company_id is sent as null.
void SessionNotifier::syncUserInfoTag()
{
    const std::optional<User> &user = state().user;
    if (!user)
        return;
    const std::optional<Company> &company = state().currentCompany;
    m_reporter->setStructuredTag(
        u"user_info"_s,
        QJsonObject{{u"user_id"_s, user->id},
                    {u"company_id"_s, company && company->id ? QJsonValue(*company->id)
                                                             : QJsonValue(QJsonValue::Null)}});
}

} // namespace tavrin
