#pragma once

#include "features/document_viewer/presentation/pdf_reader_menu.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tavrin {

class PdfPageStore;

/// The column of page thumbnails beside the PDF pages: 168 wide, one row of
/// 200 per page, each row's thumbnail from the page store (which keeps only
/// those around the rows in view); a click jumps to the page, a right click
/// opens the page menu when export is offered.
class PdfThumbnailRail final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kRailWidth = 168;
    static constexpr int kRowExtent = 200;

    struct Actions {
        std::function<void(int)> jumpTo;
        /// None: no page menu.
        std::function<void(int)> exportPage;
    };

    PdfThumbnailRail(PdfPageStore *pages, Actions actions, QWidget *parent = nullptr);
    ~PdfThumbnailRail() override;

    /// The page count is known (or changed): the column is sized for it.
    void pagesChanged();
    /// A thumbnail the store made: its row is painted again.
    void thumbnailArrived(int index);
    void setCurrentPage(int index);
    void setExportingPage(std::optional<int> index);
    [[nodiscard]] int currentPage() const { return m_current; }
    [[nodiscard]] std::optional<int> exportingPage() const { return m_exporting; }
    [[nodiscard]] bool offersPageMenu() const { return bool(m_actions.exportPage); }
    /// The page menu of `index` with its corner at `at` (in the rail): one
    /// entry, "Export page as PNG", off while any page exports and with the
    /// spinner while this one does. What a right click opens.
    PdfReaderMenu *openPageMenu(int index, QPoint at);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class PdfThumbnailColumn;
    void revealCurrent();
    /// Tells the store which rows are in view while the rail is shown.
    void showRowsInView();

    PdfPageStore *m_pages;
    Actions m_actions;
    int m_current = 0;
    std::optional<int> m_exporting;
    QWidget *m_column;
    QVariantAnimation *m_reveal;
};

} // namespace tavrin
