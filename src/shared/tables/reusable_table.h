#pragma once

#include "shared/tables/horizontal_header_model.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QScrollBar;
QT_END_NAMESPACE

namespace tavrin {

class ReusableTableBody;
class ReusableTableHeader;

/// The virtualised table of administrative screens: a brand-blue header,
/// zebra rows of bordered cells of one fixed height, an optional "No"
/// column, and optional sideways scrolling for wide tables. Only the rows in
/// view (and a few around them) have cell widgets; they are built by the
/// row builder as they scroll in and dropped as they scroll out.
class ReusableTable final : public QWidget {
    Q_OBJECT
public:
    /// The cell views of one row, one per column; the table owns them.
    using RowBuilder = std::function<QList<QWidget *>(int row)>;

    struct Options {
        QList<HorizontalHeaderModel> columns;
        RowBuilder rowBuilder;
        int rowCount = 0;
        int rowHeight = 50;
        bool horizontalScroll = false;
        bool showNumbers = false;
        int currentPage = 1;
        int pageSize = 30;
        bool continueNumbersAcrossPages = false;
        int headerHeight = 40;
        /// Drawn at 20 % opacity; default the brand blue.
        std::optional<QColor> borderColor;
    };

    explicit ReusableTable(Options options, QWidget *parent = nullptr);
    ~ReusableTable() override;

    [[nodiscard]] const Options &options() const { return m_options; }
    /// The vertical scroll of the body.
    [[nodiscard]] QScrollBar *verticalScrollBar() const;
    /// The sideways scroll (horizontal-scroll mode only), else nullptr.
    [[nodiscard]] QScrollBar *horizontalScrollBar() const;
    [[nodiscard]] TableColumnLayout columnLayout() const;
    /// Rows whose cells exist now, ascending.
    [[nodiscard]] QList<int> builtRows() const;
    /// A cell view of a built row, or nullptr.
    [[nodiscard]] QWidget *cell(int row, int column) const;
    /// The number painted on a row, when numbers are shown.
    [[nodiscard]] int rowNumber(int row) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    Options m_options;
    QScrollArea *m_sideways = nullptr;
    QWidget *m_frame;
    ReusableTableHeader *m_header;
    QScrollArea *m_bodyScroll;
    ReusableTableBody *m_body;
};

} // namespace tavrin
