/*
 * Defines the interface's destructor out of line, anchoring its vtable here.
 */
#include "base_repositories/local_persistence/file_downloader.h"

namespace tavrin {

FileDownloader::~FileDownloader() = default;

} // namespace tavrin
