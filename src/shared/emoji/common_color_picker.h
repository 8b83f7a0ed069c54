#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// The ten colours forms give a record.
[[nodiscard]] QList<QColor> commonColorPalette();

/// A wrapped row of round colour swatches; the selected one shows a white
/// tick. A tap reports the colour (the host sets it back); a disabled picker
/// ignores taps but still shows the tick.
class CommonColorPicker final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<QColor> colors = commonColorPalette();
        std::optional<QColor> selected;
        std::function<void(const QColor &)> onSelected;
        bool enabled = true;
        int swatchSize = 28;
        int spacing = 8;
    };

    explicit CommonColorPicker(Options options, QWidget *parent = nullptr);
    ~CommonColorPicker() override;

    [[nodiscard]] QRect swatchRect(int index) const;
    /// The index of the swatch that shows the tick, or none.
    [[nodiscard]] std::optional<int> tickedIndex() const;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] int perRow(int width) const;

    Options m_options;
    int m_focused = 0;
};

} // namespace tavrin
