#pragma once

#include "core/state/subscription.h"
#include "features/auth/domain/auth_identifier.h"

#include <QStackedWidget>

namespace tavrin {

class CommonPhoneField;
class CommonTextField;
class ProviderContainer;

/// The identifier input of the sign-in screens: an e-mail field or a phone
/// field, as the form's method says. Every edit goes to the form; Enter asks
/// for a code when the form allows it.
class AuthIdentifierField final : public QStackedWidget {
    Q_OBJECT
public:
    explicit AuthIdentifierField(ProviderContainer &container, QWidget *parent = nullptr);
    ~AuthIdentifierField() override;

    [[nodiscard]] CommonTextField *emailField() const { return m_email; }
    [[nodiscard]] CommonPhoneField *phoneField() const { return m_phone; }

private:
    void submitIfReady();

    ProviderContainer &m_container;
    CommonTextField *m_email;
    CommonPhoneField *m_phone;
    Subscription m_subscription;
};

} // namespace tavrin
