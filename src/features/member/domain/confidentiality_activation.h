#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "core/types/result.h"

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// Switches a conversation into confidential mode on the service; a slug
/// already confidential succeeds at once.
class ConfidentialityActivator {
public:
    ConfidentialityActivator() = default;
    ConfidentialityActivator(const ConfidentialityActivator &) = delete;
    ConfidentialityActivator &operator=(const ConfidentialityActivator &) = delete;
    virtual ~ConfidentialityActivator();
    [[nodiscard]] virtual QCoro::Task<VoidResult> activate(QString slug) = 0;
};
/// Until the conversation lists set it: the service's confidential request,
/// whose success adds the slug to memberConfidentialSlugsProvider.
extern const Provider<std::shared_ptr<ConfidentialityActivator>> confidentialityActivatorProvider;
/// The slugs switched on in this session by the activator above.
extern const StateProvider<QSet<QString>> memberConfidentialSlugsProvider;
/// Whether a conversation is confidential, as the member sheets see it; the
/// conversation lists' set replaces it once wired.
extern const Provider<bool>::family<QString> memberConversationConfidentialProvider;
/// Whether this platform really keeps the windows out of screen captures (set
/// by the composition from its protection); false until known.
extern const Provider<bool> screenCaptureBlockedProvider;

struct ConfidentialityActivationState {
    bool activating = false;
    std::optional<QString> error;
    bool operator==(const ConfidentialityActivationState &) const = default;
};

class ConfidentialityActivationNotifier final
    : public StateNotifier<ConfidentialityActivationState> {
public:
    ConfidentialityActivationNotifier(std::shared_ptr<ConfidentialityActivator> activator,
                                      QString slug);
    ~ConfidentialityActivationNotifier() override;

    /// One activation at a time; the error is cleared when each starts.
    [[nodiscard]] QCoro::Task<> activate();

private:
    std::shared_ptr<ConfidentialityActivator> m_activator;
    QString m_slug;
    AliveGuard m_alive;
};

/// Per slug, disposed with the sheet: each opening starts afresh.
extern const NotifierProviderFamily<ConfidentialityActivationNotifier, QString>
    confidentialityActivationProvider;
/// The intro page shown, per slug (0 at start).
extern const StateProvider<int>::family<QString> confidentialityIntroStepProvider;

} // namespace tavrin
