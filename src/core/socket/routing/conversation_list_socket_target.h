#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/state/provider.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// A conversation as the chat-list router needs it.
struct SocketConversation {
    QString id;
    QString slug;
    QString aiAction;
    /// The list its AI action selects; none for an unknown action.
    std::optional<ConversationListType> listType;
    std::optional<QString> latestMessageId;
};

/// The conversation lists, the open room and the buzzes as the chat-list
/// router drives them. The conversation-list feature overrides
/// conversationListSocketTargetProvider with its implementation; the base
/// does nothing. Methods may throw on a malformed payload: the dispatcher
/// logs it and the other handlers still run.
class ConversationListSocketTarget {
public:
    ConversationListSocketTarget() = default;
    ConversationListSocketTarget(const ConversationListSocketTarget &) = delete;
    ConversationListSocketTarget &operator=(const ConversationListSocketTarget &) = delete;
    virtual ~ConversationListSocketTarget();

    /// Reads a pushed conversation; throws when the object is malformed.
    virtual SocketConversation readConversation(const QJsonObject &conversation);
    /// Routes a new-conversation frame: inserts it into its list of the
    /// company, asks for a silent refetch (returns true) when the frame is too
    /// slim, or skips it.
    virtual bool insertNewConversation(const QJsonObject &frame,
                                       const std::optional<QString> &companyId);
    virtual void updateConversationFromSocket(const ConversationListKey &key,
                                              const QJsonObject &conversation, bool keepUnread);
    virtual void removeConversationBySlug(const ConversationListKey &key, const QString &slug);
    /// The slug of the conversation the chat page shows ("active_chat_slug").
    virtual QString activeChatSlug();
    /// Whether the open room of `slug` holds `messageId`; none when no room
    /// of that slug exists.
    virtual std::optional<bool> roomKnowsMessage(const QString &slug, const QString &messageId);
    /// Whether the archived list has loaded a page.
    virtual bool archivedListLoaded();
    virtual void reloadArchivedFirstPage();
    virtual void removeArchivedLocal(const QString &conversationId);
    virtual void invalidateConversationRoster(const QString &slug);
    virtual void onBuzzReceived(const QString &messageId, const QString &slug, bool withSound);
};

inline const Provider<std::shared_ptr<ConversationListSocketTarget>>
    conversationListSocketTargetProvider{
        [](Ref &) { return std::make_shared<ConversationListSocketTarget>(); },
        {.name = "conversationListSocketTargetProvider"}};

} // namespace tavrin
