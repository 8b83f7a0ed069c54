#pragma once

#include "core/state/provider.h"

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// Work that only this device holds and a sign-out would delete.
struct LogoutUnsavedWork {
    /// A meeting transcript draft that can still be restored.
    bool transcriptDraft = false;
    /// Messages waiting in the outbox.
    bool outbox = false;
    /// Composer drafts kept in the preferences.
    bool composerDrafts = false;

    [[nodiscard]] bool any() const { return transcriptDraft || outbox || composerDrafts; }
    bool operator==(const LogoutUnsavedWork &) const = default;
};

/// What the sign-out confirmation asks of the rest of the program. The
/// default finds nothing unsaved and has no draft to offer.
class UnsavedWorkSource {
public:
    UnsavedWorkSource() = default;
    UnsavedWorkSource(const UnsavedWorkSource &) = delete;
    UnsavedWorkSource &operator=(const UnsavedWorkSource &) = delete;
    virtual ~UnsavedWorkSource();

    [[nodiscard]] virtual QCoro::Task<LogoutUnsavedWork> query();
    /// Offers the restorable meeting transcript draft again (the user chose
    /// to save the recording before signing out).
    virtual void offerTranscriptDraft();
};

/// The shell overrides it with the stores' real answer.
inline const Provider<std::shared_ptr<UnsavedWorkSource>> unsavedWorkSourceProvider{
    [](Ref &) { return std::make_shared<UnsavedWorkSource>(); }};

} // namespace tavrin
