#pragma once

#include "app/services/app_link.h"
#include "app/services/share_payload.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;
class ShareChannel;

/// Content the user sent to a conversation, waiting for that conversation's composer.
struct PendingSharedPayload {
    SharePayload payload;
    QString conversationSlug;

    bool operator==(const PendingSharedPayload &) const = default;
};

/// Arrived while signed in; waits for the main layout.
inline const StateProvider<std::optional<SharePayload>> incomingSharePayloadProvider{
    [](Ref &) { return std::optional<SharePayload>(); }};
/// Arrived while nobody was signed in; waits for a user.
inline const StateProvider<std::optional<SharePayload>> deferredSharePayloadProvider{
    [](Ref &) { return std::optional<SharePayload>(); }};
/// The user chose a conversation; its composer takes the payload and empties this.
inline const StateProvider<std::optional<PendingSharedPayload>> pendingSharedPayloadProvider{
    [](Ref &) { return std::optional<PendingSharedPayload>(); }};

/// Takes shared content from the share channel and from "miravel://share"
/// links and offers it to the signed-in user; content that arrives signed out
/// waits until a user id appears. Lives as long as its provider. UI thread.
class ShareIntentListener final : public QObject {
    Q_OBJECT
public:
    /// `container` and `channel` must outlive the listener.
    ShareIntentListener(ProviderContainer &container, ShareChannel &channel);
    ~ShareIntentListener() override;

    /// Ignores empty content; else defers it (signed out) or makes it incoming.
    void offer(const SharePayload &payload);
    /// Asks the channel for what waits and offers it.
    void pullInitial();
    /// A link of the scheme: "share" fetches again, the rest is another listener's.
    void onLink(const AppLink &link);
    /// The signed-in user's id changed: a deferred payload is offered again.
    void onUserChanged(const QString &userId);

private:
    ProviderContainer &m_container;
    ShareChannel &m_channel;
};

/// Watching it starts the share listener; disposing it stops it.
extern const Provider<std::shared_ptr<ShareIntentListener>> shareIntentListenerProvider;

} // namespace tavrin
