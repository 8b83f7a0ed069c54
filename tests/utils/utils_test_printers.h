/*
 * Gives GoogleTest a readable form for values that appear in failed comparisons. It finds each
 * PrintTo by argument-dependent lookup, so a printer has to sit in the namespace of its type: the
 * global one for QColor, tavrin for the rest. The functions are inline because several test
 * sources include this header. A test that compares one of these types without it would typically
 * show raw bytes.
 */
#pragma once

#include "support/qt_printers.h"
#include "utils/mention/mention_tokens.h"

#include <QColor>
#include <QString>

#include <optional>
#include <ostream>

// Readable failure messages for the utils types the tests compare (Qt's text
// types have theirs in support/qt_printers.h).
inline void PrintTo(const QColor &colour, std::ostream *out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

namespace tavrin {

// Id and kind are printed only when present, so a plain segment reads {text "hi"}. Any kind other
// than Keyword is shown as user.
inline void PrintTo(const MentionSegment &segment, std::ostream *out)
{
    *out << "{text \"" << segment.text.toStdString() << '"';
    if (segment.id)
        *out << ", id \"" << segment.id->toStdString() << '"';
    if (segment.kind)
        *out << (*segment.kind == MentionKind::Keyword ? ", keyword" : ", user");
    *out << '}';
}

} // namespace tavrin

#include "utils/spelling/spell_checker.h"

namespace tavrin {

// Follows the order of the braces in the tests, so a failure reads {6, 10, "wrld"}.
inline void PrintTo(const Misspelling &misspelling, std::ostream *out)
{
    *out << '{' << misspelling.start << ", " << misspelling.end << ", \""
         << misspelling.word.toStdString() << "\"}";
}

} // namespace tavrin

#include "utils/files/save_file_util.h"

namespace tavrin {

// A failure of -1 means that none is set; otherwise it is the number of the enumerator. The flag
// prints as 1 or 0.
inline void PrintTo(const SaveFileResult &result, std::ostream *out)
{
    *out << "{path " << (result.path ? result.path->toStdString() : std::string("none"))
         << ", failure " << (result.failure ? static_cast<int>(*result.failure) : -1) << ", public "
         << result.publishedPublicly << '}';
}

} // namespace tavrin

#include "utils/files/clipboard_image_util.h"

namespace tavrin {

// Prints the size instead of the content to keep messages short, so two images of equal size and
// extension look the same here.
inline void PrintTo(const PastedImage &image, std::ostream *out)
{
    *out << "{" << image.bytes.size() << " bytes, " << image.extension.toStdString() << '}';
}

} // namespace tavrin

#include "utils/images/image_downscale_util.h"

namespace tavrin {

inline void PrintTo(const DownscaledImage &image, std::ostream *out)
{
    *out << '{' << image.path.toStdString() << ", " << image.sizeBytes << " B, resized "
         << image.resized << '}';
}

} // namespace tavrin
