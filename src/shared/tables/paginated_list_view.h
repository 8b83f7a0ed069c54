#pragma once

#include <QMargins>
#include <QScrollArea>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

/// A list that asks for the next page whenever it is scrolled to within the
/// load-more distance of its end, with a spinner or "Retry" footer. It keeps
/// no "loading" state of its own: the owner ignores requests while a page is
/// on its way or none is left. The scroll position survives new items.
class PaginatedListView final : public QScrollArea {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget *(int index)>;

    struct Options {
        std::function<void()> onLoadMore;
        int loadMoreDistance = 200;
        int itemCount = 0;
        ItemBuilder itemBuilder;
        ItemBuilder separatorBuilder;
        QMargins padding;
        bool loadingMore = false;
        std::optional<QString> loadError;
        std::function<void()> onRetry;
    };

    explicit PaginatedListView(Options options, QWidget *parent = nullptr);
    ~PaginatedListView() override;

    /// Rebuilds the items and footer for new state; the scroll offset stays.
    void setOptions(Options options);

    enum class Footer : quint8 { None, Loading, Retry };
    [[nodiscard]] Footer footer() const { return m_footerKind; }
    [[nodiscard]] QWidget *footerWidget() const { return m_footer; }
    [[nodiscard]] QWidget *item(int index) const { return m_items.value(index); }

private:
    void rebuild();
    void onScrolled();

    Options m_options;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QList<QWidget *> m_items;
    QWidget *m_footer = nullptr;
    Footer m_footerKind = Footer::None;
};

} // namespace tavrin
