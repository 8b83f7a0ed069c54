#pragma once

#include "shared/navigation/modal_route.h"

namespace tavrin {

/// A modal dialog: a panel centred over a dimmed, dismissible barrier.
class DialogRoute final : public ModalRoute {
    Q_OBJECT
public:
    explicit DialogRoute(QWidget *panel, QWidget *parent = nullptr);
    ~DialogRoute() override;

protected:
    void layoutPanel() override;
    [[nodiscard]] QWidget *panel() const override { return m_panel; }

private:
    QWidget *m_panel;
};

} // namespace tavrin
