#pragma once

#include "core/state/subscription.h"

#include <QPointF>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QGridLayout;
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class AuthCard;
class AuthIdentifierField;
class AuthMethodToggle;
class CommonButton;
class CommonSvg;
class OtpSection;
class ProviderContainer;
struct AuthFormState;

/// The page a signed-out user sees: logo and title over the animated icon
/// background, and the card that asks for an identifier, then for the code.
/// Everything it does goes through the form notifier.
class LoginScreen final : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~LoginScreen() override;

    [[nodiscard]] OtpSection *otpSection() const { return m_otp; }

signals:
    /// The code was accepted: the shell routes by the new session.
    void signedIn();
    /// The user chose to register; the form is already in registration mode.
    void registerRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void applyTexts();
    void applySizeClass();
    void submitCode();
    void recordPointer(QPointF globalPos);
    [[nodiscard]] bool isBusy() const;

    ProviderContainer &m_container;
    QWidget *m_veils;
    QWidget *m_logoTile;
    QLabel *m_title;
    AuthCard *m_card;
    QLabel *m_heading;
    AuthMethodToggle *m_toggle;
    AuthIdentifierField *m_identifier;
    QLabel *m_identifierError;
    OtpSection *m_otp = nullptr;
    CommonButton *m_button;
    QLabel *m_registerPrompt;
    QWidget *m_footer;
    QGridLayout *m_layers;
    QLabel *m_createWith;
    CommonSvg *m_heart;
    QLabel *m_by;
    CommonSvg *m_makerLogo;
    QWidget *m_narrowSpace;
    std::optional<QPointF> m_lastPointer;
    Subscription m_formSub;
    Subscription m_controllerSub;
};

} // namespace tavrin
