/*
 * Fetches one member's full key note on demand and keeps it in the notifier's state. Nothing is
 * requested at construction; the owner has to call the fetch. The key of minute and user id
 * selects the notifier in the provider family, so its hash and equality must agree.
 */
#include "features/meeting_minutes/domain/member_key_note_notifier.h"

#include "features/meeting_minutes/domain/meeting_minute_providers.h"

#include <QHashFunctions>

namespace tavrin {

size_t qHash(const MemberKeyNoteKey &key, size_t seed)
{
    // Both fields that equality compares go into the hash. A field added to the key has to be
    // added here too if it should help tell keys apart.
    return qHashMulti(seed, key.minuteId, key.userId);
}

MemberKeyNoteNotifier::MemberKeyNoteNotifier(std::shared_ptr<MeetingMinuteRepository> repository,
                                             MemberKeyNoteKey key)
    : StateNotifier(MemberKeyNoteState{})
    , m_repository(std::move(repository))
    , m_key(std::move(key))
{
}

MemberKeyNoteNotifier::~MemberKeyNoteNotifier() = default;

QCoro::Task<> MemberKeyNoteNotifier::fetch()
{
    // The test is on the optional, not on the text, so an empty note counts as fetched and is not
    // requested again. After a failure the optional is still unset, which is what lets a retry
    // through.
    if (state().isLoading || state().fullKeyNote)
        co_return;
    const AliveToken alive = m_alive.token();
    MemberKeyNoteState busy = state();
    busy.isLoading = true;
    busy.error.reset();
    setState(std::move(busy));
    auto reading = m_repository->getMemberNote(m_key.minuteId, m_key.userId);
    const Result<QString> note = co_await std::move(reading);
    // The notifier can be gone by the time the answer arrives, so nothing of it is used before
    // this check.
    if (!alive)
        co_return;
    MemberKeyNoteState next = state();
    next.isLoading = false;
    // A failure fills just the error, and a success just the note; the loading flag is down in
    // both cases.
    if (const Failure *failure = note.failure())
        next.error = failure->message;
    else
        next.fullKeyNote = *note.data();
    setState(std::move(next));
}

void MemberKeyNoteNotifier::clearError()
{
    MemberKeyNoteState next = state();
    next.error.reset();
    setState(std::move(next));
}

const NotifierProviderFamily<MemberKeyNoteNotifier, MemberKeyNoteKey> memberKeyNoteNotifierProvider{
    [](Ref &ref, const MemberKeyNoteKey &key) {
        return std::make_unique<MemberKeyNoteNotifier>(ref.watch(meetingMinuteRepositoryProvider),
                                                       key);
    },
    ProviderOptions{.autoDispose = true, .name = "memberKeyNoteNotifierProvider"}};

} // namespace tavrin
