/*
 * Attaches the error reporter to the places where errors escape: event delivery, detached tasks,
 * std::terminate and qFatal. It also records application state changes as breadcrumbs. For the
 * error hooks, registerWith checks the options, installs a handler and keeps the one it replaced;
 * the new handler reports first and then calls the earlier one, which the destructor puts back.
 * Errors the program survives go to IntegrationCapture::start, while the fatal ends write a crash
 * file on the spot through CrashFileWriter.
 */
#include "error_reporter/integrations/error_hook_integrations.h"

#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/client/stack_trace_parser.h"
#include "error_reporter/integrations/crash_file_writer.h"
#include "error_reporter/integrations/integration_capture.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Kept at file level because terminate and message handlers are plain function pointers and cannot
// carry an object. They hold one set of predecessors, so only one IsolateErrorIntegration may be
// registered at a time.
std::terminate_handler s_previousTerminate = nullptr;
QtMessageHandler s_previousMessageHandler = nullptr;

// Asked at each error, not just at registration, so an installed hook goes quiet once the reporter
// has no options or is disabled.
bool reporterEnabled()
{
    const ErrorReportOptions *options = ErrorReport::currentOptions();
    return options && options->enabled;
}

QString eventTypeName(int type)
{
    // Event types without an enumerator have no key: a custom type 1005 gives null here and is
    // reported as the text "1005".
    const char *key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QString::number(type);
}

// Once our file is written, the plug-in's signal handler must not write a
// second one for the abort that follows.
void keepAbortQuiet()
{
    // Called only after a crash file was really written; otherwise the plug-in's handler stays in
    // place and can still record the abort.
    std::signal(SIGABRT, SIG_DFL);
}

[[noreturn]] void reportTerminate()
{
    QString name = u"std::terminate"_s;
    QString message;
    // current_exception() is null when terminate was called without an exception in flight, for
    // instance by destroying a joinable std::thread. The report then keeps the name
    // "std::terminate" and an empty message.
    if (const std::exception_ptr error = std::current_exception()) {
        const CapturedError captured = CapturedError::from(error);
        name = captured.type;
        message = captured.value.value_or(QString());
    }
    if (CrashFileWriter::write("terminate", name, message, StackTraceParser::capture(1)))
        keepAbortQuiet();
    if (s_previousTerminate)
        s_previousTerminate();
    // Reached when there is no earlier handler or it returned; a terminate handler must not
    // return.
    std::abort();
}

void reportMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Runs for each Qt message, but only a fatal one writes a file. The write comes before the
    // earlier handler is called, because that handler may end the process itself.
    if (type == QtFatalMsg &&
        CrashFileWriter::write("fatal", u"qFatal"_s, text, StackTraceParser::capture(1)))
        keepAbortQuiet();
    if (s_previousMessageHandler)
        s_previousMessageHandler(type, context, text);
}

} // namespace

QCoro::Task<> UiBindingIntegration::registerWith(Hub &, ErrorReportOptions &)
{
    // The cast gives null both without an application object and for a plain QCoreApplication, so
    // a program without a GUI fails here too.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("no application object");
    co_return;
}

UiErrorIntegration::~UiErrorIntegration()
{
    // The handler captures this, so it must be gone before the object is. Without the flag, an
    // integration whose registration returned early would replace the current handler with its
    // empty m_previous.
    if (m_installed)
        (void)setEventErrorHandler(std::move(m_previous));
}

QCoro::Task<> UiErrorIntegration::registerWith(Hub &, ErrorReportOptions &options)
{
    if (!options.effectiveUiErrorCapture())
        co_return;
    m_previous = setEventErrorHandler([this](const EventError &error) {
        if (reporterEnabled()) {
            ReportMap toolkit = ReportMap::object();
            // An unknown receiver class is sent as null, not as an empty string.
            toolkit["library"] = error.receiverClass.isEmpty()
                                     ? ReportValue(nullptr)
                                     : ReportValue(utf8(error.receiverClass));
            toolkit["context"] = utf8(eventTypeName(error.eventType));
            ReportMap contexts = ReportMap::object();
            contexts["ui_toolkit"] = std::move(toolkit);
            IntegrationCapture::start(u"ui_error"_s, error.error, std::move(contexts));
        }
        // Outside the enabled check, so the earlier handler gets the error even while the reporter
        // is off.
        if (m_previous)
            m_previous(error);
    });
    m_installed = true;
}

PlatformDispatcherErrorIntegration::~PlatformDispatcherErrorIntegration()
{
    if (m_installed)
        (void)setDetachedErrorHandler(std::move(m_previous));
}

QCoro::Task<> PlatformDispatcherErrorIntegration::registerWith(Hub &, ErrorReportOptions &options)
{
    // Depends on enabled alone, unlike the UI error hook, which asks effectiveUiErrorCapture().
    if (!options.enabled)
        co_return;
    m_previous = setDetachedErrorHandler([this](std::exception_ptr error) {
        if (reporterEnabled())
            IntegrationCapture::start(u"platform_dispatcher"_s, error);
        if (m_previous)
            m_previous(error);
    });
    m_installed = true;
}

IsolateErrorIntegration::~IsolateErrorIntegration()
{
    if (!m_installed)
        return;
    // The earlier handlers go back before the pointers are cleared; the other way round, our
    // handlers would for a moment have nothing to pass on to.
    std::set_terminate(s_previousTerminate);
    qInstallMessageHandler(s_previousMessageHandler);
    s_previousTerminate = nullptr;
    s_previousMessageHandler = nullptr;
}

QCoro::Task<> IsolateErrorIntegration::registerWith(Hub &, ErrorReportOptions &options)
{
    if (!options.effectiveUiErrorCapture())
        co_return;
    const QString folder = ErrorReport::crashFolder();
    // Throws before any handler is installed, so m_installed stays false and the destructor
    // changes nothing.
    if (!CrashFileWriter::ensureFolder(folder))
        throw std::runtime_error("the crash folder cannot be created");
    // Set before the handlers are installed: with an empty folder, an early crash would write no
    // file.
    CrashFileWriter::setFolder(folder);
    s_previousTerminate = std::set_terminate(&reportTerminate);
    s_previousMessageHandler = qInstallMessageHandler(&reportMessageHandler);
    m_installed = true;
}

AppLifecycleIntegration::~AppLifecycleIntegration() = default;

QString AppLifecycleIntegration::stateName(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive: return u"resumed"_s;
    case Qt::ApplicationInactive: return u"inactive"_s;
    case Qt::ApplicationHidden: return u"hidden"_s;
    case Qt::ApplicationSuspended: return u"paused"_s;
    }
    // Reached only for a value that is none of the four enumerators.
    return u"inactive"_s;
}

void AppLifecycleIntegration::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    // Options are read again at each change, since they may differ from those seen at
    // registration.
    const ErrorReportOptions *o = ErrorReport::currentOptions();
    if (!o || !o->enabled || !o->enableBreadcrumbs)
        return;
    ReportBreadcrumb crumb;
    crumb.type = u"navigation"_s;
    crumb.category = u"app.lifecycle"_s;
    crumb.level = ReportLevel::Info;
    crumb.data = ReportMap{{"state", utf8(stateName(state))}};
    const Clock *clock = ErrorReport::clock();
    crumb.timestamp = clock ? clock->now() : Instant();
    ErrorReport::addBreadcrumb(std::move(crumb));
}

QCoro::Task<> AppLifecycleIntegration::registerWith(Hub &, ErrorReportOptions &options)
{
    if (!options.enabled || !options.enableBreadcrumbs)
        co_return;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        throw std::runtime_error("no application object");
    // The slot is a static function, so this object serves as the connection's context: destroying
    // it with the integration disconnects the slot.
    m_watcher = std::make_unique<QObject>();
    QObject::connect(app, &QGuiApplication::applicationStateChanged, m_watcher.get(),
                     &AppLifecycleIntegration::didChangeAppLifecycleState);
}

} // namespace tavrin
