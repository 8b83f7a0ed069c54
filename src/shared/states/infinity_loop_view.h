#pragma once

#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The looping infinity animation ("assets/jsons/infinity_loop.json" and its
/// "_dark" twin): a bright stroke running along a figure-eight track, painted
/// here rather than played from a file. One lap takes the theme's
/// `motion.infinityLoop`; with motion off it stands still.
class InfinityLoopView final : public QWidget {
    Q_OBJECT
public:
    InfinityLoopView(QString asset, QSize size, QWidget *parent = nullptr);
    ~InfinityLoopView() override;

    [[nodiscard]] QSize sizeHint() const override { return m_size; }
    [[nodiscard]] qreal progress() const { return m_t; }
    void setProgress(qreal t);

    /// Paints one frame (t in [0, 1) of a lap) into `box`.
    static void paintFrame(QPainter &painter, const QRectF &box, qreal t, bool dark);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_dark;
    QSize m_size;
    qreal m_t = 0;
    QVariantAnimation *m_clock;
};

} // namespace tavrin
