#pragma once

#include "app/root/area_registry.h"
#include "shared/states/view_binding.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The sidebar's account switcher: the company pill, or for a user who
/// belongs to no company but takes part in another company's conversations
/// the external-conversation card. It swaps the two when the session
/// changes kind and follows the sidebar's expanded flag unless its form
/// fixes it.
class CompanySidebarSlot final : public QWidget {
    Q_OBJECT
public:
    CompanySidebarSlot(ProviderContainer &container, SidebarItemForm form,
                       QWidget *parent = nullptr);
    ~CompanySidebarSlot() override;

    /// The pill or the card shown now.
    [[nodiscard]] QWidget *content() const { return m_content; }

private:
    void render();

    ProviderContainer &m_container;
    SidebarItemForm m_form;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    bool m_externalOnly = false;
    ViewBinding m_binding;
};

} // namespace tavrin
