#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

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
    };

    enum class Body : quint8 { Loading, List, Error, Empty };

    explicit PendingListSideSheet(Options options, QWidget *parent = nullptr);
    ~PendingListSideSheet() override;

    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] PaginatedListView *list() const { return m_list; }

private:
    Body m_body = Body::Empty;
    PaginatedListView *m_list = nullptr;
};

} // namespace tavrin
