#include "features/auth/presentation/login_screen.h"

#include "core/state/provider_container.h"
#include "features/auth/presentation/auth_card.h"
#include "features/auth/presentation/auth_identifier_field.h"
#include "features/auth/presentation/auth_method_toggle.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/auth_view_texts.h"
#include "features/auth/presentation/otp_section.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/backgrounds/auth_bg_animated_icons.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
constexpr int kLoginContentMaxWidth = 400;
constexpr int kLoginNarrowBottomSpace = 80;
constexpr int kLoginLogoSize = 80;
constexpr int kLoginButtonHeight = 50;

CommonButton::Options loginButtonOptions()
{
    CommonButton::Options options;
    options.height = kLoginButtonHeight;
    return options;
}

/// Two white veils that keep the middle of the light screen calm.
class LoginVeils final : public QWidget {
public:
    explicit LoginVeils(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        if (t.isDark())
            return;
        QPainter painter(this);
        const QRectF box = rect();
        const QColor white = t.scheme.surfaceContainerLowest;
        QColor clear = white;
        clear.setAlphaF(0);
        // Alignment (0, -0.2) and a radius of 0.35 of the shorter side.
        const QPointF centre(box.center().x(), box.center().y() - 0.2 * box.height() / 2);
        QRadialGradient glow(centre, 0.35 * qMin(box.width(), box.height()));
        glow.setColorAt(0, white);
        glow.setColorAt(1, clear);
        painter.fillRect(box, glow);
        QLinearGradient fade(box.topLeft(), QPointF(box.left(), box.top() + 0.35 * box.height()));
        QColor top = white;
        top.setAlphaF(0.9);
        fade.setColorAt(0, top);
        fade.setColorAt(1, clear);
        painter.fillRect(box, fade);
    }
};

/// The rounded tile with the product logo.
class LoginLogoTile final : public QWidget {
public:
    explicit LoginLogoTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kLoginLogoSize, kLoginLogoSize);
        themeController().bind(this, [this](const AppTheme &t) {
            m_logo = QPixmap(t.isDark() ? u":/assets/images/tavrin_logo_v2_dark.png"_s
                                        : u":/assets/images/tavrin_logo_v2.png"_s);
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 18, 18);
        painter.fillPath(tile, theme().scheme.surface);
        if (!m_logo.isNull()) {
            painter.setClipPath(tile);
            painter.drawPixmap(rect(), m_logo);
        }
    }

private:
    QPixmap m_logo;
};
} // namespace

LoginScreen::LoginScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_veils(nullptr)
    , m_logoTile(nullptr)
    , m_title(new QLabel(this))
    , m_card(new AuthCard(this))
    , m_heading(new QLabel(this))
    , m_toggle(new AuthMethodToggle(
          AuthMode::login,
          [this](AuthIdentifierMethod method) {
              m_container.read(authFormNotifierProvider.notifier()).setIdentifierMethod(method);
          },
          this))
    , m_identifier(new AuthIdentifierField(container, this))
    , m_identifierError(new QLabel(this))
    , m_button(new CommonButton(loginButtonOptions(), {}, this))
    , m_registerPrompt(new QLabel(this))
    , m_footer(new QWidget(this))
    , m_layers(new QGridLayout(this))
    , m_createWith(new QLabel(this))
    , m_heart(new CommonSvg(u":/assets/svgs/love_icon.svg"_s, QSize(14, 14), std::nullopt, this))
    , m_by(new QLabel(this))
    , m_makerLogo(
          new CommonSvg(u":/assets/svgs/qx_logo_icon.svg"_s, QSize(28, 14), std::nullopt, this))
    , m_narrowSpace(new QWidget(this))
{
    setObjectName(u"loginScreen"_s);
    m_title->setObjectName(u"loginTitle"_s);
    m_heading->setObjectName(u"loginHeading"_s);
    m_identifierError->setObjectName(u"loginIdentifierError"_s);
    m_button->setObjectName(u"loginButton"_s);
    m_registerPrompt->setObjectName(u"loginRegisterPrompt"_s);
    m_footer->setObjectName(u"loginFooter"_s);
    m_title->setAlignment(Qt::AlignCenter);
    m_heading->setAlignment(Qt::AlignCenter);
    m_identifierError->setWordWrap(true);
    m_registerPrompt->setAlignment(Qt::AlignCenter);
    m_registerPrompt->setTextFormat(Qt::RichText);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    QGridLayout *layers = m_layers;
    layers->setContentsMargins(QMargins());
    layers->addWidget(new AuthBgAnimatedIcons(std::nullopt, this), 0, 0);
    m_veils = new LoginVeils(this);
    layers->addWidget(m_veils, 0, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"loginScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->addStretch();
    auto *content = new QWidget;
    content->setMaximumWidth(kLoginContentMaxWidth);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(QMargins());
    contentColumn->setSpacing(16);
    m_logoTile = new LoginLogoTile(content);
    contentColumn->addWidget(m_logoTile, 0, Qt::AlignHCenter);
    contentColumn->addWidget(m_title);
    contentColumn->addWidget(m_card);
    pageColumn->addWidget(content, 0, Qt::AlignHCenter);
    pageColumn->addStretch();
    pageColumn->addWidget(m_narrowSpace);
    scroll->setWidget(page);
    // setWidget turns the fill on; the layers below must show through.
    page->setAutoFillBackground(false);
    layers->addWidget(scroll, 0, 0);

    QVBoxLayout *cardColumn = m_card->column();
    cardColumn->addWidget(m_heading);
    cardColumn->addWidget(m_toggle);
    cardColumn->addWidget(m_identifier);
    cardColumn->addWidget(m_identifierError);
    cardColumn->addWidget(m_button);
    cardColumn->addWidget(m_registerPrompt);
    connect(m_registerPrompt, &QLabel::linkActivated, this, [this] {
        m_container.read(authFormNotifierProvider.notifier()).setMode(AuthMode::registration);
        emit registerRequested();
    });

    auto *credit = new QHBoxLayout(m_footer);
    credit->setContentsMargins(16, 8, 16, 12);
    credit->setSpacing(2);
    credit->addWidget(m_createWith);
    credit->addWidget(m_heart);
    credit->addWidget(m_by);
    credit->addWidget(m_makerLogo);
    layers->addWidget(m_footer, 0, 0, Qt::AlignBottom);

    themeController().bind(this, [this](const AppTheme &t) {
        tintAuthLabel(m_title, t.colors.primaryText);
        tintAuthLabel(m_heading, t.colors.primaryText);
        tintAuthLabel(m_identifierError, t.scheme.error);
        tintAuthLabel(m_registerPrompt, t.colors.primaryText);
        tintAuthLabel(m_createWith, t.colors.primaryText);
        tintAuthLabel(m_by, t.colors.primaryText);
        m_title->setFont(t.font(22, QFont::Bold));
        m_heading->setFont(t.font(20, QFont::Bold));
        m_identifierError->setFont(t.font(12));
        m_registerPrompt->setFont(t.font(13));
        m_makerLogo->setPath(t.isDark() ? u":/assets/svgs/qx_logo_icon_dark.svg"_s
                                        : u":/assets/svgs/qx_logo_icon.svg"_s);
        applyTexts();
    });
    bindKitTexts(this, [this](const AppLocalizations &) { applyTexts(); });

    m_formSub =
        container.listen(authFormNotifierProvider, [this](const AuthFormState &) { render(); });
    m_controllerSub =
        container.listen(authControllerProvider, [this](const AuthControllerState &) { render(); });
    render();
    applySizeClass();
    qApp->installEventFilter(this);
}

LoginScreen::~LoginScreen() = default;

bool LoginScreen::isBusy() const
{
    return m_container.read(authControllerProvider).isLoading() ||
           m_container.read(authFormNotifierProvider).isRequestingOtp;
}

void LoginScreen::applyTexts()
{
    const AppLocalizations &l10n = authViewTexts(this);
    m_title->setText(l10n.authAppTitle());
    m_heading->setText(l10n.authLoginHeading());
    // QLabel ignores the palette's link colour for rich text: the theme's is spelled out.
    m_registerPrompt->setText(
        l10n.authNoAccount().toHtmlEscaped() +
        u" <a href=\"register\" style=\"color:%1\">"_s.arg(theme().brandAccent().name()) +
        l10n.authRegisterNow().toHtmlEscaped() + u"</a>"_s);
    m_createWith->setText(l10n.authCreateWith());
    // The Burmese credit line has no lead phrase: its " By " text carries it all.
    m_createWith->setVisible(l10n.localeName() != u"my"_s);
    m_by->setText(l10n.authCreditBy());
    render();
}

void LoginScreen::render()
{
    const AuthFormState &form = m_container.read(authFormNotifierProvider);
    AuthFormNotifier &notifier = m_container.read(authFormNotifierProvider.notifier());
    const AppLocalizations &l10n = authViewTexts(this);
    const bool busy = isBusy();

    m_toggle->setVisible(!form.showOtp);
    m_toggle->setMethod(form.identifierMethod);
    m_identifier->setVisible(!form.showOtp);
    const bool identifierError = !form.showOtp && form.errorMessage.has_value();
    m_identifierError->setVisible(identifierError);
    m_identifierError->setText(
        identifierError ? AppLocalizationsExt::resolve_api_error(l10n, *form.errorMessage)
                        : QString());

    OtpSection::Inputs inputs{form.otp, form.canResendOtp, form.errorMessage,
                              notifier.formatTimerDuration()};
    if (form.showOtp && !m_otp) {
        m_otp = new OtpSection(
            inputs, [this] { submitCode(); },
            [this](const QString &code) {
                m_container.read(authFormNotifierProvider.notifier()).onOtpChanged(code);
            },
            m_card);
        m_card->column()->insertWidget(m_card->column()->indexOf(m_button), m_otp);
        m_otp->show();
    } else if (!form.showOtp && m_otp) {
        m_otp->deleteLater();
        m_otp = nullptr;
    }
    if (m_otp)
        m_otp->setInputs(inputs);

    const auto askForCode = [this]() -> QCoro::Task<> {
        co_await m_container.read(authFormNotifierProvider.notifier()).requestOtp();
    };
    if (!form.showOtp) {
        m_button->setVisible(true);
        m_button->setLabel(l10n.authLoginHeading());
        m_button->setLoading(busy);
        m_button->setAction(form.isFormValid ? ButtonAction(askForCode) : ButtonAction());
    } else if (form.canResendOtp) {
        m_button->setVisible(true);
        m_button->setLabel(l10n.authResendOtp());
        m_button->setLoading(busy);
        m_button->setAction(askForCode);
    } else {
        m_button->setVisible(false);
    }
}

void LoginScreen::submitCode()
{
    QCoro::connect(m_container.read(authFormNotifierProvider.notifier()).submit(), this,
                   [this](bool signedInNow) {
                       if (signedInNow)
                           emit signedIn();
                   });
}

void LoginScreen::applySizeClass()
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(size());
    m_narrowSpace->setFixedHeight(desktop ? 0 : kLoginNarrowBottomSpace);
    // The credit line sits at the left on desktop, centred otherwise.
    m_layers->setAlignment(m_footer,
                           Qt::AlignBottom | (desktop ? Qt::AlignLeft : Qt::AlignHCenter));
    const QInputMethod *input = QGuiApplication::inputMethod();
    const bool keyboardShown =
        input && input->isVisible() && input->keyboardRectangle().height() > 0;
    m_footer->setVisible(!keyboardShown);
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizeClass();
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.fillRect(rect(), t.isDark() ? t.scheme.surface : t.colors.tintedSurface);
}

bool LoginScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            recordPointer(static_cast<QMouseEvent *>(event)->globalPosition());
    }
    return QWidget::eventFilter(watched, event);
}

void LoginScreen::recordPointer(QPointF globalPos)
{
    if (m_lastPointer && QLineF(*m_lastPointer, globalPos).length() <= 1.0)
        return;
    m_lastPointer = globalPos;
    AuthBgAnimatedIcons::setCursorPosition(globalPos);
}

} // namespace tavrin
