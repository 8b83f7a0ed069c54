#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The assistant's loading view: its default avatar rocking about its
/// bottom centre, from −0.3 to +0.3 radians in 850 ms and back, eased in and
/// out.
class AiRobotLoader final : public QWidget {
    Q_OBJECT
public:
    explicit AiRobotLoader(int size = 40, QWidget *parent = nullptr);
    ~AiRobotLoader() override;

    /// The 40 px loader centred in the space it is given.
    [[nodiscard]] static QWidget *centered(QWidget *parent = nullptr);

    static constexpr int kSwingMs = 850;
    static constexpr qreal kMaxTilt = 0.3;
    /// The tilt in radians at clock value `t` of one full swing there and
    /// back (0 → 1 over 2 × 850 ms).
    [[nodiscard]] static qreal tiltAt(qreal t);
    void setProgress(qreal t);
    [[nodiscard]] qreal tilt() const { return tiltAt(m_t); }

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    qreal m_t = 0;
    QVariantAnimation *m_clock;
};

} // namespace tavrin
