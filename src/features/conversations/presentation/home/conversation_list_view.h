#pragma once

#include "features/conversations/presentation/home/conversation_list_item.h"

#include <QListView>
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
/// button. The buzz clocks run only while some row is buzzing.
class ConversationListView final : public QListView {
    Q_OBJECT
public:
    explicit ConversationListView(QWidget *parent = nullptr);
    ~ConversationListView() override;

    void setRows(QList<ConversationRowData> rows, ConversationListItem::Options options);
    [[nodiscard]] const QList<ConversationRowData> &rows() const;
    [[nodiscard]] int rowCount() const;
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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateClocks();
    void checkNearEnd();
    void closeSwipe();

    ConversationRowModel *m_model;
    ConversationListItem::Options m_options;
    QVariantAnimation *m_clock;
    std::optional<int> m_pressRow;
    QPoint m_pressPos;
    bool m_dragging = false;
    std::optional<int> m_swipeRow;
    int m_swipeOffset = 0;
    double m_elapsed = 0;
};

} // namespace tavrin
