/*
 * Gathers change notices into single renders. Theme, language and provider changes all reach
 * schedule(), which queues one flush() on the event loop; flush() runs the render callback if the
 * view still exists. bindView() connects the signals to the core, then runs the first render
 * synchronously through the same two steps.
 */
#include "shared/states/view_binding.h"

#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"

namespace tavrin {

namespace view_binding_detail {

ViewBindingCore::ViewBindingCore(QWidget *view, std::function<void()> render)
    : m_view(view)
    , m_render(std::move(render))
{
}

ViewBindingCore::~ViewBindingCore() = default;

void ViewBindingCore::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // Queued on this object: a binding destroyed before the turn drops it.
    QMetaObject::invokeMethod(this, &ViewBindingCore::flush, Qt::QueuedConnection);
}

void ViewBindingCore::flush()
{
    // After renderNow() has flushed early, the queued call still arrives; the cleared flag makes
    // it do nothing.
    if (!m_pending)
        return;
    // Cleared before the render, so a change raised while rendering queues another turn.
    m_pending = false;
    if (!m_view)
        return;
    ++m_renders;
    m_render();
}

} // namespace view_binding_detail

ViewBinding bindView(QWidget *view, std::function<void()> render)
{
    auto core = std::make_unique<view_binding_detail::ViewBindingCore>(view, std::move(render));
    view_binding_detail::ViewBindingCore *raw = core.get();
    QObject::connect(&themeController(), &ThemeController::themeChanged, raw,
                     &view_binding_detail::ViewBindingCore::schedule);
    if (LocalizationScope *scope = LocalizationScope::of(view))
        QObject::connect(scope, &LocalizationScope::localizationsChanged, raw,
                         &view_binding_detail::ViewBindingCore::schedule);
    ViewBinding binding(std::move(core));
    // The first render runs now, so the view is complete when built.
    raw->schedule();
    binding.renderNow();
    return binding;
}

} // namespace tavrin

#include "moc_view_binding.cpp"
