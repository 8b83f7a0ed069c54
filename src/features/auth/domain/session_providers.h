/*
 * Wires the session into the provider container. One provider builds the notifier from its
 * collaborators, and a group of small providers each watch it and expose a single value of its
 * state, so a consumer can depend on just the user, the token or the company. The last provider
 * builds the hand-over from the cleaner lists of the teardown. Building the notifier does not
 * restore anything: until restoreSession() runs, the derived values are those of an empty session.
 */
#pragma once

#include "core/prefs/session_token_source.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "features/auth/domain/session_environment.h"
#include "features/auth/domain/session_handover_use_case.h"
#include "features/auth/domain/session_notifier.h"
#include "features/auth/domain/sign_out_notice.h"

#include <memory>
#include <optional>

namespace tavrin {

/// The session of this container; its creator calls restoreSession().
inline const NotifierProvider<SessionNotifier> sessionProvider{[](Ref &ref) {
    // The notifier keeps a reference to the preferences, not shared ownership, so they have to
    // outlive it. The other collaborators are handed over as shared pointers.
    return std::make_unique<SessionNotifier>(
        *ref.read(sessionPrefsProvider), ref.read(sessionTokenSourceProvider),
        ref.read(sessionTeardownProvider), ref.read(errorReportScopeProvider),
        ref.read(signOutNoticeProvider));
}};

inline const FutureProvider<std::optional<User>> currentUserProvider{
    [](Ref ref) -> QCoro::Task<std::optional<User>> { co_return ref.watch(sessionProvider).user; },
    kAutoDispose};
inline const FutureProvider<std::optional<QString>> tokenProvider{
    [](Ref ref) -> QCoro::Task<std::optional<QString>> {
        // Passed on as it stands: the token can be present but empty, in which case
        // isAuthenticatedProvider still gives false.
        co_return ref.watch(sessionProvider).token;
    },
    kAutoDispose};
inline const FutureProvider<std::optional<Company>> sessionCurrentCompanyProvider{
    [](Ref ref) -> QCoro::Task<std::optional<Company>> {
        co_return ref.watch(sessionProvider).currentCompany;
    },
    kAutoDispose};
// Unlike the other derived values here, this one is declared without kAutoDispose.
inline const FutureProvider<bool> hasCompanyProvider{
    [](Ref ref) -> QCoro::Task<bool> { co_return ref.watch(sessionProvider).hasCompany; }};
inline const FutureProvider<bool> isAuthenticatedProvider{
    [](Ref ref) -> QCoro::Task<bool> { co_return ref.watch(sessionProvider).isAuthenticated(); },
    kAutoDispose};

/// The hand-over of this container, over the shell's cleaner lists.
inline const Provider<std::shared_ptr<SessionHandoverUseCase>> sessionHandoverUseCaseProvider{
    [](Ref &ref) {
        const std::shared_ptr<SessionTeardown> teardown = ref.watch(sessionTeardownProvider);
        // The lists are fetched once, when the use case is built, and it works on its own copies
        // from then on. The preferences are held by reference and must outlive it.
        return std::make_shared<SessionHandoverUseCase>(teardown->serverCacheCleaners(),
                                                        teardown->localWorkCleaners(),
                                                        *ref.watch(sessionPrefsProvider));
    }};

} // namespace tavrin
