#pragma once

#include "core/state/subscription.h"
#include "features/member/presentation/invite_member_notifier.h"
#include "shared/controls/common_button.h"
#include "shared/fields/common_text_field.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// Invitation by e-mail in three steps: choose or create a role, then the
/// company's addresses with a position; or, for people outside the company,
/// the third step alone. An address typed but not yet added is added (or
/// refused) before anything is sent, so no typed address is silently dropped.
class InviteMemberStepperSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 400;

    InviteMemberStepperSideSheet(ProviderContainer &container, std::optional<QString> slug,
                                 bool isExternal, QWidget *parent = nullptr);
    ~InviteMemberStepperSideSheet() override;

    [[nodiscard]] int step() const { return m_step; }
    void setStep(int step);
    [[nodiscard]] CommonTextField *emailField() const { return m_email; }
    [[nodiscard]] CommonButton *sendButton() const { return m_send; }
    /// The plus button's action: checks and adds the typed address.
    QCoro::Task<> addTypedEmail();
    /// "Invite Sent".
    QCoro::Task<> send();
    [[nodiscard]] bool isAdding() const { return m_adding; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void renderStep();
    void renderState(const InviteMemberState &state);
    QCoro::Task<> createRole();
    [[nodiscard]] InviteMemberNotifier &form();

    ProviderContainer &m_container;
    std::optional<QString> m_slug;
    bool m_external;
    int m_step;
    bool m_adding = false;
    QWidget *m_indicator;
    QVBoxLayout *m_stepColumn;
    QPointer<CommonTextField> m_email;
    QPointer<CommonButton> m_send;
    QPointer<CommonButton> m_add;
    QPointer<QVBoxLayout> m_chips;
    QPointer<QLabel> m_error;
    QPointer<QLabel> m_fieldError;
    Subscription m_stateSub;
};

/// Opens the sheet on the right (400 wide, the window's width on a narrow
/// window); completes when it closes.
[[nodiscard]] QCoro::Task<> showInviteMemberStepper(ProviderContainer &container, QWidget *context,
                                                    std::optional<QString> slug, bool isExternal);

} // namespace tavrin
