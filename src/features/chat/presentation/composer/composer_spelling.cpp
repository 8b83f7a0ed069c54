// Spell check of the compact field: 300 ms after the last change, unknown
// words get the wavy underline.

#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
#include "utils/spelling/spell_checker_provider.h"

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
    if (expanded)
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

} // namespace tavrin
