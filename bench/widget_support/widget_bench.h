#pragma once

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "fake_service/fake_service.h"
#include "support/bench_figures.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tavrin::bench {

/// The service client of `token`'s session on `service`, on the system's clock.
[[nodiscard]] std::unique_ptr<BaseAPIService> fakeServiceClient(const test::FakeService &service,
                                                                QString token);

/// A shown desktop-sized window (1280 x 800) holding `content` edge to edge.
[[nodiscard]] std::unique_ptr<QWidget> desktopWindow(QWidget *content);

/// Runs `task` to its end, the events handled meanwhile; false when it had
/// not ended within `ms`.
[[nodiscard]] bool finishTask(QCoro::Task<> task, int ms = 60000);

/// A device of its own: the database and the preferences in a temporary
/// folder, the preferences opened.
class BenchDevice final {
public:
    BenchDevice();
    [[nodiscard]] bool opened() const { return m_opened; }
    [[nodiscard]] AppDatabase &db() { return *m_db; }
    [[nodiscard]] SharedPrefUtils &prefs() { return *m_prefs; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    bool m_opened = false;
};

/// Draws the window's first frame once `ready` holds, where the window would
/// draw it, and notes when that frame was done (on `clock`) and how long its
/// drawing took; `drawn` runs right after it.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget *window, const QElapsedTimer &clock, std::function<bool()> ready,
                    std::function<void()> drawn = {});

    [[nodiscard]] double drawnMs() const { return m_drawnMs; }
    [[nodiscard]] double frameMs() const { return m_frameMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QElapsedTimer &m_clock;
    std::function<bool()> m_ready;
    std::function<void()> m_drawn;
    double m_drawnMs = -1;
    double m_frameMs = 0;
    bool m_drawing = false;
};

/// Runs `body` in an offscreen application in English without motion; the
/// process's exit status, 1 when a goal was missed.
[[nodiscard]] int runWidgetBench(int argc, char **argv,
                                 const std::function<void(BenchGoals &)> &body);

} // namespace tavrin::bench
