#pragma once

#include <QList>
#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

/// The pager of server lists: "Showing first–last of total", then a window
/// of up to five page buttons between two chevrons. It only reports the page
/// asked for; the feature loads it and rebuilds the bar. Nothing for an
/// empty list.
class CommonPaginationBar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int currentPage = 1;
        int totalPages = 0;
        int totalItems = 0;
        int itemsPerPage = 30;
        std::function<void(int)> onPageChanged;
    };

    explicit CommonPaginationBar(Options options, QWidget *parent = nullptr);
    ~CommonPaginationBar() override;

    [[nodiscard]] QString summaryText() const;
    /// The numbers of the page buttons shown, in order.
    [[nodiscard]] QList<int> shownPages() const;
    [[nodiscard]] QAbstractButton *previousButton() const { return m_previous; }
    [[nodiscard]] QAbstractButton *nextButton() const { return m_next; }
    /// The button of a shown page, or nullptr.
    [[nodiscard]] QAbstractButton *pageButton(int page) const;

private:
    Options m_options;
    QLabel *m_summary = nullptr;
    QAbstractButton *m_previous = nullptr;
    QAbstractButton *m_next = nullptr;
    QList<QAbstractButton *> m_pages;
};

} // namespace tavrin
