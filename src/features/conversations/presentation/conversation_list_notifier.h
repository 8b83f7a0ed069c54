#pragma once

#include "core/async/alive_guard.h"
#include "core/async/wake_once.h"
#include "core/socket/routing/conversation_list_key.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/conversation_use_cases.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// One conversation list as the chat home shows it.
struct ConversationListState {
    /// Newest `updatedAt` first.
    QList<ConversationModel> conversations;
    /// A first-page load the user should see is running.
    bool isLoading = false;
    bool isLoadingMore = false;
    bool hasMore = true;
    /// The number of 30-row pages the rows cover.
    int currentPage = 1;
    /// Only set while no rows are painted.
    std::optional<QString> error;
    bool isAcceptingInvitation = false;
    bool isDecliningInvitation = false;
    /// Painted from the device or fetched at least once; never turns back.
    bool hasFetched = false;

    bool operator==(const ConversationListState &) const = default;
};

/// What a creation answered: the new conversation's slug, or the service's text.
struct ConversationCreation {
    std::optional<QString> error;
    std::optional<QString> slug;
};

/// Reads the slug of a creation answer: `data.slug`, else the body's own
/// `slug`; without one, the body's `message` as the error.
[[nodiscard]] ConversationCreation readConversationCreation(const QByteArray &body);

/// One company's list of one type, offline first: painted from the device,
/// then brought up to date by check and sync from the list's stored cursor
/// (at most 20 pages of 30 per check; the rest on the next check). Live
/// operations change the rows between syncs. UI thread.
class ConversationListNotifier final : public StateNotifier<ConversationListState> {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kFirstPaintRows = 200;
    static constexpr int kMaxDrainPages = 20;

    struct Dependencies {
        std::shared_ptr<ConversationRepository> repository;
        std::shared_ptr<GetConversationsUseCase> getConversations;
        std::shared_ptr<CheckConversationsUseCase> checkConversations;
        std::shared_ptr<SyncConversationsUseCase> syncConversations;
        std::shared_ptr<CreateConversationUseCase> createConversation;
        /// The slug of the conversation open on screen, read at each call.
        std::function<std::optional<QString>()> activeSlug;
        /// The session only has an outside company's conversations.
        bool externalOnly = false;
        /// Told the rows of every change: all of them after a load, the
        /// ones a live operation added or changed (the confidential set grows
        /// from them).
        std::function<void(const QList<ConversationModel> &)> onRows;
    };

    ConversationListNotifier(ConversationListKey key, Dependencies deps);
    ~ConversationListNotifier() override;

    [[nodiscard]] const ConversationListKey &key() const { return m_key; }
    /// Dies with the notifier (and so with its session container).
    [[nodiscard]] AliveToken aliveToken() const { return m_alive.token(); }

    /// Loads once: nothing when already fetched; while a load is on its way,
    /// waits for it, so the caller reads its rows. False when the list ended
    /// (its session torn down) before the load did: the caller then touches
    /// nothing of the list or its container.
    [[nodiscard]] QCoro::Task<bool> ensureLoaded();
    /// Page one through the delta protocol; calls during a visible load
    /// coalesce into one more pass. A silent load never shows loading.
    [[nodiscard]] QCoro::Task<> loadConversations(bool silent = false);
    [[nodiscard]] QCoro::Task<> loadMoreConversations();
    /// A check answer that arrived over the socket.
    [[nodiscard]] QCoro::Task<> applySocketCheckResult(ConversationCheckResult result);

    /// Grows by one with every change of the rows.
    [[nodiscard]] quint64 rowsRevision() const { return m_rowsRevision; }
    /// The ids of the rows that live operations added, changed, moved or
    /// removed after `revision` of this list; none when that is not known (a
    /// load, a sync or a page replaced the rows, or the changes go back
    /// further than the list remembers): then any row may have changed.
    [[nodiscard]] std::optional<QSet<QString>> rowsChangedSince(quint64 revision) const;

    // Live row operations (the device copy is written without waiting). Each
    // changes the rows where they stand: a copy of thousands of rows costs
    // more than the change of one.
    void addConversationFromSocket(ConversationModel model);
    void updateConversationFromSocket(ConversationModel model, bool keepUnread);
    void removeConversationBySlug(const QString &slug);
    void removeConversationById(const QString &conversationId);
    void setConversationUnreadBySlug(const QString &slug, qint64 count);
    void markConversationReadBySlug(const QString &slug);

    [[nodiscard]] QCoro::Task<ConversationCreation>
    createConversation(bool includeCompanyOwner, bool isExternalEnabled, QString name,
                       std::optional<QStringList> participants = std::nullopt,
                       ConversationType type = ConversationType::Group);
    [[nodiscard]] QCoro::Task<VoidResult> acceptInvitation(QString invitationId);
    [[nodiscard]] QCoro::Task<VoidResult> declineInvitation(QString invitationId);

private:
    enum class DeltaEnd : quint8 { Settled, Repaint };

    [[nodiscard]] QCoro::Task<> reloadFirstPage(bool silent);
    [[nodiscard]] QCoro::Task<bool> paintFromCache(quint64 generation);
    [[nodiscard]] QCoro::Task<> refreshViaDeltaSync(quint64 generation);
    [[nodiscard]] QCoro::Task<> applyCheckResult(quint64 generation, ConversationCheckResult result,
                                                 ConversationCursor cursor);
    [[nodiscard]] QCoro::Task<bool> applyDeltaPage(QList<ConversationModel> rows);
    [[nodiscard]] QCoro::Task<> refreshViaFullList(quint64 generation);
    [[nodiscard]] QCoro::Task<> repaintFromCacheWindow(quint64 generation);
    [[nodiscard]] QCoro::Task<VoidResult> answerInvitation(QString invitationId, bool accept);
    /// A change of the rows that only `ids` name: the journal first, so
    /// that listeners asking rowsChangedSince see it.
    struct RowChange {
        quint64 revision = 0;
        /// Every row may have changed.
        bool all = false;
        QStringList ids;
    };
    static constexpr qsizetype kRowChangesKept = 64;

    /// setState, then the rows' listener when they changed.
    void commit(ConversationListState next);
    /// A live operation's change of the rows named by `ids`, made in place;
    /// the rows' listener hears the rows that `arrived` (added or changed).
    void changeRowsInPlace(const QStringList &ids,
                           const std::function<void(QList<ConversationModel> &)> &change,
                           const QList<ConversationModel> &arrived = {});
    void noteRowsChanged(bool all, QStringList ids);
    void wakeLoadWaitersWhenSettled();
    void settleAfterDelta(std::optional<QString> error);
    [[nodiscard]] std::optional<QString> errorIfNothingPainted(std::optional<QString> error) const;
    /// No later load started since `generation`. A member: a coroutine tests its
    /// alive token first, and calls nothing on a list that has ended.
    [[nodiscard]] bool isLatest(quint64 generation) const;
    [[nodiscard]] QList<ConversationModel> evictBannedAndKeepRest(QList<ConversationModel> rows);
    [[nodiscard]] QString listName() const;
    [[nodiscard]] ConversationRepository::ListScope scope() const;

    ConversationListKey m_key;
    Dependencies m_deps;
    quint64 m_loadGeneration = 0;
    bool m_reloadRequested = false;
    QList<std::shared_ptr<WakeOnce>> m_loadWaiters;
    quint64 m_rowsRevision = 0;
    QList<RowChange> m_rowChanges;
    AliveGuard m_alive;
};

} // namespace tavrin
