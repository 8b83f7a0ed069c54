/*
 * Arms the plug-in's crash handler and imports the crash files that earlier runs left behind as
 * fatal events. registerWith starts activate in the background; it prepares the folder, arms the
 * handler over the native channel and passes each crash file to captureFile, which parses it,
 * builds the event and sends it to the hub or to the given capture function. A file is deleted
 * only after its outcome is known, so a failed capture leaves it for the next start.
 */
#include "error_reporter/integrations/native_crash_integration.h"

#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/api/hub.h"
#include "error_reporter/integrations/crash_file_writer.h"
#include "error_reporter/integrations/native_info_channel.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kCrashSuffix = ".kvxcrash";

void logNativeCrash(ReportLogLevel level, const QString &line)
{
    reportLog(lcReportNativeCrash(), level, line);
}

void deleteCrashFile(const QString &path)
{
    // A file that is already gone counts as removed; only one that still exists after the attempt
    // is worth a warning.
    if (!QFile::remove(path) && QFile::exists(path))
        logNativeCrash(ReportLogLevel::Warning,
                       u"report.native_crash.delete.fail reason=cannot remove"_s);
}

// Used twice per report: for the mechanism's data and as the base of the "native_crash" context.
ReportMap fieldsMap(const NativeCrashReport &report)
{
    ReportMap map = ReportMap::object();
    for (const auto &[key, value] : report.fields())
        map[utf8(key)] = utf8(value);
    return map;
}

// Crash files an earlier version left in the documents folder join the new
// folder once; the old folder goes when nothing else is in it.
void moveLegacyCrashFiles(const QString &legacy, const QString &folder)
{
    QDir old(legacy);
    // The empty check is needed because QDir of an empty path means the current directory, which
    // exists and would be searched. When both folders are the same there is nothing to move.
    if (legacy.isEmpty() || !old.exists() || QDir(legacy) == QDir(folder))
        return;
    for (const QFileInfo &entry : old.entryInfoList({u"*"_s + QLatin1StringView(kCrashSuffix)},
                                                    QDir::Files | QDir::Hidden)) {
        // Links are left where they are; the old folder is then not empty and the rmdir below
        // fails harmlessly.
        if (entry.isSymLink())
            continue;
        const QString target = QDir(folder).filePath(entry.fileName());
        // A file of the same name in the new folder is never replaced. The old one stays, keeps
        // its folder alive and is tried again at the next start.
        if (!QFile::exists(target))
            (void)QFile::rename(entry.absoluteFilePath(), target);
    }
    (void)QDir().rmdir(legacy);
}

} // namespace

NativeCrashIntegration::NativeCrashIntegration(std::optional<QString> legacyFolder, Capture capture)
    : m_legacyFolder(std::move(legacyFolder))
    , m_capture(std::move(capture))
{
}

QCoro::Task<> NativeCrashIntegration::registerWith(Hub &, ErrorReportOptions &options)
{
    if (!options.effectiveUiErrorCapture())
        co_return;
    // Stored but not awaited, so registration does not wait for the channel's answer, which may
    // take up to kChannelTimeout, or for the import.
    m_activation.emplace(activate(m_legacyFolder, m_capture));
}

QCoro::Task<> NativeCrashIntegration::activation()
{
    if (m_activation && !m_activation->isReady()) {
        // The task is moved out and the member cleared before the wait, so that it is awaited
        // once. A second call meanwhile finds no task and completes at once.
        QCoro::Task<> running = std::move(*m_activation);
        m_activation.reset();
        co_await std::move(running);
    }
}

QCoro::Task<> NativeCrashIntegration::activate(std::optional<QString> legacyFolder, Capture capture)
{
    const QString folder = ErrorReport::crashFolder();
    // Without the folder there is nowhere to write or read crash files, so neither arming nor
    // import is tried.
    if (!CrashFileWriter::ensureFolder(folder)) {
        logNativeCrash(ReportLogLevel::Fine,
                       u"report.native_crash.dir.unavailable reason=cannot create"_s);
        co_return;
    }
    // Done before the listing below, so files from the old folder are imported in this same run.
    if (legacyFolder)
        moveLegacyCrashFiles(*legacyFolder, folder);
    CrashFileWriter::setFolder(folder);

    try {
        // The clock is handed over as non-const because the call starts its timeout timer on it.
        auto arming = callNativeMethod(ErrorReport::messenger(), kChannel, "installCrashHandler",
                                       EncodableValue(folder.toStdString()),
                                       const_cast<Clock *>(ErrorReport::clock()), kChannelTimeout);
        (void)co_await std::move(arming);
    } catch (const NativeCallError &error) {
        // None of these outcomes ends the activation: files of earlier runs are imported even when
        // the handler could not be armed. Only a refusal is a warning; a missing plug-in or a
        // timeout is logged as Fine.
        switch (error.kind()) {
        case NativeCallError::Kind::MissingPlugin:
            logNativeCrash(ReportLogLevel::Fine,
                           u"report.native_crash.install.skipped reason=no_plugin"_s);
            break;
        case NativeCallError::Kind::Timeout:
            logNativeCrash(ReportLogLevel::Fine,
                           u"report.native_crash.install.skipped reason=timeout"_s);
            break;
        case NativeCallError::Kind::Refused:
            logNativeCrash(ReportLogLevel::Warning, u"report.native_crash.install.fail reason="_s +
                                                        QString::fromUtf8(error.what()));
            break;
        }
    }

    // Files of this run are written only after the handler was armed above,
    // so the listing below holds only earlier runs' files.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // isFile() follows links, so a link to a regular file has to be excluded separately.
        // Skipped entries are neither read nor deleted.
        if (!entry.isFile() || entry.isSymLink() ||
            !entry.fileName().endsWith(QLatin1StringView(kCrashSuffix)))
            continue;
        auto capturing = captureFile(entry, capture);
        // One file at a time, in name order; the next is not opened before the capture of this one
        // has ended.
        co_await std::move(capturing);
    }
}

// The file info and the capture function are taken by value, as the coroutine may be suspended
// while the event is sent.
QCoro::Task<> NativeCrashIntegration::captureFile(QFileInfo file, Capture capture)
{
    const QString path = file.absoluteFilePath();
    std::optional<NativeCrashReport> report;
    // A file of exactly 1048576 bytes is still read; one byte more and it is not opened, so report
    // stays empty and the file is treated as invalid below.
    if (file.size() <= kMaxCrashFileBytes) {
        QFile input(path);
        if (input.open(QIODevice::ReadOnly)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            // decode() does its work when the result is converted to a QString, so hasError()
            // tells something only after this line.
            const QString text = decoder.decode(input.readAll());
            if (decoder.hasError())
                logNativeCrash(ReportLogLevel::Warning,
                               u"report.native_crash.parse.fail reason=not utf-8"_s);
            else
                report = NativeCrashReport::parse(text);
        } else {
            logNativeCrash(ReportLogLevel::Warning,
                           u"report.native_crash.parse.fail reason=cannot read"_s);
        }
    }
    // Oversized, unreadable, wrongly encoded and unmarked files all end here and are removed, so
    // they do not come back at each start.
    if (!report) {
        logNativeCrash(
            ReportLogLevel::Warning,
            u"report.native_crash.file.invalid path=%1 — removing"_s.arg(file.fileName()));
        deleteCrashFile(path);
        co_return;
    }
    try {
        const Clock *clock = ErrorReport::clock();
        ReportEvent event = buildEvent(*report, file, clock ? clock->now() : Instant());
        std::optional<ReportId> id;
        if (capture) {
            auto capturing = capture(std::move(event));
            id = co_await std::move(capturing);
        } else if (Hub *hub = ErrorReport::hub()) {
            auto capturing = hub->captureEvent(std::move(event));
            id = co_await std::move(capturing);
        } else {
            // Caught below like a failed capture, so the file is kept until a reporter is there to
            // take it.
            throw std::runtime_error("the reporter is not running");
        }
        // No id means the event was dropped, not that the capture failed, so the file is deleted
        // in both cases.
        if (id)
            logNativeCrash(ReportLogLevel::Fine,
                           u"report.native_crash.captured id="_s + id->value());
        else
            logNativeCrash(ReportLogLevel::Fine,
                           u"report.native_crash.capture.dropped path="_s + file.fileName());
        // Deleted only after the capture has been awaited: if the process ends earlier, the file
        // is still there and is imported again.
        deleteCrashFile(path);
    } catch (...) {
        // Kept: the next start tries again.
        logNativeCrash(ReportLogLevel::Severe,
                       u"report.native_crash.capture.fail reason="_s + currentErrorText());
    }
}

ReportEvent NativeCrashIntegration::buildEvent(const NativeCrashReport &report,
                                               const QFileInfo &file, Instant now)
{
    ReportEvent event;
    event.eventId = ReportId::newId();
    // The crash happened in an earlier run, so the time comes from the report if it has a valid
    // one, then from the file's last change, and from the current time only as a last resort.
    if (const std::optional<Instant> at = report.timestamp())
        event.timestamp = *at;
    else if (const std::optional<Instant> modified = Instant::fromDateTime(file.lastModified()))
        event.timestamp = *modified;
    else
        event.timestamp = now;
    ReportMechanism mechanism;
    mechanism.type = u"native_crash"_s;
    mechanism.handled = false;
    mechanism.synthetic = false;
    mechanism.description = report.kind();
    mechanism.data = fieldsMap(report);
    ReportException exception;
    exception.type = report.name().value_or(u"NativeCrash"_s);
    exception.value = report.describe();
    exception.module = report.module();
    exception.mechanism = std::move(mechanism);
    event.exceptions.push_back(std::move(exception));
    event.level = ReportLevel::Fatal;
    event.platform = report.platform().value_or(u"other"_s);
    // Built anew because the first map was moved into the mechanism. The backtrace is added only
    // here, as plain text, so it appears in the context but not in the mechanism's data.
    ReportMap crash = fieldsMap(report);
    if (report.backtrace())
        crash["backtrace"] = utf8(*report.backtrace());
    event.contexts.contexts.set(u"native_crash"_s, std::move(crash));
    return event;
}

} // namespace tavrin
