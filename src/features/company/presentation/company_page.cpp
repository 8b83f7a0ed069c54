/*
 * Builds the page on which a user creates a company: a logo and title over a stack that holds a
 * choice (create or sign out) and a name form. The constructor lays the widgets out once, and
 * render() puts in the theme's colours and the localised words. Typing runs refreshConfirm(),
 * which gives the confirm button an action only while there is a name. create() sends that name
 * through the company controller, invalidates the company list, and then either pops the page's
 * route or, on the root page, returns to the choice.
 */
#include "features/company/presentation/company_page.h"

#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/company_controller.h"
#include "features/company/presentation/company_sign_out.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCompanyPageColumn = 400;
constexpr int kCompanyPageLogo = 80;
constexpr int kCompanyPageButtonHeight = 48;
const QString kCompanyPageIcon = u"assets/svgs/apartment_icon.svg"_s;

QToolButton *textButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

CommonButton::Options filledOptions(QString leadingIconPath = {})
{
    CommonButton::Options options;
    options.height = kCompanyPageButtonHeight;
    options.leadingIconPath = std::move(leadingIconPath);
    return options;
}

CommonOutlinedButton::Options signOutOptions()
{
    CommonOutlinedButton::Options options;
    options.leadingIconPath = u"assets/svgs/logout_icon.svg"_s;
    options.foreground = theme().scheme.error;
    options.height = kCompanyPageButtonHeight;
    return options;
}

// Each call makes a new icon widget without a parent, so one result serves one field: a widget can
// sit in only one place.
CommonTextField::Options nameFieldOptions()
{
    CommonTextField::Options options;
    options.prefix = new CommonSvg(kCompanyPageIcon,
                                   QSize(theme().iconSize.md, theme().iconSize.md), std::nullopt);
    return options;
}

// Changes one role in a copy of the widget's palette and keeps the others. setColor() without a
// group sets the active, inactive and disabled colours alike.
void tint(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

CompanyPage::CompanyPage(ProviderContainer &container, bool isRoot, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_isRoot(isRoot)
    , m_title(new QLabel(u"my Miravel App"_s, this))
    , m_modes(new QStackedWidget(this))
    , m_createChoice(new CommonButton(filledOptions(kCompanyPageIcon),
                                      syncAction([this] { showForm(true); }), this))
    , m_signOut(new CommonOutlinedButton(signOutOptions(), {}, this))
    , m_nameLabel(new QLabel(this))
    , m_name(new CommonTextField(nameFieldOptions(), this))
    , m_confirm(new CommonButton(
          filledOptions(), [this] { return create(); }, this))
    , m_back(textButton(u"companyPageBack"_s, this))
    , m_formBack(textButton(u"companyPageFormBack"_s, this))
{
    setObjectName(isRoot ? u"rootCompanyPage"_s : u"companyPage"_s);
    m_createChoice->setObjectName(u"companyPageCreate"_s);
    m_signOut->setObjectName(u"companyPageSignOut"_s);
    m_name->setObjectName(u"companyNameField"_s);
    m_confirm->setObjectName(u"companyPageConfirm"_s);
    m_title->setObjectName(u"companyPageTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(theme().spacing.md, theme().spacing.sm, theme().spacing.md, 0);
    m_back->setVisible(!isRoot);
    // Asks for the route that holds this page, not simply the top one. Without a navigator around
    // the page the tap does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->popRoute(navigator->routeOf(this));
    });
    bar->addWidget(m_back);
    bar->addStretch(1);
    outer->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport must not fill itself either, or it would cover the colour that paintEvent()
    // puts behind the whole page.
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    scroll->setWidget(body);
    // setWidget turns the fill on; the page paints the background itself.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    auto *centre = new QHBoxLayout(body);
    auto *column = new QWidget(body);
    // The column takes four of six parts of the width until this cap. Leaving margins aside, a
    // body 480 wide gives it about 320, while one 900 wide holds it at 400 and the two side
    // stretches share the rest.
    column->setMaximumWidth(kCompanyPageColumn);
    centre->addStretch(1);
    centre->addWidget(column, 4);
    centre->addStretch(1);
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(theme().spacing.lg);
    layout->addStretch(1);
    auto *logo = new CommonSvg(u"assets/images/tavrin_logo_v2.png"_s,
                               QSize(kCompanyPageLogo, kCompanyPageLogo), std::nullopt, column);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addSpacing(theme().spacing.sm);

    auto *choice = new QWidget(m_modes);
    auto *choiceLayout = new QVBoxLayout(choice);
    choiceLayout->setContentsMargins(QMargins());
    choiceLayout->setSpacing(theme().spacing.md);
    choiceLayout->addWidget(m_createChoice);
    choiceLayout->addWidget(m_signOut);
    choiceLayout->addStretch(1);
    // The sign-out function is read at the tap, not while the page is built, and copied into a
    // local before it is called with the page as its context.
    m_signOut->setAction([this] {
        const CompanySignOut signOut = m_container.read(companySignOutProvider);
        signOut(this);
    });

    auto *form = new QWidget(m_modes);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(QMargins());
    formLayout->setSpacing(theme().spacing.md);
    formLayout->addWidget(m_nameLabel);
    formLayout->addWidget(m_name);
    formLayout->addWidget(m_confirm);
    formLayout->addWidget(m_formBack, 0, Qt::AlignHCenter);
    formLayout->addStretch(1);
    connect(m_name, &CommonTextField::textChanged, this, [this] { refreshConfirm(); });
    // Return in the name field is "Confirm" (while it may be pressed).
    connect(m_name, &CommonTextField::submitted, this, [this] {
        if (m_confirm->isEnabled())
            m_confirm->click();
    });
    connect(m_formBack, &QToolButton::clicked, this, [this] { showForm(false); });

    // The order of these two calls fixes the indexes: the choice is 0 and the form is 1.
    // showsForm() and showForm() rely on that.
    m_modes->addWidget(choice);
    m_modes->addWidget(form);
    layout->addWidget(m_modes);
    layout->addStretch(1);
    // The field has no text yet, so this replaces the action given to the confirm button in the
    // initialiser list with an empty one.
    refreshConfirm();

    // render() uses m_logo without a null check, so the pointer has to be set before the binding
    // that calls render() is made.
    m_logo = logo;
    m_binding = bindView(this, [this] { render(); });
}

CompanyPage::~CompanyPage() = default;

void CompanyPage::render()
{
    const AppTheme &t = theme();
    m_logo->setPath(t.isDark() ? u"assets/images/tavrin_logo_v2_dark.png"_s
                               : u"assets/images/tavrin_logo_v2.png"_s);
    QFont title = t.font(t.text.headlineSmall.withWeight(QFont::Bold));
    m_title->setFont(title);
    tint(m_title, QPalette::WindowText, t.colors.primaryText);
    m_nameLabel->setFont(t.font(t.text.bodyMedium));
    tint(m_nameLabel, QPalette::WindowText, t.colors.primaryText);
    tint(m_formBack, QPalette::ButtonText, t.brandAccent());
    // The colour and the pixel ratio are drawn into this pixmap, so a new palette alone would not
    // change it; it has to be made again.
    m_back->setIcon(QIcon(CommonSvg::pixmap(u"assets/svgs/chevron_left_icon.svg"_s,
                                            QSize(t.iconSize.md, t.iconSize.md),
                                            devicePixelRatioF(), t.colors.primaryText)));
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_createChoice->setLabel(l10n.companyCreateACompany());
    m_signOut->setLabel(l10n.authLogoutAction());
    m_nameLabel->setText(l10n.companyName());
    m_name->setHintText(l10n.companyEnterYourCompanyName());
    m_confirm->setLabel(l10n.uiKitConfirm());
    m_formBack->setText(l10n.uiKitBack());
    update();
}

bool CompanyPage::showsForm() const
{
    return m_modes->currentIndex() == 1;
}

// Leaving the form drops the typed name, so the next visit starts empty. The confirm button is
// refreshed after either change, and focus moves last, when the form is already the page on view.
void CompanyPage::showForm(bool shown)
{
    if (!shown)
        m_name->setText(QString());
    m_modes->setCurrentIndex(shown ? 1 : 0);
    refreshConfirm();
    if (shown)
        m_name->lineEdit()->setFocus();
}

void CompanyPage::refreshConfirm()
{
    // Always in its place, so that the form does not jump; pressable once
    // there is a name.
    const bool named = !m_name->text().trimmed().isEmpty();
    // Blanks do not count as a name: "  " trims to nothing and leaves an empty action, while "
    // Acme " gives one that runs create().
    m_confirm->setAction(named ? ButtonAction([this] { return create(); }) : ButtonAction());
}

// Runs on the GUI side as a coroutine: everything up to the await happens in the tap itself, the
// rest when the controller has answered.
QCoro::Task<> CompanyPage::create()
{
    QPointer<CompanyPage> page(this);
    const QString name = m_name->text().trimmed();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Checks again for itself, whatever state the button is in, so that an empty name never
    // reaches the controller.
    if (name.isEmpty()) {
        AppToast::show(l10n.companyPleaseEnterCompanyName(), errorToast());
        co_return;
    }
    ProviderContainer *container = &m_container;
    auto creating = container->read(companyControllerProvider.notifier()).createCompany(name);
    const Result<QJsonValue> result = co_await std::move(creating);
    // The page may have been destroyed during the await. No member may be touched before this
    // check, which is why the container and the name are held in locals.
    if (!page)
        co_return;
    if (const Failure *failure = result.failure()) {
        AppToast::show(failure->message, errorToast());
        co_return;
    }
    // Done before the page closes, so that views of the company list do not go on showing it
    // without the new company.
    container->invalidate(companyListProvider);
    AppToast::show(AppLocalizations::of(page).companyCreatedSuccessfully(name), successToast());
    if (!m_isRoot) {
        if (Navigator *navigator = Navigator::of(this))
            navigator->popRoute(navigator->routeOf(this));
        co_return;
    }
    // The root page does not pop itself. It clears the field and shows the choice again; the toast
    // above used the local copy of the name.
    showForm(false);
}

void CompanyPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppTheme &t = theme();
    // A scheme may leave this colour unset; an invalid QColor then gives way to the plain surface
    // colour.
    const QColor low = t.scheme.surfaceContainerLow;
    painter.fillRect(rect(), low.isValid() ? low : t.scheme.surface);
}

} // namespace tavrin

#include "moc_company_page.cpp"
