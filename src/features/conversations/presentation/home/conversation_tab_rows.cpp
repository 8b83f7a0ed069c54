/*
 * Turns a tab's conversations into painted rows and hands them to the list view, remaking as few
 * as it can. Each show compares selection, confidential slugs and shape with those of the last
 * one, adds the buzz changes noted in between, and then either rebuilds the whole list or places
 * the affected rows one by one. The stored state is updated before any row is made, because row
 * building reads it.
 */
#include "features/conversations/presentation/home/conversation_tab_rows.h"

#include "features/conversations/presentation/conversation_list_order.h"
#include "features/conversations/presentation/home/conversation_list_view.h"

#include <utility>

namespace tavrin {

namespace {

ConversationListItem::Options conversationTabRowOptions(const ConversationTabShape &shape)
{
    ConversationListItem::Options options;
    options.isReportRow = shape.type == ConversationListType::Report;
    options.currentUserId = shape.currentUserId;
    return options;
}

} // namespace

ConversationTabRows::ConversationTabRows(ConversationListView *view, Hooks hooks)
    : m_view(view)
    , m_hooks(std::move(hooks))
{
}

void ConversationTabRows::show(const QList<ConversationModel> &rows,
                               std::optional<QSet<QString>> changedIds,
                               const ConversationTabShape &shape,
                               const std::optional<QString> &selected,
                               const QSet<QString> &confidential)
{
    // The rows whose own flags changed, by slug.
    QSet<QString> slugs = std::exchange(m_buzzChanged, {});
    // Both the row losing the selection and the one gaining it need a new flag.
    if (selected != m_selected) {
        if (m_selected)
            slugs.insert(*m_selected);
        if (selected)
            slugs.insert(*selected);
    }
    // Only slugs in one set but not the other matter: from a, b to b, c that is a and c.
    if (!(confidential == m_confidential)) {
        for (const QString &slug : confidential) {
            if (!m_confidential.contains(slug))
                slugs.insert(slug);
        }
        for (const QString &slug : std::as_const(m_confidential)) {
            if (!confidential.contains(slug))
                slugs.insert(slug);
        }
    }
    // The tests run left to right, so changedIds is read only when it is set. Without it, what
    // changed is unknown and the whole list is rebuilt.
    const bool all = !m_shown || !changedIds || shape != m_shape ||
                     changedIds->size() + slugs.size() > kMostRowsMadeAlone;
    m_shape = shape;
    m_selected = selected;
    m_confidential = confidential;
    m_shown = true;
    if (all) {
        showAll(rows);
        return;
    }
    m_view->setOptions(conversationTabRowOptions(shape));
    QSet<QString> ids = std::move(*changedIds);
    // Flags go by slug but rows are replaced by id, so the shown rows translate; a slug with no
    // row adds nothing.
    if (!slugs.isEmpty()) {
        for (int i = 0; i < m_view->rowCount(); ++i) {
            const Conversation &shown = m_view->row(i).conversation;
            if (slugs.contains(shown.slug))
                ids.insert(shown.id);
        }
    }
    showChanged(rows, ids);
}

// Nothing is repainted here: the slug waits for the next show, which empties the set.
void ConversationTabRows::markBuzzChanged(const QString &slug)
{
    m_buzzChanged.insert(slug);
}

// The next show rebuilds every row and asks for its buzz state anew, so the pending slugs can go.
void ConversationTabRows::forget()
{
    m_shown = false;
    m_buzzChanged.clear();
}

ConversationRowData ConversationTabRows::rowOf(const Conversation &conversation) const
{
    ConversationRowData row;
    row.conversation = conversation;
    row.selected = m_selected && *m_selected == conversation.slug;
    row.buzzing = m_hooks.isBuzzing && m_hooks.isBuzzing(conversation.slug);
    row.confidential = m_confidential.contains(conversation.slug);
    // An unset canArchive hook means no row is archivable; a conversation without a creator is
    // asked about with an empty id.
    row.archivable = m_shape.type != ConversationListType::Report && !m_shape.desktop &&
                     !conversation.id.isEmpty() && m_hooks.canArchive &&
                     m_hooks.canArchive(conversation.creatorId.value_or(QString()));
    if (m_hooks.onRowMade)
        m_hooks.onRowMade(conversation.slug);
    return row;
}

void ConversationTabRows::showAll(const QList<ConversationModel> &rows)
{
    // Search results keep the service's order.
    const QList<ConversationModel> ordered =
        m_shape.searching ? rows
                          : orderConversationsForDisplay(rows, m_shape.strategy, m_shape.type);
    QList<ConversationRowData> data;
    data.reserve(ordered.size());
    for (const ConversationModel &row : ordered)
        data.append(rowOf(row));
    m_view->setRows(std::move(data), conversationTabRowOptions(m_shape));
}

void ConversationTabRows::showChanged(const QList<ConversationModel> &rows,
                                      const QSet<QString> &ids)
{
    // The ids may come in any order: placement compares with the data the view holds, so changed
    // rows not yet reached still count by their old data.
    for (const QString &id : ids)
        showOne(rows, id);
}

void ConversationTabRows::showOne(const QList<ConversationModel> &rows, const QString &id)
{
    const int count = m_view->rowCount();
    const int at = m_view->rowOf(id);
    const ConversationModel *source = nullptr;
    for (const ConversationModel &row : rows) {
        if (row.id == id) {
            source = &row;
            break;
        }
    }
    // Gone from the source, so gone from the view.
    if (!source) {
        if (at >= 0)
            m_view->removeRow(at);
        return;
    }
    ConversationRowData row = rowOf(*source);
    if (m_shape.searching) {
        // Search results stand where the search put them; only their flags change.
        if (at >= 0)
            m_view->updateRow(at, std::move(row));
        return;
    }
    // Where the order puts it among the other rows, which stand in order.
    int low = 0;
    // Positions are counted without the row itself, whose old place must not affect the search.
    int high = count - (at >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // Steps over the row's own place: with four rows and at = 1, positions 0, 1, 2 mean rows
        // 0, 2, 3.
        const int other = at >= 0 && middle >= at ? middle + 1 : middle;
        if (conversationDisplaysBefore(m_view->row(other).conversation, row.conversation,
                                       m_shape.strategy, m_shape.type))
            low = middle + 1;
        else
            high = middle;
    }
    if (at < 0) {
        m_view->insertRow(low, std::move(row));
        return;
    }
    // low leaves the row itself out of the count, which makes it the index after the move, as
    // moveRow expects. The new data therefore goes to low, not at.
    m_view->moveRow(at, low);
    m_view->updateRow(low, std::move(row));
}

} // namespace tavrin
