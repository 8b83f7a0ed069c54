/*
 * Opens a page from any widget inside a navigator, which is found by walking up the widget's
 * parents. pagePusher() starts the navigation and drops the result, while pushTo() suspends until
 * the page is popped and passes on its map. Both schedule the page for deletion when there is no
 * navigator.
 */
#include "shared/navigation/page_pusher.h"

#include "core/async/detached_task.h"
#include "shared/navigation/navigator.h"

#include <QWidget>

namespace tavrin {

bool pagePusher(QWidget *context, QWidget *page, PagePushOptions options)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        page->deleteLater();
        return false;
    }
    QCoro::Task<std::optional<QVariant>> route = options.removeBackStacks
                                                     ? nav->pushAndRemoveAll(page)
                                                 : options.pushAndReplace ? nav->replace(page)
                                                                          : nav->push(page);
    // Nobody waits for the page's result here.
    startDetached(std::move(route), nav, [](const std::optional<QVariant> &) {});
    // The page is already in the history here, because the navigator adds it before returning the
    // task.
    if (options.callback)
        options.callback();
    return true;
}

QCoro::Task<std::optional<QVariantMap>> pushTo(QWidget *context, QWidget *page)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        page->deleteLater();
        co_return std::nullopt;
    }
    const std::optional<QVariant> result = co_await nav->push(page);
    if (!result || !result->canConvert<QVariantMap>())
        co_return std::nullopt;
    co_return result->toMap();
}

} // namespace tavrin
