#pragma once

#include "shared/controls/kit_tap_target.h"

#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// A switch with an optional label beside it. A tap reports the flipped
/// value; the switch shows the new value only when the caller sets it back.
/// Without a change action it is disabled.
class CommonSwitch final : public KitTapTarget {
    Q_OBJECT
public:
    struct Options {
        /// Through the brand accent rule; default 0xFF1D2AA6.
        std::optional<QColor> activeColor;
        qreal scale = 1;
        /// Shrink-wraps the tap target to the track; padded otherwise.
        bool compact = true;
        std::optional<QString> onLabel;
        std::optional<QString> offLabel;
        std::optional<QColor> labelColor; ///< default grey 0xFF757575
        qreal labelSize = 14;
    };

    CommonSwitch(bool value, std::function<void(bool)> onChanged, Options options,
                 QWidget *parent = nullptr);
    CommonSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    ~CommonSwitch() override;

    void setValue(bool value);
    [[nodiscard]] bool value() const { return m_value; }
    /// The label shown for `value`: the matching one, else the other one.
    [[nodiscard]] static std::optional<QString> labelFor(bool value,
                                                         const std::optional<QString> &onLabel,
                                                         const std::optional<QString> &offLabel);
    [[nodiscard]] std::optional<QString> currentLabel() const;
    /// The switch's own box (the track and its padding), scaled.
    [[nodiscard]] QSizeF switchSize() const;
    [[nodiscard]] QColor trackColor() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_value;
    Options m_options;
    qreal m_thumb; // 0 off, 1 on; animated towards the value
    QVariantAnimation *m_slide;
};

} // namespace tavrin
