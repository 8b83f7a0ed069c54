#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {

/// An SVG icon of the asset bundle (":/assets/svgs/...", given as
/// "assets/svgs/..."), drawn inside its box with the aspect kept, optionally
/// tinted in one colour (source-in). The kit's own icons have drawn
/// stand-ins, used when the asset is not in the bundle; any other missing
/// picture draws nothing.
class CommonSvg final : public QWidget {
    Q_OBJECT
public:
    CommonSvg(QString path, QSize size, std::optional<QColor> color = std::nullopt,
              QWidget *parent = nullptr);
    ~CommonSvg() override;

    void setPath(QString path);
    void setColor(std::optional<QColor> color);
    /// Tint with the theme's primaryText when no colour is given.
    void setAdaptiveColor(bool adaptive);
    [[nodiscard]] const QString &path() const { return m_path; }
    /// The paint colour: the given colour, else primaryText with the adaptive
    /// flag, else none (the picture's own colours).
    [[nodiscard]] std::optional<QColor> effectiveColor() const;

    [[nodiscard]] QSize sizeHint() const override;

    /// Paints an icon into `box` (the shared path of every kit component).
    static void paint(QPainter &painter, const QRectF &box, const QString &path,
                      std::optional<QColor> color);
    /// The icon as a pixmap of `size` at `ratio` (cached by path, size, ratio,
    /// colour and theme revision).
    [[nodiscard]] static QPixmap pixmap(const QString &path, QSize size, qreal ratio,
                                        std::optional<QColor> color);
    /// True when the bundle has the asset or the kit draws a stand-in for it.
    [[nodiscard]] static bool isDrawable(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    QSize m_size;
    std::optional<QColor> m_color;
    bool m_adaptive = false;
};

} // namespace tavrin
