#pragma once

#include "shared/ui_kit_fixture.h"

#include <QCoroTask>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The result of a background task, filled in when it completes.
template <class T>
struct TaskResult {
    bool done = false;
    std::optional<T> value;
};

template <class T>
QCoro::Task<> recordTask(QCoro::Task<T> task, std::shared_ptr<TaskResult<T>> out)
{
    out->value.emplace(co_await std::move(task));
    out->done = true;
}

/// Awaits `task` in the background; the test drives the widgets meanwhile.
template <class T>
std::shared_ptr<TaskResult<T>> watchTask(QCoro::Task<T> task)
{
    auto out = std::make_shared<TaskResult<T>>();
    recordTask(std::move(task), out);
    return out;
}

/// Lets posted "after the frame" work run (no waiting on time).
inline void pumpEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

/// A left click in the middle of `w` (or at `at`), with the events processed.
inline void click(QWidget *w, std::optional<QPoint> at = std::nullopt)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.value_or(w->rect().center()));
    pumpEvents();
}

/// A press on the overlay's host at `at` (window coordinates), as a tap
/// outside every menu.
inline void pressAt(QWidget *window, QPoint at)
{
    QWidget *target = window->childAt(at);
    ASSERT_NE(target, nullptr);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, at));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, at));
    pumpEvents();
}

} // namespace tavrin::test
