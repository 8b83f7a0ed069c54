/*
 * Keeps a member search text in two stages: setQuery stores the trimmed text in `raw` at once and
 * leaves `debounced` to a delayed callback that captures `this`, which is why the destructor
 * cancels it.
 */
#include "features/member/domain/member_sheet_search.h"

#include "core/state/ref.h"

namespace tavrin {

MemberSheetSearchNotifier::MemberSheetSearchNotifier(Clock &clock)
    : StateNotifier(MemberSheetSearchState{})
    , m_debouncer(kMemberSheetSearchDebounce, clock)
{
}

// The debouncer goes first, so a pending update never reaches a dying state.
MemberSheetSearchNotifier::~MemberSheetSearchNotifier()
{
    m_debouncer.cancel();
}

void MemberSheetSearchNotifier::setQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Compared with `raw`, not `debounced`: after "an", typing "an " changes nothing and leaves
    // the running delay alone.
    if (trimmed == state().raw)
        return;
    MemberSheetSearchState next = state();
    next.raw = trimmed;
    setState(std::move(next));
    m_debouncer.run([this, trimmed] {
        // The state is read anew when the delay ends, not captured beforehand.
        MemberSheetSearchState settled = state();
        settled.debounced = trimmed;
        setState(std::move(settled));
    });
}

const NotifierProviderFamily<MemberSheetSearchNotifier, QString> memberSheetSearchProvider{
    [](Ref &ref, const QString &) {
        return std::make_unique<MemberSheetSearchNotifier>(ref.clock());
    },
    ProviderOptions{.autoDispose = true, .name = "memberSheetSearchProvider"}};

} // namespace tavrin
