#pragma once

#include "shared/controls/kit_tap_target.h"

namespace tavrin {

/// The page's floating action button: 56 × 56, corner radius 30, in the brand
/// accent with a white icon (default the plus) or an alternative child.
class CommonFloatingActionButton final : public KitTapTarget {
    Q_OBJECT
public:
    struct Options {
        QString iconPath = QStringLiteral("assets/svgs/plus_icon.svg");
        /// Shown instead of the icon when `useAlternative` is set.
        QWidget *alternative = nullptr;
        bool useAlternative = false;
        QString tooltip;
    };

    CommonFloatingActionButton(std::function<void()> action, Options options,
                               QWidget *parent = nullptr);
    explicit CommonFloatingActionButton(std::function<void()> action, QWidget *parent = nullptr);
    ~CommonFloatingActionButton() override;

    static constexpr int kSide = 56;
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};

} // namespace tavrin
