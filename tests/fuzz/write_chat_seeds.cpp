// Writes the service-shape table into one seed folder per fuzz target.

#include "fake_service/chat_shapes.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

template <class Shapes>
void writeShapes(const std::filesystem::path &folder, const char *prefix, const Shapes &shapes)
{
    std::filesystem::create_directories(folder);
    for (const auto &shape : shapes) {
        std::ofstream out(folder / (std::string(prefix) + shape.name), std::ios::binary);
        out.write(shape.json.data(), std::streamsize(shape.json.size()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    namespace shapes = tavrin::chat_shapes;
    const std::filesystem::path root(argv[1]);
    writeShapes(root / "message", "", shapes::kMessages);
    writeShapes(root / "socket_new_message", "", shapes::kSocketNewMessages);
    writeShapes(root / "socket_new_message", "message_", shapes::kMessages);
    writeShapes(root / "conversation", "", shapes::kConversations);
    writeShapes(root / "check_answers", "message_", shapes::kMessageChecks);
    writeShapes(root / "check_answers", "conversation_", shapes::kConversationChecks);
    writeShapes(root / "sync_pages", "message_", shapes::kMessageSyncPages);
    writeShapes(root / "sync_pages", "conversation_", shapes::kConversationSyncPages);
    return 0;
}
