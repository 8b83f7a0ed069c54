#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// A list row that a horizontal drag slides aside to reveal one action
/// button behind its trailing edge. At most one row of the application is
/// open at a time: opening or dragging one closes the other.
class SwipeActionRow final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> action;
        QString iconAsset;
        QColor color;
        std::optional<qreal> radius;
    };

    static constexpr int kActionWidth = 70;

    SwipeActionRow(QWidget *content, Options options, QWidget *parent = nullptr);
    ~SwipeActionRow() override;

    /// 0 closed, 1 fully open.
    [[nodiscard]] qreal reveal() const { return m_reveal; }
    [[nodiscard]] bool isOpenRow() const;
    [[nodiscard]] static SwipeActionRow *openRow();
    /// The trailing action area in this row's coordinates.
    [[nodiscard]] QRect actionRect() const;

    void open();
    void close();
    /// A horizontal drag moved by `dx` pixels (positive = right).
    void dragBy(qreal dx);
    void dragStarted();
    void dragEnded();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] qreal direction() const;
    void closeOthers();
    void animateTo(qreal target);
    void setReveal(qreal reveal);
    void onActionTap();
    bool handlePress(QPoint pos);
    bool handleMove(QPoint pos);
    bool handleRelease(QPoint pos);

    QWidget *m_content;
    Options m_options;
    QVariantAnimation *m_move;
    qreal m_reveal = 0;
    std::optional<QPoint> m_pressAt;
    QPoint m_lastPos;
    bool m_dragging = false;
};

} // namespace tavrin
