#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/member/domain/member_repository.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// Which endless member list: keys with equal fields share one list.
struct CompanyMembersListKey {
    std::optional<QString> exceptConversationSlug;
    /// A role id.
    std::optional<QString> role;
    std::optional<QString> search;
    /// Always given by callers.
    std::optional<QString> status;

    bool operator==(const CompanyMembersListKey &) const = default;
};
[[nodiscard]] size_t qHash(const CompanyMembersListKey &key, size_t seed = 0);

struct CompanyMembersListState {
    QList<CompanyMember> items;
    /// The first page is loading.
    bool isLoading = false;
    bool isLoadingMore = false;
    bool hasMore = true;
    /// The last page loaded; 0 before the first finished.
    qint64 page = 0;
    std::optional<QString> error;

    bool operator==(const CompanyMembersListState &) const = default;
};

/// One endlessly scrolled member list. Creating it loads the first page; a
/// following page never repeats a member already listed (the roster may
/// change between pages).
class CompanyMembersListNotifier final : public StateNotifier<CompanyMembersListState> {
public:
    CompanyMembersListNotifier(std::shared_ptr<MemberRepository> repository,
                               CompanyMembersListKey key);
    ~CompanyMembersListNotifier() override;

    /// (Re)loads page 1.
    QCoro::Task<> loadFirstPage();
    /// The page after `page`, unless a load runs or nothing more is expected;
    /// after a failed page it asks for the same page again.
    QCoro::Task<> loadMore();

    [[nodiscard]] const CompanyMembersListKey &key() const { return m_key; }

private:
    [[nodiscard]] CompanyMemberQuery query(qint64 page) const;

    std::shared_ptr<MemberRepository> m_repository;
    CompanyMembersListKey m_key;
    AliveGuard m_alive;
    QCoro::Task<> m_firstLoad;
};

/// Disposed when no screen watches a key any more.
extern const NotifierProviderFamily<CompanyMembersListNotifier, CompanyMembersListKey>
    companyMembersListProvider;

} // namespace tavrin
