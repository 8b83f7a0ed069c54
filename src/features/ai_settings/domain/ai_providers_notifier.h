#pragma once

#include "core/async/alive_guard.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/ai_settings/domain/ai_provider.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The session's provider list and its loads and key tests.
struct AiProvidersState {
    /// In display order: the built-in list until a list came.
    QList<AiProvider> providers = AiProvider::defaultProviders();
    bool isLoading = true;
    /// A list came from the service at least once.
    bool hasData = false;
    /// The text of the last failed load, until it has been shown.
    std::optional<QString> error;
    /// The provider whose key test runs (the latest started).
    std::optional<QString> testingProvider;

    bool operator==(const AiProvidersState &) const = default;
};

/// How a key test ended: saved, or the text to show.
struct AiKeySaveOutcome {
    bool saved = false;
    QString message;
};

/// The provider list of the session container: the built-in providers merged
/// with the stored configurations. Loads when created. Keys pass through a
/// test once and are kept nowhere.
class AiProvidersNotifier final : public StateNotifier<AiProvidersState> {
public:
    explicit AiProvidersNotifier(Ref ref);
    ~AiProvidersNotifier() override;

    /// Reads the list again; a failure keeps the list shown.
    [[nodiscard]] QCoro::Task<> loadConfigs();
    /// Tests and saves a key by the current company's policy: the member's
    /// own key in "individual" mode, else the company's.
    [[nodiscard]] QCoro::Task<AiKeySaveOutcome> testAndSave(QString provider, QString apiKey);
    [[nodiscard]] QCoro::Task<AiKeySaveOutcome> testAndSaveApiKey(QString provider, QString apiKey);
    [[nodiscard]] QCoro::Task<AiKeySaveOutcome> testAndSaveIndividualApiKey(QString provider,
                                                                            QString apiKey);
    void clearError();

private:
    [[nodiscard]] QCoro::Task<AiKeySaveOutcome> save(QString provider, QString apiKey,
                                                     bool individual);

    Ref m_ref;
    quint64 m_loadGeneration = 0;
    QCoro::Task<> m_firstLoad;
    AliveGuard m_alive;
};

/// Where a disconnect stands.
struct AiDisconnectState {
    bool isLoading = false;
    std::optional<QString> error;

    bool operator==(const AiDisconnectState &) const = default;
};

/// Removes one key, the company's or the member's, then reloads the list.
class AiDisconnectNotifier final : public StateNotifier<AiDisconnectState> {
public:
    AiDisconnectNotifier(Ref ref, bool individual);
    ~AiDisconnectNotifier() override;

    /// True once the key is gone and the list read again.
    [[nodiscard]] QCoro::Task<bool> disconnect(QString id);
    void clearError();

private:
    Ref m_ref;
    bool m_individual;
    AliveGuard m_alive;
};

} // namespace tavrin
