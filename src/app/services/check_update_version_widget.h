#pragma once

#include "app/services/update_state.h"
#include "core/state/async_value.h"
#include "shared/states/view_binding.h"

#include <QWidget>

namespace tavrin {

class ProviderContainer;

/// The version label at the foot of the sign-in screens and the sidebar:
/// "V " + the installed version in the muted colour; when a newer version
/// is published, in the primary text colour with a red dot, and a click
/// opens the update notice. Building the first one starts the container's
/// check. `container` must outlive the widget.
class CheckUpdateVersionWidget final : public QWidget {
    Q_OBJECT
public:
    explicit CheckUpdateVersionWidget(ProviderContainer &container, QWidget *parent = nullptr);
    ~CheckUpdateVersionWidget() override;

    [[nodiscard]] bool hasUpdate() const { return m_available.has_value(); }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();
    void openNotice();

    ProviderContainer &m_container;
    QString m_text;
    std::optional<UpdateAvailable> m_available;
    ViewBinding m_binding;
};

} // namespace tavrin
