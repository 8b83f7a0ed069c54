#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/chat/domain/mention_picker_state.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

/// The "@" picker of one memory editor over the company's active members:
/// the list is fetched when "@" first opens the picker and kept for the
/// editor's life; a failed fetch is tried again by the next change that
/// keeps the picker open. UI thread.
class CoreMemoryMentionNotifier final : public StateNotifier<MentionPickerState> {
public:
    using Loader = std::function<QCoro::Task<Result<QList<MentionableUser>>>()>;

    explicit CoreMemoryMentionNotifier(Loader load);
    ~CoreMemoryMentionNotifier() override;

    /// "@" at `triggerIndex` followed by `query`: opens, loads when needed, filters.
    [[nodiscard]] QCoro::Task<> updateQuery(int triggerIndex, QString query);
    void close();
    /// Moves the highlight, wrapping at both ends.
    void moveSelection(int delta);
    [[nodiscard]] std::optional<MentionableUser> selected() const;

    /// Name or e-mail holding the lower-cased query; every member for none.
    [[nodiscard]] static bool matches(const MentionableUser &member, const QString &query);

private:
    void applyFilter(MentionPickerState &state) const;

    Loader m_load;
    std::optional<QList<MentionableUser>> m_candidates;
    bool m_loading = false;
    AliveGuard m_alive;
};

} // namespace tavrin
