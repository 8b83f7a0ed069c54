#pragma once

#include "shared/controls/kit_tap_target.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tavrin {

/// A round icon button of the composer: the icon in the composer's icon
/// colour (brand in the light theme, on-surface in the dark), drawn at 35 %
/// opacity and taking no taps while disabled.
class ComposerIconButton final : public KitTapTarget {
    Q_OBJECT
public:
    ComposerIconButton(QString iconPath, int iconSide, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    /// Paints the icon in this colour instead of the composer's icon colour.
    void setIconColor(std::optional<QColor> color);
    void setIconPath(const QString &iconPath);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_iconSide;
    std::optional<QColor> m_iconColor;
};

} // namespace tavrin
