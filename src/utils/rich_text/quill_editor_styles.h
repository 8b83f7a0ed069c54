#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

namespace tavrin {

/// A text style of the editor: character settings and an optional line
/// height (a multiple of the font's height, 1.5 for one and a half lines).
struct QuillTextStyle {
    QTextCharFormat format;
    std::optional<double> lineHeight;

    /// This style with every setting `other` makes taking its place.
    [[nodiscard]] QuillTextStyle merged(const QuillTextStyle &other) const;
    bool operator==(const QuillTextStyle &) const = default;
};

/// The style of one kind of block: its text and its block settings.
struct QuillBlockStyle {
    QuillTextStyle text;
    QTextBlockFormat block;
    bool operator==(const QuillBlockStyle &) const = default;
};

/// The editor's styles per kind of block; an absent one uses the editor's own.
struct QuillEditorStyles {
    std::optional<QuillBlockStyle> paragraph;
    std::optional<QuillBlockStyle> lists;
    std::optional<QuillBlockStyle> h1;
    std::optional<QuillBlockStyle> h2;
    std::optional<QuillBlockStyle> h3;
    std::optional<QuillBlockStyle> quote;
    std::optional<QuillBlockStyle> code;
    std::optional<QuillTextStyle> inlineCode;
    std::optional<QuillTextStyle> link;
    bool operator==(const QuillEditorStyles &) const = default;
};

/// `defaults` with `body` merged into the text of the paragraph and list
/// styles (a style `defaults` lacks stays absent); everything else as given.
[[nodiscard]] QuillEditorStyles quillBodyStyles(QuillEditorStyles defaults,
                                                const QuillTextStyle &body);

} // namespace tavrin
