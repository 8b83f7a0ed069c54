#pragma once

#include "shared/controls/kit_tap_target.h"

#include <QString>

namespace tavrin {

/// A round icon button of the composer: the icon in the composer's icon
/// colour (brand in the light theme, on-surface in the dark), drawn at 35 %
/// opacity and taking no taps while disabled.
class ComposerIconButton final : public KitTapTarget {
    Q_OBJECT
public:
    ComposerIconButton(QString iconPath, int iconSide, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_iconSide;
};

} // namespace tavrin
