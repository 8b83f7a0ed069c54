#include "features/memories/domain/core_memory_mention_notifier.h"

#include "core/logging/dev_log.h"
#include "features/memories/domain/logging.h"
#include "utils/mention/mention_trigger.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kMentionLogName = u"CoreMemoryMentionNotifier";

} // namespace

CoreMemoryMentionNotifier::CoreMemoryMentionNotifier(Loader load)
    : StateNotifier(MentionPickerState{})
    , m_load(std::move(load))
{
}

CoreMemoryMentionNotifier::~CoreMemoryMentionNotifier() = default;

bool CoreMemoryMentionNotifier::matches(const MentionableUser &member, const QString &query)
{
    return mentionCandidateMatches(member.name, member.email, query);
}

void CoreMemoryMentionNotifier::applyFilter(MentionPickerState &state) const
{
    state.filtered.clear();
    if (m_candidates) {
        for (const MentionableUser &member : *m_candidates) {
            if (matches(member, state.query))
                state.filtered.append(member);
        }
    }
    if (state.selectedIndex >= state.filtered.size())
        state.selectedIndex = 0;
}

QCoro::Task<> CoreMemoryMentionNotifier::updateQuery(int triggerIndex, QString query)
{
    MentionPickerState next = state();
    const bool reopened = !next.isOpen || next.triggerIndex != triggerIndex;
    next.isOpen = true;
    next.triggerIndex = triggerIndex;
    next.query = std::move(query);
    if (reopened)
        next.selectedIndex = 0;
    applyFilter(next);
    const bool mustLoad = !m_candidates && !m_loading;
    if (mustLoad) {
        next.isLoading = true;
        next.error.reset();
    }
    updateState([&next](MentionPickerState &current) { current = std::move(next); });
    if (!mustLoad)
        co_return;

    m_loading = true;
    const AliveToken alive = m_alive.token();
    Result<QList<MentionableUser>> loaded = co_await m_load();
    if (!alive)
        co_return;
    m_loading = false;
    MentionPickerState done = state();
    done.isLoading = false;
    if (const QList<MentionableUser> *members = loaded.data()) {
        m_candidates = *members;
        devLog(lcCoreMemoryState(), kMentionLogName,
               u"loaded "_s + QString::number(members->size()) + u" members"_s);
    } else {
        done.error = loaded.failure()->message;
        devWarn(lcCoreMemoryState(), kMentionLogName, u"member load failed"_s);
    }
    applyFilter(done);
    updateState([&done](MentionPickerState &current) { current = std::move(done); });
}

void CoreMemoryMentionNotifier::close()
{
    if (!state().isOpen)
        return;
    MentionPickerState next = state();
    next.isOpen = false;
    next.triggerIndex = -1;
    next.query.clear();
    next.filtered.clear();
    next.selectedIndex = 0;
    updateState([&next](MentionPickerState &current) { current = std::move(next); });
}

void CoreMemoryMentionNotifier::moveSelection(int delta)
{
    const int count = int(state().filtered.size());
    if (!state().isOpen || count == 0)
        return;
    MentionPickerState next = state();
    next.selectedIndex = ((next.selectedIndex + delta) % count + count) % count;
    updateState([&next](MentionPickerState &current) { current = std::move(next); });
}

std::optional<MentionableUser> CoreMemoryMentionNotifier::selected() const
{
    const MentionPickerState &current = state();
    if (!current.isOpen || current.selectedIndex < 0 ||
        current.selectedIndex >= current.filtered.size())
        return std::nullopt;
    return current.filtered.at(current.selectedIndex);
}

} // namespace tavrin
