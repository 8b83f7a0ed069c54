/*
 * Keeps the shared message-body context in step with one session: a fresh layout cache at the
 * start, then the signed-in user's id whenever the session state changes.
 */
#include "app/message_body_wiring.h"

#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "shared/message_body/delta_content_context.h"

#include <QObject>

#include <memory>

namespace tavrin {

namespace {

// Holds the subscription for as long as the session's content lives.
class MessageBodySessionBinding final : public QObject {
public:
    MessageBodySessionBinding(ProviderContainer &session, QObject *owner)
        : QObject(owner)
    {
        DeltaContentContext &context = deltaContentContext();
        // Layouts of one session never serve another.
        context.setCache(std::make_shared<DeltaContentLayoutCache>());
        const auto apply = [](const SessionState &state) {
            deltaContentContext().setSelfId(state.user ? std::optional<QString>(state.user->id)
                                                       : std::nullopt);
        };
        // Calls apply once before returning, so the id is set as soon as the binding exists. A
        // state without a user clears it.
        m_subscription = session.listen(sessionProvider, apply, FireImmediately::Yes);
    }

private:
    Subscription m_subscription;
};

} // namespace

void bindMessageBodySession(ProviderContainer &session, QObject *owner)
{
    // Not leaked: the owner deletes it as its QObject child, so the owner must not be null.
    new MessageBodySessionBinding(session, owner);
}

} // namespace tavrin
