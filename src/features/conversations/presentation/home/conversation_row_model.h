#pragma once

#include "features/conversations/presentation/home/conversation_list_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

/// The rows of a conversation list view, one per conversation, known by the
/// conversation's id. Every change reaches the view as the rows it changed
/// (dataChanged, moves, inserts, removals), so the view keeps its current
/// row, its scroll and what it has laid out; only rows whose ids repeat are
/// ever replaced by a reset. UI thread.
class ConversationRowModel final : public QAbstractListModel {
public:
    /// More rows out of place than this are put in order by one layout
    /// change instead of a move each.
    static constexpr qsizetype kMaxRowMoves = 32;

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

    /// Row `row`, 0 <= row < rowCount().
    [[nodiscard]] const ConversationRowData &row(int row) const { return *m_rows[size_t(row)]; }
    /// The row of the conversation with this id, or -1.
    [[nodiscard]] int find(const QString &conversationId) const;
    /// The rows whose conversation buzzes.
    [[nodiscard]] int buzzingCount() const { return m_buzzing; }

    /// Row `row` becomes `data` (nothing when it is already).
    void setRow(int row, ConversationRowData data);
    /// The row at `from` goes to `to`, its index once moved.
    void moveRow(int from, int to);
    void insertRow(int at, ConversationRowData data);
    void removeRow(int at);

    /// Brings the rows to `next`, matched by conversation id: the rows no
    /// longer there are removed, the ones out of order moved, the new ones
    /// inserted and the changed ones changed. False when an id repeats, in
    /// `next` or in the rows shown, and the rows were reset instead.
    bool apply(QList<ConversationRowData> next);

private:
    void reorder(const QList<qsizetype> &ranks);
    void indexAll();

    // Held by pointer: a row is large, and one a live update brings up from
    // far down the list moves every row between it and the top.
    std::vector<std::unique_ptr<ConversationRowData>> m_rows;
    // Which row holds a conversation: found among the pointers above, not by
    // comparing every row's id.
    QHash<QString, const ConversationRowData *> m_byId;
    int m_buzzing = 0;
};

} // namespace tavrin
