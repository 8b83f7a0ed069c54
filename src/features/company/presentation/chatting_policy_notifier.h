#pragma once

#include "core/async/alive_guard.h"
#include "core/state/keep_alive_link.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/company/domain/company_settings.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The chatting and transparency policies as chosen on the page beside
/// those in force on the service.
struct ChattingPolicyState {
    QString mode = kChattingNonRestrict;
    QString baselineMode = kChattingNonRestrict;
    QString transparencyMode = kTransparencyOpen;
    QString baselineTransparencyMode = kTransparencyOpen;
    bool isFetching = true;
    bool isSaving = false;
    /// The policies came from the service. Until they do, nothing can be
    /// chosen or saved: a save would overwrite the company's real policy
    /// with defaults the user never saw.
    bool isLoaded = false;
    std::optional<QString> errorKey;
    bool justSucceeded = false;

    [[nodiscard]] bool hasChanges() const
    {
        return mode != baselineMode || transparencyMode != baselineTransparencyMode;
    }
    [[nodiscard]] bool isTransparencyOn() const { return transparencyMode == kTransparencyOpen; }
    /// The load failed: the page offers a retry in place of the choices.
    [[nodiscard]] bool loadFailed() const { return !isFetching && !isLoaded; }

    /// A copy with the given fields; the transient error and success flag
    /// are cleared unless given.
    struct Changes {
        std::optional<QString> mode = {};
        std::optional<QString> baselineMode = {};
        std::optional<QString> transparencyMode = {};
        std::optional<QString> baselineTransparencyMode = {};
        std::optional<bool> isFetching = {};
        std::optional<bool> isSaving = {};
        std::optional<bool> isLoaded = {};
        std::optional<QString> errorKey = {};
        std::optional<bool> justSucceeded = {};
    };
    [[nodiscard]] ChattingPolicyState copyWith(Changes changes) const;

    bool operator==(const ChattingPolicyState &) const = default;
};

/// "restrict" and "non_restrict" pass; none gives the fallback; anything
/// else counts as "restrict".
[[nodiscard]] QString sanitizeChattingMode(const std::optional<QString> &value,
                                           const QString &fallback = kChattingNonRestrict);
/// "transparency" and "privacy" pass; none gives the fallback; anything
/// else counts as "privacy".
[[nodiscard]] QString sanitizeTransparencyMode(const std::optional<QString> &value,
                                               const QString &fallback = kTransparencyOpen);

/// Loads the policies when created, collects changes and saves them
/// together. A save keeps the notifier alive until it ends.
class ChattingPolicyNotifier final : public StateNotifier<ChattingPolicyState> {
public:
    explicit ChattingPolicyNotifier(Ref ref);
    ~ChattingPolicyNotifier() override;

    void selectMode(const QString &mode);
    void toggleTransparency(bool on);
    /// Loads again after a failed load.
    void retry();
    /// Saves "chatting_policy" first, then "transparency_policy", each only
    /// when changed; completes when the save has finished.
    [[nodiscard]] QCoro::Task<> confirmUpdate();
    void clearTransientFlags();

private:
    QCoro::Task<> loadPolicy();
    [[nodiscard]] bool isBusy() const { return state().isFetching || state().isSaving; }

    Ref m_ref;
    /// The running load; it guards itself against this notifier's end.
    QCoro::Task<> m_loading;
    std::optional<KeepAliveLink> m_saving;
    AliveGuard m_alive;
};

/// Disposed when nothing watches it and no save runs; every opening of the
/// page loads afresh.
extern const NotifierProvider<ChattingPolicyNotifier> chattingPolicyProvider;

} // namespace tavrin
