/*
 * Wraps an AuthFormPanel in login mode as a page of its own. The panel fills the widget and does
 * the work; its signals are passed on under the page's names, so otherScreenRequested becomes
 * registerRequested.
 */
#include "features/auth/presentation/login_screen.h"

#include "features/auth/presentation/auth_form_panel.h"

using namespace Qt::StringLiterals;

namespace tavrin {

LoginScreen::LoginScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_panel(AuthFormPanel::fillScreen(this, container, AuthMode::login))
{
    setObjectName(u"loginScreen"_s);
    connect(m_panel, &AuthFormPanel::signedIn, this, &LoginScreen::signedIn);
    connect(m_panel, &AuthFormPanel::otherScreenRequested, this, &LoginScreen::registerRequested);
}

LoginScreen::~LoginScreen() = default;

OtpSection *LoginScreen::otpSection() const
{
    return m_panel->otpSection();
}

} // namespace tavrin

#include "moc_login_screen.cpp"
