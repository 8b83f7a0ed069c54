#pragma once

#include "features/ai_settings/domain/keyword_mention_input_notifier.h"
#include "features/ai_settings/domain/mentionable_keyword.h"
#include "shared/rich_text/mention_picker_overlay.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin {

/// The "#" suggestion list of a composer: one 48-pixel row per keyword (an
/// arrow, then the name on one line), at most 220 pixels high; the report
/// composer bounds its width too. It fills the kit's picker overlay.
class KeywordMentionSuggestionOverlay final {
public:
    using View = MentionPickerOverlay<MentionableKeyword>;

    static constexpr int kMaxHeight = 220;
    static constexpr int kReportComposerWidth = 300;

    struct Value {
        QList<MentionableKeyword> keywords;
        bool loading = false;
        std::optional<QString> error;
        int selectedIndex = -1;
        std::function<void(const MentionableKeyword &)> onPicked;
        std::optional<int> maxWidth;
    };

    KeywordMentionSuggestionOverlay() = delete;

    static void show(View &view, Value value);

    /// Whether a picker's list shows: open with keywords or a failure to
    /// tell (without keywords "#" is ordinary text).
    [[nodiscard]] static bool shows(const KeywordPickerState &state);
    /// The list's value for a picker's state; `highlight` is clamped to the list.
    [[nodiscard]] static Value valueOf(const KeywordPickerState &state, int &highlight);

    /// One row's view.
    [[nodiscard]] static QWidget *rowFor(const MentionableKeyword &keyword);
};

} // namespace tavrin
