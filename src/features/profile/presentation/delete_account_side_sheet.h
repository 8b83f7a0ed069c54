#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class CommonTextField;
class ProviderContainer;

/// The deletion warnings, the agreement and the typed user name. The service
/// offers no way to delete an account, so confirming never claims that a
/// deletion was accepted: it says how to ask for one and deletes nothing.
class DeleteAccountSideSheet final : public QWidget {
    Q_OBJECT
public:
    DeleteAccountSideSheet(ProviderContainer &container, QString expectedName,
                           QWidget *parent = nullptr);

    /// True when the confirmation button is offered: agreed and the name typed
    /// exactly (letter case and blanks count).
    [[nodiscard]] bool canConfirm() const;

private:
    void refresh();
    [[nodiscard]] QCoro::Task<> explainUnavailable();

    QString m_expectedName;
    CommonCheckBox *m_agree;
    QWidget *m_nameBlock;
    CommonTextField *m_name;
    CommonButton *m_confirm;
};

void showDeleteAccountSideSheet(ProviderContainer &container, QWidget *context,
                                QString expectedName);

} // namespace tavrin
