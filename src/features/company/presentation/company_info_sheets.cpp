/*
 * Shows a company in a side sheet and lets permitted users rename it in a second one. The
 * information sheet is built from a copy of the company and does not follow later changes.
 * Choosing "Edit" only sets a flag and closes that sheet; the function that opened it then wakes
 * up, reads the flag and opens the edit sheet, so the two are shown one after the other. The edit
 * sheet renames through the shared update provider, whose state drives the button's loading look
 * and supplies the failure text. After a success the company lists are invalidated and the sheet
 * closes.
 */
#include "features/company/presentation/company_info_sheets.h"

#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/company_controller.h"
#include "features/company/presentation/company_metrics.h"
#include "features/company/presentation/company_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCompanySheetWidth = 400;
// The permission the gate around the "Edit" button asks for.
const QString kEditCompanyPermission = u"edit_company"_s;

// Builds the close button for either sheet. The sheet is also the connection's context, so the
// handler cannot run once the sheet is destroyed.
QToolButton *sheetClose(const QString &name, QWidget *sheet)
{
    auto *close = new QToolButton(sheet);
    close->setObjectName(name);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // Rendered for the sheet's pixel ratio and the theme at construction; neither is followed
    // afterwards.
    close->setIcon(
        QIcon(CommonSvg::pixmap(u"assets/svgs/cross_icon.svg"_s, companyMetrics(theme()).actionIcon,
                                sheet->devicePixelRatioF(), theme().colors.primaryText)));
    close->setIconSize(companyMetrics(theme()).actionIcon);
    QObject::connect(close, &QToolButton::clicked, sheet,
                     [sheet] { company_view::closeRouteOf(sheet); });
    return close;
}

// A full-width tinted box around one line of the information sheet.
class InfoRowBox final : public QWidget {
public:
    explicit InfoRowBox(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(companyMetrics(theme()).infoRowPadding);
        layout->setSpacing(theme().spacing.md);
    }
    // The cast holds because the constructor installs a QHBoxLayout; giving the box another kind
    // of layout would break it.
    QHBoxLayout *row() const { return static_cast<QHBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, theme().colors.tintedSurface);
    }
};

// Missing and empty text both become "-", so a row never shows a lead without a value.
QString textOrDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : u"-"_s;
}

void paintSheetPanel(QWidget *sheet)
{
    QPainter painter(sheet);
    painter.fillRect(sheet->rect(), theme().scheme.surface);
}

} // namespace

CompanyInfoSideSheet::CompanyInfoSideSheet(ProviderContainer &container, Company company,
                                           std::function<void()> onEdit, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"companyInfoSheet"_s);
    const AppTheme &t = theme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.xl);
    layout->setSpacing(t.spacing.sm);
    auto *bar = new QHBoxLayout;
    // The stretch takes the free width and pushes the close button to the right edge.
    bar->addStretch(1);
    bar->addWidget(sheetClose(u"companyInfoClose"_s, this));
    layout->addLayout(bar);

    // The sheet's texts are English in both languages.
    auto *identity = new InfoRowBox(this);
    identity->row()->addWidget(
        company_view::logo(container, company, 22, theme().colors.primaryText, identity));
    QLabel *name = company_view::label(textOrDash(company.name), t.font(t.text.titleMedium),
                                       t.colors.primaryText, identity);
    name->setObjectName(u"companyInfoName"_s);
    identity->row()->addWidget(name, 1);
    layout->addWidget(identity);

    auto *members = new InfoRowBox(this);
    members->row()->addWidget(new CommonSvg(u"assets/svgs/team_icon.svg"_s,
                                            companyMetrics(t).actionIcon, t.colors.primaryText,
                                            members));
    members->row()->addStretch(1);
    // An unknown member count is shown as 0.
    QLabel *count = company_view::label(QString::number(company.memberCount.value_or(0)),
                                        t.font(t.text.titleLarge.withWeight(QFont::Bold)),
                                        t.colors.primaryText, members);
    count->setObjectName(u"companyInfoMemberCount"_s);
    members->row()->addWidget(count);
    members->row()->addWidget(
        company_view::label(u"Members"_s, t.font(t.text.bodyMedium), t.hintColor, members));
    layout->addWidget(members);

    // Captures locals by reference, which is fine because it is called only inside this
    // constructor.
    const auto addPair = [&](const QString &objectName, const QString &lead, const QString &value) {
        auto *box = new InfoRowBox(this);
        box->row()->addWidget(
            company_view::label(lead, t.font(t.text.bodyMedium), t.hintColor, box));
        box->row()->addStretch(1);
        QLabel *shown =
            company_view::label(value, t.font(t.text.titleSmall), t.colors.primaryText, box);
        shown->setObjectName(objectName);
        box->row()->addWidget(shown);
        layout->addWidget(box);
    };
    addPair(u"companyInfoOwner"_s, u"Owner Name"_s, textOrDash(company.ownerName));
    addPair(u"companyInfoRole"_s, u"My Role"_s, company_view::formatRoleName(company.roleName));
    layout->addStretch(1);

    CommonButton::Options look;
    look.label = u"Edit"_s;
    look.height = 50;
    m_onEdit = std::move(onEdit);
    // The handler looks up m_onEdit at the moment of the click, so a callback set after
    // construction takes effect. While none is set, a click does nothing.
    auto *edit = new CommonButton(look, syncAction([this] {
                                      if (m_onEdit)
                                          m_onEdit();
                                  }));
    edit->setObjectName(u"companyInfoEdit"_s);
    // The button enters the layout only through the gate, which decides on its visibility by
    // permission.
    layout->addWidget(new PermissionGate(container, kEditCompanyPermission, edit, nullptr, this));
}

CompanyInfoSideSheet::~CompanyInfoSideSheet() = default;

void CompanyInfoSideSheet::paintEvent(QPaintEvent *)
{
    paintSheetPanel(this);
}

// The field and button pointers start as null and are filled in while the layout is built.
CompanyEditSideSheet::CompanyEditSideSheet(ProviderContainer &container, Company company,
                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_company(std::move(company))
    , m_name(nullptr)
    , m_update(nullptr)
{
    setObjectName(u"companyEditSheet"_s);
    const AppTheme &t = theme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.xl);
    layout->setSpacing(t.spacing.lg);
    auto *bar = new QHBoxLayout;
    bar->addWidget(company_view::label(u"Edit Company Information"_s,
                                       t.font(t.text.titleMedium.withWeight(QFont::Bold)),
                                       t.colors.primaryText, this),
                   1);
    bar->addWidget(sheetClose(u"companyEditClose"_s, this));
    layout->addLayout(bar);

    CommonTextField::Options name;
    name.title = u"Name"_s;
    name.hintText = u"Enter company name"_s;
    name.initialValue = m_company.name.value_or(QString());
    m_name = new CommonTextField(name, this);
    m_name->setObjectName(u"companyEditName"_s);
    layout->addWidget(m_name);
    // Adds a disabled field with a duller fill. These fields are not kept as members because their
    // values are never read back.
    const auto readOnly = [&](const QString &objectName, const QString &title,
                              const QString &value) {
        CommonTextField::Options field;
        field.title = title;
        field.initialValue = value;
        field.enabled = false;
        field.fillColor = t.scheme.surfaceContainerLow;
        auto *shown = new CommonTextField(field, this);
        shown->setObjectName(objectName);
        layout->addWidget(shown);
    };
    readOnly(u"companyEditEmail"_s, u"Email"_s, m_company.ownerEmail.value_or(QString()));
    readOnly(u"companyEditRole"_s, u"Role"_s, company_view::formatRoleName(m_company.roleName));
    layout->addStretch(1);

    CommonButton::Options look;
    look.label = u"Update"_s;
    look.height = 50;
    // Returns the task of handleUpdate to the button, unlike the "Edit" button above, whose action
    // is wrapped as synchronous.
    m_update = new CommonButton(
        look, [this] { return handleUpdate(); }, this);
    m_update->setObjectName(u"companyEditUpdate"_s);
    layout->addWidget(m_update);
    // Subscribed after the button exists, since the callback uses it. The provider is shared, so a
    // rename started elsewhere also shows as loading here.
    m_stateSub = m_container.listen(companyUpdateProvider, [this](const CompanyUpdateState &s) {
        m_update->setLoading(s.isLoading);
    });
}

CompanyEditSideSheet::~CompanyEditSideSheet() = default;

QCoro::Task<> CompanyEditSideSheet::open(ProviderContainer &container, QWidget *context,
                                         Company company)
{
    // Without a widget to open from, the task completes at once and no sheet is created.
    if (!context)
        co_return;
    auto shown = AppSideSheet::right(new CompanyEditSideSheet(container, std::move(company)),
                                     context, kCompanySheetWidth);
    co_await std::move(shown);
}

// Checks the name, awaits the rename, then either shows an error and keeps the sheet open for
// another try, or refreshes the lists and closes.
QCoro::Task<> CompanyEditSideSheet::handleUpdate()
{
    // The user may close the sheet while the request runs; this pointer turns null then, and no
    // member may be used after that.
    QPointer<CompanyEditSideSheet> sheet(this);
    const QString name = m_name->text().trimmed();
    // The controller refuses blank names too, but with a fixed English text; checking here first
    // gives a localized message and sends nothing.
    if (name.isEmpty()) {
        AppToast::show(AppLocalizations::of(this).companyNameCannotBeEmpty(), errorToast());
        co_return;
    }
    ProviderContainer *container = &m_container;
    auto updating =
        container->read(companyUpdateProvider.notifier()).updateCompany(*m_company.id, name);
    const bool updated = co_await std::move(updating);
    if (!sheet)
        co_return;
    if (!updated) {
        // The rename returns just true or false, so the reason is read from the provider's state,
        // with a localized text when there is none.
        const std::optional<QString> error = container->read(companyUpdateProvider).error;
        AppToast::show(error.value_or(AppLocalizations::of(this).companyUpdateFailed()),
                       errorToast());
        co_return;
    }
    // Both lists may hold the old name; they are dropped before closing so that the views beneath
    // fetch it anew.
    container->invalidate(filteredCompanyListProvider);
    container->invalidate(companyListProvider);
    company_view::closeRouteOf(this);
}

void CompanyEditSideSheet::paintEvent(QPaintEvent *)
{
    paintSheetPanel(this);
}

QCoro::Task<> showCompanyInfoSideSheet(ProviderContainer &container, QWidget *context,
                                       Company company)
{
    if (!context)
        co_return;
    // The context can be destroyed while the sheet is open, so it is watched and checked again
    // before the second sheet.
    QPointer<QWidget> anchor(context);
    // Shared with the sheet's callback, which may run only while the sheet lives.
    auto editChosen = std::make_shared<bool>(false);
    // Created without a callback because the callback needs a pointer to the sheet itself. The
    // company is copied here, as the edit sheet needs it later.
    auto *info = new CompanyInfoSideSheet(container, company, {});
    QPointer<CompanyInfoSideSheet> shownInfo(info);
    // The flag is set before closing, because closing is what lets the waiting code below continue
    // and read it.
    info->setOnEdit([editChosen, shownInfo] {
        *editChosen = true;
        if (shownInfo)
            company_view::closeRouteOf(shownInfo);
    });
    auto shown = AppSideSheet::right(info, context, kCompanySheetWidth);
    co_await std::move(shown);
    // Closing by any other way leaves the flag false, and the flow ends here.
    if (!*editChosen || !anchor)
        co_return;
    auto editing = CompanyEditSideSheet::open(container, anchor, std::move(company));
    co_await std::move(editing);
}

} // namespace tavrin

#include "moc_company_info_sheets.cpp"
