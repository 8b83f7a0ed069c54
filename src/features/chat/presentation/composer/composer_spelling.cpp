// Spell check of the compact field: 300 ms after the last change, unknown
// words get the wavy underline; a tap on one offers the nearest words.

#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
#include "features/chat/presentation/composer/spell_suggestion_list.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tavrin {

void MessageInputWidget::Impl::watchSpelling()
{
    // Kept alive by the listener; a check runs as soon as the words are in.
    spellSub = container.listen(
        spellCheckerProvider,
        [this](const AsyncValue<std::shared_ptr<const SpellChecker>> &) { runSpellCheck(); });
}

void MessageInputWidget::Impl::scheduleSpellCheck()
{
    spellTimer = clock.startTimer(kComposerSpellDelay, [this] { runSpellCheck(); });
}

void MessageInputWidget::Impl::runSpellCheck()
{
    // Neither the rich editor nor the narrow form is checked.
    if (expanded || narrow)
        return;
    const AsyncValue<std::shared_ptr<const SpellChecker>> &loaded =
        container.read(spellCheckerProvider);
    const std::shared_ptr<const SpellChecker> *checker = loaded.value();
    if (!checker || !*checker)
        return;
    // Offsets of the whole text, placeholders included, as the field paints them.
    QList<MisspelledRange> ranges;
    for (const Misspelling &word : (*checker)->check(field->toPlainText()))
        ranges.append(MisspelledRange{int(word.start), int(word.end), word.word});
    if (ranges != field->misspelledRanges())
        field->setMisspelledRanges(std::move(ranges));
}

void MessageInputWidget::Impl::handleFieldTapForSpellCheck()
{
    if (expanded || narrow)
        return;
    const QTextCursor cursor = field->textCursor();
    const std::optional<MisspelledRange> range =
        cursor.hasSelection() ? std::nullopt : spellRangeAt(cursor.position());
    if (!range) {
        closeSpellSuggestion();
        return;
    }
    const std::shared_ptr<const SpellChecker> *checker =
        container.read(spellCheckerProvider).value();
    const QStringList suggestions =
        checker && *checker ? QStringList((*checker)->suggestions(range->word)) : QStringList();
    // No near word: the list stays closed.
    if (suggestions.isEmpty()) {
        closeSpellSuggestion();
        return;
    }
    spellSuggestion = SpellSuggestionState{true, range->start, range->end, suggestions};
    renderSpellSuggestion();
}

std::optional<MisspelledRange> MessageInputWidget::Impl::spellRangeAt(int offset) const
{
    // A caret right after the last letter still belongs to the word.
    for (const MisspelledRange &range : field->misspelledRanges()) {
        if (range.start <= offset && offset <= range.end)
            return range;
    }
    return std::nullopt;
}

void MessageInputWidget::Impl::closeSpellSuggestion()
{
    if (!spellSuggestion.open)
        return;
    spellSuggestion = SpellSuggestionState{};
    renderSpellSuggestion();
}

void MessageInputWidget::Impl::applySpellSuggestion(const QString &suggestion)
{
    if (!spellSuggestion.open)
        return;
    // The text may have changed since the check: the range never reaches past its end.
    const int length = int(field->document()->characterCount()) - 1;
    const int start = std::clamp(spellSuggestion.start, 0, length);
    const int end = std::clamp(spellSuggestion.end, start, length);
    QTextCursor cursor(field->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(suggestion, QTextCharFormat());
    field->setTextCursor(cursor);
    closeSpellSuggestion();
    spellTimer.cancel();
    runSpellCheck();
}

void MessageInputWidget::Impl::renderSpellSuggestion()
{
    if (spellSuggestion.open)
        spellList->setSuggestions(spellSuggestion.suggestions);
    spellList->setVisible(spellSuggestion.open && !expanded);
    placePickerLayer();
}

} // namespace tavrin
