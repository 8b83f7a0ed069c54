/*
 * Fills one place in the sidebar with either of two widgets, chosen by whether the session is
 * external-only. The constructor binds render() to that one flag, and also to the sidebar's
 * expanded flag when the form leaves it open. render() then builds, swaps or updates the content.
 */
#include "app/company_menu/company_sidebar_slot.h"

#include "app/company_menu/company_dropdown.h"
#include "app/company_menu/external_conversation_card.h"
#include "app/root/main_layout_providers.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

CompanySidebarSlot::CompanySidebarSlot(ProviderContainer &container, SidebarItemForm form,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_form(std::move(form))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"companySidebarSlot"_s);
    m_layout->setContentsMargins(QMargins());
    m_binding = bindView(
        this, m_container, [this] { render(); },
        sessionProvider.select([](const SessionState &s) { return s.isExternalOnly(); }));
    // The pill follows the flag itself; the card is told.
    if (!m_form.expanded)
        m_binding.watch(m_container, sidebarExpandedProvider);
}

CompanySidebarSlot::~CompanySidebarSlot() = default;

void CompanySidebarSlot::render()
{
    const bool externalOnly = m_container.read(sessionProvider).isExternalOnly();
    // A value fixed by the form wins over the sidebar's flag.
    const bool expanded = m_form.expanded.value_or(m_container.read(sidebarExpandedProvider));
    // Only the first run or a change of kind builds a widget, so expanding or collapsing keeps the
    // current one and its state.
    if (!m_content || externalOnly != m_externalOnly) {
        if (m_content)
            m_content->deleteLater();
        if (externalOnly) {
            m_content =
                new ExternalConversationCard(m_container, expanded, m_form.closeDrawer, this);
        } else {
            // The dropdown takes the optional itself, unset or not, while the card takes the
            // resolved bool and so needs the call below.
            m_content = new CompanyDropdown(m_container, m_form.expanded, m_form.closeDrawer, this);
        }
        m_externalOnly = externalOnly;
        m_layout->addWidget(m_content);
    }
    if (auto *card = qobject_cast<ExternalConversationCard *>(m_content))
        card->setExpanded(expanded);
}

} // namespace tavrin

#include "moc_company_sidebar_slot.cpp"
