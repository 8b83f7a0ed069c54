#pragma once

#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

struct PagePushOptions {
    /// Called right after the navigation was started.
    std::function<void()> callback;
    /// Replaces the current route with the page.
    bool pushAndReplace = false;
    /// Pushes the page and removes every route below it (wins over replace).
    bool removeBackStacks = false;
};

/// Starts a navigation to `page` on the navigator of `context` (taking
/// ownership) without waiting for the page to close. False, with the page
/// deleted, when `context` is in no navigator.
bool pagePusher(QWidget *context, QWidget *page, PagePushOptions options = {});

/// Pushes `page` and completes with the map it is popped with (none when it
/// is popped without one, or when `context` is in no navigator).
[[nodiscard]] QCoro::Task<std::optional<QVariantMap>> pushTo(QWidget *context, QWidget *page);

} // namespace tavrin
