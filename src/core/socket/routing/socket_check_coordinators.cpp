/*
 * Provides the check coordinators for conversations, collections, notes, meeting minutes and core
 * memories. Each run hook reads the session, awaits a cached cursor from its feature's port,
 * whispers the check to the user's channel and returns a step that tells how far it got. Answers
 * arrive through result providers, whose listeners pass the generation to the coordinator.
 * Coordinators live as long as their provider's build, so code that resumes or is called back
 * later tests that the build is alive before it uses the ref.
 */
#include "core/socket/routing/socket_check_coordinators.h"

#include "core/socket/check_whisper.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using Step = SocketCheckStep;
using Kind = SocketCheckStep::Kind;

// How one single-list coordinator differs from the others.
struct ListCheckSpec {
    QString tag;
    QString event;
    QString feature;
    bool needsCompany = false; // no company: stop
    bool sendsCompany = false;
    // The step returned when the list has no cursor. It also decides logging: listCoordinator logs
    // requests only when this is NoCursor.
    Kind noCursor = Kind::NoCursor;
};

// Tests presence only, so an empty user id still counts as a user.
bool hasUser(const SocketSession &session)
{
    return session.userId.has_value();
}

VoidResult whisper(Ref &ref, const QString &userId, const QString &event, const QJsonObject &data,
                   const QString &feature)
{
    // Does not create the service for the sake of a check; when the container holds none,
    // sendCheckWhisper receives a null pointer.
    ReverbService *service = ref.container().exists(reverbServiceProvider)
                                 ? ref.read(reverbServiceProvider).get()
                                 : nullptr;
    return sendCheckWhisper(service, userId, event, data, feature);
}

Step fromSent(const VoidResult &sent)
{
    if (sent.isSuccess())
        return Step{Kind::Sent, {}};
    // A failure without a text gives an empty reason.
    return Step{Kind::NotSent, sent.error().value_or(QString())};
}

// The parameters are copies because the coroutine can outlive the call that started it once it
// suspends on the cursor.
QCoro::Task<Step> runListCheck(Ref ref, ListCheckSpec spec, ListCheckPort port)
{
    const AliveToken alive = ref.aliveToken();
    const SocketSession session = ref.read(socketSessionProvider);
    if (!hasUser(session))
        co_return Step{Kind::Stop, {}};
    if (spec.needsCompany && (!session.companyId || session.companyId->isEmpty()))
        co_return Step{Kind::Stop, {}};
    const QString company = session.companyId.value_or(QString());
    std::optional<QString> since;
    if (port.cachedSince)
        since = co_await port.cachedSince(company);
    // The build may be gone after the await, and the whisper below reads providers through `ref`.
    if (!alive)
        co_return Step{Kind::Stop, {}};
    if (!since)
        co_return Step{spec.noCursor, {}};
    QJsonObject data;
    if (spec.sendsCompany)
        data.insert(u"company_id"_s, company);
    data.insert(u"since"_s, *since);
    co_return fromSent(whisper(ref, *session.userId, spec.event, data, spec.feature));
}

// Awaits the "feed" and "pending" cursors in turn and sends the newer one as a single "since". The
// company selects the cached cursors but is not part of the whisper.
QCoro::Task<Step> runCoreMemoryCheck(Ref ref, CoreMemoryCheckPort port)
{
    const AliveToken alive = ref.aliveToken();
    const SocketSession session = ref.read(socketSessionProvider);
    if (!hasUser(session))
        co_return Step{Kind::Stop, {}};
    // Without a company there is no cursor to look up, so the step is Bump, whereas a missing user
    // gives Stop.
    if (!session.companyId || session.companyId->isEmpty())
        co_return Step{Kind::Bump, {}};
    std::optional<QString> feed;
    std::optional<QString> pending;
    if (port.cachedSince) {
        feed = co_await port.cachedSince(*session.companyId, u"feed"_s);
        // Tested after each await, since the build can be disposed during either one.
        if (!alive)
            co_return Step{Kind::Stop, {}};
        pending = co_await port.cachedSince(*session.companyId, u"pending"_s);
        if (!alive)
            co_return Step{Kind::Stop, {}};
    }
    const std::optional<QString> since = newestCoreMemorySince(feed, pending);
    if (!since)
        co_return Step{Kind::NoCursor, {}};
    co_return fromSent(whisper(ref, *session.userId, u"client-core-company-memory-check"_s,
                               QJsonObject{{u"since"_s, *since}}, u"Core-memory"_s));
}

// Reverses encodeKey by splitting at the first colon, so a company id may contain colons itself. A
// type name that matches no known list type gives no key.
std::optional<ConversationListKey> decodeKey(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const qsizetype colon = text->indexOf(u':');
    const QString typeName = text->left(colon);
    for (const ConversationListType type : kConversationListTypes) {
        if (conversationListTypeName(type) == typeName)
            return ConversationListKey{text->mid(colon + 1), type};
    }
    return std::nullopt;
}

// Writes the type name, a colon and the company id. An empty company id leaves nothing after the
// colon and decodes back to an empty id. Both functions must change together, because requestCheck
// encodes the key and the run hook decodes it.
QString encodeKey(const ConversationListKey &key)
{
    return conversationListTypeName(key.type) + u':' + key.companyId;
}

// Checks the one conversation list named by the encoded key. The key is tested before the user, so
// an unreadable key stops the check even when nobody is signed in.
QCoro::Task<Step> runConversationCheck(Ref ref, ConversationCheckPort port,
                                       std::optional<QString> encodedKey)
{
    const AliveToken alive = ref.aliveToken();
    const std::optional<ConversationListKey> key = decodeKey(encodedKey);
    const SocketSession session = ref.read(socketSessionProvider);
    if (!key)
        co_return Step{Kind::Stop, {}};
    if (!hasUser(session))
        co_return Step{Kind::Bump, {}};
    std::optional<SyncCursor> cursor;
    if (port.cachedCursor)
        cursor = co_await port.cachedCursor(key->companyId, conversationListTypeName(key->type));
    // A missing cursor gives Stop here, not NoCursor as in the core-memory check.
    if (!alive || !cursor)
        co_return Step{Kind::Stop, {}};
    // Stored before the whisper goes out, so the key is in place by the time an answer can arrive.
    // The clearPending hook resets it.
    ref.read(pendingConversationCheckKeyProvider.notifier()).setState(*key);
    // A client list is always external. Another list is external only when the session has
    // external conversations and no company: with both flags set, a chat list sends false.
    const bool external = key->type == ConversationListType::Client ||
                          (session.hasExternalConversation && !session.hasCompany);
    QJsonObject data;
    // An empty company id is left out of the whisper instead of being sent as an empty text.
    if (!key->companyId.isEmpty())
        data.insert(u"company_id"_s, key->companyId);
    // A port without aiAction sends an empty text, so the member is present either way.
    data.insert(u"ai_action"_s, port.aiAction ? port.aiAction(key->type) : QString());
    data.insert(u"since"_s, cursor->updatedSince);
    data.insert(u"is_external_enabled"_s, external);
    co_return fromSent(
        whisper(ref, *session.userId, u"client-conversation-check"_s, data, u"Conversation"_s));
}

void bumpSilentRefresh(const Ref &ref)
{
    if (ref.isAlive())
        bumpConversationListSilentRefresh(ref.container());
}

// Works for any port type with a `recheck` member and copies just that function. The returned call
// does nothing when the port has no recheck or the build is gone, and otherwise runs it at once.
template <class Port>
std::function<void()> recheckOf(const Port &port, Ref ref)
{
    return [recheck = port.recheck, ref] {
        if (recheck && ref.isAlive())
            recheck();
    };
}

// A coordinator that stops waiting on each new answer of `results` and
// cancels its wait with the container.
std::shared_ptr<SocketCheckCoordinator>
attachCoordinator(Ref &ref, const StateProvider<std::optional<SocketCheckAnswer>> &results,
                  SocketCheckCoordinator::Hooks hooks)
{
    auto coordinator = std::make_shared<SocketCheckCoordinator>(std::move(hooks), ref.clock());
    // Held weakly so that the listener does not prolong the coordinator's life; the dispose
    // callback below owns a reference until the build ends.
    ref.listen(results, [weak = std::weak_ptr<SocketCheckCoordinator>(coordinator)](
                            const std::optional<SocketCheckAnswer> &answer) {
        // An empty state carries no answer and must not end a wait.
        if (const auto live = weak.lock(); live && answer)
            live->onResultReceived(answer->gen);
    });
    ref.onDispose([coordinator] { coordinator->dispose(); });
    return coordinator;
}

std::shared_ptr<SocketCheckCoordinator>
listCoordinator(Ref &ref, const StateProvider<std::optional<SocketCheckAnswer>> &results,
                ListCheckSpec spec, ListCheckPort port)
{
    SocketCheckCoordinator::Hooks hooks;
    hooks.tag = spec.tag;
    hooks.logRequests = spec.noCursor == Kind::NoCursor;
    hooks.bump = recheckOf(port, ref);
    // Spec and port are copied into the hook, so each run starts from the same values. The key is
    // unused because there is only one list.
    hooks.run = [ref, spec, port](std::optional<QString>) { return runListCheck(ref, spec, port); };
    return attachCoordinator(ref, results, std::move(hooks));
}

} // namespace

// Compares the two cursors as parsed times but returns the chosen one as its original text. A
// cursor that is missing or cannot be parsed loses to the other; when both fail there is none, and
// the check ends with NoCursor.
std::optional<QString> newestCoreMemorySince(const std::optional<QString> &feed,
                                             const std::optional<QString> &pending)
{
    const std::optional<Instant> feedTime = feed ? DeltaCursor::parseTime(*feed) : std::nullopt;
    const std::optional<Instant> pendingTime =
        pending ? DeltaCursor::parseTime(*pending) : std::nullopt;
    if (!feedTime)
        return pendingTime ? pending : std::nullopt;
    if (!pendingTime)
        return feed;
    // With feed at 10:00 and pending at 12:00 the pending text is returned; equal times also give
    // pending.
    return *feedTime > *pendingTime ? feed : pending;
}

// Wraps a general coordinator, whose requests carry an optional text, behind an interface that
// takes list keys. The hooks capture the ref and the port, not `this`, so they do not depend on
// the wrapper's address.
ConversationSocketCheckCoordinator::ConversationSocketCheckCoordinator(Ref ref,
                                                                       ConversationCheckPort port)
{
    SocketCheckCoordinator::Hooks hooks;
    hooks.tag = u"ConvSocketCheck"_s;
    hooks.run = [ref, port](std::optional<QString> key) {
        return runConversationCheck(ref, port, std::move(key));
    };
    hooks.bump = [ref]() mutable { bumpSilentRefresh(ref); };
    // May be called after the build was disposed, when the provider can no longer be read through
    // `ref`.
    hooks.clearPending = [ref]() mutable {
        if (ref.isAlive())
            ref.read(pendingConversationCheckKeyProvider.notifier()).setState(std::nullopt);
    };
    m_engine = std::make_unique<SocketCheckCoordinator>(std::move(hooks), ref.clock());
}

ConversationSocketCheckCoordinator::~ConversationSocketCheckCoordinator() = default;

// Not a coroutine itself: it encodes the key during the call and hands back the engine's task.
QCoro::Task<> ConversationSocketCheckCoordinator::requestCheck(ConversationListKey key)
{
    return m_engine->requestCheck(encodeKey(key));
}

void ConversationSocketCheckCoordinator::onResultReceived(std::optional<quint64> generation)
{
    m_engine->onResultReceived(generation);
}

void ConversationSocketCheckCoordinator::dispose()
{
    m_engine->dispose();
}

const Provider<std::shared_ptr<ConversationSocketCheckCoordinator>> conversationSocketCheckProvider{
    [](Ref &ref) {
        auto coordinator = std::make_shared<ConversationSocketCheckCoordinator>(
            ref, ref.read(conversationCheckPortProvider));
        // Wired here and not through attachCoordinator because both the coordinator and the answer
        // have types of their own. The weak pointer and the dispose callback play the same parts
        // as there.
        ref.listen(conversationSocketCheckResultProvider,
                   [weak = std::weak_ptr<ConversationSocketCheckCoordinator>(coordinator)](
                       const std::optional<ConversationCheckAnswer> &answer) {
                       if (const auto live = weak.lock(); live && answer)
                           live->onResultReceived(answer->gen);
                   });
        ref.onDispose([coordinator] { coordinator->dispose(); });
        return coordinator;
    },
    {.name = "conversationSocketCheckProvider"}};

const Provider<std::shared_ptr<SocketCheckCoordinator>> collectionSocketCheckProvider{
    [](Ref &ref) {
        // The two `true` values mean that a company is required and is sent along. With Stop as
        // the step for a missing cursor, requests are not logged either.
        return listCoordinator(ref, collectionSocketCheckResultProvider,
                               {u"CollectionSocketCheck"_s, u"client-collection-check"_s,
                                u"Collection"_s, true, true, Kind::Stop},
                               ref.read(collectionCheckPortProvider));
    },
    {.name = "collectionSocketCheckProvider"}};

const Provider<std::shared_ptr<SocketCheckCoordinator>> noteSocketCheckProvider{
    [](Ref &ref) {
        // The spec's defaults apply: no company is needed, the whisper carries only "since", and a
        // missing cursor gives NoCursor.
        return listCoordinator(ref, noteSocketCheckResultProvider,
                               {u"NoteSocketCheck"_s, u"client-note-check"_s, u"Note"_s},
                               ref.read(noteCheckPortProvider));
    },
    {.name = "noteSocketCheckProvider"}};

const Provider<std::shared_ptr<SocketCheckCoordinator>> meetingMinuteSocketCheckProvider{
    [](Ref &ref) {
        return listCoordinator(
            ref, meetingMinuteSocketCheckResultProvider,
            {u"MeetingMinuteSocketCheck"_s, u"client-meeting-minute-check"_s, u"Meeting minute"_s},
            ref.read(meetingMinuteCheckPortProvider));
    },
    {.name = "meetingMinuteSocketCheckProvider"}};

const Provider<std::shared_ptr<SocketCheckCoordinator>> coreMemorySocketCheckProvider{
    [](Ref &ref) {
        // Builds its hooks by hand because its run needs two cursors, which the port of a single
        // list cannot give.
        const CoreMemoryCheckPort port = ref.read(coreMemoryCheckPortProvider);
        SocketCheckCoordinator::Hooks hooks;
        hooks.tag = u"CoreMemorySocketCheck"_s;
        hooks.logRequests = true;
        hooks.bump = recheckOf(port, ref);
        hooks.run = [ref, port](std::optional<QString>) { return runCoreMemoryCheck(ref, port); };
        return attachCoordinator(ref, coreMemorySocketCheckResultProvider, std::move(hooks));
    },
    {.name = "coreMemorySocketCheckProvider"}};

} // namespace tavrin
