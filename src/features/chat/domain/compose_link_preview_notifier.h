#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/time/clock.h"
#include "utils/timing/debouncer.h"

#include <QString>

#include <chrono>
#include <optional>

namespace tavrin {

/// One composer: the surface ("chat_input", "chat_input_mobile", ...) and the
/// conversation.
struct ComposerScopeKey {
    QString scope;
    QString slug;

    bool operator==(const ComposerScopeKey &) const = default;
};
[[nodiscard]] size_t qHash(const ComposerScopeKey &key, size_t seed = 0);

/// The address the composer shows a preview card for (none: no card). The first
/// previewable address of the text, once its host looks complete and typing
/// has paused for 450 ms, unless the user closed that card; UI thread.
class ComposeLinkPreviewNotifier final : public StateNotifier<std::optional<QString>> {
public:
    static constexpr std::chrono::milliseconds kDebounce{450};

    explicit ComposeLinkPreviewNotifier(Clock &clock);

    void onTextChanged(const QString &text);
    /// The user closed the card: that address is not offered again until clear().
    void dismiss();
    /// The composer was emptied (after a send).
    void clear();

    /// A host with a last dot after its first character and at least two
    /// characters after that dot ("a.io" yes, "a.b" and ".io" no).
    static bool looksComplete(const QString &address);

private:
    Debouncer m_debouncer;
    std::optional<QString> m_dismissed;
    std::optional<QString> m_lastCandidate;
};

extern const NotifierProvider<ComposeLinkPreviewNotifier>::family<ComposerScopeKey>
    composeLinkPreviewProvider;

} // namespace tavrin
