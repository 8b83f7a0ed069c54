// Writes the service-shape table into one seed folder per fuzz target.

#include "chat_seeds.h"

#include <filesystem>
#include <fstream>

int main(int argc, char **argv)
{
    // Anything but a single argument, the root folder, exits with 2 before a folder is created.
    if (argc != 2)
        return 2;
    const std::filesystem::path root(argv[1]);
    for (const std::string_view target : tavrin::fuzz::kChatSeedTargets) {
        const std::filesystem::path folder = root / target;
        std::filesystem::create_directories(folder);
        for (const auto &seed : tavrin::fuzz::chatSeedsFor(target)) {
            // Opening truncates an existing file, so a rerun refreshes its seed; binary mode keeps
            // the bytes unchanged.
            std::ofstream out(folder / seed.name, std::ios::binary);
            out.write(seed.json.data(), std::streamsize(seed.json.size()));
        }
    }
    return 0;
}
