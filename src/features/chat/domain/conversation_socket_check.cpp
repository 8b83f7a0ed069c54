/*
 * Asks over the socket whether a conversation list has changed since its cached cursor.
 * requestCheck() packs the list key into text for the general SocketCheckCoordinator, whose run
 * hook unpacks it, reads the cursor and sends the check. The list being checked is held in
 * pendingConversationCheckKeyProvider, set before the send and emptied by the clearPending hook.
 * The provider at the end listens for answers and hands their generation to the engine.
 */
#include "features/chat/domain/conversation_socket_check.h"

#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/list_check_coordinator.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using ConversationCheckKind = SocketCheckStep::Kind;

// Splits at the first colon, so a company id may itself contain colons or be empty. A type name
// that matches no list type gives none, which ends the check with Stop.
std::optional<ConversationListKey> decodeCheckKey(const std::optional<QString> &text)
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

// Must stay the inverse of decodeCheckKey(): type name first, then the colon, then the company id.
QString encodeCheckKey(const ConversationListKey &key)
{
    return conversationListTypeName(key.type) + u':' + key.companyId;
}

QCoro::Task<SocketCheckStep> runConversationCheck(Ref ref, ConversationCheckPort port,
                                                  std::optional<QString> encodedKey)
{
    const AliveToken alive = ref.aliveToken();
    const std::optional<ConversationListKey> key = decodeCheckKey(encodedKey);
    const SocketSession session = ref.read(socketSessionProvider);
    if (!key)
        co_return SocketCheckStep{ConversationCheckKind::Stop, {}};
    if (!session.userId)
        co_return SocketCheckStep{ConversationCheckKind::Bump, {}};
    std::optional<SyncCursor> cursor;
    // Calling an empty std::function throws, hence the test; an unset port leaves the cursor empty
    // and the check stops below.
    if (port.cachedCursor)
        cursor = co_await port.cachedCursor(key->companyId, conversationListTypeName(key->type));
    // The token is tested after the wait because everything below uses `ref`.
    if (!alive || !cursor)
        co_return SocketCheckStep{ConversationCheckKind::Stop, {}};
    // Published before the send, so the key is already in place when an answer arrives.
    ref.read(pendingConversationCheckKeyProvider.notifier()).setState(*key);
    // The client list is always external; another list is so only in a session with external
    // conversations and no company. With a company, only the client list sends true.
    const bool external = key->type == ConversationListType::Client ||
                          (session.hasExternalConversation && !session.hasCompany);
    QJsonObject data;
    // An empty company id is left out of the message, whereas "ai_action" is sent even when empty.
    if (!key->companyId.isEmpty())
        data.insert(u"company_id"_s, key->companyId);
    data.insert(u"ai_action"_s, port.aiAction ? port.aiAction(key->type) : QString());
    data.insert(u"since"_s, cursor->updatedSince);
    data.insert(u"is_external_enabled"_s, external);
    co_return sendCheckStep(ref, *session.userId, u"client-conversation-check"_s, data,
                            u"Conversation"_s);
}

} // namespace

ConversationSocketCheckCoordinator::ConversationSocketCheckCoordinator(Ref ref,
                                                                       ConversationCheckPort port)
{
    SocketCheckCoordinator::Hooks hooks;
    hooks.tag = u"ConvSocketCheck"_s;
    // The hooks hold copies of `ref` and `port`, since they are called long after this constructor
    // has returned.
    hooks.run = [ref, port](std::optional<QString> key) {
        return runConversationCheck(ref, port, std::move(key));
    };
    hooks.bump = [ref]() mutable {
        // The hook can fire after the owning build has ended, when `ref` must no longer be used.
        if (ref.isAlive())
            bumpConversationListSilentRefresh(ref.container());
    };
    hooks.clearPending = [ref]() mutable {
        if (ref.isAlive())
            ref.read(pendingConversationCheckKeyProvider.notifier()).setState(std::nullopt);
    };
    m_engine = std::make_unique<SocketCheckCoordinator>(std::move(hooks), ref.clock());
}

ConversationSocketCheckCoordinator::~ConversationSocketCheckCoordinator() = default;

QCoro::Task<> ConversationSocketCheckCoordinator::requestCheck(ConversationListKey key)
{
    return m_engine->requestCheck(encodeCheckKey(key));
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
        // The listener holds only a weak pointer and so does not extend the coordinator's life. An
        // emptied answer is ignored; only a real one reaches the engine.
        ref.listen(conversationSocketCheckResultProvider,
                   [weak = std::weak_ptr<ConversationSocketCheckCoordinator>(coordinator)](
                       const std::optional<ConversationCheckAnswer> &answer) {
                       if (const auto live = weak.lock(); live && answer)
                           live->onResultReceived(answer->gen);
                   });
        // This strong copy keeps the coordinator alive until dispose() has run, even if no caller
        // holds it.
        ref.onDispose([coordinator] { coordinator->dispose(); });
        return coordinator;
    },
    {.name = "conversationSocketCheckProvider"}};

} // namespace tavrin
