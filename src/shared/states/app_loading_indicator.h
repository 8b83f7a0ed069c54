#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The one spinner of the client: an indeterminate circular indicator in one
/// colour (default brand) with the given stroke, inside a square of the size.
/// It turns only while shown and while motion is on.
class AppLoadingIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit AppLoadingIndicator(int size = 35, std::optional<QColor> color = std::nullopt,
                                 qreal strokeWidth = 3, QWidget *parent = nullptr);
    ~AppLoadingIndicator() override;

    /// The spinner at `size` with stroke 3, centred in the space it is given.
    [[nodiscard]] static QWidget *centered(int size = 35, QWidget *parent = nullptr);
    /// A page whose body is the centred 35 px spinner.
    [[nodiscard]] static QWidget *fullScreen(QWidget *parent = nullptr);

    [[nodiscard]] int indicatorSize() const { return m_size; }
    [[nodiscard]] qreal strokeWidth() const { return m_stroke; }
    [[nodiscard]] QColor color() const;
    void setColor(std::optional<QColor> color);

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    std::optional<QColor> m_color;
    qreal m_stroke;
    qreal m_phase = 0;
    QVariantAnimation *m_spin;
};

} // namespace tavrin
