/*
 * Runs the socket reader for new messages over raw bytes with a fixed time.
 */
#include "chat_parser_fuzz.h"
#include "features/chat/domain/chat_message.h"

void tavrinFuzzParse(QByteArray input)
{
    auto parsed = tavrin::ChatMessageModel::parseSocketNewMessage(
        std::move(input), tavrin::Instant::fromSecs(1700000000));
    (void)parsed.isSuccess();
}
