#pragma once

#include "shared/navigation/modal_route.h"

namespace tavrin {

class Navigator;

/// The route of the picker dialogs: a panel centred over the dimmed barrier,
/// kept 24 from the window's edges and at most `maxWidth` wide; the barrier
/// closes it only when `dismissible`.
class PickerDialogRoute final : public ModalRoute {
    Q_OBJECT
public:
    PickerDialogRoute(QWidget *panel, int maxWidth, bool dismissible, QWidget *parent = nullptr);
    ~PickerDialogRoute() override;

    /// The navigator pickers open on for `context` (its own, else the root).
    [[nodiscard]] static Navigator *navigatorFor(const QWidget *context);

protected:
    void layoutPanel() override;
    [[nodiscard]] QWidget *panel() const override { return m_panel; }

private:
    QWidget *m_panel;
    int m_maxWidth;
};

} // namespace tavrin
