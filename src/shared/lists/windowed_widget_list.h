#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavrin {

/// A column of rows drawn as widgets, oldest at the top and newest at the
/// bottom, where a widget exists only while its row is near the view. A row
/// that has never been near the view counts with an estimated height, so a
/// list of thousands opens at the cost of the rows on screen. The view holds
/// the newest row at the bottom edge while it rests there; anywhere else the
/// row being read stays where it is when rows arrive above or below it or
/// when an estimated height becomes a measured one. A list shorter than the
/// view sits at the bottom, as a chat does.
class WindowedWidgetList final : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// Makes the widget of the row with `key`, as a child of `parent`.
    using Factory = std::function<QWidget *(const QString &key, QWidget *parent)>;

    struct Metrics {
        /// Around the rows (and the header).
        QMargins margins;
        /// Between two rows, and between the header and the oldest row.
        int spacing = 0;
        /// The height counted for a row never measured.
        int estimatedRowHeight = 80;
        /// A row is never wider than this.
        int maxRowWidth = QWIDGETSIZE_MAX;
    };

    struct Row {
        QString key;
        /// A new revision makes the row's widget again.
        quint64 revision = 0;
        bool operator==(const Row &) const = default;
    };

    explicit WindowedWidgetList(Factory factory, QWidget *parent = nullptr);
    ~WindowedWidgetList() override;

    void setMetrics(Metrics metrics);
    /// A widget above the oldest row (a loading or retry row), shown at its
    /// own height while it is visible. The list takes it as a child.
    void setHeader(QWidget *header);

    /// Oldest first. A row whose key and revision stay keeps its widget and
    /// its height; with `remakeAll` (the theme, the language or the window's
    /// size class changed) every widget is made again.
    void setRows(QList<Row> rows, bool remakeAll = false);

    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    /// The widget of a row near the view, else none.
    [[nodiscard]] QWidget *widgetFor(const QString &key) const;
    /// The widgets that exist now, oldest first.
    [[nodiscard]] QList<QWidget *> liveWidgets() const;
    /// The row's top edge is in the view or below it: the view has come up
    /// to the rows before it.
    [[nodiscard]] bool isRowAtOrBelowViewTop(int row) const;
    /// The view rests at the newest row.
    [[nodiscard]] bool atNewest() const;
    /// Rows measured since the list was made (each made once per revision and width).
    [[nodiscard]] int measuredRows() const { return m_measures; }

signals:
    /// The view moved or the rows were laid out again.
    void viewMoved();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Slot {
        Row row;
        int height = -1;
        int width = -1;
        QPointer<QWidget> widget;
    };
    /// The row the reader looks at and how far below the view's top it stands.
    struct Anchor {
        QString key;
        int offset = 0;
        bool atNewest = false;
    };

    [[nodiscard]] int available() const;
    [[nodiscard]] int headerHeight() const;
    [[nodiscard]] int rowWidth(const QWidget *widget) const;
    [[nodiscard]] Anchor anchor() const;
    void restore(const Anchor &anchor);
    /// Sums the heights into tops and sets the scroll range.
    void layoutTops();
    /// Makes and measures the widgets in view (and, while prefetching, in
    /// the margin around it), drops those beyond the margin, and places them;
    /// keeps `anchor` in place while heights change.
    void place(const Anchor &anchor);
    /// Makes the rows of the margin around the view, after the view was drawn.
    void prefetchMargin();
    /// Measures the live widgets again after one of them asked to be laid out.
    void remeasureLive();
    void release(Slot &slot);

    Factory m_factory;
    Metrics m_metrics;
    QPointer<QWidget> m_header;
    std::vector<Slot> m_rows;
    std::vector<int> m_tops;
    int m_total = 0;
    /// The header's height (with its spacing) the tops were summed with.
    int m_laidOutHeader = 0;
    int m_measures = 0;
    bool m_placing = false;
    /// Rows within the margin around the view have no widget yet.
    bool m_marginMissing = false;
    bool m_prefetchQueued = false;
    bool m_prefetching = false;
};

} // namespace tavrin
