#pragma once

#include "core/async/alive_guard.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/ai_settings/domain/ai_providers_notifier.h"
#include "features/ai_settings/domain/voice_provider.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

struct VoiceProvidersState {
    QList<VoiceProvider> providers = VoiceProvider::defaultProviders();
    bool isLoading = true;
    /// A list came from the service at least once.
    bool hasData = false;
    std::optional<QString> error;
    std::optional<QString> testingProvider;

    bool operator==(const VoiceProvidersState &) const = default;
};

/// The company's voice providers for the session container, as the service
/// reports them (the built-in voice included when it lists it). Loads when
/// created.
class VoiceProvidersNotifier final : public StateNotifier<VoiceProvidersState> {
public:
    explicit VoiceProvidersNotifier(Ref ref);
    ~VoiceProvidersNotifier() override;

    [[nodiscard]] QCoro::Task<> loadConfigs();
    [[nodiscard]] QCoro::Task<AiKeySaveOutcome> testAndSaveApiKey(QString provider, QString apiKey);
    void clearError();

private:
    Ref m_ref;
    quint64 m_loadGeneration = 0;
    QCoro::Task<> m_firstLoad;
    AliveGuard m_alive;
};

/// Removes a voice key, then reloads the voice list.
class VoiceDisconnectNotifier final : public StateNotifier<AiDisconnectState> {
public:
    explicit VoiceDisconnectNotifier(Ref ref);
    ~VoiceDisconnectNotifier() override;

    [[nodiscard]] QCoro::Task<bool> disconnect(QString id);
    void clearError();

private:
    Ref m_ref;
    AliveGuard m_alive;
};

} // namespace tavrin
