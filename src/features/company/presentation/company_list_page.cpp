/*
 * Lists the user's companies, marks the current one and offers a button that opens the company
 * creation page. The constructor builds a fixed frame of divider, scroll area and button, and
 * render fills only the inner list. It is bound to both the company list and the current company,
 * so a change in either rebuilds the rows from nothing. Rows are for display and have no click
 * handling, so the current company is not switched here.
 */
#include "features/company/presentation/company_list_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/company_metrics.h"
#include "features/company/presentation/company_page.h"
#include "features/company/presentation/company_view_parts.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/navigation/navigator.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

CompanyListPage::CompanyListPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_list(new QVBoxLayout)
{
    setObjectName(u"companyListPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.lg,
                               theme().spacing.lg);
    layout->addWidget(new CommonDivider(std::nullopt, this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport must not fill itself, or it would cover the surface colour painted by the page.
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(QMargins());
    m_list->setSpacing(0);
    bodyLayout->addLayout(m_list);
    // Takes up spare height so that a short list stays at the top.
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    // setWidget turns the fill on; the page paints the background itself.
    body->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    // The page's texts are English in both languages.
    CommonButton::Options look;
    look.label = u"Create Company"_s;
    look.height = 48;
    auto *create =
        new CommonButton(look, syncAction([this] {
                             // The navigator is looked up on each click, when the page is already
                             // in place; without one the click has no effect. The pushed page's
                             // result is ignored.
                             if (Navigator *navigator = Navigator::of(this))
                                 startDetached(navigator->push(new CompanyPage(m_container, false)),
                                               navigator, [](const std::optional<QVariant> &) {});
                         }),
                         this);
    create->setObjectName(u"companyListCreate"_s);
    layout->addWidget(create);

    // Bound once the list layout is in place, because render adds its rows there.
    m_binding = bindView(
        this, m_container, [this] { render(); }, companyListProvider, currentCompanyProvider);
}

CompanyListPage::~CompanyListPage() = default;

void CompanyListPage::render()
{
    // The old rows go first; otherwise each rebuild would add a second set below them.
    company_view::clear(m_list);
    const AppTheme &t = theme();
    const AsyncValue<QList<Company>> &list = m_container.read(companyListProvider);
    const QList<Company> *companies = list.value();
    // The value is tested before the error, so companies that are available are shown even if an
    // error is also present. With no value, an error gives the message and anything else the
    // spinner.
    if (!companies) {
        if (list.hasError()) {
            QLabel *failed = company_view::label(u"Failed to load companies"_s,
                                                 t.font(t.text.bodyMedium), t.hintColor, this);
            failed->setObjectName(u"companyListFailed"_s);
            failed->setAlignment(Qt::AlignCenter);
            m_list->addWidget(failed);
        } else {
            m_list->addWidget(AppLoadingIndicator::centered(35, this));
        }
        return;
    }
    const std::optional<Company> current = m_container.read(currentCompanyProvider);
    // An empty list adds no rows and no message, leaving just the button below.
    for (const Company &company : *companies) {
        // With no current company no row is marked. If the current id is "7" and the rows are "3"
        // and "7", only the second gets the accent colour and the check icon.
        const bool isCurrent = current && current->id == company.id;
        auto *row = new QWidget(this);
        row->setObjectName(u"companyListItem"_s);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(companyMetrics(theme()).listRowPadding);
        QLabel *name =
            company_view::label(company.name.value_or(QString()), t.font(t.text.bodyMedium),
                                isCurrent ? t.brandAccent() : t.colors.primaryText, row);
        name->setObjectName(u"companyListItemName"_s);
        rowLayout->addWidget(name, 1);
        if (isCurrent) {
            auto *check = new CommonSvg(u"assets/svgs/check_fill_circle_icon.svg"_s,
                                        companyMetrics(t).checkIcon, t.brandAccent(), row);
            check->setObjectName(u"companyListItemCurrent"_s);
            rowLayout->addWidget(check);
        }
        m_list->addWidget(row);
        // Follows every row, the last one too: three companies give three rows and three dividers.
        m_list->addWidget(new CommonDivider(std::nullopt, this));
    }
}

void CompanyListPage::paintEvent(QPaintEvent *)
{
    // Fills the whole page, as the scroll area and its body leave their backgrounds unpainted.
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

} // namespace tavrin

#include "moc_company_list_page.cpp"
