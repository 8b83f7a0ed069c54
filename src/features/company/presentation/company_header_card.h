#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The current company at the top of the narrow settings layout: its logo
/// picker (a new logo for roles that may edit companies) and its name.
class CompanyHeaderCard final : public QWidget {
    Q_OBJECT
public:
    explicit CompanyHeaderCard(ProviderContainer &container, QWidget *parent = nullptr);
    ~CompanyHeaderCard() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render(ProviderContainer &container);

    QLabel *m_name;
    ViewBinding m_binding;
};

} // namespace tavrin
