/*
 * Moves a share from the incoming slot to a conversation the user picks. The listener empties the
 * slot on a later event loop turn and starts routeShare, which awaits the picker, stores the
 * pending payload and opens the conversation.
 */
#include "app/services/share_router.h"

#include "app/services/share_intent_listener.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"

#include <QPointer>
#include <QTimer>

namespace tavrin {

QCoro::Task<> routeShare(ProviderContainer &container, QWidget *layout, SharePayload payload,
                         ShareRouteHooks hooks)
{
    const QPointer<QWidget> shown(layout);
    if (!shown || !hooks.pickConversation)
        co_return;
    const QString title = AppLocalizations::of(layout).sharePickerTitle();
    auto picking = hooks.pickConversation(title);
    const std::optional<QString> slug = co_await std::move(picking);
    if (!shown || !slug || slug->isEmpty())
        co_return;
    // Stored before the conversation opens, so that its composer can find the payload already in
    // place.
    container.read(pendingSharedPayloadProvider.notifier())
        .setState(PendingSharedPayload{std::move(payload), *slug});
    if (hooks.openConversation)
        hooks.openConversation(*slug);
}

Subscription listenIncomingShares(ProviderContainer &container, QWidget *layout,
                                  ShareRouteHooks hooks)
{
    // Firing immediately also routes content that arrived before the layout began listening.
    return container.listen(
        incomingSharePayloadProvider,
        [&container, layout, hooks = std::move(hooks)](const std::optional<SharePayload> &payload) {
            if (!payload)
                return;
            // Copied because the timer runs after the notification, when the referenced value may
            // have changed.
            SharePayload taken = *payload;
            // Empty the slot outside the listener's own notification.
            QTimer::singleShot(0, layout, [&container, layout, hooks, taken] {
                if (!container.read(incomingSharePayloadProvider))
                    return;
                // This notifies the listener again, and its check for an empty slot ends that
                // round.
                container.read(incomingSharePayloadProvider.notifier()).setState(std::nullopt);
                startDetached(routeShare(container, layout, taken, hooks), layout, [] {});
            });
        },
        FireImmediately::Yes);
}

} // namespace tavrin
