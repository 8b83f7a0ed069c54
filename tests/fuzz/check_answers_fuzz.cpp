#include "chat_parser_fuzz.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/domain/side_list_checks.h"

// The four check answers share one input: the same bytes reach every reader.
void tavrinFuzzParse(QByteArray input)
{
    const std::optional<tavrin::JsonTree> tree = tavrin::JsonTree::parse(input);
    if (tree) {
        (void)tavrin::PinnedMessagesCheckResult::fromJson(tree->root());
        (void)tavrin::MentionableUsersCheckResult::fromJson(tree->root()).isSuccess();
    }
    (void)tavrin::MessageCheckResponseModel::fromJsonText(input).isSuccess();
    (void)tavrin::ConversationCheckResult::fromJsonText(std::move(input)).isSuccess();
}
