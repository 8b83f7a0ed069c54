/*
 * Presents the account form as a page by placing an AuthFormPanel in registration mode over the
 * whole widget. The panel's signals are passed on, and its otherScreenRequested means going back
 * to sign-in here, hence signInRequested.
 */
#include "features/auth/presentation/register_screen.h"

#include "features/auth/presentation/auth_form_panel.h"

using namespace Qt::StringLiterals;

namespace tavrin {

RegisterScreen::RegisterScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_panel(AuthFormPanel::fillScreen(this, container, AuthMode::registration))
{
    setObjectName(u"registerScreen"_s);
    connect(m_panel, &AuthFormPanel::signedIn, this, &RegisterScreen::signedIn);
    connect(m_panel, &AuthFormPanel::otherScreenRequested, this, &RegisterScreen::signInRequested);
}

RegisterScreen::~RegisterScreen() = default;

OtpSection *RegisterScreen::otpSection() const
{
    return m_panel->otpSection();
}

} // namespace tavrin

#include "moc_register_screen.cpp"
