#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

/// Clean-ups for Markdown the service produces.
class MarkdownUtils final {
public:
    MarkdownUtils() = delete;

    /// "%23" becomes "#", then "%26" becomes "&"; nothing else is decoded.
    static QString decodeBackendEscapes(QStringView text);

    /// Unwraps an answer sent as one fenced block. While the closing fence has not
    /// arrived (a streaming answer) the text after the opening line is returned;
    /// text with a fence closing before its end is returned unchanged.
    static QString stripEnclosingCodeFence(QStringView text);
};

} // namespace tavrin
