#include "app/error_report_service.h"

#include "core/config/app_version.h"

#include "app/logging.h"
#include "core/logging/dev_log.h"

#include <QUrl>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kErrorReportComponent = u"ErrorReportService";

std::shared_ptr<ErrorReporter> &processReporter()
{
    static std::shared_ptr<ErrorReporter> reporter = std::make_shared<ErrorReporter>();
    return reporter;
}

QString describeCurrentException()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

void logFailure(const QString &text)
{
    devWarn(lcAppErrorReport(), kErrorReportComponent, text + u": "_s + describeCurrentException());
}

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
    if (!options.remoteUrl.isEmpty()) {
        if (QUrl(options.remoteUrl).isRelative())
            throw std::invalid_argument("the remote URL is not absolute");
        if (options.remoteProjectKey.isEmpty())
            throw std::invalid_argument("a remote URL needs a project key");
    }
    m_started = true;
    // TODO(#10): the reporter itself (events on the device, the remote upload).
    devLog(lcAppErrorReport(), u"ErrorReport",
           options.remoteUrl.isEmpty() ? u"started; events stay on the device"_s
                                       : u"started with a remote server"_s);
    co_return;
}

QCoro::Task<> ErrorReporter::captureException(QString, QString)
{
    co_return;
}

void ErrorReportService::installReporter(std::shared_ptr<ErrorReporter> reporter)
{
    processReporter() = reporter ? std::move(reporter) : std::make_shared<ErrorReporter>();
}

QStringList ErrorReportService::resolveIgnoredHosts(const AppConfig &config)
{
    if (config.qxUploadServerUrl.isEmpty())
        return {};
    const QUrl url(config.qxUploadServerUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return {url.host()};
}

ErrorReportOptions ErrorReportService::configure(const AppConfig *config)
{
    if (!config)
        throw std::runtime_error("the configuration has not been loaded");
    ErrorReportOptions options;
    options.environment = u"production"_s;
    options.release = appVersion();
    options.maxBreadcrumbs = 10;
    options.inspectorName = u"Miravel Inspector"_s;
    if (!config->errorReportRemoteUrl.isEmpty() && !config->errorReportProjectKey.isEmpty()) {
        options.remoteUrl = config->errorReportRemoteUrl;
        options.remoteProjectKey = config->errorReportProjectKey;
    }
    options.ignoredHosts = resolveIgnoredHosts(*config);
    return options;
}

QCoro::Task<> ErrorReportService::bootstrap(const AppConfig *config)
{
    try {
        const std::shared_ptr<ErrorReporter> reporter = processReporter();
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
