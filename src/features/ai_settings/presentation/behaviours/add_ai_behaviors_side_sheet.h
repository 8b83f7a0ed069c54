#pragma once

#include "core/state/subscription.h"
#include "shared/member_picker/company_member.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class AiBehaviorTypeAhead;
class CommonButton;
class ProviderContainer;

/// Gives a member an AI behaviour, changes it or takes it away. A change
/// sends only the new assignment; clearing the field and saving detaches the
/// current one. A refused save keeps the choice and shows the service's text.
class AddAiBehaviorsSideSheet final : public QWidget {
    Q_OBJECT
public:
    AddAiBehaviorsSideSheet(ProviderContainer &container, CompanyMember member,
                            std::function<void()> onSaved, QWidget *parent = nullptr);
    ~AddAiBehaviorsSideSheet() override;

    /// From the right, 420 wide; completes when it closes.
    [[nodiscard]] static QCoro::Task<> show(QWidget *context, ProviderContainer &container,
                                            CompanyMember member, std::function<void()> onSaved);

    [[nodiscard]] AiBehaviorTypeAhead *field() const { return m_field; }
    [[nodiscard]] CommonButton *saveButton() const { return m_save; }
    [[nodiscard]] bool canSave() const;

private:
    void render();
    QCoro::Task<> onSave();
    [[nodiscard]] std::optional<QString> currentId() const;

    ProviderContainer &m_container;
    CompanyMember m_member;
    std::function<void()> m_onSaved;
    std::optional<QString> m_selectedId;
    bool m_cleared = false;
    std::optional<QString> m_shownError;
    AiBehaviorTypeAhead *m_field = nullptr;
    CommonButton *m_save = nullptr;
    Subscription m_state;
    ViewBinding m_binding;
};

} // namespace tavrin
