/*
 * Shows the current method on a bar and offers the other one through a button. A click does not
 * switch anything here: it reports the other method to the callback, and the bar changes only when
 * the owner calls setMethod. From there refresh works out the label, the current method's icon and
 * the button's tooltip and accessible name from the mode and the method.
 */
#include "features/auth/presentation/auth_method_toggle.h"

#include "features/auth/presentation/auth_metrics.h"
#include "features/auth/presentation/auth_view_texts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
constexpr int kToggleHeight = 44;
constexpr int kToggleOtherWidth = 48;

QString methodIcon(AuthIdentifierMethod method)
{
    return method == AuthIdentifierMethod::email ? u":/assets/svgs/email_icon.svg"_s
                                                 : u":/assets/svgs/phone_icon.svg"_s;
}

// Serves both the visible label and the other button's tooltip, which differ only in the method
// passed in.
QString methodLabel(const AppLocalizations &l10n, AuthMode mode, AuthIdentifierMethod method)
{
    const bool email = method == AuthIdentifierMethod::email;
    if (mode == AuthMode::login)
        return email ? l10n.authLoginWithEmail() : l10n.authLoginWithPhone();
    return email ? l10n.authRegisterWithEmail() : l10n.authRegisterWithPhone();
}

AuthIdentifierMethod otherMethod(AuthIdentifierMethod method)
{
    return method == AuthIdentifierMethod::email ? AuthIdentifierMethod::phone
                                                 : AuthIdentifierMethod::email;
}
} // namespace

// m_method starts as e-mail by its default initialiser and is declared before the children, so the
// icons built here can already read it. An owner that starts with the phone must call setMethod.
AuthMethodToggle::AuthMethodToggle(AuthMode mode, ChangeCallback onChanged, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_onChanged(std::move(onChanged))
    , m_icon(new CommonSvg(methodIcon(m_method), QSize(theme().iconSize.md, theme().iconSize.md),
                           std::nullopt, this))
    , m_label(new QLabel(this))
    , m_other(CommonButton::square(methodIcon(otherMethod(m_method)), syncAction([this] {
                                       // The method is read at the click, not when the button is
                                       // built, so the callback gets the opposite of what is
                                       // current then.
                                       if (m_onChanged)
                                           m_onChanged(otherMethod(m_method));
                                   }),
                                   kToggleHeight - 2, std::nullopt, false, {}, this))
{
    setObjectName(u"authMethodToggle"_s);
    m_label->setObjectName(u"authMethodLabel"_s);
    m_other->setObjectName(u"authMethodOther"_s);
    // 48 wide and 44 - 2 * 1 = 42 high, which leaves the bar's outline visible above and below the
    // button.
    m_other->setFixedSize(kToggleOtherWidth,
                          kToggleHeight - 2 * authMetrics(theme()).toggleOutline);
    m_other->setCursor(Qt::PointingHandCursor);
    setFixedHeight(kToggleHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(theme().spacing.md, authMetrics(theme()).toggleOutline,
                            authMetrics(theme()).toggleOutline, authMetrics(theme()).toggleOutline);
    row->setSpacing(theme().spacing.sm);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    row->addWidget(m_other);
    themeController().bind(this, [this](const AppTheme &t) {
        tintAuthLabel(m_label, t.colors.primaryText);
        m_label->setFont(t.font(t.text.labelLarge));
        update();
    });
    bindKitTexts(this, [this](const AppLocalizations &) { refresh(); });
}

// Does not call m_onChanged, so an owner can pass the form's method on without starting a loop.
void AuthMethodToggle::setMethod(AuthIdentifierMethod method)
{
    if (method == m_method)
        return;
    m_method = method;
    refresh();
}

void AuthMethodToggle::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_icon->setPath(methodIcon(m_method));
    m_label->setText(methodLabel(texts, m_mode, m_method));
    m_other->setTooltipText(methodLabel(texts, m_mode, otherMethod(m_method)));
    m_other->setAccessibleName(methodLabel(texts, m_mode, otherMethod(m_method)));
    update();
}

void AuthMethodToggle::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // The half-pixel inset puts the 1-pixel pen on pixel middles: at a height of 44 the path runs
    // from 0.5 to 43.5, and its straight edges fill rows 0 and 43 exactly.
    bar.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme().radius.md,
                       theme().radius.md);
    painter.fillPath(bar, t.colors.tintedSurface);
    painter.setPen(QPen(t.colors.border, 1));
    painter.drawPath(bar);
}

} // namespace tavrin

#include "moc_auth_method_toggle.cpp"
