#pragma once

#include <QColor>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// Three "•" that light up in the brand colour one after another, a third of
/// a period apart (period 2 s).
class AnimatedDots final : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedDots(qreal fontSize = 14, int periodMs = 2000, QWidget *parent = nullptr);
    ~AnimatedDots() override;

    void setProgress(qreal t);
    /// Dot `index` at clock value `t`: the hint colour mixed towards the
    /// brand blue, fully brand at phase one half.
    [[nodiscard]] static QColor dotColor(int index, qreal t, const QColor &hint);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_fontSize;
    qreal m_t = 0;
    QVariantAnimation *m_clock;
};

} // namespace tavrin
