/*
 * Shows either the sign-in or the registration screen and swaps them when the current one asks for
 * the other. Each swap builds a new screen, connects its request to the opposite show method and
 * puts it in place through setScreen.
 */
#include "features/auth/presentation/signed_out_page.h"

#include "features/auth/presentation/login_screen.h"
#include "features/auth/presentation/register_screen.h"
#include "shared/layout/page_slot.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// Keeps only a reference to the container and uses it for each later screen, so the container must
// outlive this page.
SignedOutPage::SignedOutPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"signedOutPage"_s);
    m_layout->setContentsMargins(QMargins());
    showSignIn();
}

SignedOutPage::~SignedOutPage() = default;

void SignedOutPage::showSignIn()
{
    auto *login = new LoginScreen(m_container, this);
    connect(login, &LoginScreen::registerRequested, this, &SignedOutPage::showRegistration);
    m_registering = false;
    setScreen(login);
}

void SignedOutPage::showRegistration()
{
    auto *registration = new RegisterScreen(m_container, this);
    connect(registration, &RegisterScreen::signInRequested, this, &SignedOutPage::showSignIn);
    m_registering = true;
    setScreen(registration);
}

void SignedOutPage::setScreen(QWidget *next)
{
    replacePage(*m_layout, m_screen, next);
}

} // namespace tavrin

#include "moc_signed_out_page.cpp"
