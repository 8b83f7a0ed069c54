#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tavrin {

/// The name rules of files the user keeps: readable, free of characters that file
/// systems refuse, and at most 255 bytes of UTF-8.
class SaveFileNames final {
public:
    SaveFileNames() = delete;

    static constexpr qsizetype kMaxNameBytes = 255;
    static constexpr qsizetype kMaxExtensionBytes = 16;

    /// "Q3 report 07-03-2025 09-05.pdf", with " (n)" before the dot for n >= 1. The
    /// time stamp is `localTime`'s own fields ("dd-MM-yyyy hh-mm", 12-hour clock).
    static QString buildSaveFileName(QStringView extension, QStringView identifier,
                                     const QDateTime &localTime, int index = 0);

    /// Format characters (bidi controls, zero-width marks: Unicode category Cf)
    /// go, white-space runs become one space, illegal characters "_", edge dots go.
    static QString sanitizeSegment(QStringView identifier);
    /// Trimmed, lower-case, without a leading dot, format characters, illegal
    /// characters or white space, at most 16 bytes; may be empty.
    static QString sanitizeExtension(QStringView extension);
    /// `sanitizeExtension`, or "bin" when that is empty.
    static QString resolveSaveExtension(QStringView extension);
    /// "Images", "Videos", "Audio" or "Files" for a resolved extension.
    static QString subFolderFor(QStringView resolvedExtension);
    /// Whole code points from the start within `maxBytes` of UTF-8, trailing white
    /// space removed; text that fits is returned unchanged.
    static QString clampUtf8(QStringView text, qsizetype maxBytes);
};

} // namespace tavrin
