#pragma once

#include "base_repositories/api/base_api_service.h"
#include "fake_service/fake_service.h"
#include "support/bench_figures.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrin::bench {

/// The service client of `token`'s session on `service`, on the system's clock.
[[nodiscard]] std::unique_ptr<BaseAPIService> fakeServiceClient(const test::FakeService &service,
                                                                QString token);

/// A shown desktop-sized window (1280 x 800) holding `content` edge to edge.
[[nodiscard]] std::unique_ptr<QWidget> desktopWindow(QWidget *content);

/// Runs `body` in an offscreen application in English without motion; the
/// process's exit status, 1 when a goal was missed.
[[nodiscard]] int runWidgetBench(int argc, char **argv,
                                 const std::function<void(BenchGoals &)> &body);

} // namespace tavrin::bench
