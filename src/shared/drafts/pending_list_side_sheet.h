#pragma once

#include "core/async/detached_task.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class PaginatedListView;

/// The side sheet a feature lists its drafts and scheduled items in: a
/// header with the title and a close cross, then the first-page spinner,
/// the paged list of cards, the error view or the empty state. It loads
/// nothing: the feature passes its list state and callbacks.
class PendingListSideSheet final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> title;
        bool loading = false;
        int itemCount = 0;
        std::function<QWidget *(int index)> itemBuilder;
        bool loadingMore = false;
        std::optional<QString> loadMoreError;
        std::function<void()> onLoadMore;
        std::function<void()> onRetryLoadMore;
        QString emptyTitle;
        std::optional<QString> emptySubtitle;
        std::optional<QString> error;
        std::function<void()> onRetry;

        /// Paging, its retry and the first load's retry through `list`'s
        /// loadMore, retryLoadMore and load, each nothing once `owner` is gone.
        template <class List>
        void pageThrough(const QObject *owner, List *list)
        {
            const QPointer<const QObject> alive(owner);
            onLoadMore = [alive, list] {
                if (alive)
                    startDetached(list->loadMore());
            };
            onRetryLoadMore = [alive, list] {
                if (alive)
                    startDetached(list->retryLoadMore());
            };
            onRetry = [alive, list] {
                if (alive)
                    startDetached(list->load());
            };
        }
    };

    enum class Body : quint8 { Loading, List, Error, Empty };

    explicit PendingListSideSheet(Options options, QWidget *parent = nullptr);
    ~PendingListSideSheet() override;

    /// Puts a sheet of `options` in place of `shown` (none the first time)
    /// at the end of `layout`, the list kept where it was scrolled to over a
    /// new page or a deletion; the new sheet.
    [[nodiscard]] static PendingListSideSheet *replace(PendingListSideSheet *shown, Options options,
                                                       QVBoxLayout *layout, QWidget *parent);

    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] PaginatedListView *list() const { return m_list; }

private:
    Body m_body = Body::Empty;
    PaginatedListView *m_list = nullptr;
};

} // namespace tavrin
