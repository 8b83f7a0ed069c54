#pragma once

#include "shared/controls/kit_tap_target.h"

#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

class AppLoadingIndicator;

/// A 30 × 30 table action tile that swaps its two colours on hover: at rest
/// the base fill with the icon in the accent colour (radius 15), hovered the
/// accent fill with the icon in the base colour (radius 12), animated over
/// the hover duration. While loading it shows a small spinner and takes no
/// taps.
class HoverableTableIcon final : public KitTapTarget {
    Q_OBJECT
public:
    struct Options {
        QString iconAsset;
        QColor baseColor;
        QColor accentColor;
        bool loading = false;
        std::optional<QString> tooltip;
    };

    HoverableTableIcon(Options options, std::function<void()> action, QWidget *parent = nullptr);
    ~HoverableTableIcon() override;

    static constexpr int kSide = 30;
    void setLoading(bool loading);
    [[nodiscard]] bool isLoading() const { return m_options.loading; }
    /// The look now: 0 at rest, 1 fully hovered.
    [[nodiscard]] qreal hoverProgress() const { return m_progress; }
    [[nodiscard]] QColor currentFill() const;
    [[nodiscard]] QColor currentIconColor() const;
    [[nodiscard]] qreal currentRadius() const;

    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    [[nodiscard]] bool isTappable() const override;
    void hoverChanged(bool hovered) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    Options m_options;
    qreal m_progress = 0;
    QVariantAnimation *m_hover;
    AppLoadingIndicator *m_spinner;
};

} // namespace tavrin
