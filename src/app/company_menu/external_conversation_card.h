#pragma once

#include <QWidget>

#include <functional>

namespace tavrin {

class MenuPill;
class ProviderContainer;

/// What an external-only user gets in place of the company pill: a pill that
/// offers creating a company, with a menu of Create New Company and the
/// user's own profile.
class ExternalConversationCard final : public QWidget {
    Q_OBJECT
public:
    ExternalConversationCard(ProviderContainer &container, bool expanded,
                             std::function<void()> onClose, QWidget *parent = nullptr);
    ~ExternalConversationCard() override;

    bool openMenu();
    void setExpanded(bool expanded);
    [[nodiscard]] MenuPill *pill() const { return m_pill; }

private:
    ProviderContainer &m_container;
    std::function<void()> m_onClose;
    MenuPill *m_pill;
};

} // namespace tavrin
