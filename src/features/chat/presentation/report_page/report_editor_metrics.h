#pragma once

// The report editor's and the report page's write controls' sizes, by role.

namespace tavrin {

struct ReportEditorMetrics {
    /// The action row's buttons, and the side of the square AI button of narrow windows.
    int actionHeight = 48;
    int desktopActionGap = 10;
    int narrowActionGap = 8;
    /// The "@" and "#" lists above the editor.
    int suggestionWidth = 300;
    int suggestionHeight = 220;
    /// The page's "Write your report..." bar.
    int writeBarHeight = 44;
    int dropIcon = 56;
};

[[nodiscard]] inline ReportEditorMetrics reportEditorMetrics()
{
    return ReportEditorMetrics{};
}

} // namespace tavrin
