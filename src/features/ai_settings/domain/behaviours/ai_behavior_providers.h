#pragma once

#include "core/async/alive_guard.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/override.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "features/ai_settings/domain/ai_provider.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_form.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class AiApiService;

[[nodiscard]] size_t qHash(AiBehaviorStatus status, size_t seed = 0);

struct AiBehaviorsState {
    QList<CompanyAiBehavior> items;
    /// The first page is loading (a reload keeps the items on screen).
    bool isLoading = true;
    /// The first page failed: the text to show; the items are then empty.
    std::optional<QString> error;
    bool hasMore = false;
    bool isLoadingMore = false;
    std::optional<QString> loadMoreError;

    [[nodiscard]] bool hasData() const { return !isLoading && !error; }
    bool operator==(const AiBehaviorsState &) const = default;
};

/// One tab of the behaviour list: pages of 15 of one status.
class AiBehaviorsNotifier final : public StateNotifier<AiBehaviorsState> {
public:
    AiBehaviorsNotifier(std::shared_ptr<AiApiService> service, AiBehaviorStatus status);
    ~AiBehaviorsNotifier() override;

    /// Page 1 again; the answers of earlier loads are dropped.
    QCoro::Task<> reload();
    /// The next page, unless one loads, none is left or the last one failed.
    QCoro::Task<> loadMore();
    /// Clears a failed further page and asks for the same page again.
    QCoro::Task<> retryLoadMore();
    void removeLocally(const QString &id);
    /// First in the list, when the list holds data.
    void addLocally(const CompanyAiBehavior &behavior);
    void replaceLocally(const CompanyAiBehavior &behavior);

private:
    std::shared_ptr<AiApiService> m_service;
    AiBehaviorStatus m_status;
    int m_nextPage = 1;
    int m_generation = 0;
    AliveGuard m_alive;
    QCoro::Task<> m_firstLoad;
};

/// Disposed when no view watches a tab: coming back loads from page 1.
extern const NotifierProviderFamily<AiBehaviorsNotifier, AiBehaviorStatus> aiBehaviorsProvider;

/// A running deactivation or an assignment change, with its error to show once.
struct AiBehaviorCallState {
    bool isLoading = false;
    std::optional<QString> error;
    bool operator==(const AiBehaviorCallState &) const = default;
};

/// A notifier of one kind of call at a time, whose error is shown once.
class AiBehaviorCallNotifier : public StateNotifier<AiBehaviorCallState> {
public:
    AiBehaviorCallNotifier()
        : StateNotifier(AiBehaviorCallState{})
    {
    }
    /// After the error was shown; a running call stays running.
    void clearError() { setState(AiBehaviorCallState{state().isLoading, std::nullopt}); }

protected:
    void started() { setState(AiBehaviorCallState{true, std::nullopt}); }
    void finished(std::optional<QString> error = std::nullopt)
    {
        setState(AiBehaviorCallState{false, std::move(error)});
    }
};

/// Deactivates behaviours; a success leaves the loaded active list without it.
class AiBehaviorDeleteNotifier final : public AiBehaviorCallNotifier {
public:
    explicit AiBehaviorDeleteNotifier(Ref ref);
    ~AiBehaviorDeleteNotifier() override;
    QCoro::Task<bool> remove(QString id);

private:
    Ref m_ref;
    AliveGuard m_alive;
};

extern const NotifierProvider<AiBehaviorDeleteNotifier> aiBehaviorDeleteProvider;

/// Gives a member a behaviour or takes it away.
class AiBehaviorAssignUsersNotifier final : public AiBehaviorCallNotifier {
public:
    explicit AiBehaviorAssignUsersNotifier(std::shared_ptr<AiApiService> service);
    ~AiBehaviorAssignUsersNotifier() override;
    QCoro::Task<bool> submit(QString behaviorId, QStringList memberIds);
    QCoro::Task<bool> detach(QString behaviorId, QString memberId);

private:
    QCoro::Task<bool> finish(QCoro::Task<Result<bool>> call);

    std::shared_ptr<AiApiService> m_service;
    AliveGuard m_alive;
};

extern const NotifierProvider<AiBehaviorAssignUsersNotifier> aiBehaviorAssignUsersProvider;

/// The kit's behaviour options from the service's active behaviours.
[[nodiscard]] Override aiBehaviorOptionsOverride();

/// The usage limits offered; a failure gives an empty list, not an error.
extern const FutureProvider<QList<QuotaOption>> quotaOptionsProvider;
/// One behaviour's detail, for its edit page.
extern const FutureProvider<CompanyAiBehavior>::family<QString> aiBehaviorDetailProvider;
/// The model names of one provider, in the service's order; also the AI
/// chat's model picker.
extern const FutureProvider<QStringList>::family<QString> aiBehaviorModelsProvider;

/// The list views' search text, tab and open search row.
extern const StateProvider<QString> aiBehaviorSearchQueryProvider;
extern const StateProvider<bool> aiBehaviorShowActiveProvider;
extern const StateProvider<bool> aiBehaviorSearchExpandedProvider;

/// The editor's form, one per opened behaviour id ("" for a new one).
class AiBehaviorFormUiNotifier final : public StateNotifier<AiBehaviorFormUiState> {
public:
    explicit AiBehaviorFormUiNotifier(Ref ref);
    ~AiBehaviorFormUiNotifier() override;

    void setName(QString name);
    void setDescription(QString description);
    void setTone(QString tone);
    void setWorkingStyle(QString style);
    void setUsageLimit(QString key);
    void setProviderEnabled(QString provider, bool enabled);
    void setProvider(QString provider);
    void setModel(QString model);
    void goToIdentity();
    void goToAiBrain();
    /// Once per notifier: later calls change nothing.
    void seedFromDetail(const CompanyAiBehavior &detail, const QList<QuotaOption> &options);
    [[nodiscard]] bool isSeeded() const { return m_seeded; }
    /// The value of the chosen usage limit over the loaded options.
    [[nodiscard]] std::optional<qint64> currentQuota();

private:
    Ref m_ref;
    bool m_seeded = false;
};

extern const NotifierProviderFamily<AiBehaviorFormUiNotifier, QString> aiBehaviorFormUiProvider;

/// Creates or updates a behaviour and hands the saved one to the active list.
class AiBehaviorFormNotifier final : public AiBehaviorCallNotifier {
public:
    explicit AiBehaviorFormNotifier(Ref ref);
    ~AiBehaviorFormNotifier() override;
    /// The saved behaviour, or none (the error is then in the state).
    QCoro::Task<std::optional<CompanyAiBehavior>> submit(std::optional<QString> id,
                                                         AiBehaviorWrite write);

private:
    Ref m_ref;
    AliveGuard m_alive;
};

extern const NotifierProvider<AiBehaviorFormNotifier> aiBehaviorFormProvider;

} // namespace tavrin
