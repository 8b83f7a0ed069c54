#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/message_draft_use_cases.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

struct MessageDraftListState {
    QList<MessageDraft> drafts;
    bool isLoading = true;
    std::optional<QString> error;
    QSet<QString> deletingIds;
    /// The key of the last delete that succeeded, shown once.
    std::optional<QString> successMessageKey;
    int currentPage = 1;
    bool hasMore = false;
    bool isLoadingMore = false;
    std::optional<QString> loadMoreError;

    bool operator==(const MessageDraftListState &) const = default;
};

/// A report conversation's drafts on the service, page by page, for the
/// pending-drafts sheet. Page requests are one at a time; deletes are one at a
/// time per draft. The service pages by number, so a delete moves later drafts
/// up into pages already read: the next page is asked from where the first
/// unseen draft now stands, and drafts already shown are merged by id. UI thread.
class MessageDraftListNotifier final : public StateNotifier<MessageDraftListState> {
public:
    MessageDraftListNotifier(QString slug, std::shared_ptr<GetMessageDraftsUseCase> getDrafts,
                             std::shared_ptr<DeleteMessageDraftUseCase> deleteDraft);
    ~MessageDraftListNotifier() override;

    /// Page 1, replacing the list; ignored while a page is being read.
    [[nodiscard]] QCoro::Task<> load();
    /// The next page, merged by id; only with more to read, nothing loading
    /// and no further-page failure shown.
    [[nodiscard]] QCoro::Task<> loadMore();
    [[nodiscard]] QCoro::Task<> retryLoadMore();
    /// Ignored while that draft's delete runs.
    [[nodiscard]] QCoro::Task<> deleteDraft(QString id);
    void clearError();
    void consumeSuccessMessage();

private:
    QString m_slug;
    std::shared_ptr<GetMessageDraftsUseCase> m_getDrafts;
    std::shared_ptr<DeleteMessageDraftUseCase> m_deleteDraft;
    bool m_pageInFlight = false;
    /// Drafts deleted since the rows of the pages read were counted.
    int m_removedSinceLoad = 0;
    /// Deleted here: a page read before the service saw the delete must not
    /// bring them back.
    QSet<QString> m_deletedIds;
    AliveGuard m_alive;
};

/// The existing drafts [A, B] merged with [B', C]: [A, B', C].
[[nodiscard]] QList<MessageDraft> mergeDraftsById(const QList<MessageDraft> &current,
                                                  const QList<MessageDraft> &incoming);

} // namespace tavrin
