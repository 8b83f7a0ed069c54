/*
 * Wires chat rooms into the provider container: which conversation is open, how its message list
 * is built, and which signals make it reload. Writing the active conversation makes the open-room
 * holder leave the previous room and subscribe to the new one. A socket reconnect raises a counter
 * that the holder listens to, and it answers by reloading the room that is open at that moment.
 * The room's list provider is kept per slug, and the markdown export reads the same list through
 * its own small source class.
 */
#include "features/chat/presentation/room_providers.h"

#include "features/chat/domain/room_media_auto_download.h"

#include "core/async/detached_task.h"
#include "core/socket/connected_listener.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "core/time/random_source.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/chat_providers.h"
#include "features/member/domain/confidentiality_activation.h"
#include "utils/files/save_file_util.h"

namespace tavrin {

/// Holds the room of the active conversation open: one at a time.
class OpenRoom final {
public:
    explicit OpenRoom(ProviderContainer &container)
        : m_container(container)
    {
    }
    // Destruction leaves the room as a switch would, and this reads through m_container, so the
    // container must still be usable at that point.
    ~OpenRoom() { close(); }
    OpenRoom(const OpenRoom &) = delete;
    OpenRoom &operator=(const OpenRoom &) = delete;

    void open(const std::optional<QString> &slug)
    {
        // Setting the same conversation again keeps the running subscription. An empty slug
        // differs from none, so it passes this test, but it is stopped below after the old room is
        // closed.
        if (slug == m_slug)
            return;
        // The old room must be closed before m_slug changes, because close() finds the room to
        // leave through m_slug.
        close();
        if (!slug || slug->isEmpty())
            return;
        m_slug = slug;
        MessageNotifier &room = m_container.read(messageListProvider(*slug).notifier());
        // The subscription runs on its own and carries a token from m_alive, which close()
        // invalidates. This is how a subscription learns that its room was left before it
        // finished.
        startDetached(
            room.subscribeWhileOpen(m_container.read(reverbServiceProvider), m_alive.token()));
    }

    /// The open room, or none.
    [[nodiscard]] MessageNotifier *room() const
    {
        return m_slug ? &m_container.read(messageListProvider(*m_slug).notifier()) : nullptr;
    }

private:
    void close()
    {
        // A subscription still on its way is released when it lands.
        m_alive.invalidate();
        // room() depends on m_slug, so the reset comes last. With no room open this yields null
        // and only the token is invalidated.
        if (MessageNotifier *leaving = room()) {
            leaving->unsubscribeFromChannel();
            leaving->history().trimToRecent();
        }
        m_slug.reset();
    }

    ProviderContainer &m_container;
    std::optional<QString> m_slug;
    AliveGuard m_alive;
};

void setActiveConversation(ProviderContainer &container, const QString &slug)
{
    // Writing only on a difference spares the listeners a change when the conversation is already
    // the active one.
    if (container.read(activeConversationProvider) != slug)
        container.read(activeConversationProvider.notifier())
            .setState(std::optional<QString>(slug));
}

void clearActiveConversationIf(ProviderContainer &container, const QString &slug)
{
    // The slug is compared so that a page closing late cannot clear its successor: if "b" has
    // become active, a call with "a" does nothing.
    if (container.read(activeConversationProvider) == slug)
        container.read(activeConversationProvider.notifier()).setState(std::optional<QString>());
}

const Provider<RoomViewer> roomViewerProvider{
    [](Ref &ref) {
        const SessionState &session = ref.watch(sessionProvider);
        // Signed out, the viewer has neither id nor name, which is why code using it must supply
        // its own fallback values.
        if (!session.user)
            return RoomViewer{};
        return RoomViewer{session.user->id, session.user->name, session.user->profilePhoto};
    },
    {.name = "roomViewerProvider"}};

const NotifierProvider<MessageNotifier>::family<QString> messageListProvider{
    [](Ref &ref, const QString &slug) {
        MessageNotifier::Options options;
        options.repository = ref.watch(messageRepositoryProvider);
        options.slug = slug;
        // Read once: the room belongs to the user it was opened for.
        options.viewer = ref.read(roomViewerProvider);
        // The callbacks below run after this function has returned, so they hold the container's
        // address and not `ref`.
        ProviderContainer *container = &ref.container();
        options.markCheckPending = [container](const QString &asker) {
            container->read(pendingMessageCheckSlugProvider.notifier())
                .setState(std::optional<QString>(asker));
        };
        options.clock = &ref.clock();
        options.random = &systemRandom();
        options.autoDownload = ref.watch(roomMediaAutoDownloadProvider(slug));
        // Asked anew at each call, so a change of the conversation's confidentiality is seen
        // without building the room again.
        options.isConfidential = [container, slug] {
            return container->read(memberConversationConfidentialProvider(slug));
        };
        auto notifier = std::make_unique<MessageNotifier>(std::move(options));
        // The plain pointer is taken for the listeners because ownership leaves with the return
        // value.
        MessageNotifier *room = notifier.get();
        ref.listen(roomViewerProvider,
                   [room](const RoomViewer &viewer) { room->adoptViewer(viewer); });
        // One provider carries the check answers of all rooms, so each room drops those whose slug
        // is not its own, as well as the empty value.
        ref.listen(messageSocketCheckResultProvider,
                   [room, slug](const std::optional<SlugCheckAnswer> &answer) {
                       if (!answer || answer->slug != slug)
                           return;
                       MessageCheckResult result;
                       result.latestUpdatedAt = answer->result.latestUpdatedAt;
                       result.reset = answer->result.reset;
                       result.needToSync = answer->result.needToSync;
                       startDetached(room->catchUp().applySocketCheckResult(result));
                   });
        return notifier;
    },
    {.name = "messageListProvider"}};

const Provider<std::shared_ptr<void>> messageReconnectResyncProvider{
    [](Ref &ref) -> std::shared_ptr<void> {
        std::shared_ptr<ReverbService> reverb = ref.watch(reverbServiceProvider);
        // Without a socket service there is nothing to listen to. The service is watched, so this
        // is built again when it changes.
        if (!reverb)
            return nullptr;
        ProviderContainer *container = &ref.container();
        // The listener is returned as a shared_ptr to void: whoever holds the value keeps it alive
        // without knowing its type, and make_shared has stored the right destructor for it.
        return std::make_shared<ConnectedListener>(listenSocketReconnect(*reverb, [container] {
            // A counter makes every reconnect a change of value: going from 4 to 5 and then to 6
            // notifies twice, where a flag already set to true would not differ the second time.
            container->read(messageRefreshSignalProvider.notifier()).update([](quint64 n) {
                return n + 1;
            });
        }));
    },
    {.name = "messageReconnectResyncProvider"}};

const Provider<std::shared_ptr<OpenRoom>> openRoomProvider{
    [](Ref &ref) -> std::shared_ptr<OpenRoom> {
        auto open = std::make_shared<OpenRoom>(ref.container());
        // The listeners capture a plain pointer. A shared one would let them keep the holder
        // alive, and leaving the room depends on its destructor running.
        OpenRoom *holder = open.get();
        // Firing at once opens a conversation that was made active before this provider was first
        // read; without it the room would wait for the next change.
        ref.listen(
            activeConversationProvider,
            [holder](const std::optional<QString> &slug) { holder->open(slug); },
            FireImmediately::Yes);
        // The room is looked up when the signal comes, so only the one open at that moment
        // reloads, and with none open the signal passes without effect.
        ref.listen(messageRefreshSignalProvider, [holder](quint64) {
            if (MessageNotifier *room = holder->room())
                startDetached(room->history().loadMessages(std::nullopt, true, true));
        });
        ref.listen(cacheClearedSignalProvider, [holder](quint64) {
            if (MessageNotifier *room = holder->room())
                startDetached(room->history().reloadAfterCacheClear());
        });
        return open;
    },
    {.name = "openRoomProvider"}};

namespace {

// The export's view of one conversation: the room's loaded messages and the
// service's full text of one that was cut short.
class RoomMarkdownSource final : public MarkdownExportMessageSource {
public:
    RoomMarkdownSource(ProviderContainer &container,
                       std::shared_ptr<MessagePagingRepository> repository, QString slug)
        : m_container(container)
        , m_repository(std::move(repository))
        , m_slug(std::move(slug))
    {
    }

    std::optional<ChatMessage> loadedMessage(const QString &messageId) override
    {
        // The message is returned as a copy, so the caller's value stays valid when the room
        // publishes a new list.
        const MessageState &room = m_container.read(messageListProvider(m_slug));
        for (const ChatMessage &message : room.messages) {
            if (message.id == messageId)
                return message;
        }
        return std::nullopt;
    }

    QCoro::Task<std::optional<ChatMessage>> fullMessage(QString messageId) override
    {
        // The local copy keeps the repository alive across the await. No member is used after it,
        // so the answer can be handled even if this source is gone.
        const std::shared_ptr<MessagePagingRepository> repository = m_repository;
        if (!repository)
            co_return std::nullopt;
        auto fetching = repository->seeMoreMessage(std::move(messageId), m_slug);
        const Result<ChatMessage> answer = co_await std::move(fetching);
        // A failed fetch and a missing repository look the same to the caller: no message, and the
        // failure's text is not passed on.
        if (!answer.data())
            co_return std::nullopt;
        ChatMessage full = *answer.data();
        co_return full;
    }

private:
    ProviderContainer &m_container;
    std::shared_ptr<MessagePagingRepository> m_repository;
    QString m_slug;
};

} // namespace

const NotifierProvider<MessageMarkdownExportNotifier>::family<QString>
    messageMarkdownExportProvider{
        [](Ref &ref, const QString &slug) {
            auto source = std::make_shared<RoomMarkdownSource>(
                ref.container(), ref.watch(messageRepositoryProvider), slug);
            // The save function below captures this shared pointer by value, so the saver lives as
            // long as the export notifier keeps that function.
            const std::shared_ptr<const SaveFileUtil> saver = ref.watch(attachmentSaverProvider);
            MarkdownFileSaver save = [saver](QByteArray bytes, QString extension,
                                             QString identifier) {
                return saver->saveFileSilently(std::move(bytes), std::move(extension),
                                               std::move(identifier));
            };
            return std::make_unique<MessageMarkdownExportNotifier>(std::move(source),
                                                                   std::move(save), slug);
        },
        {.autoDispose = true, .name = "messageMarkdownExportProvider"}};

} // namespace tavrin
