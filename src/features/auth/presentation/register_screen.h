#pragma once

#include <QWidget>

namespace tavrin {

class AuthFormPanel;
class OtpSection;
class ProviderContainer;

/// The page for a new account: the same backdrop and card as the sign-in
/// screen, asking for a user name and an e-mail address or phone number,
/// then for the six-digit code that completes the registration. The form
/// must be in registration mode (the sign-in screen's link sets it).
class RegisterScreen final : public QWidget {
    Q_OBJECT
public:
    explicit RegisterScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~RegisterScreen() override;

    [[nodiscard]] OtpSection *otpSection() const;

signals:
    /// The registration finished and the session is signed in: the shell
    /// routes by the new session, leaving no sign-in page behind.
    void signedIn();
    /// The user wants the sign-in screen; the form is already in sign-in mode.
    void signInRequested();

private:
    AuthFormPanel *m_panel;
};

} // namespace tavrin
