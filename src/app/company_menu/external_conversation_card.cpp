/*
 * Shows one pill labelled for creating a company and opens a small menu from it. The constructor
 * dresses the pill, ties its label to the language in effect and routes clicks to openMenu(). The
 * choice made there comes back through a callback, which runs the owner's close function and then
 * hands the choice to the shell actions.
 */
#include "app/company_menu/external_conversation_card.h"

#include "app/company_menu/company_menu.h"
#include "app/company_menu/company_menu_card.h"
#include "app/company_menu/menu_pill.h"
#include "app/company_menu/shell_menu_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

ExternalConversationCard::ExternalConversationCard(ProviderContainer &container, bool expanded,
                                                   std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_onClose(std::move(onClose))
    , m_pill(new MenuPill(this))
{
    setObjectName(u"externalConversationCard"_s);
    m_pill->setObjectName(u"externalConversationPill"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_pill);
    // The theme is read at each paint, so the icon's colour needs no resetting. The 2 px inset
    // turns the pill's 22 px glyph box into an 18 px icon.
    m_pill->setGlyph([](QPainter &painter, const QRectF &box) {
        CommonSvg::paint(painter, box.adjusted(2, 2, -2, -2), u"assets/svgs/apartment_icon.svg"_s,
                         theme().colors.primaryText);
    });
    m_pill->setLabelColor([](const AppTheme &t) {
        return t.isDark() ? t.scheme.onSurface : AppColors::secondaryBlue();
    });
    if (LocalizationScope *scope = LocalizationScope::of(this)) {
        scope->bind(this, [this](const AppLocalizations &l10n) {
            m_pill->setText(l10n.shellCreateNewCompany());
            m_pill->setAccessibleName(l10n.shellCreateNewCompany());
        });
    } else {
        // With no localization scope above this widget, the label is set once, in English.
        m_pill->setText(AppLocalizations::forLanguageCode(u"en").shellCreateNewCompany());
    }
    // Comes after the label code, because a collapsed pill copies its tooltip from the text it
    // holds at this call.
    m_pill->setExpanded(expanded);
    connect(m_pill, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

ExternalConversationCard::~ExternalConversationCard() = default;

void ExternalConversationCard::setExpanded(bool expanded)
{
    m_pill->setExpanded(expanded);
}

bool ExternalConversationCard::openMenu()
{
    CompanyMenuCard::Options options;
    options.form = CompanyMenuCard::Form::external;
    options.width = 260;
    options.userName = menuUserName(m_container);
    // Built without a parent: presentMenuCard() takes the card over, and deletes it when it can't
    // be shown.
    auto *card = new CompanyMenuCard(std::move(options));
    return presentMenuCard(
        m_pill, card,
        [](const QRect &anchor, int, int height) { return externalMenuGeometry(anchor, height); },
        [this](const CompanyMenuChoice &choice) {
            // The close function is optional, and runs first so that the drawer is told to close
            // before the choice opens anything.
            if (m_onClose)
                m_onClose();
            runMenuChoice(m_container, choice, this);
        });
}

} // namespace tavrin

#include "moc_external_conversation_card.cpp"
