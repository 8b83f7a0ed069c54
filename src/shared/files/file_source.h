#pragma once

#include <QtGlobal>

namespace tavrin {

/// Where a picked or attached file came from. One definition for the
/// composer's picks and the upload records, so both mean the same values.
enum class FileSource : quint8 { Camera, Gallery, File, Document };

} // namespace tavrin
