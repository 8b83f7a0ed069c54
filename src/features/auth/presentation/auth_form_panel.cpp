/*
 * Builds the widgets of the login or registration form once and then keeps them in step with the
 * state. Input goes to AuthFormNotifier, and changes of its state or of AuthController's come back
 * through the binding, which calls render. render sets everything again from the current state, so
 * it may run at any time and in any number. The mode comes from the constructor: the link under
 * the button asks for the other screen by signal instead of rebuilding this panel.
 */
#include "features/auth/presentation/auth_form_panel.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/auth_error_text.h"
#include "features/auth/presentation/auth_card.h"
#include "features/auth/presentation/auth_identifier_field.h"
#include "features/auth/presentation/auth_method_toggle.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/auth_screen_frame.h"
#include "features/auth/presentation/auth_view_texts.h"
#include "features/auth/presentation/otp_section.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/fields/common_phone_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
constexpr int kAuthActionButtonHeight = 50;
constexpr int kAuthUsernameFieldHeight = 48;

CommonButton::Options authActionButtonOptions()
{
    CommonButton::Options options;
    options.height = kAuthActionButtonHeight;
    return options;
}

CommonTextField::Options authUsernameFieldOptions(QWidget *icon)
{
    CommonTextField::Options options;
    options.fixedHeight = kAuthUsernameFieldHeight;
    options.prefix = icon;
    return options;
}

// Gives the two forms distinct object names, such as "loginButton" and "registerButton".
QString authPanelChildName(AuthMode mode, const QString &part)
{
    return (mode == AuthMode::login ? u"login"_s : u"register"_s) + part;
}

// The sign-out notice's box: a rounded, softly tinted card behind its text.
class AuthNoticeBox final : public QWidget {
public:
    explicit AuthNoticeBox(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the 1 px outline is neither blurred nor cut off at the
        // widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(AppColors::withAlpha(t.colors.warning, 0.55), 1));
        // The fill is the surface colour moved 22 % towards the warning colour in dark themes and
        // 12 % in light ones, so it stays opaque while the border is translucent.
        painter.setBrush(lerpColor(t.scheme.surface, t.colors.warning, t.isDark() ? 0.22 : 0.12));
        painter.drawRoundedRect(box, t.radius.md, t.radius.md);
    }
};

QString signOutNoticeText(const AppLocalizations &l10n, SignOutReason reason)
{
    switch (reason) {
    case SignOutReason::tokenRefused: return l10n.toastSessionExpired();
    case SignOutReason::sessionNotRestorable: return l10n.authSessionEnded();
    }
    return {};
}

// Where the code went, in the masked form the log lines use.
QString codeDestination(const AuthFormState &form)
{
    return form.identifierMethod == AuthIdentifierMethod::phone
               ? AuthIdentifier{u"phone"_s, form.phone.trimmed()}.redacted()
               : AuthIdentifier{u"email"_s, form.email.trimmed()}.redacted();
}
} // namespace

// Child widgets get their parent here, and Qt deletes them with the panel. The order of the
// addWidget calls below is the order on screen.
AuthFormPanel::AuthFormPanel(ProviderContainer &container, AuthMode mode, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_mode(mode)
    , m_column(new QVBoxLayout(this))
    , m_heading(new QLabel(this))
    , m_notice(new AuthNoticeBox(this))
    , m_noticeText(new QLabel(m_notice))
    , m_toggle(new AuthMethodToggle(
          mode,
          [this](AuthIdentifierMethod method) {
              m_container.read(authFormNotifierProvider.notifier()).setIdentifierMethod(method);
          },
          this))
    , m_identifier(new AuthIdentifierField(container, this))
    , m_instruction(new QLabel(this))
    , m_error(new QLabel(this))
    , m_button(new CommonButton(authActionButtonOptions(), {}, this))
    , m_prompt(new QLabel(this))
{
    const bool registering = mode == AuthMode::registration;
    setObjectName(authPanelChildName(mode, u"FormPanel"_s));
    m_heading->setObjectName(authPanelChildName(mode, u"Heading"_s));
    m_error->setObjectName(authPanelChildName(mode, u"IdentifierError"_s));
    m_button->setObjectName(authPanelChildName(mode, u"Button"_s));
    // The prompt is named after the screen it leads to: "loginRegisterPrompt" on the login form
    // and "registerLoginPrompt" on the registration form.
    m_prompt->setObjectName(
        authPanelChildName(mode, registering ? u"LoginPrompt"_s : u"RegisterPrompt"_s));
    m_heading->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setTextFormat(Qt::RichText);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_notice->setObjectName(authPanelChildName(mode, u"SignOutNotice"_s));
    m_noticeText->setWordWrap(true);
    m_noticeText->setAlignment(Qt::AlignCenter);
    auto *noticeRow = new QVBoxLayout(m_notice);
    noticeRow->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.sm));
    noticeRow->addWidget(m_noticeText);
    // Stays hidden until render finds a sign-out reason in the state.
    m_notice->hide();

    m_column->setContentsMargins(QMargins());
    m_column->setSpacing(theme().spacing.md);
    m_column->addWidget(m_heading);
    m_column->addWidget(m_notice);
    // The name field exists on the registration form alone, so code that uses m_username elsewhere
    // tests it first.
    if (registering) {
        auto *icon = new CommonSvg(u":/assets/svgs/person_icon.svg"_s,
                                   QSize(theme().iconSize.md, theme().iconSize.md));
        icon->setAdaptiveColor(true);
        m_username = new CommonTextField(authUsernameFieldOptions(icon), this);
        m_username->setObjectName(u"registerUsernameField"_s);
        // Text already in the state is put in before textChanged is connected, so filling the
        // field does not count as an edit.
        m_username->setText(container.read(authFormNotifierProvider).username);
        m_column->addWidget(m_username);
        connect(m_username, &CommonTextField::textChanged, this, [this](const QString &text) {
            m_container.read(authFormNotifierProvider.notifier()).onUsernameChanged(text);
        });
        // The keyboard's "next": on to the identifier.
        connect(m_username, &CommonTextField::submitted, this, [this] {
            // The identifier field shows either the email or the phone input, and focus has to go
            // to the one now on display.
            if (m_identifier->currentWidget() == m_identifier->emailField())
                m_identifier->emailField()->lineEdit()->setFocus();
            else
                m_identifier->phoneField()->field()->lineEdit()->setFocus();
        });
    }
    m_column->addWidget(m_toggle);
    m_column->addWidget(m_identifier);
    m_instruction->setObjectName(authPanelChildName(mode, u"CodeInstruction"_s));
    m_instruction->setWordWrap(true);
    m_instruction->setAlignment(Qt::AlignCenter);
    m_instruction->hide();
    m_column->addWidget(m_instruction);
    m_column->addWidget(m_error);
    m_column->addWidget(m_button);
    m_column->addWidget(m_prompt);
    // The notifier is switched before the signal goes out, so a screen opened in response already
    // finds the form in its new mode.
    connect(m_prompt, &QLabel::linkActivated, this, [this] {
        m_container.read(authFormNotifierProvider.notifier())
            .setMode(m_mode == AuthMode::login ? AuthMode::registration : AuthMode::login);
        emit otherScreenRequested();
    });

    // Bound last because render uses the widgets and the layout set up above. Both providers are
    // listed, since the busy display depends on the controller as well as on the form.
    m_binding = bindView(
        this, container, [this] { render(); }, authFormNotifierProvider, authControllerProvider);
}

AuthFormPanel::~AuthFormPanel() = default;

// Puts a frame that fills the screen into it and a panel into the frame's card. The screen must
// not have a layout yet. The returned pointer is owned by the card through Qt's parent chain, so
// the caller must not delete it.
AuthFormPanel *AuthFormPanel::fillScreen(QWidget *screen, ProviderContainer &container,
                                         AuthMode mode)
{
    auto *frame = new AuthScreenFrame(container, screen);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(QMargins());
    layout->addWidget(frame);
    auto *panel = new AuthFormPanel(container, mode, frame->card());
    frame->card()->column()->addWidget(panel);
    return panel;
}

// Two sources count: the controller while one of its requests runs, and the form's own flag, which
// also covers the time around a code request or a registration.
bool AuthFormPanel::isBusy() const
{
    return m_container.read(authControllerProvider).isLoading() ||
           m_container.read(authFormNotifierProvider).isRequestingOtp;
}

// Colours and fonts are set again on each render, so a label never keeps values from an earlier
// theme.
void AuthFormPanel::applyLook(const AppTheme &t)
{
    tintAuthLabel(m_heading, t.colors.primaryText);
    tintAuthLabel(m_error, t.scheme.error);
    tintAuthLabel(m_prompt, t.colors.primaryText);
    m_heading->setFont(t.font(t.text.heading));
    m_error->setFont(t.font(t.text.bodySmall));
    m_prompt->setFont(t.font(t.text.caption));
    tintAuthLabel(m_instruction, t.colors.primaryText);
    m_instruction->setFont(t.font(t.text.caption));
    tintAuthLabel(m_noticeText, t.scheme.onSurface);
    m_noticeText->setFont(t.font(t.text.bodySmall.withWeight(QFont::Medium)));
}

// Texts are looked up on each render instead of being stored, so the labels follow the current
// localisation.
void AuthFormPanel::applyTexts()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool registering = m_mode == AuthMode::registration;
    m_heading->setText(registering ? l10n.authRegisterHeading() : l10n.authLoginHeading());
    if (m_username)
        m_username->setHintText(l10n.authUsernameHint());
    const QString lead = registering ? l10n.authHaveAccount() : l10n.authNoAccount();
    const QString link = registering ? l10n.authLoginNow() : l10n.authRegisterNow();
    // QLabel ignores the palette's link colour for rich text: the theme's is spelled out.
    m_prompt->setText(
        lead.toHtmlEscaped() +
        u" <a href=\"switch\" style=\"color:%1\">"_s.arg(theme().brandAccent().name()) +
        link.toHtmlEscaped() + u"</a>"_s);
}

// Shows one of two steps: the entry step with name, method and identifier, or the code step with
// the instruction and the OTP section. showOtp decides between them.
void AuthFormPanel::render()
{
    applyLook(theme());
    applyTexts();
    const AuthFormState &form = m_container.read(authFormNotifierProvider);
    AuthFormNotifier &notifier = m_container.read(authFormNotifierProvider.notifier());
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool busy = isBusy();
    const bool registering = m_mode == AuthMode::registration;

    if (m_username) {
        m_username->setVisible(!form.showOtp);
        // Text is written back only when it differs. Setting it after every keystroke would move
        // the cursor to the end and could send the change round again.
        if (m_username->text() != form.username)
            m_username->setText(form.username);
    }
    m_toggle->setVisible(!form.showOtp);
    m_toggle->setMethod(form.identifierMethod);
    m_identifier->setVisible(!form.showOtp);
    m_notice->setVisible(form.signOutNotice.has_value());
    m_noticeText->setText(form.signOutNotice ? signOutNoticeText(l10n, *form.signOutNotice)
                                             : QString());
    m_instruction->setVisible(form.showOtp);
    m_instruction->setText(form.showOtp ? l10n.authCodeSentTo(codeDestination(form)) : QString());
    // In the code step the message is handed to the OTP section through its inputs, so this label
    // stays empty and the error is not shown twice.
    const bool entryError = !form.showOtp && form.errorMessage.has_value();
    m_error->setVisible(entryError);
    m_error->setText(entryError ? displayAuthError(l10n, *form.errorMessage) : QString());

    OtpSection::Inputs inputs{form.otp, form.canResendOtp, form.errorMessage,
                              notifier.formatTimerDuration()};
    // The section lives as long as the code step. It is created on the first render with showOtp
    // set, reused by later ones, and dropped when the flag goes, so a new step starts with a new
    // widget.
    if (form.showOtp && !m_otp) {
        m_otp = new OtpSection(
            inputs, [this] { submitCode(); },
            [this](const QString &code) {
                m_container.read(authFormNotifierProvider.notifier()).onOtpChanged(code);
            },
            this);
        // Placed by the error label's current index, which puts it right after the instruction
        // whatever stands above.
        m_column->insertWidget(m_column->indexOf(m_error), m_otp);
        m_otp->show();
    } else if (!form.showOtp && m_otp) {
        // Deletion is deferred because this render may have been started by one of the section's
        // own callbacks. The pointer is cleared at once, so the next render does not use the dying
        // widget.
        m_otp->deleteLater();
        m_otp = nullptr;
    }
    // A section that was kept gets the new code, error and countdown here; for one just created
    // this repeats its initial inputs.
    if (m_otp)
        m_otp->setInputs(inputs);

    const auto askForCode = [this] { return requestCode(); };
    if (!form.showOtp) {
        m_button->setVisible(true);
        m_button->setLabel(registering ? l10n.authRegisterHeading() : l10n.authLoginHeading());
        m_button->setLoading(busy);
        // An incomplete form leaves the button in view with an empty action, so pressing it
        // requests nothing.
        m_button->setAction(form.isFormValid ? ButtonAction(askForCode) : ButtonAction());
    } else if (form.canResendOtp) {
        m_button->setVisible(true);
        m_button->setLabel(l10n.authResendOtp());
        m_button->setLoading(busy);
        // Resending uses the same request as the first code. It does not look at isFormValid,
        // which is false here while the code field is empty.
        m_button->setAction(askForCode);
    } else {
        // The code section shows the countdown instead.
        m_button->setVisible(false);
    }
}

QCoro::Task<> AuthFormPanel::requestCode()
{
    // Not a coroutine itself: the notifier's own task guards its owner.
    return m_container.read(authFormNotifierProvider.notifier()).requestOtp();
}

void AuthFormPanel::submitCode()
{
    // The task runs on after this call returns, and its result comes back to the callback.
    startDetached(m_container.read(authFormNotifierProvider.notifier()).submit(), this,
                  [this](bool signedInNow) {
                      // A false result needs no handling here: while the notifier lives, it has
                      // already put the error into the state that render shows.
                      if (signedInNow)
                          emit signedIn();
                  });
}

} // namespace tavrin

#include "moc_auth_form_panel.cpp"
