#pragma once

#include "shared/menus/anchored_dropdown.h"

#include <QRect>

#include <optional>

namespace tavrin {

/// A trigger whose menu always opens above it, right-aligned with it and
/// kept inside the overlay. The trigger's rectangle is taken when the menu
/// opens; the menu does not follow the trigger afterwards.
class UpwardAnchoredDropdown final : public AnchoredDropdown {
    Q_OBJECT
public:
    UpwardAnchoredDropdown(TriggerBuilder trigger, MenuBuilder menu, QWidget *parent = nullptr);
    ~UpwardAnchoredDropdown() override;

    /// The trigger's rectangle in the overlay at the last opening.
    [[nodiscard]] std::optional<QRect> triggerRect() const { return m_triggerRect; }

protected:
    [[nodiscard]] QRect menuGeometry(QSize overlay) const override;
    [[nodiscard]] bool followsTrigger() const override { return false; }
    bool beginOpen() override;

private:
    std::optional<QRect> m_triggerRect;
};

} // namespace tavrin
