/*
 * Counts a word at each step from white space into text, so " a  b " gives 2 and empty text 0.
 */
#include "utils/rich_text/string_utils.h"

#include "utils/text/text_spaces.h"

namespace tavrin {

int StringUtils::wordCount(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = isTextSpace(c);
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace tavrin
