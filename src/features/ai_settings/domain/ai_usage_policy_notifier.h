#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

struct AiUsagePolicyState {
    /// The mode chosen on the page.
    QString mode;
    /// The mode the service holds, as last known.
    QString baselineMode;
    bool isLoading = false;
    /// An error key or a failure text, to show once.
    std::optional<QString> errorKey;
    bool justSucceeded = false;

    [[nodiscard]] bool hasChanges() const { return mode != baselineMode; }
    bool operator==(const AiUsagePolicyState &) const = default;
};

/// The company's AI usage policy as the page edits it. A save goes through
/// the company's update; the session's company then carries the new mode, so
/// everything that reads it (the hub's categories among them) follows.
class AiUsagePolicyNotifier final : public StateNotifier<AiUsagePolicyState> {
public:
    explicit AiUsagePolicyNotifier(Ref ref);
    ~AiUsagePolicyNotifier() override;

    void selectMode(const QString &mode);
    [[nodiscard]] QCoro::Task<> confirmUpdate();
    void clearTransientFlags();

private:
    Ref m_ref;
    AliveGuard m_alive;
};

/// One per shown policy page.
extern const NotifierProvider<AiUsagePolicyNotifier> aiUsagePolicyProvider;

/// Counts saved policy changes in this session: whatever depends on the
/// policy beyond the company record (the assistant persona) reloads on it.
extern const StateProvider<int> aiUsagePolicyRevisionProvider;

} // namespace tavrin
