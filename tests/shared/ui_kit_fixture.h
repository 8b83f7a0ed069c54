#pragma once

#include "core/time/fake_clock.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The outcome of a pushed route's task, filled in when it completes.
struct RouteOutcome {
    bool done = false;
    std::optional<QVariant> value;
};

inline QCoro::Task<> recordRoute(QCoro::Task<std::optional<QVariant>> task,
                                 std::shared_ptr<RouteOutcome> out)
{
    out->value = co_await std::move(task);
    out->done = true;
}

/// Awaits a route's task in the background.
inline std::shared_ptr<RouteOutcome> watch(QCoro::Task<std::optional<QVariant>> task)
{
    auto out = std::make_shared<RouteOutcome>();
    recordRoute(std::move(task), out);
    return out;
}

/// A window with a root navigator, motion off and the kit's timers on a
/// fake clock; everything process-wide is reset afterwards.
class UiKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setKitClock(&clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        themeController().setTextScale(1.0);
        AppToast::reset();
        window = std::make_unique<Navigator>();
        window->setAsRoot();
        window->resize(1280, 800);
        window->show();
    }

    void TearDown() override
    {
        AppToast::reset();
        window.reset();
        flush();
        setKitClock(nullptr);
    }

    /// Lets posted "after the frame" work run (no waiting on time).
    static void flush()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    FakeClock clock;
    std::unique_ptr<Navigator> window;
};

} // namespace tavrin::test
