#include "app/company_menu/company_dropdown.h"

#include "app/company_menu/company_menu.h"
#include "app/company_menu/company_menu_card.h"
#include "app/company_menu/company_menu_page.h"
#include "app/company_menu/menu_pill.h"
#include "app/company_menu/shell_menu_actions.h"
#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "shared/controls/common_svg.h"
#include "shared/permissions/permission_gate.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QPointer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kCompanySettingPermission = u"view_company_setting"_s;

/// The list to show: the last one loaded stays during a refresh, a reload and
/// after a failed refresh; none while loading the first time or after a
/// failure with nothing loaded.
const QList<Company> *shownCompanies(const AsyncValue<QList<Company>> &list)
{
    return list.value();
}

/// What the pill shows of the current company. Companies compare by id, so
/// the current-company provider stays quiet on a rename or a new logo; the
/// session's record is followed for these.
std::pair<std::optional<QString>, std::optional<QString>>
companyPillFace(const SessionState &session)
{
    if (!session.currentCompany)
        return {};
    return {session.currentCompany->name, session.currentCompany->profile};
}

} // namespace

CompanyDropdown::CompanyDropdown(ProviderContainer &container, std::optional<bool> expanded,
                                 std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_expanded(expanded)
    , m_onClose(std::move(onClose))
    , m_pill(new MenuPill(this))
    , m_placeholder(AppLoadingIndicator::centered(20, this))
{
    setObjectName(u"companyDropdown"_s);
    m_pill->setObjectName(u"companyPill"_s);
    m_placeholder->setObjectName(u"companyPillPlaceholder"_s);
    m_placeholder->setFixedHeight(MenuPill::kPillHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_pill);
    layout->addWidget(m_placeholder);
    connect(m_pill, &QAbstractButton::clicked, this, [this] { openMenu(); });

    m_binding = bindView(
        this, m_container, [this] { render(); }, companyListProvider, currentCompanyProvider,
        sessionProvider.select(&companyPillFace));
    if (!m_expanded)
        m_binding.watch(m_container, sidebarExpandedProvider);
}

CompanyDropdown::~CompanyDropdown() = default;

bool CompanyDropdown::showsPlaceholder() const
{
    return !m_pill->isVisibleTo(this);
}

void CompanyDropdown::render()
{
    const QList<Company> *companies = shownCompanies(m_container.read(companyListProvider));
    m_pill->setVisible(companies != nullptr);
    m_placeholder->setVisible(companies == nullptr);
    if (!companies)
        return;
    const std::optional<Company> selected =
        selectedMenuCompany(*companies, m_container.read(currentCompanyProvider));
    const QString name = selected ? selected->name.value_or(QString()) : QString();
    const bool hasLogo = selected && selected->profile && !selected->profile->isEmpty();
    m_pill->setText(name);
    m_pill->setAccessibleName(name);
    // Logos come through the file cache, which this view does not reach: the
    // name's initial stands in, and the building icon without a logo.
    m_pill->setGlyph([hasLogo, letter = name.left(1)](QPainter &painter, const QRectF &box) {
        const AppTheme &t = theme();
        if (hasLogo && !letter.isEmpty()) {
            paintLetterAvatar(painter, box, letter, t.colors.mutedSurface, t.colors.primaryText);
            return;
        }
        CommonSvg::paint(painter, box.adjusted(2, 2, -2, -2), u"assets/svgs/apartment_icon.svg"_s,
                         t.colors.primaryText);
    });
    m_pill->setExpanded(m_expanded.value_or(m_container.read(sidebarExpandedProvider)));
}

bool CompanyDropdown::openMenu()
{
    const QList<Company> *companies = shownCompanies(m_container.read(companyListProvider));
    if (!companies)
        return false;
    const std::optional<Company> selected =
        selectedMenuCompany(*companies, m_container.read(currentCompanyProvider));
    CompanyMenuCard::Options options;
    options.form = CompanyMenuCard::Form::company;
    options.companies = *companies;
    // The row of the current company names it as the pill does, also before
    // the list's next fetch has brought a rename.
    if (selected) {
        for (Company &company : options.companies) {
            if (company.id == selected->id)
                company = *selected;
        }
    }
    options.selectedCompanyId = selected ? selected->id : std::nullopt;
    options.showCompanySettings = hasPermission(m_container, kCompanySettingPermission);
    options.showCreateCompany = m_container.read(isCurrentCompanyOwnerProvider);
    options.userName = menuUserName(m_container);
    options.pages = m_container.read(areaRegistryProvider)->rows<CompanyMenuPage>();
    QWidget *window = this->window();
    options.width = std::min(370, (window ? window->width() : 386) - 16);
    auto *card = new CompanyMenuCard(std::move(options));
    return presentMenuCard(
        m_pill, card, &companyMenuGeometry,
        [this](const CompanyMenuChoice &choice) {
            // Only a switch closes the drawer; the pages open above it.
            if (choice.kind == CompanyMenuChoice::Kind::company && m_onClose)
                m_onClose();
            runMenuChoice(m_container, choice, this);
        },
        [this] {
            m_container.read(selectedTabProvider.notifier()).setState(app_tabs::kSettings);
            m_container.read(sidebarExpandedProvider.notifier()).setState(false);
            if (m_onClose)
                m_onClose();
        });
}

} // namespace tavrin

#include "moc_company_dropdown.cpp"
