#pragma once

#include "shared/controls/kit_tap_target.h"

#include <QVariant>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// Paints the kit's radio mark in a 20 × 20 `box`: a 2 px ring, filled with
/// a dot of the same colour while selected.
void paintRadioMark(QPainter &painter, const QRectF &box, const QColor &color, bool selected);

/// A radio row of minimal width: a compact radio, an optional label and an
/// optional trailing view. The whole row is one tap area that reports the
/// row's value; the radio never selects itself (the caller sets the group
/// value back).
class CommonRadio final : public KitTapTarget {
    Q_OBJECT
public:
    struct Options {
        QVariant value;
        QVariant groupValue;
        /// Used as given (no brand accent rule); default 0xFF1D2AA6.
        std::optional<QColor> activeColor;
        std::optional<QString> label;
        qreal labelSize = 14;
        QWidget *trailing = nullptr;
    };

    CommonRadio(Options options, std::function<void(const QVariant &)> onChanged,
                QWidget *parent = nullptr);
    ~CommonRadio() override;

    static constexpr int kRadioSide = 20;
    [[nodiscard]] bool isSelected() const;
    [[nodiscard]] const QVariant &value() const { return m_options.value; }
    void setGroupValue(QVariant groupValue);
    [[nodiscard]] QColor ringColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    QLabel *m_label = nullptr;
};

} // namespace tavrin
