/*
 * Runs paged message searches for one conversation and tab, publishing loading flags, hits and
 * errors as MessageState. ensureLoaded and loadMore both go through search, which turns the tab
 * and text into a repository query, awaits the answer and merges it into the state. The last
 * successfully searched text decides whether ensureLoaded has work to do, and the state's
 * currentPage tells loadMore what to request. The provider builds a notifier per key and hands it
 * a callback that renews its keep-alive after each successful page.
 */
#include "features/chat/presentation/message_search_notifier.h"

#include "core/logging/dev_log.h"
#include "core/state/warm_cache_ref.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_order.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kSearchNotifierName = u"MessageSearchNotifier";

MessagePagingRepository::HistoryQuery searchQueryFor(const MessageSearchKey &key,
                                                     const QString &query, int page)
{
    MessagePagingRepository::HistoryQuery q;
    q.slug = key.slug;
    q.page = page;
    q.perPage = MessageSearchNotifier::kSearchPageSize;
    q.search = true;
    const std::optional<QString> typed = query.isEmpty() ? std::nullopt : std::optional(query);
    switch (key.tab) {
    case MessageSearchTab::Message: q.content = typed; break;
    case MessageSearchTab::File:
        q.fileName = typed;
        q.type = {u"document"_s};
        break;
    case MessageSearchTab::Media: q.type = {u"image"_s, u"video"_s}; break;
    // With nothing typed this tab still sends a link filter, ".", where the message and file tabs
    // leave theirs unset.
    case MessageSearchTab::Link: q.link = typed.value_or(u"."_s); break;
    }
    return q;
}

} // namespace

MessageSearchNotifier::MessageSearchNotifier(std::shared_ptr<MessagePagingRepository> repository,
                                             MessageSearchKey key,
                                             std::function<void()> renewKeepAlive)
    : StateNotifier<MessageState>([] {
        MessageState initial;
        // MessageState starts with hasMore true; false keeps loadMore idle until a search has
        // answered.
        initial.hasMore = false;
        return initial;
    }())
    , m_repository(std::move(repository))
    , m_key(std::move(key))
    , m_renewKeepAlive(std::move(renewKeepAlive))
{
}

MessageSearchNotifier::~MessageSearchNotifier()
{
    m_alive.invalidate();
}

QString MessageSearchNotifier::effectiveQuery(MessageSearchTab tab, const QString &query)
{
    return tab == MessageSearchTab::Media ? QString() : query.trimmed();
}

QCoro::Task<> MessageSearchNotifier::search(QString query, int page)
{
    if (state().isLoading)
        co_return;
    // Taken before suspending, because the notifier may be destroyed during the await; members
    // must not be touched afterwards until this is checked.
    const AliveToken alive = m_alive.token();
    const QString effective = effectiveQuery(m_key.tab, query);
    MessageState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));
    devLog(lcChatRoom(), kSearchNotifierName,
           u"Searching messages: slug=%1 tab=%2 page=%3"_s.arg(m_key.slug)
               .arg(int(m_key.tab))
               .arg(page));
    // The local copy keeps the repository alive through the await even if the notifier goes away.
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    auto fetching = repository->getMessageList(searchQueryFor(m_key, effective, page));
    Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    // Read afresh, since the state may have changed while the request was suspended.
    MessageState s = state();
    s.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        setState(std::move(s));
        co_return;
    }
    const QList<ChatMessage> hits = answer.data()->messages;
    // Page 1 replaces the old hits; later pages join them, so loadMore needs the same query as the
    // page before.
    s.messages = page == 1 ? mergeAndSortMessagesById(MessageList{}, hits, true)
                           : mergeAndSortMessagesById(s.messages, hits, true);
    s.hasMore = answer.data()->meta.hasMorePages();
    // Stores the next page to request: after page 1 answers this is 2, which loadMore then passes
    // on.
    s.currentPage = int(answer.data()->meta.currentPage) + 1;
    s.error.reset();
    setState(std::move(s));
    // Set only on success, so after a failure ensureLoaded tries the same text again.
    m_lastQuery = effective;
    if (m_renewKeepAlive)
        m_renewKeepAlive();
}

QCoro::Task<> MessageSearchNotifier::ensureLoaded(QString query)
{
    const QString effective = effectiveQuery(m_key.tab, query);
    if (m_key.tab != MessageSearchTab::Message || !effective.isEmpty()) {
        // An unset last query differs even from an empty one, so the media tab, whose effective
        // query is empty, still loads the first time.
        if (m_lastQuery != effective) {
            auto searching = search(std::move(query), 1);
            co_await std::move(searching);
        }
        co_return;
    }
    if (!m_lastQuery && state().messages.isEmpty())
        co_return;
    clearSearch();
}

QCoro::Task<> MessageSearchNotifier::loadMore(QString query)
{
    if (state().isLoading || !state().hasMore || state().messages.isEmpty())
        co_return;
    auto searching = search(std::move(query), state().currentPage);
    co_await std::move(searching);
}

void MessageSearchNotifier::clearSearch()
{
    m_lastQuery.reset();
    MessageState cleared;
    cleared.hasMore = false;
    setState(std::move(cleared));
}

const NotifierProvider<MessageSearchNotifier>::family<MessageSearchKey> messageSearchProvider{
    [](Ref &ref, const MessageSearchKey &key) {
        WarmCacheRef::keepAliveFor(ref);
        // The callback outlives this builder call, so it holds its own Ref instead of the
        // reference parameter.
        Ref held = ref;
        return std::make_unique<MessageSearchNotifier>(
            ref.watch(messageRepositoryProvider), key,
            [held]() mutable { WarmCacheRef::keepAliveFor(held); });
    },
    {.autoDispose = true, .name = "messageSearchProvider"}};

const StateProvider<LastSearchView>::family<QString> lastSearchViewProvider{
    [](Ref &, const QString &) { return LastSearchView{}; }, {.name = "lastSearchViewProvider"}};

} // namespace tavrin
