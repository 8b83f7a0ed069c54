#pragma once

#include <QColor>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// Base of the loading views that sweep a bright band across their content
/// once per period (0 → 1, then again from 0). The band's gradient box has
/// the content's size and is shifted by (2t − 1) × width.
class ShimmerView : public QWidget {
    Q_OBJECT
public:
    ~ShimmerView() override;

    /// The clock value, 0 to 1 (tests set it directly).
    [[nodiscard]] qreal progress() const { return m_t; }
    void setProgress(qreal t);
    /// The gradient box's horizontal shift at clock value `t`.
    [[nodiscard]] static qreal bandOffset(qreal t, qreal width) { return (2 * t - 1) * width; }

protected:
    ShimmerView(int periodMs, QWidget *parent);
    /// Paints the content's shape (in any opaque colour) at the origin.
    virtual void paintShape(QPainter &painter) = 0;
    [[nodiscard]] virtual QColor edgeColor() const = 0;
    [[nodiscard]] virtual QColor highlightColor() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_clock;
    qreal m_t = 0;
};

/// A box of the given size and corner radius shimmering in the surface
/// containers (a skeleton of content to come).
class AppSkeleton final : public ShimmerView {
    Q_OBJECT
public:
    AppSkeleton(QSize size, qreal radius, int periodMs = 1400, QWidget *parent = nullptr);
    ~AppSkeleton() override;
    /// The 28 × 28 circle.
    [[nodiscard]] static AppSkeleton *circle(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return m_size; }
    [[nodiscard]] QColor edgeColor() const override;
    [[nodiscard]] QColor highlightColor() const override;

protected:
    void paintShape(QPainter &painter) override;

private:
    QSize m_size;
    qreal m_radius;
};

/// A text ("Loading...") shimmering in the on-surface colour.
class AppLoadingText final : public ShimmerView {
    Q_OBJECT
public:
    AppLoadingText(QString text, qreal fontSize = 14, QFont::Weight weight = QFont::Medium,
                   int periodMs = 1400, QWidget *parent = nullptr);
    ~AppLoadingText() override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QColor edgeColor() const override;
    [[nodiscard]] QColor highlightColor() const override;
    void setText(QString text);

protected:
    void paintShape(QPainter &painter) override;

private:
    QString m_text;
    qreal m_fontSize;
    QFont::Weight m_weight;
};

} // namespace tavrin
