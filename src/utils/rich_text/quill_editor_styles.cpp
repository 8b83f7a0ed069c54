/*
 * Lays one text style over another, and applies a body style to the paragraph and list defaults.
 */
#include "utils/rich_text/quill_editor_styles.h"

namespace tavrin {

QuillTextStyle QuillTextStyle::merged(const QuillTextStyle &other) const
{
    QuillTextStyle result = *this;
    result.format.merge(other.format);
    // An unset height in `other` keeps this style's own, so 1.5 stays 1.5.
    if (other.lineHeight)
        result.lineHeight = other.lineHeight;
    return result;
}

QuillEditorStyles quillBodyStyles(QuillEditorStyles defaults, const QuillTextStyle &body)
{
    if (defaults.paragraph)
        defaults.paragraph->text = defaults.paragraph->text.merged(body);
    if (defaults.lists)
        defaults.lists->text = defaults.lists->text.merged(body);
    return defaults;
}

} // namespace tavrin
