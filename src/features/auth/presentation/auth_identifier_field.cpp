/*
 * Keeps the identifier input and the shared form in step, in both directions. A keystroke goes to
 * the form notifier, and the form state that comes back picks the visible page and refreshes the
 * e-mail text. Both fields send Enter to one check, which asks for a code only when the form is
 * ready for it.
 */
#include "features/auth/presentation/auth_identifier_field.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/presentation/auth_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/fields/common_phone_field.h"
#include "shared/fields/common_text_field.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
CommonTextField::Options emailFieldOptions()
{
    CommonTextField::Options options;
    options.fixedHeight = 48;
    return options;
}
} // namespace

AuthIdentifierField::AuthIdentifierField(ProviderContainer &container, QWidget *parent)
    : QStackedWidget(parent)
    , m_container(container)
    , m_email(new CommonTextField(emailFieldOptions(), this))
    , m_phone(new CommonPhoneField(container.read(authFormNotifierProvider).dialCountry,
                                   u"9123456789"_s, this))
{
    setObjectName(u"authIdentifierField"_s);
    m_email->setObjectName(u"authEmailField"_s);
    m_phone->setObjectName(u"authPhoneField"_s);
    addWidget(m_email);
    addWidget(m_phone);
    connect(m_email, &CommonTextField::textChanged, this, [this](const QString &text) {
        m_container.read(authFormNotifierProvider.notifier()).onEmailChanged(text);
    });
    connect(m_phone, &CommonPhoneField::textChanged, this, [this](const QString &digits) {
        m_container.read(authFormNotifierProvider.notifier()).onPhoneChanged(digits);
    });
    connect(m_email, &CommonTextField::submitted, this, [this] { submitIfReady(); });
    connect(m_phone, &CommonPhoneField::submitted, this, [this] { submitIfReady(); });
    bindKitTexts(
        this, [this](const AppLocalizations &l10n) { m_email->setHintText(l10n.authEmailHint()); });
    // The listener also runs during construction, so both pages must already exist and be in the
    // stack. It is the one place here that changes the page.
    m_subscription = container.listen(
        authFormNotifierProvider,
        [this](const AuthFormState &state) {
            QWidget *shown = state.identifierMethod == AuthIdentifierMethod::email
                                 ? static_cast<QWidget *>(m_email)
                                 : m_phone;
            if (currentWidget() != shown)
                setCurrentWidget(shown);
            // A keystroke comes back here as state; when the texts already match, the field is not
            // written again. Only a change made elsewhere, such as an e-mail cleared in the form,
            // gets through.
            if (m_email->text() != state.email)
                m_email->setText(state.email);
        },
        FireImmediately::Yes);
}

AuthIdentifierField::~AuthIdentifierField() = default;

// Enter does nothing while the form is invalid. While a request is marked as running, a second
// Enter sends nothing either.
void AuthIdentifierField::submitIfReady()
{
    const AuthFormState &state = m_container.read(authFormNotifierProvider);
    if (!state.isFormValid || state.isRequestingOtp)
        return;
    startDetached(m_container.read(authFormNotifierProvider.notifier()).requestOtp(), this, [] {});
}

} // namespace tavrin

#include "moc_auth_identifier_field.cpp"
