#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The Company tab: the user's companies (the current one marked) and the
/// button that opens company creation.
class CompanyListPage final : public QWidget {
    Q_OBJECT
public:
    explicit CompanyListPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~CompanyListPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    QVBoxLayout *m_list;
    ViewBinding m_binding;
};

} // namespace tavrin
