/*
 * Keeps sent and received buzzes in one state: messages being sent, messages highlighted and
 * conversations still buzzing. Each change copies the state, edits the copy and publishes it with
 * `setState`. A send goes through the repository and ends in a highlight or an error, while a
 * received buzz marks its conversation unless that one is open. The providers supply the
 * repository, the sound and the open conversation, and work out who can be buzzed.
 */
#include "features/chat/presentation/buzz_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kBuzzNotifierName = u"BuzzNotifier";

} // namespace

BuzzNotifier::BuzzNotifier(std::shared_ptr<MessageRepository> repository,
                           std::function<void()> playSound,
                           std::function<std::optional<QString>()> activeConversation)
    : StateNotifier<BuzzState>(BuzzState{})
    , m_repository(std::move(repository))
    , m_playSound(std::move(playSound))
    , m_activeConversation(std::move(activeConversation))
{
}

BuzzNotifier::~BuzzNotifier()
{
    // Makes a `send()` still waiting for its answer return false without touching this object.
    m_alive.invalidate();
}

QCoro::Task<bool> BuzzNotifier::send(QString messageId, QStringList memberIds)
{
    // The check is per message, so buzzes of different messages can be out at the same time.
    if (memberIds.isEmpty() || state().sendingMessageIds.contains(messageId))
        co_return false;
    const AliveToken alive = m_alive.token();
    BuzzState sending = state();
    sending.sendingMessageIds.insert(messageId);
    sending.error.reset();
    setState(std::move(sending));
    // The coroutine holds its own reference, so the repository survives the wait even if this
    // notifier is destroyed meanwhile.
    std::shared_ptr<MessageRepository> repository = m_repository;
    auto buzzing = repository->buzzMessage(messageId, std::move(memberIds));
    const Result<BuzzResult> answer = co_await std::move(buzzing);
    if (!alive)
        co_return false;
    // The state is read again because other sends or received buzzes may have changed it during
    // the wait; writing back the earlier copy would undo them.
    BuzzState s = state();
    s.sendingMessageIds.remove(messageId);
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatRoom(), kBuzzNotifierName,
               u"Buzz failed for "_s + messageId + u": "_s + failureLogText(*failure));
        // The error stays until the next send that passes the first check resets it; a failed buzz
        // gets no highlight.
        s.error = failure->message;
        setState(std::move(s));
        co_return false;
    }
    devLog(lcChatRoom(), kBuzzNotifierName, u"Buzzed "_s + messageId);
    s.highlightedMessageIds.insert(messageId);
    setState(std::move(s));
    co_return true;
}

void BuzzNotifier::onBuzzReceived(const QString &messageId, const QString &slug, bool withSound)
{
    if (withSound && m_playSound)
        m_playSound();
    // With no conversation open the optional is empty and equals no slug, so the buzz counts as
    // not open.
    const bool open = m_activeConversation && m_activeConversation() == slug;
    BuzzState s = state();
    if (!messageId.isEmpty())
        s.highlightedMessageIds.insert(messageId);
    if (!open && !slug.isEmpty())
        s.buzzingSlugs.insert(slug);
    setState(std::move(s));
}

void BuzzNotifier::stopBuzzing(const QString &slug)
{
    // Opening a conversation that isn't buzzing publishes no new state.
    if (!state().buzzingSlugs.contains(slug))
        return;
    BuzzState s = state();
    s.buzzingSlugs.remove(slug);
    setState(std::move(s));
}

const Provider<std::function<void()>> buzzSoundPlayerProvider{
    [](Ref &) -> std::function<void()> {
        return [] { devWarn(lcChatRoom(), kBuzzNotifierName, u"no buzz sound set"_s); };
    },
    {.name = "buzzSoundPlayerProvider"}};

const NotifierProvider<BuzzNotifier> buzzProvider{
    [](Ref &ref) {
        ProviderContainer *container = &ref.container();
        // The last argument reads the open conversation when a buzz arrives, not once when the
        // notifier is built.
        auto notifier = std::make_unique<BuzzNotifier>(
            ref.watch(messageRepositoryProvider), ref.watch(buzzSoundPlayerProvider),
            [container] { return container->read(activeConversationProvider); });
        BuzzNotifier *buzz = notifier.get();
        // Opening a conversation ends its buzz.
        ref.listen(activeConversationProvider, [buzz](const std::optional<QString> &slug) {
            if (slug)
                buzz->stopBuzzing(*slug);
        });
        return notifier;
    },
    {.name = "buzzProvider"}};

const Provider<bool>::family<QString> isConversationBuzzingProvider{
    [](Ref &ref, const QString &slug) {
        return ref.watch(buzzProvider).buzzingSlugs.contains(slug);
    },
    {.autoDispose = true, .name = "isConversationBuzzingProvider"}};

const FutureProvider<QList<MentionableUser>>::family<QString> buzzCandidatesProvider{
    [](Ref ref, QString slug) -> QCoro::Task<Result<QList<MentionableUser>>> {
        // Taken before the first `co_await`, so the filter at the end uses the viewer known when
        // the load began.
        const std::optional<QString> viewer = ref.watch(roomViewerProvider).id;
        std::shared_ptr<MessageRepository> repository = ref.watch(messageRepositoryProvider);
        auto reading = repository->getCachedMentionableUsers(slug);
        QList<MentionableUser> members = co_await std::move(reading);
        // Only an empty cache leads to a fetch, and a failed fetch becomes this provider's result.
        if (members.isEmpty()) {
            auto fetching = repository->getMentionableUsers(slug);
            Result<QList<MentionableUser>> fetched = co_await std::move(fetching);
            if (const Failure *failure = fetched.failure())
                co_return *failure;
            members = *fetched.data();
        }
        // Runs after the empty check: a cache holding just the viewer yields an empty list without
        // a fetch. Without a viewer id nobody is removed.
        members.removeIf([&](const MentionableUser &m) { return viewer && m.id == *viewer; });
        co_return Result<QList<MentionableUser>>::success(std::move(members));
    },
    {.autoDispose = true, .name = "buzzCandidatesProvider"}};

const StateProvider<QSet<QString>>::family<QString> buzzRecipientSelectionProvider{
    [](Ref &, const QString &) { return QSet<QString>(); },
    {.autoDispose = true, .name = "buzzRecipientSelectionProvider"}};

} // namespace tavrin
