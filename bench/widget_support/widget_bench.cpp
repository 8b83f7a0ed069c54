#include "widget_support/widget_bench.h"

#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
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
    layout->addWidget(content);
    window->resize(1280, 800);
    window->show();
    return window;
}

int runWidgetBench(int argc, char **argv, const std::function<void(BenchGoals &)> &body)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    themeController().setMotionEnabled(false);
    LocalizationScope texts(qApp, AppLocalizations::forLanguageCode(u"en"));
    BenchGoals goals;
    body(goals);
    return goals.exitCode();
}

} // namespace tavrin::bench
