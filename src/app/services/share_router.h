#pragma once

#include "app/services/share_payload.h"
#include "core/state/provider.h"
#include "core/state/subscription.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// What the main layout lends the routing of shared content.
struct ShareRouteHooks {
    /// Opens the conversation picker (no source conversation) with `title`;
    /// completes with the chosen slug, or none when closed without a choice.
    std::function<QCoro::Task<std::optional<QString>>(QString title)> pickConversation;
    /// Opens the conversation with this slug.
    std::function<void(QString slug)> openConversation;
};

/// The main layout's hooks, made for its widget. The composition sets the
/// chat's conversation picker and opener; without them nothing is routed.
using ShareRouteHooksFactory = std::function<ShareRouteHooks(QWidget *layout)>;
inline const Provider<ShareRouteHooksFactory> shareRouteHooksProvider{
    [](Ref &) { return ShareRouteHooksFactory(); }};

/// Routes one payload: the picker titled "Share"; a chosen conversation gets
/// the payload as pending for its composer and is opened, provided `layout`
/// is still shown; no choice drops the payload. `container` must outlive the task.
[[nodiscard]] QCoro::Task<> routeShare(ProviderContainer &container, QWidget *layout,
                                       SharePayload payload, ShareRouteHooks hooks);

/// For the main layout: whenever incoming content waits, empties the slot
/// first (so one share is routed once) and routes it. Lives while the
/// subscription does; `layout` owns it.
[[nodiscard]] Subscription listenIncomingShares(ProviderContainer &container, QWidget *layout,
                                                ShareRouteHooks hooks);

} // namespace tavrin
