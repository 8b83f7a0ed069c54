#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "utils/timing/debouncer.h"

#include <QString>

#include <chrono>

namespace tavrin {

class Clock;

/// The member sheets' search: `raw` as typed (trimmed), `debounced` once it
/// has stood for the debounce delay.
struct MemberSheetSearchState {
    QString raw;
    QString debounced;
    bool operator==(const MemberSheetSearchState &) const = default;
};

inline constexpr std::chrono::milliseconds kMemberSheetSearchDebounce{400};

class MemberSheetSearchNotifier final : public StateNotifier<MemberSheetSearchState> {
public:
    explicit MemberSheetSearchNotifier(Clock &clock);
    ~MemberSheetSearchNotifier() override;

    /// Records the trimmed text at once; `debounced` follows 400 ms after the
    /// last change. The same trimmed text again starts no new delay.
    void setQuery(const QString &text);

private:
    Debouncer m_debouncer;
};

/// Per conversation slug; disposed when no sheet or tab watches it, which
/// drops a pending update.
extern const NotifierProviderFamily<MemberSheetSearchNotifier, QString> memberSheetSearchProvider;

} // namespace tavrin
