#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {

/// A faint, tiled, diagonal stamp naming the viewer, laid over confidential
/// content. It ignores pointer input, so taps reach the content beneath.
class TiledWatermark final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString text;
        std::optional<QString> secondaryText;
        QList<QImage> icons;
        /// Default the scheme's on-surface at 6 % opacity.
        std::optional<QColor> color;
        qreal scale = 1;
        qreal fontSize = 13;
        qreal horizontalGap = 64;
        qreal rowStep = 56;
    };

    /// One stamp placed in a tile: where its parts start, from its left edge.
    struct StampLayout {
        qreal iconX = 0;
        qreal iconSide = 0;
        qreal secondaryX = 0;
        qreal width = 0;
    };

    explicit TiledWatermark(Options options, QWidget *parent = nullptr);
    ~TiledWatermark() override;

    void setOptions(Options options);
    [[nodiscard]] const Options &options() const { return m_options; }

    /// White and black at 6 %: over dark media and over paper.
    [[nodiscard]] static QColor onDarkMedia();
    [[nodiscard]] static QColor onPaper();

    /// The stamp's layout for text widths and the scaled font size.
    [[nodiscard]] static StampLayout layoutStamp(qreal primaryWidth,
                                                 std::optional<qreal> secondaryWidth, bool hasIcons,
                                                 qreal fontSize);
    /// Paints the stamps over a `size` box.
    static void paintStamps(QPainter &painter, QSizeF size, const Options &options,
                            const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};

} // namespace tavrin
