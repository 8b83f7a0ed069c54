#pragma once

#include "app/area_stores.h"
#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/auth/domain/local_data_cleaner.h"
#include "features/auth/domain/unsaved_work_source.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace tavrin {

class AreaRegistry;
class ProviderContainer;
class SharedPrefUtils;

/// An area's source of work a sign-out would lose, added with
/// AreaRegistry::add and asked by the sign-out confirmation.
struct UnsavedWorkRow {
    QString area;
    /// The flag of the sign-out confirmation this source sets.
    bool LogoutUnsavedWork::*flag = nullptr;
    /// True when the stores hold such work; a failing store reads as false.
    std::function<QCoro::Task<bool>(AreaStores)> find;
    /// Asked instead of `find` when the work belongs to the signed-in user
    /// and only the session knows whose it is.
    std::function<QCoro::Task<bool>(ProviderContainer &session)> findInSession = {};
    /// What "Save recording first" does for a transcript-draft row.
    std::function<void(ProviderContainer &session)> offer = {};

    [[nodiscard]] QString claim() const;
};

/// Work that exists only on this device and a sign-out would delete.
struct UnsavedWork {
    /// A live recording never reports itself running: always false.
    bool recording = false;
    bool draft = false;
    bool outbox = false;
    bool composer = false;

    bool operator==(const UnsavedWork &) const = default;
};

/// Tells the sign-out confirmation what would be lost: asks each area's
/// source in turn. Failures of the stores read as "nothing there" (logged by
/// the source).
class GetUnsavedWorkUseCase final {
public:
    /// `session` (may be null) answers the rows that ask the session.
    GetUnsavedWorkUseCase(std::vector<UnsavedWorkRow> sources, AreaStores stores,
                          ProviderContainer *session = nullptr);

    [[nodiscard]] QCoro::Task<UnsavedWork> call();

private:
    std::vector<UnsavedWorkRow> m_sources;
    AreaStores m_stores;
    ProviderContainer *m_session;
};

/// The sign-out confirmation's view of the stores: what
/// `GetUnsavedWorkUseCase` finds through the areas' rows.
class StoreUnsavedWorkSource final : public UnsavedWorkSource {
public:
    /// `session` is the container whose sign-out is asked about; it owns
    /// this source.
    StoreUnsavedWorkSource(const AreaRegistry &areas, AreaStores stores,
                           ProviderContainer *session = nullptr);

    [[nodiscard]] QCoro::Task<LogoutUnsavedWork> query() override;
    /// Runs the transcript-draft rows' offer (the recorder saves or offers its
    /// draft again); without a session the draft stays stored and it is logged.
    void offerTranscriptDraft() override;

private:
    std::vector<UnsavedWorkRow> m_offers;
    ProviderContainer *m_session;
    GetUnsavedWorkUseCase m_useCase;
};

/// True when some preference key is a draft key.
[[nodiscard]] bool hasAnyDraftKey(const SharedPrefUtils &prefs);

/// The clear-cache action of the settings: state true while a clearing runs.
/// A second request meanwhile is ignored; a failing cleaner stops the rest, the
/// state goes back to false and the failure is rethrown.
class ClearCacheNotifier final : public StateNotifier<bool> {
public:
    /// `afterCleared` makes the views reload (invalidations and refresh signals).
    ClearCacheNotifier(LocalDataCleanerList cleaners, std::function<void()> afterCleared);

    [[nodiscard]] QCoro::Task<> clear();

private:
    LocalDataCleanerList m_cleaners;
    std::function<void()> m_afterCleared;
    AliveGuard m_alive;
};

} // namespace tavrin
