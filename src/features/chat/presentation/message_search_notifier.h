#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/message_paging_repository.h"
#include "features/chat/presentation/message_state.h"

#include <QHashFunctions>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// The search side sheet's tabs.
enum class MessageSearchTab : quint8 { Message = 0, File = 1, Media = 2, Link = 3 };

struct MessageSearchKey {
    QString slug;
    MessageSearchTab tab = MessageSearchTab::Message;

    bool operator==(const MessageSearchKey &) const = default;
};

inline std::size_t qHash(const MessageSearchKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.slug, quint8(key.tab));
}

/// The search inside one conversation for one tab: pages of 15 hits, newest
/// first. UI thread.
class MessageSearchNotifier final : public StateNotifier<MessageState> {
public:
    static constexpr int kSearchPageSize = 15;

    MessageSearchNotifier(std::shared_ptr<MessagePagingRepository> repository, MessageSearchKey key,
                          std::function<void()> renewKeepAlive);
    ~MessageSearchNotifier() override;

    /// One page; dropped while a search runs.
    [[nodiscard]] QCoro::Task<> search(QString query, int page = 1);
    /// Searches page 1 only when the query differs from the last one searched.
    [[nodiscard]] QCoro::Task<> ensureLoaded(QString query);
    [[nodiscard]] QCoro::Task<> loadMore(QString query);
    void clearSearch();

    /// Images and videos list whatever was typed; other tabs trim the query.
    [[nodiscard]] static QString effectiveQuery(MessageSearchTab tab, const QString &query);

private:
    std::shared_ptr<MessagePagingRepository> m_repository;
    MessageSearchKey m_key;
    std::function<void()> m_renewKeepAlive;
    std::optional<QString> m_lastQuery;
    AliveGuard m_alive;
};

/// Kept 30 s after its creation or its last page, so a briefly closed side
/// sheet reopens on its results.
extern const NotifierProvider<MessageSearchNotifier>::family<MessageSearchKey>
    messageSearchProvider;

/// The side sheet's last query and tab of a conversation, for the session.
struct LastSearchView {
    QString query;
    MessageSearchTab tab = MessageSearchTab::Message;

    bool operator==(const LastSearchView &) const = default;
};
extern const StateProvider<LastSearchView>::family<QString> lastSearchViewProvider;

} // namespace tavrin
