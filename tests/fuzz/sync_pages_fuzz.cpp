/*
 * Gives the same bytes and the same fixed time to both sync-page readers; only the last call may
 * move the input.
 */
#include "chat_parser_fuzz.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/message_sync.h"

void tavrinFuzzParse(QByteArray input)
{
    const tavrin::Instant now = tavrin::Instant::fromSecs(1700000000);
    (void)tavrin::MessageSyncResponseModel::fromJsonText(input, now).isSuccess();
    (void)tavrin::ConversationSyncResult::fromJsonText(std::move(input), now).isSuccess();
}
