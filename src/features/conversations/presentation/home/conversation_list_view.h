#pragma once

#include "features/conversations/presentation/home/conversation_list_item.h"

#include <QCache>
#include <QDate>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

class ConversationRowModel;

/// A painted list of conversation rows (no widget per row). Rows are opened
/// by a click or Enter; a secondary click or a long press asks for the
/// context menu; an archivable row is swiped left to reveal its archive
/// button. The buzz clocks run only while some row is buzzing. Rows change
/// one by one (ConversationRowModel), so the current row, a swiped row and
/// the scroll stay with their conversations.
class ConversationListView final : public QListView {
    Q_OBJECT
public:
    explicit ConversationListView(QWidget *parent = nullptr);
    ~ConversationListView() override;

    /// Shows `rows`, changing only the rows that differ from those shown.
    void setRows(QList<ConversationRowData> rows, ConversationListItem::Options options);
    /// How every row is painted; repaints when it changes.
    void setOptions(ConversationListItem::Options options);
    // One row at a time, for a caller that knows what changed.
    void updateRow(int row, ConversationRowData data);
    /// The row at `from` goes to `to`, its index once moved.
    void moveRow(int from, int to);
    void insertRow(int at, ConversationRowData data);
    void removeRow(int at);

    [[nodiscard]] int rowCount() const;
    /// Row `row` as shown, 0 <= row < rowCount().
    [[nodiscard]] const ConversationRowData &row(int row) const;
    /// The row showing the conversation with this id, or -1.
    [[nodiscard]] int rowOf(const QString &conversationId) const;
    /// The row's rectangle in viewport coordinates.
    [[nodiscard]] QRect rowRect(int row) const;
    [[nodiscard]] int swipeOffsetOf(int row) const;
    /// True while the buzz clocks run.
    [[nodiscard]] bool isAnimating() const;

    std::function<void(const Conversation &)> onOpen;
    std::function<void(const Conversation &, QPoint globalPos)> onContextMenu;
    std::function<void(const Conversation &)> onArchive;
    /// The scroll reached within 200 px of the end.
    std::function<void()> onNearEnd;

    void paintRow(QPainter &painter, const QRect &rect, int row) const;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// A row as it was last painted, with all that its pixels depend on.
    struct RowPicture {
        ConversationRowData row;
        ConversationListItem::Options options;
        QSize size;
        qreal ratio = 1;
        quint64 themeRevision = 0;
        const AppLocalizations *l10n = nullptr;
        /// Times read "today" or a date.
        QDate day;
        QPixmap pixmap;
    };

    [[nodiscard]] QPixmap pictureOf(const ConversationRowData &row,
                                    const ConversationListItem::Options &options, QSize size,
                                    const AppLocalizations &l10n) const;
    void followBodies(const DeltaContentContext *bodies);
    void dropPictures();
    void updateClocks();
    void checkNearEnd();
    void closeSwipe();
    /// A swiped row that went, or may no longer be archived, closes.
    void closeSwipeIfGone();

    ConversationRowModel *m_model;
    ConversationListItem::Options m_options;
    QVariantAnimation *m_clock;
    // Persistent: a row that moves while pressed or swiped stays the one.
    QPersistentModelIndex m_pressRow;
    QPoint m_pressPos;
    bool m_dragging = false;
    QPersistentModelIndex m_swipeRow;
    int m_swipeOffset = 0;
    double m_elapsed = 0;
    // The rows on screen and about, by conversation id: a repaint that moves
    // rows (a live update, a scroll) draws them again without laying out
    // their texts. Rows in motion (buzzing, swiped) are painted directly.
    mutable QCache<QString, RowPicture> m_pictures;
    // Looked up once per paint: the local zone and day decide how every
    // row's time reads.
    QTimeZone m_paintZone;
    QDate m_paintDay;
    QMetaObject::Connection m_bodiesChanged;
};

} // namespace tavrin
