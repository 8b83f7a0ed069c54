#pragma once

// Which service shapes seed which chat fuzz target: the seed writer puts them
// in files for libFuzzer, the corpus replay feeds them to the harnesses
// directly.

#include "fake_service/chat_shapes.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::fuzz {

struct ChatSeed {
    std::string name;
    std::string_view json;
};

inline std::vector<ChatSeed> chatSeedsFor(std::string_view target)
{
    namespace shapes = tavrin::chat_shapes;
    std::vector<ChatSeed> seeds;
    const auto add = [&seeds](const char *prefix, const auto &table) {
        for (const auto &shape : table)
            seeds.push_back({std::string(prefix) + shape.name, shape.json});
    };
    if (target == "message") {
        add("", shapes::kMessages);
    } else if (target == "socket_new_message") {
        add("", shapes::kSocketNewMessages);
        add("message_", shapes::kMessages);
    } else if (target == "conversation") {
        add("", shapes::kConversations);
    } else if (target == "check_answers") {
        add("message_", shapes::kMessageChecks);
        add("conversation_", shapes::kConversationChecks);
    } else if (target == "sync_pages") {
        add("message_", shapes::kMessageSyncPages);
        add("conversation_", shapes::kConversationSyncPages);
    }
    return seeds;
}

inline constexpr std::string_view kChatSeedTargets[] = {
    "message", "socket_new_message", "conversation", "check_answers", "sync_pages"};

} // namespace tavrin::fuzz
