#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace tavrin {

class AppTheme;

/// A colour taken from the theme in effect.
using ThemeColorFn = QColor (*)(const AppTheme &);

/// The 30 px pill at the top of the sidebar: a leading glyph, and while
/// expanded a label and a down chevron; collapsed, the glyph alone, centred.
class MenuPill final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kPillHeight = 30;

    using Glyph = std::function<void(QPainter &, const QRectF &)>;

    explicit MenuPill(QWidget *parent = nullptr);
    ~MenuPill() override;

    void setGlyph(Glyph glyph);
    void setExpanded(bool expanded);
    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    /// The label's colour; none for the theme's primary text.
    void setLabelColor(ThemeColorFn color);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    ThemeColorFn m_labelColor = nullptr;
    bool m_expanded = false;
};

} // namespace tavrin
