/*
 * Runs the conversation reader over raw bytes with a fixed time, so results depend on the input
 * alone.
 */
#include "chat_parser_fuzz.h"
#include "features/chat/domain/conversation.h"

void tavrinFuzzParse(QByteArray input)
{
    auto parsed = tavrin::ConversationModel::fromJsonText(std::move(input),
                                                          tavrin::Instant::fromSecs(1700000000));
    (void)parsed.isSuccess();
}
