#pragma once

#include <QStringView>

namespace tavrin {

class StringUtils final {
public:
    StringUtils() = delete;

    /// The number of maximal runs of non-white-space characters (Unicode white space).
    static int wordCount(QStringView text);
};

} // namespace tavrin
