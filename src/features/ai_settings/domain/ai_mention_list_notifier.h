#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/ai_settings/domain/ai_mention.h"
#include "features/ai_settings/domain/ai_mention_repository.h"
#include "utils/timing/debouncer.h"
#include "utils/timing/request_sequence.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;

struct AiMentionListState {
    QList<AiMention> items;
    bool isLoading = false;
    bool isLoadingMore = false;
    bool hasMore = true;
    qint64 currentPage = 1;
    std::optional<QString> error;
    bool hasFetched = false;
    QString searchQuery;
    /// The last refresh failed (its text): the page then offers a retry
    /// rather than reading as empty. Cleared by the next refresh that succeeds.
    std::optional<QString> refreshFailure;

    bool operator==(const AiMentionListState &) const = default;
};

/// The administered keywords, 15 a page, with a search that asks the service
/// 1 s after the last change. A slow answer for an older search or a page
/// asked before a refresh is dropped. UI thread.
class AiMentionListNotifier final : public StateNotifier<AiMentionListState> {
public:
    static constexpr std::chrono::seconds kSearchDelay{1};

    AiMentionListNotifier(std::shared_ptr<AiMentionRepository> repository, Clock &clock);
    ~AiMentionListNotifier() override;

    /// The first page, once.
    void ensureLoaded();
    [[nodiscard]] QCoro::Task<> refresh();
    [[nodiscard]] QCoro::Task<> loadMore();
    /// Trimmed; an unchanged query does nothing.
    void setSearchQuery(const QString &text);
    void clearError();

private:
    [[nodiscard]] std::optional<QString> search() const;

    std::shared_ptr<AiMentionRepository> m_repository;
    Debouncer m_debouncer;
    RequestSequence m_sequence;
    AliveGuard m_alive;
};

extern const NotifierProvider<AiMentionListNotifier> aiMentionListProvider;

/// Adding a key to the form's list: the trimmed text, not empty, once
/// (letter case counts). The list as it then stands.
[[nodiscard]] QStringList addMentionKey(const QStringList &keys, const QString &typed);

/// Whether the form may be sent: a name that is not blank, at least one key,
/// and for an edit something changed (the key order counts).
[[nodiscard]] bool canSubmitMentionForm(const std::optional<AiMention> &initial,
                                        const QString &name, const QStringList &keys);

/// Creates or updates one keyword, then refreshes the list.
[[nodiscard]] QCoro::Task<Result<AiMention>>
submitMentionForm(std::shared_ptr<AiMentionRepository> repository, std::optional<QString> id,
                  QString name, QStringList keys, std::function<QCoro::Task<>()> refreshList);

} // namespace tavrin
