/*
 * Feeds the composer's keyword suggestions into the shared picker overlay. A picker state is first
 * tested for whether its list should show, then turned into a value, to which the caller can add
 * the pick callback and a width before it is handed to the view. Nothing is stored here; the
 * highlight belongs to the caller and is corrected in place.
 */
#include "features/chat/presentation/composer/keyword_mention_suggestion_overlay.h"

#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

void KeywordMentionSuggestionOverlay::show(View &view, Value value)
{
    View::Options options;
    options.items = std::move(value.keywords);
    options.loading = value.loading;
    options.errorText = std::move(value.error);
    options.highlightedIndex = value.selectedIndex;
    options.onSelected = std::move(value.onPicked);
    options.rowBuilder = [](const MentionableKeyword &keyword) { return rowFor(keyword); };
    options.maxHeight = kMaxHeight;
    options.maxWidth = value.maxWidth;
    view.setValue(std::move(options));
}

// Loading alone is not enough: an open picker with no keywords yet and no error stays hidden.
bool KeywordMentionSuggestionOverlay::shows(const KeywordPickerState &state)
{
    return state.isOpen && (!state.filtered.isEmpty() || state.error);
}

KeywordMentionSuggestionOverlay::Value
KeywordMentionSuggestionOverlay::valueOf(const KeywordPickerState &state, int &highlight)
{
    // With 3 keywords a highlight of 5 becomes 2. The inner max keeps the upper bound at 0 for an
    // empty list, since std::clamp needs low <= high.
    highlight = std::clamp(highlight, 0, std::max(0, int(state.filtered.size()) - 1));
    Value value;
    value.keywords = state.filtered;
    value.loading = state.isLoading;
    value.error = state.error;
    value.selectedIndex = state.filtered.isEmpty() ? -1 : highlight;
    return value;
}

QWidget *KeywordMentionSuggestionOverlay::rowFor(const MentionableKeyword &keyword)
{
    const AppTheme &t = theme();
    // Created without a parent; whoever calls the builder must take ownership.
    auto *row = new QWidget;
    row->setObjectName(u"composerKeywordRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(SpacingTokens::symmetric(t.spacing.md, t.spacing.xs));
    line->setSpacing(t.spacing.sm);
    auto *arrow = new CommonSvg(u"assets/svgs/right_arrow_icon.svg"_s,
                                QSize(t.iconSize.sm, t.iconSize.sm), std::nullopt, row);
    arrow->setAdaptiveColor(true);
    line->addWidget(arrow);
    auto *name = new ElidedLabel(keyword.name, row);
    name->setObjectName(u"composerKeywordName"_s);
    // Keeps markup characters in a keyword's name from being read as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setToolTip(keyword.name);
    line->addWidget(name, 1);
    return row;
}

} // namespace tavrin
