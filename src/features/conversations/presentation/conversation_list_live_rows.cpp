// ConversationListNotifier's live row operations and the journal of the rows
// they changed, which lets a list on screen change those rows alone.
#include "features/conversations/presentation/conversation_list_notifier.h"

#include "core/async/detached_task.h"
#include "features/conversations/presentation/conversation_list_cache_work.h"
#include "features/conversations/presentation/conversation_list_order.h"

#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

/// The index of the first row that `matches`, or -1.
template <class Matches>
qsizetype conversationListRowWhere(const QList<ConversationModel> &rows, Matches matches)
{
    const auto at = std::find_if(rows.cbegin(), rows.cend(), matches);
    return at == rows.cend() ? -1 : qsizetype(at - rows.cbegin());
}

} // namespace

void ConversationListNotifier::noteRowsChanged(bool all, QStringList ids)
{
    ++m_rowsRevision;
    m_rowChanges.append(RowChange{m_rowsRevision, all, std::move(ids)});
    if (m_rowChanges.size() > kRowChangesKept)
        m_rowChanges.removeFirst();
}

std::optional<QSet<QString>> ConversationListNotifier::rowsChangedSince(quint64 revision) const
{
    if (revision == m_rowsRevision)
        return QSet<QString>();
    // Only a revision this list reached, and one it still remembers the
    // changes after, tells which rows changed.
    if (revision > m_rowsRevision || m_rowChanges.isEmpty() ||
        m_rowChanges.first().revision > revision + 1)
        return std::nullopt;
    QSet<QString> ids;
    for (const RowChange &change : m_rowChanges) {
        if (change.revision <= revision)
            continue;
        if (change.all)
            return std::nullopt;
        for (const QString &id : change.ids)
            ids.insert(id);
    }
    return ids;
}

void ConversationListNotifier::changeRowsInPlace(
    const QStringList &ids, const std::function<void(QList<ConversationModel> &)> &change,
    const QList<ConversationModel> &arrived)
{
    noteRowsChanged(false, ids);
    updateState([&change](ConversationListState &next) {
        change(next.conversations);
        next.error.reset();
    });
    if (m_deps.onRows && !arrived.isEmpty())
        m_deps.onRows(arrived);
    wakeLoadWaitersWhenSettled();
}

void ConversationListNotifier::addConversationFromSocket(ConversationModel model)
{
    const QList<ConversationModel> &rows = state().conversations;
    if (conversationListRowWhere(
            rows, [&model](const ConversationModel &row) { return row.id == model.id; }) >= 0)
        return;
    const QList<ConversationModel> arrived{model};
    changeRowsInPlace(
        {model.id},
        [&model](QList<ConversationModel> &list) {
            list.insert(sortedInsertIndexDesc(list, model.updatedAt), std::move(model));
        },
        arrived);
}

void ConversationListNotifier::updateConversationFromSocket(ConversationModel model,
                                                            bool keepUnread)
{
    if (model.isArchived) {
        removeConversationById(model.id);
        return;
    }
    const QList<ConversationModel> &rows = state().conversations;
    const qsizetype from = conversationListRowWhere(
        rows, [&model](const ConversationModel &row) { return row.id == model.id; });
    if (from < 0)
        return;
    const ConversationModel *listed = &rows[from];
    ConversationModel row = std::move(model);
    if (!row.creatorId)
        row.creatorId = listed->creatorId;
    if (!row.reporterId && listed->reporterId)
        row.reporterId = listed->reporterId;
    // A live update never turns confidentiality off.
    if (listed->isConfidential && !row.isConfidential)
        row.isConfidential = true;
    if (keepUnread)
        row.unreadCount = listed->unreadCount;
    // Where the row goes among the others: the rows ahead of it are the same
    // with or without it, unless it was one of them.
    qsizetype to = sortedInsertIndexDesc(rows, row.updatedAt);
    if (to > from)
        --to;
    if (to == from && row == *listed)
        return;
    const QList<ConversationModel> arrived{row};
    changeRowsInPlace(
        {row.id},
        [&row, from, to](QList<ConversationModel> &list) {
            // A row going to the top from the far half leaves, and the rows
            // after it close up: fewer than those ahead of it, and QList
            // keeps room at its front.
            if (to == 0 && from > list.size() / 2) {
                list.removeAt(from);
                list.prepend(std::move(row));
                return;
            }
            // Otherwise the rows between shift by one over the old one, which
            // the new one then replaces: one move each, where a rotation swaps.
            const auto first = list.begin();
            if (to < from)
                std::move_backward(first + to, first + from, first + from + 1);
            else if (to > from)
                std::move(first + from + 1, first + to + 1, first + from);
            list[to] = std::move(row);
        },
        arrived);
}

void ConversationListNotifier::removeConversationBySlug(const QString &slug)
{
    if (slug.isEmpty())
        return;
    QStringList ids;
    for (const ConversationModel &row : state().conversations) {
        if (row.slug == slug)
            ids.append(row.id);
    }
    if (ids.isEmpty())
        return;
    changeRowsInPlace(ids, [&slug](QList<ConversationModel> &list) {
        list.removeIf([&slug](const ConversationModel &row) { return row.slug == slug; });
    });
    startDetached(conversationListTaskHoldingRepository(
        m_deps.repository,
        m_deps.repository->deleteCachedConversationBySlug(m_key.companyId, listName(), slug)));
}

void ConversationListNotifier::removeConversationById(const QString &conversationId)
{
    if (conversationId.isEmpty())
        return;
    const qsizetype at = conversationListRowWhere(
        state().conversations,
        [&conversationId](const ConversationModel &row) { return row.id == conversationId; });
    if (at >= 0)
        changeRowsInPlace({conversationId},
                          [at](QList<ConversationModel> &list) { list.removeAt(at); });
    // The device copy may hold it even when the painted rows do not.
    startDetached(conversationListTaskHoldingRepository(
        m_deps.repository, m_deps.repository->deleteCachedConversationById(
                               m_key.companyId, conversationId, listName())));
}

void ConversationListNotifier::setConversationUnreadBySlug(const QString &slug, qint64 count)
{
    if (slug.isEmpty())
        return;
    const QList<ConversationModel> &rows = state().conversations;
    const qsizetype at = conversationListRowWhere(
        rows, [&slug](const ConversationModel &row) { return row.slug == slug; });
    if (at < 0 || rows[at].unreadCount == count)
        return;
    changeRowsInPlace({rows[at].id}, [at, count](QList<ConversationModel> &list) {
        list[at].unreadCount = count;
    });
}

void ConversationListNotifier::markConversationReadBySlug(const QString &slug)
{
    if (slug.isEmpty())
        return;
    const QList<ConversationModel> &rows = state().conversations;
    const qsizetype at = conversationListRowWhere(rows, [&slug](const ConversationModel &row) {
        return row.slug == slug && row.unreadCount > 0;
    });
    if (at >= 0)
        changeRowsInPlace({rows[at].id},
                          [at](QList<ConversationModel> &list) { list[at].unreadCount = 0; });
    startDetached(conversationListTaskHoldingRepository(
        m_deps.repository,
        m_deps.repository->markConversationRead(m_key.companyId, listName(), slug)));
}

} // namespace tavrin
