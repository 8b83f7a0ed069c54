/*
 * Decides which list a conversation belongs to and the order in which rows stand. Membership and
 * request scope both start from the list type, but the scope can be forced external while
 * membership cannot. Two separate orders are kept: the display order compares rows by several keys
 * in turn, and the storage order uses `updatedAt` alone. The insert index search works only on
 * rows already in storage order. Nothing here holds state between calls.
 */
#include "features/conversations/presentation/conversation_list_order.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

QString conversationListAiAction(ConversationListType type)
{
    switch (type) {
    case ConversationListType::Chat:
    case ConversationListType::Client: return u"none"_s;
    case ConversationListType::Report: return u"feed"_s;
    }
    return u"none"_s;
}

bool conversationListIsExternal(ConversationListType type)
{
    // The report list's flag only travels in its requests; membership of the
    // report list never reads it.
    return type == ConversationListType::Client;
}

ConversationRepository::ListScope conversationListScope(const ConversationListKey &key,
                                                        bool externalOnly)
{
    return {conversationListAiAction(key.type), key.companyId,
            externalOnly || conversationListIsExternal(key.type)};
}

bool conversationListAccepts(ConversationListType type, const Conversation &conversation)
{
    if (conversation.collectionId || conversation.isArchived)
        return false;
    const bool isFeed = conversation.aiAction == u"feed"_s;
    if (type == ConversationListType::Report)
        return isFeed;
    // Any action other than "feed" counts as ordinary here. An ordinary conversation with the
    // external flag set gives true == true for the client list and true == false for the chat
    // list, so exactly one of the two takes it.
    return !isFeed && conversation.isExternalEnabled == conversationListIsExternal(type);
}

Instant conversationDisplayTime(const Conversation &conversation)
{
    return conversation.latestMessage ? conversation.latestMessage->createdAt
                                      : conversation.createdAt;
}

namespace {

qint64 conversationListOrderUnread(const Conversation &row)
{
    return row.participantStatus == ParticipantStatus::Pending ? 0 : row.unreadCount;
}

} // namespace

bool conversationDisplaysBefore(const Conversation &a, const Conversation &b,
                                ConversationSortStrategy strategy, ConversationListType type)
{
    if (type == ConversationListType::Report && a.isChatRoleParticipant != b.isChatRoleParticipant)
        return a.isChatRoleParticipant;
    switch (strategy) {
    case ConversationSortStrategy::lastInFirstOut: break;
    case ConversationSortStrategy::unreadThenRecency: {
        const qint64 ua = conversationListOrderUnread(a);
        const qint64 ub = conversationListOrderUnread(b);
        // Five unread from yesterday stand above two unread from today; equal counts fall through
        // to the times below.
        if (ua != ub)
            return ua > ub;
        break;
    }
    }
    const Instant ta = conversationDisplayTime(a);
    const Instant tb = conversationDisplayTime(b);
    if (ta != tb)
        return ta > tb;
    return a.id > b.id;
}

QList<ConversationModel> orderConversationsForDisplay(QList<ConversationModel> rows,
                                                      ConversationSortStrategy strategy,
                                                      ConversationListType type)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [strategy, type](const ConversationModel &a, const ConversationModel &b) {
                         return conversationDisplaysBefore(a, b, strategy, type);
                     });
    return rows;
}

void sortConversationsByUpdatedDesc(QList<ConversationModel> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ConversationModel &a, const ConversationModel &b) {
                         return a.updatedAt > b.updatedAt;
                     });
}

qsizetype sortedInsertIndexDesc(const QList<ConversationModel> &rows, Instant updatedAt)
{
    // A binary search, so the rows must already stand newest first. With times 9, 7, 7, 4 and a
    // new 7, only the 9 is later and the index is 1. A time older than every row gives the row
    // count, and an empty list gives 0.
    const auto at =
        std::partition_point(rows.begin(), rows.end(), [updatedAt](const ConversationModel &row) {
            return row.updatedAt > updatedAt;
        });
    return qsizetype(at - rows.begin());
}

} // namespace tavrin
