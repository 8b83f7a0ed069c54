#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/spell_suggestion_list.h"

#include <QString>

#include <chrono>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class ComposerPartHost;
class ProviderContainer;

/// Spell check of the compact field: 300 ms after the last change, unknown
/// words get the wavy underline; a tap on one offers the nearest words.
/// Neither the rich editor nor the narrow form is checked. UI thread.
class ComposerSpelling final {
public:
    static constexpr std::chrono::milliseconds kCheckDelay{300};

    /// Builds the suggestion list as a child of `owner`, hidden. `container`,
    /// `clock` and `host` must outlive it.
    ComposerSpelling(ProviderContainer &container, Clock &clock, ComposerPartHost &host,
                     QWidget &owner);
    ~ComposerSpelling();
    ComposerSpelling(const ComposerSpelling &) = delete;
    ComposerSpelling &operator=(const ComposerSpelling &) = delete;

    [[nodiscard]] SpellSuggestionList *list() const { return m_list; }
    void retranslate();
    /// Checks as soon as the word list is in (it loads on first use).
    void watch();
    /// The text changed: checked once it rests.
    void schedule();
    void check();
    /// A tap in the field: a marked word under the caret offers its suggestions.
    void handleTap();
    void closeSuggestion();
    /// The narrow form: the marks and a waiting check go.
    void clear();
    /// Ends the timer and the subscription (the composer's teardown).
    void stop();

private:
    [[nodiscard]] bool active() const;
    [[nodiscard]] std::optional<MisspelledRange> rangeAt(int offset) const;
    void applySuggestion(const QString &suggestion);
    void renderSuggestion();

    ProviderContainer &m_container;
    Clock &m_clock;
    ComposerPartHost &m_host;
    SpellSuggestionList *m_list = nullptr;
    SpellSuggestionState m_suggestion;
    TimerHandle m_timer;

    // Declared last: its callback touches everything above.
    Subscription m_checkerSub;
};

} // namespace tavrin
