/*
 * Marks misspelled words in the compact field and replaces one with a chosen suggestion. A text
 * change goes through schedule() to check(), which writes the ranges onto the field; handleTap()
 * looks the caret up in those stored ranges, so it works from the last check and not from the
 * current text. The tapped range and its words wait in m_suggestion until applySuggestion() or
 * closeSuggestion() ends them, and renderSuggestion() carries that state to the list.
 */
#include "features/chat/presentation/composer/composer_spelling.h"

#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "l10n/app_localizations.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tavrin {

ComposerSpelling::ComposerSpelling(ProviderContainer &container, Clock &clock,
                                   ComposerPartHost &host, QWidget &owner)
    : m_container(container)
    , m_clock(clock)
    , m_host(host)
{
    m_list = new SpellSuggestionList(
        [this](const QString &suggestion) { applySuggestion(suggestion); }, &owner);
    m_list->hide();
}

ComposerSpelling::~ComposerSpelling() = default;

void ComposerSpelling::retranslate()
{
    m_list->setHeader(m_host.texts().composerSpellSuggestions());
}

void ComposerSpelling::watch()
{
    // Kept alive by the listener; a check runs as soon as the words are in.
    m_checkerSub = m_container.listen(
        spellCheckerProvider,
        [this](const AsyncValue<std::shared_ptr<const SpellChecker>> &) { check(); });
}

void ComposerSpelling::schedule()
{
    m_timer = m_clock.startTimer(kCheckDelay, [this] { check(); });
}

bool ComposerSpelling::active() const
{
    return !m_host.isExpanded() && !m_host.isNarrow();
}

void ComposerSpelling::check()
{
    if (!active())
        return;
    const AsyncValue<std::shared_ptr<const SpellChecker>> &loaded =
        m_container.read(spellCheckerProvider);
    // Two levels can be empty: the value may not be there yet, and the shared pointer in it may be
    // null. In both cases the present marks stay.
    const std::shared_ptr<const SpellChecker> *checker = loaded.value();
    if (!checker || !*checker)
        return;
    // Offsets of the whole text, placeholders included, as the field paints them.
    MentionTextField &field = m_host.field();
    QList<MisspelledRange> ranges;
    for (const Misspelling &word : (*checker)->check(field.toPlainText()))
        ranges.append(MisspelledRange{int(word.start), int(word.end), word.word});
    // The field is touched only when the marks differ; an empty result still takes old marks away.
    if (ranges != field.misspelledRanges())
        field.setMisspelledRanges(std::move(ranges));
}

void ComposerSpelling::handleTap()
{
    if (!active())
        return;
    const QTextCursor cursor = m_host.field().textCursor();
    // A selection is no single caret position, so it counts as a tap outside any word and closes
    // an open list.
    const std::optional<MisspelledRange> range =
        cursor.hasSelection() ? std::nullopt : rangeAt(cursor.position());
    if (!range) {
        closeSuggestion();
        return;
    }
    const std::shared_ptr<const SpellChecker> *checker =
        m_container.read(spellCheckerProvider).value();
    const QStringList suggestions =
        checker && *checker ? QStringList((*checker)->suggestions(range->word)) : QStringList();
    // No near word: the list stays closed.
    if (suggestions.isEmpty()) {
        closeSuggestion();
        return;
    }
    // The offsets are kept with the words because the replacement comes later, when the caret may
    // be elsewhere.
    m_suggestion = SpellSuggestionState{true, range->start, range->end, suggestions};
    renderSuggestion();
}

std::optional<MisspelledRange> ComposerSpelling::rangeAt(int offset) const
{
    // A caret right after the last letter still belongs to the word.
    for (const MisspelledRange &range : m_host.field().misspelledRanges()) {
        // Both ends count: a word from 4 to 9 matches offsets 4 to 9. Where two ranges touch, the
        // first in the list wins.
        if (range.start <= offset && offset <= range.end)
            return range;
    }
    return std::nullopt;
}

void ComposerSpelling::closeSuggestion()
{
    if (!m_suggestion.open)
        return;
    m_suggestion = SpellSuggestionState{};
    renderSuggestion();
}

void ComposerSpelling::clear()
{
    closeSuggestion();
    m_timer.cancel();
    // Taken off by hand, since check() returns early in the narrow form and would leave them.
    m_host.field().setMisspelledRanges({});
}

void ComposerSpelling::applySuggestion(const QString &suggestion)
{
    if (!m_suggestion.open)
        return;
    // The text may have changed since the check: the range never reaches past its end.
    MentionTextField &field = m_host.field();
    // Qt counts the closing paragraph separator too: a text of 5 characters gives 6, so the last
    // valid position is 5.
    const int length = int(field.document()->characterCount()) - 1;
    const int start = std::clamp(m_suggestion.start, 0, length);
    // Clamped from start, so the range can't turn round. With 10 to 14 stored, a text of length 12
    // gives 10 to 12; one of length 8 gives 8 to 8, a plain insertion at the end.
    const int end = std::clamp(m_suggestion.end, start, length);
    QTextCursor cursor(field.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Replaces the selected word; the empty format keeps the new word from taking over the
    // formatting around it.
    cursor.insertText(suggestion, QTextCharFormat());
    field.setTextCursor(cursor);
    closeSuggestion();
    // The check below runs at once, so a waiting one has nothing left to do.
    m_timer.cancel();
    check();
}

void ComposerSpelling::renderSuggestion()
{
    if (m_suggestion.open)
        m_list->setSuggestions(m_suggestion.suggestions);
    m_list->setVisible(m_suggestion.open && !m_host.isExpanded());
    m_host.placePickerLayer();
}

void ComposerSpelling::stop()
{
    m_timer.cancel();
    m_checkerSub.close();
}

} // namespace tavrin
