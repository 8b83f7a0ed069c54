#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

class OverlayHost;
class ReaderMenuRow;

/// A popup of the PDF reader (the toolbar's actions, a thumbnail's page menu)
/// in the window's overlay: entries 48 high drawn as ReaderMenuRow on the
/// reader's menu surface. Choosing an enabled entry closes the menu and runs
/// its action; a press outside or Escape closes it.
class PdfReaderMenu final : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString objectName;
        QString icon;
        QString label;
        bool enabled = true;
        /// The spinner in place of the icon.
        bool busy = false;
        std::function<void()> action;
    };

    static constexpr int kEntryHeight = 48;
    /// The menu is as wide as its longest label needs, at least this.
    static constexpr int kMinMenuWidth = 200;

    /// Which corner of the menu sits at the point it opens at.
    enum class Corner { TopLeft, TopRight };

    /// Opens over the window of `anchor` with its `corner` at `at` (in
    /// `anchor`'s coordinates), moved in to stay inside the window. nullptr
    /// when the window has no overlay.
    static PdfReaderMenu *popUp(QList<Entry> entries, QWidget *anchor, QPoint at,
                                Corner corner = Corner::TopLeft);

    [[nodiscard]] QList<ReaderMenuRow *> rows() const { return m_rows; }
    /// The entry's row by its object name, or nullptr.
    [[nodiscard]] ReaderMenuRow *row(const QString &objectName) const;
    /// Runs entry `index` when it is enabled, after closing.
    void choose(int index);
    void close();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit PdfReaderMenu(QList<Entry> entries, QWidget *parent = nullptr);
    [[nodiscard]] int entryAt(QPoint at) const;
    [[nodiscard]] QRect entryRect(int index) const;

    QList<Entry> m_entries;
    QList<ReaderMenuRow *> m_rows;
    QPointer<OverlayHost> m_host;
    int m_hovered = -1;
};

} // namespace tavrin
