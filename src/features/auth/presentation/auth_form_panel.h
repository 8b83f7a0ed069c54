#pragma once

#include "features/auth/domain/auth_identifier.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;
class AuthIdentifierField;
class AuthMethodToggle;
class CommonButton;
class CommonTextField;
class OtpSection;
class ProviderContainer;

/// The content of the sign-in card, for signing in or for registering: the
/// heading, why the last session ended (when it ended on its own), the entry
/// step (the user name when registering, the method toggle, the identifier
/// and the form's error), the code step (where the code went, masked, and the
/// code section), the one action button and the link to the other screen. It shows the form and
/// sends input to the form notifier. Child names begin with "login" or "register" after the mode.
class AuthFormPanel final : public QWidget {
    Q_OBJECT
public:
    AuthFormPanel(ProviderContainer &container, AuthMode mode, QWidget *parent = nullptr);
    ~AuthFormPanel() override;

    /// Lays the sign-in backdrop over all of `screen` and puts a panel of
    /// `mode` into its card; the panel is returned, owned by the card.
    static AuthFormPanel *fillScreen(QWidget *screen, ProviderContainer &container, AuthMode mode);

    /// The code section while the code step is shown, else nullptr.
    [[nodiscard]] OtpSection *otpSection() const { return m_otp; }

signals:
    /// The code was accepted and the session is signed in.
    void signedIn();
    /// The link was followed; the form is already in the other mode.
    void otherScreenRequested();

private:
    void render();
    void applyLook(const AppTheme &t);
    void applyTexts();
    void submitCode();
    [[nodiscard]] QCoro::Task<> requestCode();
    [[nodiscard]] bool isBusy() const;

    ProviderContainer &m_container;
    AuthMode m_mode;
    QVBoxLayout *m_column;
    QLabel *m_heading;
    QWidget *m_notice;
    QLabel *m_noticeText;
    CommonTextField *m_username = nullptr;
    AuthMethodToggle *m_toggle;
    AuthIdentifierField *m_identifier;
    QLabel *m_instruction;
    OtpSection *m_otp = nullptr;
    QLabel *m_error;
    CommonButton *m_button;
    QLabel *m_prompt;
    ViewBinding m_binding;
};

} // namespace tavrin
