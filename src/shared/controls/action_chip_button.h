#pragma once

#include "shared/controls/kit_tap_target.h"

namespace tavrin {

/// A small round action of cards and rows ("Edit", "Delete"): a circle of
/// the light fill (the icon colour at 18 % in the dark theme) with the icon
/// 14.5 px in the icon colour, always inside a hover tooltip.
class ActionChipButton final : public KitTapTarget {
    Q_OBJECT
public:
    ActionChipButton(QString iconAsset, const QString &tooltip, std::function<void()> action,
                     QColor iconColor, QColor lightFill, int diameter = 24,
                     QWidget *parent = nullptr);
    ~ActionChipButton() override;

    [[nodiscard]] QColor fill() const;
    [[nodiscard]] QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_iconColor;
    QColor m_lightFill;
    int m_diameter;
};

} // namespace tavrin
