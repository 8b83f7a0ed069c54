/*
 * Keeps error reporting from disturbing the program. One process-wide reporter sits behind static
 * wrappers that catch whatever it throws and write it to the developer log. It begins as the inert
 * default; installProcessReporter() swaps in the facade's reporter, and bootstrap() then starts
 * whichever one is installed, so installation has to come first. Session scopes hold no reporter
 * of their own and reach the current one at each call.
 */
#include "app/error_report_service.h"

#include "core/async/detached_task.h"
#include "core/config/app_version.h"

#include "app/logging.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/logging/dev_log.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/logging.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kErrorReportComponent = u"ErrorReportService";

// Built on first use and returned by reference, so installReporter() can replace it in place. The
// pointer is never null, which lets guarded() dereference it unchecked.
std::shared_ptr<ErrorReporter> &processReporter()
{
    static std::shared_ptr<ErrorReporter> reporter = std::make_shared<ErrorReporter>();
    return reporter;
}

// Call only from inside a catch block, since the text comes from the exception being handled.
void logFailure(const QString &text)
{
    devWarn(lcAppErrorReport(), kErrorReportComponent, text + u": "_s + currentErrorText());
}

// For synchronous calls only: the reporter is passed by reference and the try block ends with the
// call. A coroutine's failure would surface later, at its co_await, which is why bootstrap() and
// captureException() have their own try blocks.
template <class F>
void guarded(const QString &failureText, F call)
{
    try {
        call(*processReporter());
    } catch (...) {
        logFailure(failureText);
    }
}

} // namespace

ErrorReporter::~ErrorReporter() = default;

QCoro::Task<> ErrorReporter::init(ErrorReportOptions options)
{
    if (m_started)
        throw std::logic_error("the error reporter is already started");
    // Validated before the flag is set, so a start refused for bad options can be tried again with
    // good ones.
    options.validate();
    m_started = true;
    devLog(lcAppErrorReport(), u"ErrorReport",
           u"started without a store; events only reach the developer log"_s);
    co_return;
}

// Drops both texts and completes at once, so callers can await the default reporter like any
// other.
QCoro::Task<> ErrorReporter::captureException(QString, QString)
{
    co_return;
}

namespace {

// Converts by way of compact JSON text: an object holding id 7 is written out and parsed into a
// map holding id 7. The last argument turns parse exceptions off, and a result that is not an
// object is replaced by an empty one, so the caller always gets an object.
ReportMap reportMapOf(const QJsonObject &object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    ReportMap map =
        ReportMap::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    return map.is_object() ? map : ReportMap::object();
}

// The reporter over the process-wide facade, which stores and uploads.
class FacadeErrorReporter final : public ErrorReporter {
public:
    explicit FacadeErrorReporter(BinaryMessenger *messenger)
        : m_messenger(messenger)
    {
    }

    QCoro::Task<> init(ErrorReportOptions options) override
    {
        ErrorReportEnvironment environment;
        environment.messenger = m_messenger;
        // The callback assigns the whole options object, so nothing preset in `fresh` survives;
        // what configure() leaves alone arrives with the defaults of ErrorReportOptions.
        auto starting = ErrorReport::init(
            [options = std::move(options)](ErrorReportOptions &fresh) { fresh = options; },
            std::move(environment));
        co_await std::move(starting);
    }
    QCoro::Task<> captureException(QString error, QString stackTrace) override
    {
        auto capturing = ErrorReport::captureException(CapturedError{u"Error"_s, error, 0},
                                                       std::move(stackTrace));
        co_await std::move(capturing);
    }
    void setUser(const QString &id, const QString &userName, const QString &email) override
    {
        ErrorReport::setUser(ReportUser{id, userName, email, std::nullopt, std::nullopt});
    }
    void clearUser() override { ErrorReport::clearUser(); }
    void setTag(const QString &key, const QString &value) override
    {
        ErrorReport::setTag(key, value);
    }
    void removeTag(const QString &key) override { ErrorReport::removeTag(key); }
    void setStructuredTag(const QString &key, const QJsonObject &value) override
    {
        ErrorReport::setStructuredTag(key, reportMapOf(value));
    }
    void removeStructuredTag(const QString &key) override { ErrorReport::removeStructuredTag(key); }

private:
    // Not owned, and null when installProcessReporter() is called without an argument.
    BinaryMessenger *m_messenger;
};

// The session's scope, through the guarded wrappers: a failure never reaches the session.
class GuardedErrorReportScope final : public ErrorReportScope {
public:
    void setUser(const QString &id, const QString &userName, const QString &email) override
    {
        // The argument order changes here: the scope takes id, name, email, the service email, id,
        // name. All are strings, so the compiler would not notice a mix-up.
        ErrorReportService::setUser(email, id, userName);
    }
    void clearUser() override { ErrorReportService::clearUser(); }
    void setTag(const QString &key, const QString &value) override
    {
        guarded(u"setTag(%1) failed"_s.arg(key), [&](ErrorReporter &r) { r.setTag(key, value); });
    }
    void removeTag(const QString &key) override
    {
        guarded(u"removeTag(%1) failed"_s.arg(key), [&](ErrorReporter &r) { r.removeTag(key); });
    }
    void setStructuredTag(const QString &key, const QJsonObject &value) override
    {
        guarded(u"setStructuredTag(%1) failed"_s.arg(key),
                [&](ErrorReporter &r) { r.setStructuredTag(key, value); });
    }
    void removeStructuredTag(const QString &key) override
    {
        guarded(u"removeStructuredTag(%1) failed"_s.arg(key),
                [&](ErrorReporter &r) { r.removeStructuredTag(key); });
    }
};

// Runs on the database's worker thread: the capture itself belongs to the UI thread.
void reportDatabaseError(const Failure &failure)
{
    // Null before the application object exists and after it is gone; the error is then dropped,
    // as there is no thread to hand it to.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [message = failure.message] {
            // Runs later on the application's thread. Only the message text was copied into the
            // callback, because the failure reference is valid just for the duration of the
            // worker's call.
            startDetached(ErrorReportService::captureException(message, QString()),
                          QCoreApplication::instance(), [] {});
        },
        Qt::QueuedConnection);
}

} // namespace

void ErrorReportService::installProcessReporter(BinaryMessenger *messenger)
{
    installReporter(std::make_shared<FacadeErrorReporter>(messenger));
    // Hooked up after the new reporter is in place, so a database error arriving right away does
    // not land in the inert one.
    setPersistenceErrorReporter(reportDatabaseError);
}

std::shared_ptr<ErrorReportScope> ErrorReportService::sessionScope()
{
    return std::make_shared<GuardedErrorReportScope>();
}

void ErrorReportService::installReporter(std::shared_ptr<ErrorReporter> reporter)
{
    // Null restores a fresh default reporter, which keeps the stored pointer non-null.
    processReporter() = reporter ? std::move(reporter) : std::make_shared<ErrorReporter>();
}

QStringList ErrorReportService::resolveIgnoredHosts(const AppConfig &config)
{
    if (config.qxUploadServerUrl.isEmpty())
        return {};
    // Strict mode rejects a malformed URL instead of repairing it, and the result is then an empty
    // list, with no host ignored.
    const QUrl url(config.qxUploadServerUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // A stated port is part of the server's identity: another service on the
    // same host is still recorded.
    if (url.port() >= 0)
        return {url.host() + u':' + QString::number(url.port())};
    // port() is -1 when the URL states none, so an https URL without a port yields the bare host
    // and not host:443. With port 8443 stated, the line above yields host:8443.
    return {url.host()};
}

ErrorReportOptions ErrorReportService::configure(const AppConfig *config)
{
    if (!config)
        throw std::runtime_error("the configuration has not been loaded");
    ErrorReportOptions options;
    options.environment = u"production"_s;
    // The program's one version, as the process announces it.
    const QString version = QCoreApplication::applicationVersion();
    // The application's own version wins; appVersion() fills in when none has been set.
    options.release = version.isEmpty() ? appVersion() : version;
    options.maxBreadcrumbs = 10;
    options.inspectorEnabled = false;
    options.recordHttpCalls = true;
    options.inspectorName = u"Miravel Inspector"_s;
    // Both values are needed. With either one empty, the remote fields and the configured flag
    // keep their defaults.
    if (!config->errorReportRemoteUrl.isEmpty() && !config->errorReportProjectKey.isEmpty()) {
        options.remoteServerUrl = config->errorReportRemoteUrl;
        options.remoteProjectKey = config->errorReportProjectKey;
        options.remoteConfigured = true;
    }
    for (const QString &host : resolveIgnoredHosts(*config))
        options.ignoredHttpHosts.push_back(ReportPattern::literal(host));
    return options;
}

QCoro::Task<> ErrorReportService::bootstrap(const AppConfig *config)
{
    try {
        // A copy of the shared pointer, so the reporter survives the suspension even if
        // installReporter() replaces it meanwhile.
        const std::shared_ptr<ErrorReporter> reporter = processReporter();
        // configure() runs inside the try block, so a null configuration is logged as a failed
        // bootstrap and does not stop the program.
        auto starting = reporter->init(configure(config));
        co_await std::move(starting);
    } catch (...) {
        logFailure(u"bootstrap failed — running app without error reporting"_s);
    }
}

void ErrorReportService::setUser(const QString &email, const QString &id, const QString &userName)
{
    guarded(u"setUser failed"_s, [&](ErrorReporter &r) { r.setUser(id, userName, email); });
}

// Stores the role under the fixed key "role"; removeTag() has to use the same key to take it away
// again.
void ErrorReportService::setTag(const QString &role)
{
    guarded(u"setTag(role) failed"_s, [&](ErrorReporter &r) { r.setTag(u"role"_s, role); });
}

void ErrorReportService::setStructuredTag(const QJsonObject &userInfo)
{
    guarded(u"setStructuredTag(user_info) failed"_s,
            [&](ErrorReporter &r) { r.setStructuredTag(u"user_info"_s, userInfo); });
}

void ErrorReportService::removeTag()
{
    guarded(u"removeTag(role) failed"_s, [](ErrorReporter &r) { r.removeTag(u"role"_s); });
}

void ErrorReportService::removeStructuredTag()
{
    guarded(u"removeStructuredTag(user_info) failed"_s,
            [](ErrorReporter &r) { r.removeStructuredTag(u"user_info"_s); });
}

void ErrorReportService::clearUser()
{
    guarded(u"clearUser failed"_s, [](ErrorReporter &r) { r.clearUser(); });
}

// Completes normally even when the capture fails, so callers can start it detached without
// handling errors.
QCoro::Task<> ErrorReportService::captureException(QString error, QString stackTrace)
{
    try {
        const std::shared_ptr<ErrorReporter> reporter = processReporter();
        auto capturing = reporter->captureException(std::move(error), std::move(stackTrace));
        co_await std::move(capturing);
    } catch (...) {
        logFailure(u"captureException failed"_s);
    }
}

} // namespace tavrin
