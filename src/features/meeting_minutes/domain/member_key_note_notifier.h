#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute_repository.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// One member's note in one minute: two minutes of the same member are two notes.
struct MemberKeyNoteKey {
    QString minuteId;
    QString userId;

    bool operator==(const MemberKeyNoteKey &) const = default;
};
[[nodiscard]] size_t qHash(const MemberKeyNoteKey &key, size_t seed = 0);

struct MemberKeyNoteState {
    bool isLoading = false;
    std::optional<QString> error;
    /// The whole note; none until fetched.
    std::optional<QString> fullKeyNote;

    bool operator==(const MemberKeyNoteState &) const = default;
};

/// The whole note of a member whose note the minute carries shortened.
/// Fetched at most once per notifier; a failure may be retried.
class MemberKeyNoteNotifier final : public StateNotifier<MemberKeyNoteState> {
public:
    MemberKeyNoteNotifier(std::shared_ptr<MeetingMinuteRepository> repository,
                          MemberKeyNoteKey key);
    ~MemberKeyNoteNotifier() override;

    /// Nothing while fetching or once the note is known.
    QCoro::Task<> fetch();
    void clearError();

private:
    std::shared_ptr<MeetingMinuteRepository> m_repository;
    MemberKeyNoteKey m_key;
    AliveGuard m_alive;
};

/// Dropped with the card that shows it.
extern const NotifierProviderFamily<MemberKeyNoteNotifier, MemberKeyNoteKey>
    memberKeyNoteNotifierProvider;

} // namespace tavrin
