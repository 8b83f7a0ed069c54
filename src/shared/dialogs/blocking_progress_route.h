#pragma once

#include "shared/navigation/modal_route.h"

#include <QString>

namespace tavrin {

/// A modal progress: the centred loading indicator over a barrier that
/// ignores taps, so nothing behind it can be used while work runs.
class BlockingProgressRoute final : public ModalRoute {
    Q_OBJECT
public:
    explicit BlockingProgressRoute(const QString &objectName, QWidget *parent = nullptr);
    ~BlockingProgressRoute() override;

protected:
    void layoutPanel() override;
    [[nodiscard]] QWidget *panel() const override { return m_panel; }

private:
    QWidget *m_panel;
};

} // namespace tavrin
