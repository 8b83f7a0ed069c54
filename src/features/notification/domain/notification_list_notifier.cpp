/*
 * Holds the notification list, its paging and the unread count in one state. load fetches the
 * first page, loadMore appends later ones, and the two handle methods apply socket events in
 * between. m_fetching lets one list request run at a time. Coroutines that await the repository
 * take an alive token first, leave without touching members if the notifier has gone, and then
 * read state() afresh, because events may have changed it during the wait. m_listedIds mirrors the
 * listed ids for the duplicate check on arrivals.
 */
#include "features/notification/domain/notification_list_notifier.h"

#include "core/logging/dev_log.h"
#include "features/notification/domain/logging.h"
#include "features/notification/domain/notification_model.h"

#include <QHash>
#include <QJsonObject>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kListLogName = u"NotificationListNotifier"_s;

void log(const QString &text)
{
    devLog(lcNotificationState(), kListLogName, text);
}

// Strictly newer, so equal times compare as equal and the stable sorts keep their given order.
bool newerFirst(const NotificationItem &a, const NotificationItem &b)
{
    return a.createdAt > b.createdAt;
}

// Copies the paging values only; the callers set the items themselves through takeItems.
void takePage(NotificationListState &state, const PaginatedNotifications &page)
{
    state.currentPage = int(page.meta.currentPage);
    state.lastPage = int(page.meta.lastPage);
    state.total = page.meta.total;
    state.hasMore = page.hasNext();
}

// Reads a number or a decimal text, dropping a fraction: 2.7 gives 2. Negative values pass, and
// handleUnreadCountUpdated raises them to 0. The range check protects the cast, which is undefined
// for a double outside int.
std::optional<int> intFromDynamic(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number >= -2147483648.0 && number <= 2147483647.0)
            return int(number);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const int parsed = value.toString().trimmed().toInt(&ok, 10);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

} // namespace

NotificationRepository::~NotificationRepository() = default;

// Joins two lists with one entry per id, the later one winning. From [a, b] and [b2, c], where b2
// has the id of b, comes [a, b2, c], which is then sorted by time.
QList<NotificationItem> mergeNotificationsNewestFirst(QList<NotificationItem> current,
                                                      QList<NotificationItem> added)
{
    QHash<QString, qsizetype> position;
    QList<NotificationItem> merged;
    merged.reserve(current.size() + added.size());
    for (QList<NotificationItem> *list : {&current, &added}) {
        for (NotificationItem &item : *list) {
            // Without an id an entry cannot be matched against others, so it is left out of the
            // merged list.
            if (item.id.isEmpty())
                continue;
            const auto found = position.constFind(item.id);
            if (found != position.constEnd()) {
                merged[*found] = std::move(item);
                continue;
            }
            // The current size is the index the item is about to get. It has to be noted before
            // the append, which grows the list and moves the id out of item.
            position.insert(item.id, merged.size());
            merged.append(std::move(item));
        }
    }
    std::stable_sort(merged.begin(), merged.end(), newerFirst);
    return merged;
}

// Unwraps "notification" first, then "data", and otherwise takes the object itself, so
// {"unread_count": 4} and {"data": {"unread_count": 4}} lead to the same field. Only a payload
// that is not an object gives none.
std::optional<QJsonObject> notificationEventPayload(const QJsonValue &payload)
{
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject object = payload.toObject();
    if (const QJsonValue inner = object.value(u"notification"_s); inner.isObject())
        return inner.toObject();
    if (const QJsonValue inner = object.value(u"data"_s); inner.isObject())
        return inner.toObject();
    return object;
}

// The repository source is called anew for a request and must be set. The other two callbacks may
// be empty: no selected events then means no filter, and new arrivals are not announced.
NotificationListNotifier::NotificationListNotifier(RepositorySource repository,
                                                   SelectedEvents selectedEvents,
                                                   NewNotification onNew)
    : StateNotifier(NotificationListState{})
    , m_repository(std::move(repository))
    , m_selectedEvents(std::move(selectedEvents))
    , m_onNew(std::move(onNew))
{
}

NotificationListNotifier::~NotificationListNotifier() = default;

void NotificationListNotifier::setError(NotificationListState &state, const QString &text)
{
    state.error = text;
    // The serial makes a repeated failure with the same text still a change of state, so listeners
    // can tell it from the earlier one.
    ++state.errorSerial;
}

// Replaces the list and rebuilds m_listedIds with it. Setting items directly would leave old ids
// behind, and handleNotificationCreated would then skip or repeat arrivals. Entries without an id
// are listed but not tracked.
void NotificationListNotifier::takeItems(NotificationListState &state,
                                         QList<NotificationItem> items)
{
    state.items = std::move(items);
    m_listedIds.clear();
    for (const NotificationItem &item : std::as_const(state.items)) {
        if (!item.id.isEmpty())
            m_listedIds.insert(item.id);
    }
}

// Fetches page one and replaces the list. A silent load shows no progress and only logs a failure,
// leaving the shown list as it was. A call made while another fetch runs returns at once without
// queueing.
QCoro::Task<> NotificationListNotifier::load(bool silent)
{
    if (m_fetching)
        co_return;
    const AliveToken alive = m_alive.token();
    m_fetching = true;
    {
        NotificationListState next = state();
        next.isLoading = !silent;
        if (!silent) {
            next.error.reset();
            next.loadFailure.reset();
        }
        // Cleared for silent loads too, since a standing error here stops loadMore.
        next.loadMoreError.reset();
        setState(std::move(next));
    }
    // Kept in a local, so that the filter remembered below is the one requested with, even if the
    // selection changes during the wait.
    const QStringList events = m_selectedEvents ? m_selectedEvents() : QStringList();
    // The local pointer keeps the repository alive until the answer is in, even if the source
    // would give another one by then.
    const std::shared_ptr<NotificationRepository> repository = m_repository();
    auto fetch = repository->getNotifications(events, 1);
    Result<PaginatedNotifications> page = co_await std::move(fetch);
    if (!alive)
        co_return;
    // Released before the result is looked at, so that a failed load does not block the next one.
    m_fetching = false;
    if (const Failure *failure = page.failure()) {
        log(u"load() failed: <%1 chars>"_s.arg(failure->message.size()));
        if (!silent) {
            NotificationListState next = state();
            next.isLoading = false;
            next.loadFailure = *failure;
            setError(next, failure->message);
            setState(std::move(next));
        }
        co_return;
    }
    // Noted only on success: it names the filter that the listed items came from, which loadMore
    // compares against.
    m_shownEvents = events;
    PaginatedNotifications received = page.takeData();
    QList<NotificationItem> items = std::move(received.items);
    std::stable_sort(items.begin(), items.end(), newerFirst);
    // Read after the wait, so an unread count set meanwhile is kept.
    NotificationListState next = state();
    takeItems(next, std::move(items));
    next.isLoading = false;
    next.error.reset();
    next.loadFailure.reset();
    takePage(next, received);
    setState(std::move(next));
}

// Appends the page after the current one. A failure keeps the list and sets loadMoreError, which
// blocks further calls until retryLoadMore or a new load clears it, so scrolling does not repeat a
// failing request.
QCoro::Task<> NotificationListNotifier::loadMore()
{
    if (m_fetching || !state().hasMore || state().isLoading || state().loadMoreError)
        co_return;
    const QStringList events = m_selectedEvents ? m_selectedEvents() : QStringList();
    // Page numbers belong to one filter: page 3 of the new selection would not continue a list
    // made with the old one, so the list starts again from page one.
    if (events != m_shownEvents) {
        auto reload = load();
        co_await std::move(reload);
        co_return;
    }
    const AliveToken alive = m_alive.token();
    m_fetching = true;
    {
        NotificationListState next = state();
        next.isLoadingMore = true;
        setState(std::move(next));
    }
    const std::shared_ptr<NotificationRepository> repository = m_repository();
    // currentPage moves on only in takePage after a success, so a retry asks for the same page
    // again.
    auto fetch = repository->getNotifications(events, state().currentPage + 1);
    Result<PaginatedNotifications> page = co_await std::move(fetch);
    if (!alive)
        co_return;
    m_fetching = false;
    NotificationListState next = state();
    next.isLoadingMore = false;
    if (const Failure *failure = page.failure()) {
        log(u"loadMore() failed: <%1 chars>"_s.arg(failure->message.size()));
        next.loadMoreError = failure->message;
        setState(std::move(next));
        co_return;
    }
    PaginatedNotifications received = page.takeData();
    // Arrivals shift the service's pages: one new notification pushes the last entry of page 1 to
    // the top of page 2, where it comes a second time. The merge by id keeps it single.
    takeItems(next, mergeNotificationsNewestFirst(next.items, std::move(received.items)));
    takePage(next, received);
    setState(std::move(next));
}

QCoro::Task<> NotificationListNotifier::retryLoadMore()
{
    if (!state().loadMoreError)
        co_return;
    NotificationListState next = state();
    // Must be cleared first, because loadMore returns at once while the error stands.
    next.loadMoreError.reset();
    setState(std::move(next));
    auto more = loadMore();
    co_await std::move(more);
}

// Sends one request per id at a time and none for an entry already listed as read. An id that is
// not listed is still sent, since a notification can be opened from outside the list. The row
// changes only after the service has agreed.
QCoro::Task<> NotificationListNotifier::markAsRead(QString id)
{
    if (id.isEmpty() || m_marking.contains(id))
        co_return;
    const auto listed = std::find_if(state().items.cbegin(), state().items.cend(),
                                     [&id](const NotificationItem &item) { return item.id == id; });
    // The iterator is used up to here only; it would not be valid after the wait, when the list
    // may have changed.
    const bool wasListed = listed != state().items.cend();
    if (wasListed && listed->isRead)
        co_return;
    const AliveToken alive = m_alive.token();
    m_marking.insert(id);
    const std::shared_ptr<NotificationRepository> repository = m_repository();
    auto request = repository->markAsRead(id);
    const Result<std::monostate> answer = co_await std::move(request);
    if (!alive)
        co_return;
    m_marking.remove(id);
    if (const Failure *failure = answer.failure()) {
        NotificationListState next = state();
        setError(next, failure->message);
        setState(std::move(next));
        co_return;
    }
    // The list may have changed while the request ran: mark what is listed now.
    bool unreadListed = false;
    updateState([&](NotificationListState &next) {
        for (NotificationItem &item : next.items) {
            if (item.id == id && !item.isRead) {
                item.isRead = true;
                unreadListed = true;
            }
        }
        // Lowers the count only for an entry that was listed before and was still unread now. If
        // markAllAsRead finished in between, the row is already read and the count stays at 0.
        if (wasListed && unreadListed && next.unreadCount > 0)
            --next.unreadCount;
    });
    log(u"markAsRead(%1) success"_s.arg(id));
}

// Marks the rows only after the service has confirmed, so a failure leaves them as they were and
// needs no undoing.
QCoro::Task<> NotificationListNotifier::markAllAsRead()
{
    if (state().isMarkingAllRead)
        co_return;
    const AliveToken alive = m_alive.token();
    {
        NotificationListState next = state();
        next.isMarkingAllRead = true;
        next.error.reset();
        setState(std::move(next));
    }
    const std::shared_ptr<NotificationRepository> repository = m_repository();
    auto request = repository->markAllAsRead();
    const Result<std::monostate> answer = co_await std::move(request);
    if (!alive)
        co_return;
    NotificationListState next = state();
    next.isMarkingAllRead = false;
    if (const Failure *failure = answer.failure()) {
        setError(next, failure->message);
        setState(std::move(next));
        co_return;
    }
    for (NotificationItem &item : next.items) {
        if (!item.isRead)
            item.isRead = true;
    }
    // Not derived from the rows: unread entries on pages not loaded yet were marked by the service
    // too.
    next.unreadCount = 0;
    setState(std::move(next));
}

// Does not use m_fetching, so it can run beside a list load. A failure is only logged and the last
// known count stays.
QCoro::Task<> NotificationListNotifier::loadUnreadCount()
{
    const AliveToken alive = m_alive.token();
    const std::shared_ptr<NotificationRepository> repository = m_repository();
    auto request = repository->getUnreadCount();
    const Result<int> count = co_await std::move(request);
    if (!alive)
        co_return;
    if (const Failure *failure = count.failure()) {
        log(u"loadUnreadCount() failed: <%1 chars>"_s.arg(failure->message.size()));
        co_return;
    }
    NotificationListState next = state();
    next.unreadCount = *count.data();
    setState(std::move(next));
}

// Puts an arrival at the top of the list and then announces it. The unread count is left alone
// here; it comes from loadUnreadCount and handleUnreadCountUpdated. Exceptions end in the log, so
// one bad payload does not reach the socket code.
void NotificationListNotifier::handleNotificationCreated(const QJsonValue &payload)
{
    try {
        const std::optional<QJsonObject> object = notificationEventPayload(payload);
        if (!object) {
            log(u"NotificationCreated: unrecognised payload shape"_s);
            return;
        }
        NotificationItem item = NotificationModel::fromJson(*object).toEntity();
        // The same event may come twice, or after a load that already listed it. Such a repeat
        // changes nothing and is not announced.
        if (!item.id.isEmpty() && m_listedIds.contains(item.id)) {
            log(u"NotificationCreated: duplicate id %1, skipping"_s.arg(item.id));
            return;
        }
        // Recorded by hand, because prepending below bypasses takeItems.
        if (!item.id.isEmpty())
            m_listedIds.insert(item.id);
        // In place: a storm of arrivals must not copy the whole state each time.
        updateState([&item](NotificationListState &next) {
            next.items.prepend(item);
            ++next.total;
        });
        // Called after the state change, so the callback already finds the item in the list.
        if (m_onNew)
            m_onNew(item);
    } catch (const std::exception &e) {
        log(u"NotificationCreated handler error: "_s + QString::fromUtf8(e.what()));
    }
}

// Takes the service's count as it is instead of counting up or down. A missing or unreadable value
// keeps the old count.
void NotificationListNotifier::handleUnreadCountUpdated(const QJsonValue &payload)
{
    const std::optional<QJsonObject> object = notificationEventPayload(payload);
    const std::optional<int> count =
        object ? intFromDynamic(object->value(u"unread_count"_s)) : std::nullopt;
    if (!count) {
        log(u"UnreadCountUpdated: missing/invalid unread_count"_s);
        return;
    }
    log(u"UnreadCountUpdated: unreadCount=%1"_s.arg(*count));
    NotificationListState next = state();
    // A negative count, such as -2, is stored as 0.
    next.unreadCount = std::max(0, *count);
    setState(std::move(next));
}

} // namespace tavrin
