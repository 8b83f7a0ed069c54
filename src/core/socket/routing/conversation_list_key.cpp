/*
 * Names the conversation lists and decides whether a list can be addressed for a given company.
 */
#include "core/socket/routing/conversation_list_key.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString conversationListTypeName(ConversationListType type)
{
    switch (type) {
    case ConversationListType::Chat: return u"chat"_s;
    case ConversationListType::Client: return u"client"_s;
    case ConversationListType::Report: return u"report"_s;
    }
    return u"chat"_s;
}

std::optional<ConversationListKey>
conversationListKeyOrNull(const std::optional<QString> &companyId, ConversationListType type)
{
    // Tested before the company id, which is ignored here: Client with "42" gives the key with "",
    // Chat with "42" keeps "42", and Chat with "" gives none.
    if (type == ConversationListType::Client)
        return ConversationListKey{QString(), type};
    if (!companyId || companyId->isEmpty())
        return std::nullopt;
    return ConversationListKey{*companyId, type};
}

} // namespace tavrin
