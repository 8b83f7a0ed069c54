#pragma once

#include <string_view>

namespace tavrin::faultbook {

/// Arms the process-wide crash handler with `folderUtf8` (its last level is
/// created). The handler is installed once; a later call only moves the folder.
/// False when the path cannot be converted or the folder cannot be created;
/// the previous folder and handler then stay as they were.
bool installCrashHandler(std::string_view folderUtf8);

} // namespace tavrin::faultbook
