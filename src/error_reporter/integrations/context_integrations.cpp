/*
 * Fills the release, the dist and the scope's contexts with what the native side, Qt and the
 * system report. Both integrations ask through a channel made by reporterChannel, and a failed
 * question is logged as a warning and leaves its values unset instead of stopping the start-up.
 * The context collectors are started first and awaited afterwards, and their results enter the
 * scope in a single step. Values that were set earlier win over collected ones.
 */
#include "error_reporter/integrations/context_integrations.h"

#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/integrations/native_info_channel.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Made anew for each question, so it uses the messenger and clock the reporter has at that moment.
NativeInfoChannel reporterChannel()
{
    return NativeInfoChannel(ErrorReport::messenger(), const_cast<Clock *>(ErrorReport::clock()));
}

// A text answer, the empty text for null; another type fails the step.
QString answerText(const ReportMap &map, const char *key, std::optional<QString> *out)
{
    const auto it = map.find(key);
    // A missing key counts as null. The returned text is empty either way, so only `out` tells an
    // absent answer from one that is present but empty.
    if (it == map.end() || it->is_null()) {
        if (out)
            *out = std::nullopt;
        return QString();
    }
    if (!it->is_string())
        throw std::runtime_error(std::string("native_info: ") + key + " is not a text");
    const QString text = fromUtf8(it->get<std::string>());
    if (out)
        *out = text;
    return text;
}

void logContextFailure(const char *kind, const QString &reason)
{
    // Both values go through one arg call, which fills the places in a single pass, so a "%1"
    // inside a reason stays as it is.
    reportLog(lcReportLoadContexts(), ReportLogLevel::Warning,
              u"context.load.fail kind=%1 reason=%2"_s.arg(QLatin1StringView(kind), reason));
}

// Failures are caught here and become an empty result, so the caller can still await the other
// collector and use what it found.
QCoro::Task<std::optional<DeviceContextLoader::Contexts>> collectDeviceAndOs()
{
    try {
        auto loading = DeviceContextLoader::load(reporterChannel());
        co_return co_await std::move(loading);
    } catch (const NativeCallError &error) {
        logContextFailure("device+os", error.kind() == NativeCallError::Kind::Timeout
                                           ? u"timeout"_s
                                           : QString::fromUtf8(error.what()));
    } catch (...) {
        logContextFailure("device+os", currentErrorText());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ReportMap>> collectApp(Instant startedAt)
{
    try {
        NativeInfoChannel channel = reporterChannel();
        auto asking = channel.getAppInfo();
        const ReportMap info = co_await std::move(asking);
        // Softer than answerText: a missing field or one of another type becomes null, so a single
        // odd answer does not cost the whole application context.
        const auto textOrEmpty = [&info](const char *key) {
            const auto it = info.find(key);
            return it != info.end() && it->is_string() ? *it : ReportValue(nullptr);
        };
        ReportMap app = ReportMap::object();
        app["app_name"] = textOrEmpty("appName");
        app["app_identifier"] = textOrEmpty("packageName");
        app["app_version"] = textOrEmpty("version");
        app["app_build"] = textOrEmpty("buildNumber");
        app["app_start_time"] = utf8(reportTimeText(startedAt));
        // Without a QGuiApplication there is no application state to ask for, so the field is null
        // rather than false. The state is read after the native answer has arrived.
        const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        app["in_foreground"] =
            gui ? ReportValue(QGuiApplication::applicationState() == Qt::ApplicationActive)
                : ReportValue(nullptr);
        co_return app;
    } catch (const NativeCallError &error) {
        logContextFailure("app", error.kind() == NativeCallError::Kind::Timeout
                                     ? u"timeout"_s
                                     : QString::fromUtf8(error.what()));
    } catch (...) {
        logContextFailure("app", currentErrorText());
    }
    co_return std::nullopt;
}

ReportMap runtimeContext()
{
    // qVersion names the Qt library loaded at run time, which can differ from the one the program
    // was built against.
    const QString version = QString::fromLatin1(qVersion());
    return ReportMap{
        {"name", "Qt"}, {"version", utf8(version)}, {"raw_description", utf8(version)}};
}

ReportMap cultureContext()
{
    return ReportMap{
        {"locale", utf8(QLocale::system().name())},
        {"timezone", QString::fromLatin1(QTimeZone::systemTimeZoneId()).toStdString()}};
}

// An existing value stays even when `wanted` is false. Otherwise the slot is filled only if the
// context is wanted and its collector succeeded; in the other cases it remains empty.
void chooseContext(std::optional<ReportMap> &slot, bool wanted,
                   const std::optional<ReportMap> &collected)
{
    if (slot)
        return; // set before: it stays
    if (wanted)
        slot = collected;
}

} // namespace

// `options` is a reference used again after the wait, so it must outlive the task. With both
// values already set, the native side is not asked at all.
QCoro::Task<> LoadReleaseIntegration::registerWith(Hub &, ErrorReportOptions &options)
{
    if (options.release && options.dist)
        co_return;
    try {
        NativeInfoChannel channel = reporterChannel();
        auto asking = channel.getAppInfo();
        const ReportMap info = co_await std::move(asking);
        // All three answers are read before any option is written, so one of the wrong type throws
        // while release and dist are still untouched.
        std::optional<QString> packageName;
        (void)answerText(info, "packageName", &packageName);
        const QString version = answerText(info, "version", nullptr);
        const QString build = answerText(info, "buildNumber", nullptr);
        // A build number alone is not enough: without a version neither value is set.
        if (version.isEmpty())
            co_return;
        if (!options.release)
            options.release = packageName.value_or(QString()) + u'@' + version + u'+' + build;
        if (!options.dist)
            options.dist = build;
    } catch (const NativeCallError &error) {
        reportLog(lcReportLoadRelease(), ReportLogLevel::Warning,
                  error.kind() == NativeCallError::Kind::Timeout
                      ? u"integration.load_release.fail reason=timeout"_s
                      : u"integration.load_release.fail reason="_s +
                            QString::fromUtf8(error.what()));
    } catch (...) {
        reportLog(lcReportLoadRelease(), ReportLogLevel::Warning,
                  u"integration.load_release.fail reason="_s + currentErrorText());
    }
}

QCoro::Task<> LoadContextsIntegration::registerWith(Hub &hub, ErrorReportOptions &options)
{
    if (!options.enabled || !options.enableContextLoading)
        co_return;
    const Clock *clock = ErrorReport::clock();
    // Becomes app_start_time. It is read before the collectors start, so their waiting does not
    // shift it; without a clock it is a default Instant.
    const Instant startedAt = clock ? clock->now() : Instant();
    // Started together; each ends within its own 2 s.
    auto device = collectDeviceAndOs();
    auto app = collectApp(startedAt);
    const ReportMap runtime = runtimeContext();
    const ReportMap culture = cultureContext();
    // Awaiting one after the other costs only as long as the slower one: answers after 1 s and 1.5
    // s take about 1.5 s together.
    const std::optional<DeviceContextLoader::Contexts> deviceAndOs = co_await std::move(device);
    const std::optional<ReportMap> application = co_await std::move(app);
    const ErrorReportOptions &o = options;
    // The lambda holds the locals by reference, so it has to run before this coroutine ends.
    hub.configureScope([&](Scope &scope) {
        // The contexts are copied after the waits, so one set in the meantime also counts as set
        // before. The scope is changed only once every slot has been chosen.
        ReportContexts next = scope.contexts;
        chooseContext(next.device, o.effectiveDeviceContext(),
                      deviceAndOs ? deviceAndOs->device : std::nullopt);
        chooseContext(next.os, o.effectiveOsContext(),
                      deviceAndOs ? deviceAndOs->os : std::nullopt);
        chooseContext(next.app, o.effectiveAppContext(), application);
        chooseContext(next.runtime, o.effectiveRuntimeContext(), runtime);
        chooseContext(next.culture, o.effectiveCultureContext(), culture);
        scope.contexts = std::move(next);
    });
}

} // namespace tavrin
