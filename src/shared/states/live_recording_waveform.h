#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// A moving placeholder waveform while a recording has no levels yet: bars
/// of two sine waves whose phase turns once every 1.5 s (still when motion
/// is off).
class LiveRecordingWaveform final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1500;

    LiveRecordingWaveform(int height, int barWidth, int barGap, QWidget *parent = nullptr);
    ~LiveRecordingWaveform() override;

    /// The animation value, 0 to 1.
    void setProgress(qreal t);
    [[nodiscard]] qreal progress() const { return m_t; }

    /// The bars of a view `width` wide and `height` high at animation value `t`.
    [[nodiscard]] static QList<QRectF> bars(int width, int height, int barWidth, int barGap,
                                            qreal t);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int barCount() const;

    int m_barWidth;
    int m_barGap;
    qreal m_t = 0;
    int m_paintedBars = -1;
    qreal m_paintedPhase = -1;
    QVariantAnimation *m_clock;
};

} // namespace tavrin
