/*
 * Gives a widget benchmark its surroundings: an offscreen Qt application, a shown window, a client
 * for the fake service and storage of its own. runWidgetBench creates the application before it
 * calls the body, because windows, event filters and waiting for tasks need it. Asynchronous work
 * runs on the same event loop as the widgets, so finishTask keeps handling events while it waits.
 */
#include "widget_support/widget_bench.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::bench {

std::unique_ptr<BaseAPIService> fakeServiceClient(const test::FakeService &service, QString token)
{
    BaseApiEnvironment env;
    env.clock = &systemClock();
    env.random = &systemRandom();
    env.apiKey = service.options().apiKey;
    env.sessionToken = [token] { return token; };
    env.deviceId = []() -> QCoro::Task<Result<QString>> {
        co_return Result<QString>::success(u"bench-device"_s);
    };
    return std::make_unique<BaseAPIService>(service.baseUrl().toString(), std::move(env));
}

std::unique_ptr<QWidget> desktopWindow(QWidget *content)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(QMargins());
    // The layout hands content to the window as its child, so the returned pointer owns both.
    layout->addWidget(content);
    window->resize(1280, 800);
    window->show();
    return window;
}

bool finishTask(QCoro::Task<> task, int ms)
{
    QObject anchor;
    // Shared with the callback, so a task that ends after the wait has timed out still writes to
    // live memory.
    auto done = std::make_shared<bool>(false);
    startDetached(std::move(task), &anchor, [done] { *done = true; });
    return QTest::qWaitFor([&] { return *done; }, ms);
}

BenchDevice::BenchDevice()
{
    // Members are destroyed in reverse order of declaration, so the preferences and the database
    // go before m_dir removes the folder under them.
    const QString folder = m_dir.path();
    m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
    m_prefs = std::make_unique<SharedPrefUtils>(
        SharedPrefUtils::Options{m_dir.filePath(u"preferences.ini"_s), nullptr, folder, nullptr});
    m_opened = finishTask(m_prefs->init());
}

FirstFrameWatch::FirstFrameWatch(QWidget *window, const QElapsedTimer &clock,
                                 std::function<bool()> ready, std::function<void()> drawn)
    : m_clock(clock)
    , m_ready(std::move(ready))
    , m_drawn(std::move(drawn))
{
    window->installEventFilter(this);
}

bool FirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The repaint below sends its own request, which goes through.
    if (event->type() != QEvent::UpdateRequest || m_drawnMs >= 0 || m_drawing || !m_ready())
        return QObject::eventFilter(watched, event);
    // Nanoseconds to milliseconds: 12500000 becomes 12.5.
    const double began = double(m_clock.nsecsElapsed()) / 1e6;
    m_drawing = true;
    static_cast<QWidget *>(watched)->repaint();
    m_drawing = false;
    // A value of 0 or more also ends the watch: later update requests pass straight through.
    m_drawnMs = double(m_clock.nsecsElapsed()) / 1e6;
    m_frameMs = m_drawnMs - began;
    if (m_drawn)
        m_drawn();
    // The request is consumed, since repaint() has already painted the window.
    return true;
}

int runWidgetBench(int argc, char **argv, const std::function<void(BenchGoals &)> &body)
{
    // Must precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    themeController().setMotionEnabled(false);
    LocalizationScope texts(qApp, AppLocalizations::forLanguageCode(u"en"));
    BenchGoals goals;
    body(goals);
    return goals.exitCode();
}

} // namespace tavrin::bench
