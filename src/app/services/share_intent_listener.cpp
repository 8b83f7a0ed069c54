/*
 * Collects shared content and places it where the rest of the program waits for it. The channel
 * either pushes content to the handler set in the constructor or is asked by pullInitial, at start
 * and on each share link; both ways end in offer. There the session decides between the incoming
 * and the deferred slot, and a new user id sends deferred content through offer again.
 */
#include "app/services/share_intent_listener.h"

#include "app/services/app_link_source.h"
#include "app/services/desktop_share_channel.h"
#include "app/services/logging.h"
#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kShareLogName = u"ShareIntent";

// Being signed out maps to an empty id, which onUserChanged ignores.
QString signedInUserId(const SessionState &session)
{
    return session.user ? session.user->id : QString();
}

} // namespace

ShareIntentListener::ShareIntentListener(ProviderContainer &container, ShareChannel &channel)
    : m_container(container)
    , m_channel(channel)
{
    // The handler holds a plain `this`, so the destructor has to remove it before the listener is
    // gone. DesktopShareChannel keeps a single handler, so a second listener on it would replace
    // this one.
    m_channel.setShareHandler([this](const QVariant &arguments) {
        if (arguments.typeId() == QMetaType::QVariantMap)
            offer(SharePayload::fromChannel(arguments.toMap()));
    });
}

ShareIntentListener::~ShareIntentListener()
{
    m_channel.setShareHandler({});
}

// Each slot holds one payload, so a newer share replaces one that has not been taken yet.
void ShareIntentListener::offer(const SharePayload &payload)
{
    if (payload.isEmpty())
        return;
    if (!m_container.read(sessionProvider).user) {
        devLog(lcAppShare(), kShareLogName, u"Share arrived signed out — deferred"_s);
        m_container.read(deferredSharePayloadProvider.notifier()).setState(payload);
        return;
    }
    devLog(lcAppShare(), kShareLogName,
           u"Share received: %1 file(s), text=%2"_s.arg(payload.filePaths.size())
               .arg(payload.hasText() ? u"true"_s : u"false"_s));
    m_container.read(incomingSharePayloadProvider.notifier()).setState(payload);
}

void ShareIntentListener::pullInitial()
{
    // The coroutine gets its state as parameters, not captures: parameters are kept in the
    // coroutine frame, while captures would die with this local lambda when pullInitial returns at
    // the first suspension.
    auto asking = [](QPointer<ShareIntentListener> self, ShareChannel *channel) -> QCoro::Task<> {
        auto reading = channel->getInitialShare();
        const ShareChannelReply reply = co_await std::move(reading);
        if (!self)
            co_return;
        switch (reply.kind) {
        case ShareChannelReply::Kind::value:
            // Nothing waiting arrives as a null value, which is not a map and so ends here without
            // an offer.
            if (reply.value.typeId() == QMetaType::QVariantMap)
                self->offer(SharePayload::fromChannel(reply.value.toMap()));
            break;
        case ShareChannelReply::Kind::notImplemented:
            // A host without the channel: nothing was shared, nothing to say.
            break;
        case ShareChannelReply::Kind::failed:
            devWarn(lcAppShare(), kShareLogName,
                    u"Failed to read the launching share: "_s + reply.error);
            break;
        }
    };
    startDetached(asking(QPointer<ShareIntentListener>(this), &m_channel), this, [] {});
}

void ShareIntentListener::onLink(const AppLink &link)
{
    if (link.host != AppLinkHost::share)
        return;
    devLog(lcAppShare(), kShareLogName,
           u"Share doorbell rung ("_s + link.url.toString() + u") — re-pulling"_s);
    // The link itself carries no content and only prompts another fetch.
    pullInitial();
}

void ShareIntentListener::onUserChanged(const QString &userId)
{
    if (userId.isEmpty())
        return;
    const std::optional<SharePayload> deferred = m_container.read(deferredSharePayloadProvider);
    if (!deferred)
        return;
    // Emptied before offering: if offer finds no user it fills this slot again, and clearing it
    // afterwards would lose the payload.
    m_container.read(deferredSharePayloadProvider.notifier()).setState(std::nullopt);
    offer(*deferred);
}

const Provider<std::shared_ptr<ShareIntentListener>> shareIntentListenerProvider{[](Ref &ref) {
    auto listener =
        std::make_shared<ShareIntentListener>(ref.container(), *ref.read(shareChannelProvider));
    // On the next turn: the channel may answer at once, and the answer writes
    // other providers, which must not happen while this one is being built.
    QTimer::singleShot(0, listener.get(), &ShareIntentListener::pullInitial);
    if (AppLinkSource *links = ref.read(appLinksProvider))
        QObject::connect(links, &AppLinkSource::linkReceived, listener.get(),
                         &ShareIntentListener::onLink);
    // Listens to the id alone, and holds the listener weakly so that the callback does not keep it
    // alive.
    ref.listen(sessionProvider.select(&signedInUserId),
               [weak = std::weak_ptr<ShareIntentListener>(listener)](const QString &userId) {
                   if (const auto alive = weak.lock())
                       alive->onUserChanged(userId);
               });
    return listener;
}};

} // namespace tavrin

#include "moc_share_intent_listener.cpp"
