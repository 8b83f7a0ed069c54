/*
 * Keeps the administered keywords in one state value that loading, paging and searching each
 * replace whole. A refresh takes a new sequence number and replaces the items; paging only borrows
 * the current number and appends, so a page overtaken by a refresh is dropped. A changed query
 * reaches the service through the debouncer, which starts a refresh. The free functions at the end
 * serve the keyword form, whose save finishes by running the list refresh it was given.
 */
#include "features/ai_settings/domain/ai_mention_list_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/ai_settings/domain/keyword_logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kListName = u"AiMentionListNotifier";

void noteList(const QString &text)
{
    devLog(lcAiKeywords(), kListName, text);
}

} // namespace

AiMentionListNotifier::AiMentionListNotifier(std::shared_ptr<AiMentionRepository> repository,
                                             Clock &clock)
    : StateNotifier<AiMentionListState>(AiMentionListState{})
    , m_repository(std::move(repository))
    , m_debouncer(kSearchDelay, clock)
{
}

AiMentionListNotifier::~AiMentionListNotifier()
{
    // Coroutines still waiting for an answer see the token fail and leave without touching
    // members. Cancelling the debouncer matters as well, because its callback captures this.
    m_alive.invalidate();
    m_debouncer.cancel();
}

std::optional<QString> AiMentionListNotifier::search() const
{
    // No query is sent as no search at all, not as a search for empty text.
    if (state().searchQuery.isEmpty())
        return std::nullopt;
    return state().searchQuery;
}

void AiMentionListNotifier::ensureLoaded()
{
    // A failed refresh sets hasFetched too, so this does not try again after a failure; a retry
    // has to call refresh() itself.
    if (!state().isLoading && !state().hasFetched)
        startDetached(refresh());
}

QCoro::Task<> AiMentionListNotifier::refresh()
{
    const quint64 token = m_sequence.start();
    AiMentionListState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));
    // The token and the repository are copied into locals because the coroutine can outlast the
    // notifier, and its members with it.
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    auto fetching = repository->getKeywords(1, search());
    Result<KeywordPage> page = co_await std::move(fetching);
    // The token has to be tested first, since m_sequence is a member and gone with the notifier. A
    // refresh overtaken by a newer one leaves isLoading set for the newer one to clear.
    if (!alive || !m_sequence.isCurrent(token))
        co_return;
    AiMentionListState next = state();
    next.isLoading = false;
    next.isLoadingMore = false;
    next.hasFetched = true;
    // The items and page position already shown survive a failure. The text goes into two fields
    // because clearError() drops only the first.
    if (const Failure *failure = page.failure()) {
        next.error = failure->message;
        next.refreshFailure = failure->message;
        setState(std::move(next));
        co_return;
    }
    next.refreshFailure.reset();
    noteList(u"List refreshed: page=%1/%2 items=%3"_s.arg(page.data()->meta.currentPage)
                 .arg(page.data()->meta.lastPage)
                 .arg(page.data()->keywords.size()));
    next.items = page.data()->keywords;
    next.currentPage = page.data()->meta.currentPage;
    next.hasMore = page.data()->hasMore();
    setState(std::move(next));
}

QCoro::Task<> AiMentionListNotifier::loadMore()
{
    if (state().isLoading || state().isLoadingMore || !state().hasMore)
        co_return;
    // Paging must notice a refresh without outdating one, so it reads the current number instead
    // of starting a new one.
    const quint64 token = m_sequence.current();
    AiMentionListState loading = state();
    loading.isLoadingMore = true;
    setState(std::move(loading));
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    // With currentPage 1 this asks for page 2. The position moves only on success, so after a
    // failure the next call asks for page 2 again.
    auto fetching = repository->getKeywords(int(state().currentPage + 1), search());
    Result<KeywordPage> page = co_await std::move(fetching);
    if (!alive)
        co_return;
    AiMentionListState next = state();
    if (!m_sequence.isCurrent(token)) {
        // A refresh began meanwhile: paging goes on from its list.
        next.isLoadingMore = false;
        setState(std::move(next));
        co_return;
    }
    next.isLoadingMore = false;
    if (const Failure *failure = page.failure()) {
        // Only error is set: refreshFailure speaks for the whole list, which still stands when one
        // further page fails.
        next.error = failure->message;
        setState(std::move(next));
        co_return;
    }
    noteList(u"Loaded more: page=%1/%2 new=%3"_s.arg(page.data()->meta.currentPage)
                 .arg(page.data()->meta.lastPage)
                 .arg(page.data()->keywords.size()));
    next.items.append(page.data()->keywords);
    next.currentPage = page.data()->meta.currentPage;
    next.hasMore = page.data()->hasMore();
    setState(std::move(next));
}

void AiMentionListNotifier::setSearchQuery(const QString &text)
{
    const QString query = text.trimmed();
    // The query enters the state at once, so this compares with the last text typed, not the last
    // one fetched. Typing "a" and then "ab" within the delay gives one refresh, for "ab".
    if (query == state().searchQuery)
        return;
    AiMentionListState next = state();
    next.searchQuery = query;
    setState(std::move(next));
    m_debouncer.run([this] { startDetached(refresh()); });
}

void AiMentionListNotifier::clearError()
{
    // Without an error there is nothing to publish. refreshFailure is left in place, so dismissing
    // the message does not take away the retry.
    if (!state().error)
        return;
    AiMentionListState next = state();
    next.error.reset();
    setState(std::move(next));
}

const NotifierProvider<AiMentionListNotifier> aiMentionListProvider{
    [](Ref &ref) {
        return std::make_unique<AiMentionListNotifier>(ref.watch(aiMentionRepositoryProvider),
                                                       ref.clock());
    },
    {.autoDispose = true, .name = "aiMentionListProvider"}};

QStringList addMentionKey(const QStringList &keys, const QString &typed)
{
    const QString key = typed.trimmed();
    if (key.isEmpty() || keys.contains(key))
        return keys;
    QStringList out = keys;
    out.append(key);
    return out;
}

bool canSubmitMentionForm(const std::optional<AiMention> &initial, const QString &name,
                          const QStringList &keys)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || keys.isEmpty())
        return false;
    if (!initial)
        return true;
    // For a stored "Sales" with keys [a, b], the name "Sales " is no change, while the keys [b, a]
    // are one.
    return trimmed != initial->name.trimmed() || keys != initial->relatedWords;
}

QCoro::Task<Result<AiMention>> submitMentionForm(std::shared_ptr<AiMentionRepository> repository,
                                                 std::optional<QString> id, QString name,
                                                 QStringList keys,
                                                 std::function<QCoro::Task<>()> refreshList)
{
    auto saving = id ? repository->updateKeyword(*id, name.trimmed(), keys)
                     : repository->createKeyword(name.trimmed(), keys);
    // The form gets the result of the save itself: a failed save skips the refresh, and the
    // refresh has no say in what is returned.
    Result<AiMention> saved = co_await std::move(saving);
    if (saved.isSuccess()) {
        noteList(id ? u"Keyword updated via form: "_s + *id : u"Keyword created via form"_s);
        if (refreshList) {
            auto refreshing = refreshList();
            co_await std::move(refreshing);
        }
    }
    co_return saved;
}

} // namespace tavrin
