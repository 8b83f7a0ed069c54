#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "features/chat/domain/conversation.h"
#include "features/conversations/presentation/home/conversation_list_item.h"
#include "features/settings/domain/setting_choices.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin {

class AppLocalizations;
class ConversationListView;

/// What a tab's rows are made of besides the conversations: a change of any
/// of it makes every row again.
struct ConversationTabShape {
    ConversationListType type = ConversationListType::Chat;
    ConversationSortStrategy strategy = ConversationSortStrategy::lastInFirstOut;
    /// Search results, which keep the service's order.
    bool searching = false;
    /// Desktop-size windows swipe no row.
    bool desktop = false;
    /// The archive rule's reading of the user besides the creator.
    bool isOwner = false;
    std::optional<QString> currentUserId;
    /// The catalogue the rows are painted in: another language paints them all.
    const AppLocalizations *texts = nullptr;

    bool operator==(const ConversationTabShape &) const = default;
};

/// The rows one list tab of the chat home shows, kept between renders. A
/// render that knows which conversations changed (a live update, a new
/// selection, a buzz) makes those rows alone and puts each where the order
/// wants it, so the view hears a change, a move, an insert or a removal of
/// one row; any other render makes every row and the view changes the rows
/// that differ. Neither copies nor sorts the list for a change of one row.
class ConversationTabRows final {
public:
    /// More changed rows than this are made with all the others.
    static constexpr qsizetype kMostRowsMadeAlone = 16;

    struct Hooks {
        std::function<bool(const QString &slug)> isBuzzing;
        std::function<bool(const QString &creatorId)> canArchive;
        /// Each row made (the page follows its buzz).
        std::function<void(const QString &slug)> onRowMade;
    };

    /// `view` must outlive this.
    ConversationTabRows(ConversationListView *view, Hooks hooks);

    /// Shows `rows` (the list's, newest change first, or the search's).
    /// `changedIds`: the ids of the rows that changed since the last show,
    /// none when any may have.
    void show(const QList<ConversationModel> &rows, std::optional<QSet<QString>> changedIds,
              const ConversationTabShape &shape, const std::optional<QString> &selected,
              const QSet<QString> &confidential);
    /// The buzz of `slug` changed: its row is made again at the next show().
    void markBuzzChanged(const QString &slug);
    /// The tab showed something else meanwhile: the next show() makes every row.
    void forget();

private:
    [[nodiscard]] ConversationRowData rowOf(const Conversation &conversation) const;
    void showAll(const QList<ConversationModel> &rows);
    void showChanged(const QList<ConversationModel> &rows, const QSet<QString> &ids);
    void showOne(const QList<ConversationModel> &rows, const QString &id);

    ConversationListView *m_view;
    Hooks m_hooks;
    bool m_shown = false;
    ConversationTabShape m_shape;
    std::optional<QString> m_selected;
    QSet<QString> m_confidential;
    QSet<QString> m_buzzChanged;
};

} // namespace tavrin
