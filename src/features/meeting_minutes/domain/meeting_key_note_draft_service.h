#pragma once

#include "core/state/provider.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class SharedPrefUtils;

/// The device copy of the own key note being written: one text (the editor's
/// delta JSON, exactly as produced) per user and minute, under keys that begin
/// "meeting_key_note_draft_" (the sign-out's draft scope). Keys carry the
/// user, so a draft left by a forced sign-out never shows to whoever signs in
/// next; a draft written before keys carried the user is taken over only by
/// the last session's user, and then moved to that user's key. Reads are
/// immediate; writes run in the background and a failure is only logged. UI thread.
class MeetingKeyNoteDraftPersistenceService final {
public:
    /// `prefs` must outlive the service.
    explicit MeetingKeyNoteDraftPersistenceService(SharedPrefUtils &prefs);

    [[nodiscard]] static QString keyFor(const QString &userId, const QString &minuteId);
    /// The key before drafts carried their user.
    [[nodiscard]] static QString unownedKeyFor(const QString &minuteId);

    void save(const QString &text, const QString &minuteId, const QString &userId);
    /// None when absent or empty, and always for a user-less session.
    [[nodiscard]] std::optional<QString> load(const QString &minuteId, const QString &userId);
    void clear(const QString &minuteId, const QString &userId);

private:
    void write(const QString &key, const QString &value, const QString &label);
    void remove(const QString &key, const QString &label);

    SharedPrefUtils &m_prefs;
};

/// Over the session's preferences store.
extern const Provider<std::shared_ptr<MeetingKeyNoteDraftPersistenceService>>
    meetingKeyNoteDraftServiceProvider;

} // namespace tavrin
