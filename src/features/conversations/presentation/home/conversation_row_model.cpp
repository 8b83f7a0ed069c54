/*
 * Keeps a flat list of conversation rows and reports its changes to views through Qt's model
 * signals. Single-row edits keep the id index and the buzzing count current as they go, while a
 * bulk update rebuilds both at its end. That update removes, reorders, inserts and then
 * overwrites, in that order, because each step counts positions on the result of the one before.
 * Rows live on the heap, so the addresses in the id index survive a change of place.
 */
#include "features/conversations/presentation/home/conversation_row_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

// Which of the distinct `ranks` form a longest increasing run, in order: the
// rows that may stay where they are while the others move around them.
QList<bool> conversationRowsKeptInPlace(const QList<qsizetype> &ranks)
{
    // tails[k] is the row with the lowest rank found so far that ends a rising run of k + 1 rows;
    // previous[i] is the row before i in its run. For ranks 2, 0, 1, 3 the tails end as rows 1, 2,
    // 3, so only row 0 has to move.
    const qsizetype n = ranks.size();
    QList<qsizetype> tails;
    QList<qsizetype> previous(n, -1);
    for (qsizetype i = 0; i < n; ++i) {
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), ranks[i],
            [&ranks](qsizetype tail, qsizetype rank) { return ranks[tail] < rank; });
        const qsizetype length = at - tails.begin();
        previous[i] = length > 0 ? tails[length - 1] : -1;
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    // Only the end of the longest run is known, so the run is walked back through previous.
    QList<bool> kept(n, false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

int conversationRowsBuzzing(const std::vector<std::unique_ptr<ConversationRowData>> &rows)
{
    return int(std::count_if(
        rows.cbegin(), rows.cend(),
        [](const std::unique_ptr<ConversationRowData> &row) { return row->buzzing; }));
}

} // namespace

int ConversationRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConversationRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row(index.row()).conversation.name.value_or(QString());
    return {};
}

// The id index gives the row's address, and a scan of the pointers turns that into a position,
// which is not stored because inserts and moves shift it.
int ConversationRowModel::find(const QString &conversationId) const
{
    const ConversationRowData *held = m_byId.value(conversationId);
    if (!held)
        return -1;
    const auto at = std::find_if(
        m_rows.cbegin(), m_rows.cend(),
        [held](const std::unique_ptr<ConversationRowData> &row) { return row.get() == held; });
    return at == m_rows.cend() ? -1 : int(at - m_rows.cbegin());
}

// When an id repeats, the later row overwrites the earlier one, so find gives the last of them.
void ConversationRowModel::indexAll()
{
    m_byId.clear();
    m_byId.reserve(qsizetype(m_rows.size()));
    for (const std::unique_ptr<ConversationRowData> &row : m_rows)
        m_byId.insert(row->conversation.id, row.get());
}

void ConversationRowModel::setRow(int row, ConversationRowData data)
{
    if (row < 0 || row >= rowCount() || this->row(row) == data)
        return;
    m_buzzing += int(data.buzzing) - int(this->row(row).buzzing);
    ConversationRowData *held = m_rows[size_t(row)].get();
    if (held->conversation.id != data.conversation.id) {
        // With repeated ids the entry may belong to another row, which must stay findable. The old
        // id is read here, before the row is overwritten.
        if (m_byId.value(held->conversation.id) == held)
            m_byId.remove(held->conversation.id);
        m_byId.insert(data.conversation.id, held);
    }
    *held = std::move(data);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void ConversationRowModel::moveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    // Qt names the row the moved one lands before, counted before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    // With a b c d, 0 to 2 gives b c a d, and 2 to 0 gives c a b d. The id index holds addresses
    // and needs no change.
    const auto first = m_rows.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    endMoveRows();
}

void ConversationRowModel::insertRow(int at, ConversationRowData data)
{
    at = std::clamp(at, 0, rowCount());
    beginInsertRows(QModelIndex(), at, at);
    m_buzzing += int(data.buzzing);
    auto row = std::make_unique<ConversationRowData>(std::move(data));
    m_byId.insert(row->conversation.id, row.get());
    m_rows.insert(m_rows.begin() + at, std::move(row));
    endInsertRows();
}

void ConversationRowModel::removeRow(int at)
{
    if (at < 0 || at >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), at, at);
    const ConversationRowData *held = m_rows[size_t(at)].get();
    m_buzzing -= int(held->buzzing);
    // Done before the erase, which destroys the row and its id.
    if (m_byId.value(held->conversation.id) == held)
        m_byId.remove(held->conversation.id);
    m_rows.erase(m_rows.begin() + at);
    endRemoveRows();
}

bool ConversationRowModel::apply(QList<ConversationRowData> next)
{
    QHash<QString, qsizetype> target;
    target.reserve(next.size());
    bool unique = true;
    for (qsizetype i = 0; i < next.size() && unique; ++i) {
        unique = !target.contains(next[i].conversation.id);
        target.insert(next[i].conversation.id, i);
    }
    QSet<QString> shown;
    shown.reserve(rowCount());
    for (const std::unique_ptr<ConversationRowData> &row : m_rows) {
        unique = unique && !shown.contains(row->conversation.id);
        shown.insert(row->conversation.id);
    }
    // Repeated ids cannot be matched one to one, and target may be incomplete after an early stop.
    if (!unique) {
        beginResetModel();
        m_rows.clear();
        for (ConversationRowData &row : next)
            m_rows.push_back(std::make_unique<ConversationRowData>(std::move(row)));
        m_buzzing = conversationRowsBuzzing(m_rows);
        indexAll();
        endResetModel();
        return false;
    }

    // Runs from the end, so a removal leaves the positions still to be checked unchanged. With A B
    // C D shown and A D wanted, rows 1 to 2 go as one range.
    for (qsizetype last = qsizetype(m_rows.size()) - 1; last >= 0;) {
        if (target.contains(m_rows[size_t(last)]->conversation.id)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !target.contains(m_rows[size_t(first - 1)]->conversation.id))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(last));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }

    // A rank is the row's place in `next`, with gaps where new rows are still to come: C A shown
    // and A B C wanted gives 2, 0.
    QList<qsizetype> ranks;
    ranks.reserve(rowCount());
    for (const std::unique_ptr<ConversationRowData> &row : m_rows)
        ranks.append(target.value(row->conversation.id));
    reorder(ranks);

    // The rows shown now stand in the order of `next`: the new ones go into
    // the gaps between them.
    QList<bool> present(next.size(), false);
    for (const qsizetype rank : ranks)
        present[rank] = true;
    // Everything before i is already in place, so i is also the row to insert at. With A B shown
    // and A X Y B wanted, X and Y go in as rows 1 to 2.
    for (qsizetype i = 0; i < next.size();) {
        if (present[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < next.size() && !present[end])
            ++end;
        beginInsertRows(QModelIndex(), int(i), int(end - 1));
        // Copied, not moved: the comparison below still reads next[k].
        for (qsizetype k = i; k < end; ++k)
            m_rows.insert(m_rows.begin() + k, std::make_unique<ConversationRowData>(next[k]));
        endInsertRows();
        i = end;
    }

    // Both lists now hold the same ids in the same order. Neighbouring changed rows share one
    // dataChanged.
    for (qsizetype i = 0; i < next.size();) {
        if (*m_rows[size_t(i)] == next[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < next.size() && !(*m_rows[size_t(end)] == next[end])) {
            *m_rows[size_t(end)] = std::move(next[end]);
            ++end;
        }
        emit dataChanged(index(int(i)), index(int(end - 1)));
        i = end;
    }
    m_buzzing = conversationRowsBuzzing(m_rows);
    indexAll();
    return true;
}

// Rows on a longest rising run stay and the others move, which is the fewest moves that can sort
// them. `ranks` must hold one distinct rank per row, in present row order.
void ConversationRowModel::reorder(const QList<qsizetype> &ranks)
{
    const QList<bool> kept = conversationRowsKeptInPlace(ranks);
    QList<qsizetype> moving;
    for (qsizetype i = 0; i < ranks.size(); ++i) {
        if (!kept[i])
            moving.append(ranks[i]);
    }
    if (moving.isEmpty())
        return;
    if (moving.size() > kMaxRowMoves) {
        // A new order (another sort, a page of changes): one layout change,
        // which still carries the current row and the swiped row along.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // order[k] is the old row that lands at k; moved is the inverse, used to carry persistent
        // indexes over. Ranks 5, 0, 3 would give order 1, 2, 0 and moved 2, 0, 1.
        QList<qsizetype> order(ranks.size());
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::sort(order.begin(), order.end(),
                  [&ranks](qsizetype a, qsizetype b) { return ranks[a] < ranks[b]; });
        QList<qsizetype> moved(ranks.size());
        std::vector<std::unique_ptr<ConversationRowData>> sorted;
        sorted.reserve(m_rows.size());
        for (qsizetype k = 0; k < order.size(); ++k) {
            moved[order[k]] = k;
            sorted.push_back(std::move(m_rows[size_t(order[k])]));
        }
        m_rows = std::move(sorted);
        // Read after layoutAboutToBeChanged, since views may create persistent indexes in answer
        // to it.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(this->index(int(moved.value(index.row(), index.row())), index.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    // Each in the order it ends in: it goes right after the last row that
    // stands above it; the rows left to move are out of order anyway.
    QList<qsizetype> current = ranks;
    std::sort(moving.begin(), moving.end());
    // Taking the lowest rank first means all lower ranks already stand in order, so the last of
    // them is the right neighbour. `current` must follow each move, as its positions serve as row
    // numbers.
    for (const qsizetype rank : moving) {
        const qsizetype from = current.indexOf(rank);
        qsizetype above = -1;
        for (qsizetype i = 0; i < current.size(); ++i) {
            if (i != from && current[i] < rank)
                above = i;
        }
        // Taking the row out shifts those below it up by one. For ranks 2, 0, 1 the row ranked 2
        // goes from 0 to 2, where rank 1 stood.
        const qsizetype to = above < 0 ? 0 : (above < from ? above + 1 : above);
        moveRow(int(from), int(to));
        current.move(from, to);
    }
}

} // namespace tavrin
