#pragma once

#include "core/state/provider_container.h"
#include "core/state/subscription.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

namespace view_binding_detail {

/// The moving part of a ViewBinding: collects change notices and runs the
/// render once on the next event-loop turn.
class ViewBindingCore final : public QObject {
    Q_OBJECT
public:
    ViewBindingCore(QWidget *view, std::function<void()> render);
    ~ViewBindingCore() override;

    void schedule();
    void flush();
    [[nodiscard]] bool isPending() const { return m_pending; }
    [[nodiscard]] int renderCount() const { return m_renders; }
    void keep(Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }

private:
    QPointer<QWidget> m_view;
    std::function<void()> m_render;
    bool m_pending = false;
    int m_renders = 0;
    // Last: closed first, before the render it could call goes.
    std::vector<Subscription> m_subscriptions;
};

} // namespace view_binding_detail

/// A view's subscription to the theme, the language and its providers. Any
/// change schedules the view's render(); every change of one event-loop turn
/// ends in a single render on the next turn. Destroying the binding (with
/// its view) closes every subscription and drops a render still due, so no
/// render reaches a view that is going away. Declare it as the view's last
/// member. Move-only; UI thread only.
class [[nodiscard]] ViewBinding final {
public:
    ViewBinding() = default;
    ViewBinding(ViewBinding &&) noexcept = default;
    ViewBinding &operator=(ViewBinding &&) noexcept = default;
    ViewBinding(const ViewBinding &) = delete;
    ViewBinding &operator=(const ViewBinding &) = delete;
    ~ViewBinding() = default;

    /// Also follows `provider` from now on (a provider watched only in some
    /// forms of the view).
    template <class P>
    void watch(ProviderContainer &container, const P &provider)
    {
        if (!m_core)
            return;
        view_binding_detail::ViewBindingCore *core = m_core.get();
        m_core->keep(container.listen(provider, [core](const auto &) { core->schedule(); }));
    }

    /// Runs a render that is due at once (a view that must show a change
    /// before the loop turns); nothing when none is due.
    void renderNow()
    {
        if (m_core)
            m_core->flush();
    }
    /// Asks for a render on the next turn, as a change would. For resize and
    /// show handlers: a render there may replace the very child whose showing
    /// caused the resize, and deleting it under its own show is a crash.
    void schedule()
    {
        if (m_core)
            m_core->schedule();
    }
    /// A change is waiting for its render.
    [[nodiscard]] bool isPending() const { return m_core && m_core->isPending(); }
    /// Renders run so far, the first one included.
    [[nodiscard]] int renderCount() const { return m_core ? m_core->renderCount() : 0; }

private:
    friend ViewBinding bindView(QWidget *view, std::function<void()> render);

    explicit ViewBinding(std::unique_ptr<view_binding_detail::ViewBindingCore> core)
        : m_core(std::move(core))
    {
    }

    std::unique_ptr<view_binding_detail::ViewBindingCore> m_core;
};

/// Binds `view` to the theme and the language only; renders once now.
ViewBinding bindView(QWidget *view, std::function<void()> render);

/// Binds `view` to the theme, the language (the localisation scope found
/// from `view` now) and `providers`; renders once now, then once per turn in
/// which any of them changed.
template <class... P>
ViewBinding bindView(QWidget *view, ProviderContainer &container, std::function<void()> render,
                     const P &...providers)
{
    ViewBinding binding = bindView(view, std::move(render));
    (binding.watch(container, providers), ...);
    return binding;
}

} // namespace tavrin
