#pragma once

#include <QWidget>

namespace tavrin {

class AuthFormPanel;
class OtpSection;
class ProviderContainer;

/// The page a signed-out user sees: logo and title over the animated icon
/// background, and the card that asks for an identifier, then for the code.
/// Everything it does goes through the form notifier.
class LoginScreen final : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~LoginScreen() override;

    [[nodiscard]] OtpSection *otpSection() const;

signals:
    /// The code was accepted: the shell routes by the new session.
    void signedIn();
    /// The user chose to register; the form is already in registration mode.
    void registerRequested();

private:
    AuthFormPanel *m_panel;
};

} // namespace tavrin
