#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class AppTheme;

/// One column of CommonDataTable.
struct CommonTableColumn {
    QString title;
    int flex = 1;
};

/// The header background to give CommonDataTable in a theme.
[[nodiscard]] QColor dataTableHeaderColor(const AppTheme &theme);
/// The divider colour to give CommonDataTable in a theme.
[[nodiscard]] QColor dataTableDividerColor(const AppTheme &theme);

/// The light table of scrolling pages: flex-weighted columns, every row built
/// at once, an optional fixed-width action column. It does not scroll itself.
class CommonDataTable final : public QWidget {
    Q_OBJECT
public:
    using CellsBuilder = std::function<QList<QWidget *>(int row)>;
    using CellBuilder = std::function<QWidget *(int row)>;

    struct Options {
        QList<CommonTableColumn> columns;
        int rowCount = 0;
        CellsBuilder rowBuilder;
        CellBuilder actionBuilder;
        /// The action column exists only when this is above 0.
        int actionWidth = 0;
        std::optional<QColor> headerBackground;
        std::optional<QColor> headerTextColor;
        std::function<std::optional<QColor>(int row)> rowColor;
        QColor dividerColor;
        qreal cornerRadius = 5;
        QString actionTitle;
        std::optional<QMargins> rowPadding; ///< default 16 × 12
        bool upperCaseTitles = false;
    };

    explicit CommonDataTable(Options options, QWidget *parent = nullptr);
    ~CommonDataTable() override;

    [[nodiscard]] bool hasActionColumn() const { return m_options.actionWidth > 0; }
    /// The row widgets, header excluded.
    [[nodiscard]] QList<QWidget *> rows() const { return m_rows; }

private:
    Options m_options;
    QList<QWidget *> m_rows;
};

} // namespace tavrin
