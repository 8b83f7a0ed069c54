/*
 * Draws a rounded card with the current company's logo picker and name, and keeps the name in step
 * with the current company provider. The constructor builds the fixed parts once, then binds
 * render, which reapplies everything that depends on the theme or the company. The background is
 * painted separately in paintEvent, so render has to request a repaint.
 */
#include "features/company/presentation/company_header_card.h"

#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/company_logo_picker.h"
#include "features/company/presentation/company_metrics.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

CompanyHeaderCard::CompanyHeaderCard(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_name(new QLabel(this))
{
    setObjectName(u"companyHeaderCard"_s);
    const AppTheme &t = theme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(companyMetrics(t).cardPadding);
    row->setSpacing(t.spacing.md);
    row->addWidget(new CompanyLogoPicker(container, 26, t.scheme.surface, t.brandAccent(), this));
    m_name->setObjectName(u"companyHeaderName"_s);
    m_name->setWordWrap(true);
    row->addWidget(m_name, 1);
    // Bound last, so that render works on a label that is already set up. The container is
    // captured by reference and must outlive the card.
    m_binding = bindView(
        this, container, [this, &container] { render(container); }, currentCompanyProvider);
}

CompanyHeaderCard::~CompanyHeaderCard() = default;

void CompanyHeaderCard::render(ProviderContainer &container)
{
    const AppTheme &t = theme();
    // The font goes first because the height limit below is measured from it: a line spacing of 20
    // gives 20 * 2 + 2 = 42 pixels.
    m_name->setFont(t.font(t.text.titleSmall.withWeight(QFont::Medium)));
    // Readable on the card in both themes.
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    m_name->setPalette(palette);
    // Two lines at most.
    m_name->setMaximumHeight(m_name->fontMetrics().lineSpacing() * 2 + 2);
    const std::optional<Company> &company = container.read(currentCompanyProvider);
    // No company and a company without a name both leave the label empty.
    m_name->setText(company && company->name ? *company->name : QString());
    update();
}

void CompanyHeaderCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(card, t.isDark() ? AppColors::withAlpha(t.scheme.onSurface, 0.08)
                                      : AppColors::paleBrandTint());
}

} // namespace tavrin

#include "moc_company_header_card.cpp"
