/*
 * Shows the companies matching the current search and date range, with a loading, error or empty
 * view when there is nothing to list. Filter controls write to the shared filter provider; its
 * listener subscribes to the list for the new parameters and schedules a render, which rebuilds
 * the whole body from the providers. Rendering therefore takes its data from provider state, and
 * the search text is the one input carried over by hand. The window size picks a table or cards,
 * and a resize across that boundary schedules another render. Both layouts lead to the same
 * information sheet.
 */
#include "features/company/presentation/company_list_settings_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_list_filter.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/company_info_sheets.h"
#include "features/company/presentation/company_metrics.h"
#include "features/company/presentation/company_switcher_dialog.h"
#include "features/company/presentation/company_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/permissions/permission_gate.h"
#include "shared/pickers/common_date_picker.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/no_data_widget.h"
#include "shared/tables/reusable_table.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Equals the literal height of 45 given to the search field and the date pickers below; change
// them together or the filter row no longer lines up.
constexpr int kListFilterButton = 45;
// Used for the table's row height and again for its minimum height, so the two calculations must
// keep sharing this value.
constexpr int kListTableRowHeight = 52;
const QString kSwitchCompanyPermission = u"switch_company"_s;

// Gives "-" when the company has no creation time; otherwise the stored value goes through a
// QDateTime to the shared date formatter.
QString createdText(const Company &company)
{
    if (!company.createdAt)
        return u"-"_s;
    return UtilDateTimeParser::formatDate(company.createdAt->toDateTime());
}

// Treats a missing and an empty text alike, so a cell is not left blank. A text of spaces counts
// as present and is returned unchanged.
QString orDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : u"-"_s;
}

// Tests whether the count is present, not whether it is positive: a count of 0 gives "0", and an
// absent one gives "-".
QString membersText(const Company &company)
{
    return company.memberCount ? QString::number(*company.memberCount) : u"-"_s;
}

// A rounded badge with its text: highlighted or neutral.
class RoleBadge final : public QWidget {
public:
    // The text is expected ready for display, because the badge measures and draws it as given.
    // The fixed size policy keeps layouts from stretching the pill beyond its size hint.
    RoleBadge(QString text, bool highlighted, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_highlighted(highlighted)
    {
        // The object name tells the two variants apart from outside. The text is painted by hand,
        // so the accessible name is what exposes it to assistive tools.
        setObjectName(highlighted ? u"roleBadgeHighlighted"_s : u"roleBadge"_s);
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    [[nodiscard]] const QString &text() const { return m_text; }
    // Measures with the same font that paintEvent draws with; if the two differed, the text could
    // be cut off. The padding is 8 pixels on each side and 3 above and below, so a text 40 wide
    // and 14 high gives a badge of 56 by 20.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(
            theme().font(theme().text.labelSmall.withWeight(QFont::DemiBold)));
        return {metrics.horizontalAdvance(m_text) + 16, metrics.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The same accent serves as fill and as text colour in the highlighted variant, so the
        // fill is thinned to 10 percent to keep the text readable. The neutral fill uses 20
        // percent.
        QColor fill = m_highlighted ? t.brandAccent() : t.hintColor;
        fill.setAlphaF(m_highlighted ? 0.1 : 0.2);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, fill);
        painter.setPen(m_highlighted ? t.brandAccent() : t.colors.primaryText);
        painter.setFont(t.font(t.text.labelSmall.withWeight(QFont::DemiBold)));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    bool m_highlighted;
};

// A card of the narrow layout; a tap opens the company's information.
class CompanyCard final : public QWidget {
public:
    // The callback may be empty; the release handler checks for that before calling it.
    CompanyCard(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"companyListCard"_s);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and requires the pointer to be still inside the card, so a user can
        // press, drag away and let go without opening anything. Other mouse buttons are ignored.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Moving the edges in by half a pixel centres the 1-pixel border on whole pixels and keeps
        // it inside the widget; on the bare rectangle half the line would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        path.addRoundedRect(box, 8, 8);
        painter.fillPath(path, t.scheme.surface);
        painter.setPen(QPen(t.colors.cardBorder, 1));
        painter.drawPath(path);
    }

private:
    std::function<void()> m_onTap;
};

// The panel that stands in for the list when it failed.
class ListErrorPanel final : public QWidget {
public:
    // The sizes, fonts and colours are read once here, while the border colour is read again at
    // every paint. The page builds a new panel at each render that finds a failure.
    ListErrorPanel(const QString &message, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"companyListSettingsError"_s);
        const AppTheme &t = theme();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(SpacingTokens::all(t.spacing.xxxl));
        layout->setSpacing(t.spacing.sm);
        layout->addWidget(new CommonSvg(u"assets/svgs/info_icon.svg"_s, companyMetrics(t).errorIcon,
                                        t.scheme.error, this),
                          0, Qt::AlignHCenter);
        QLabel *title =
            company_view::label(u"Error"_s, t.font(t.text.titleMedium), t.colors.primaryText, this);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        QLabel *text = company_view::label(u"Failed to load companies: "_s + message,
                                           t.font(t.text.bodyMedium), t.hintColor, this);
        text->setObjectName(u"companyListSettingsErrorText"_s);
        text->setAlignment(Qt::AlignCenter);
        // The failure's message can be of any length, so it wraps instead of widening the page.
        text->setWordWrap(true);
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // No fill is painted, so the page's surface shows inside the rounded border.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(QPen(t.colors.border, 1));
        painter.drawPath(path);
    }
};

} // namespace

// The body host and its layout exist before the constructor body runs, because the scroll area and
// each later render work on them.
CompanyListSettingsPage::CompanyListSettingsPage(ProviderContainer &container, bool embedded,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_embedded(embedded)
    , m_bodyHost(new QWidget(this))
    , m_body(new QVBoxLayout(m_bodyHost))
{
    setObjectName(u"companyListSettingsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    // Only the standalone page gets an app bar with a back action; the embedded one relies on the
    // pane around it.
    if (!embedded) {
        CommonAppBar::Options bar;
        bar.title = AppLocalizations::of(parent).companyList();
        bar.onBack = [this] { company_view::closeRouteOf(this); };
        outer->addWidget(new CommonAppBar(bar, this));
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A viewport that filled itself would cover the surface colour that the page paints in its own
    // paintEvent.
    scroll->viewport()->setAutoFillBackground(false);
    // Hands ownership of the body host to the scroll area. Its layout is already installed, as
    // QScrollArea needs in order to size the content properly.
    scroll->setWidget(m_bodyHost);
    // Must come after setWidget, which switches automatic background filling on for the widget it
    // receives.
    m_bodyHost->setAutoFillBackground(false);
    m_body->setContentsMargins(
        SpacingTokens::all(embedded ? theme().spacing.xl : theme().spacing.lg));
    m_body->setSpacing(theme().spacing.xl);
    outer->addWidget(scroll, 1);

    // Subscribes to the list for the present filter before the view binding is made, so there is
    // already a listener on it when rendering starts.
    followFilter();
    // The binding gets no providers, since the list to watch changes with the filter. The two
    // subscriptions handled by hand ask it for renders instead.
    m_binding = bindView(this, [this] { render(); });
    m_filterSub = m_container.listen(companyListFilterProvider,
                                     [this](const CompanyListFilterState &) { followFilter(); });
}

CompanyListSettingsPage::~CompanyListSettingsPage() = default;

// The dash is the formatter's mark for no role, and it is passed on as it is because roleBadge
// compares against it to choose a plain label.
QString CompanyListSettingsPage::roleBadgeText(const std::optional<QString> &roleName)
{
    const QString formatted = company_view::formatRoleName(roleName);
    return formatted == u"-"_s ? formatted : formatted.toUpper();
}

// Compares the raw role name, not the formatted one, and ignores case: "Owner" matches, while a
// longer name such as "owner_assistant" does not. A missing role is not highlighted.
bool CompanyListSettingsPage::isHighlightedRole(const std::optional<QString> &roleName)
{
    if (!roleName)
        return false;
    const QString lower = roleName->toLower();
    return lower == u"manager"_s || lower == u"owner"_s || lower == u"admin"_s;
}

// Each set of filter parameters has its own list provider, so a changed filter means listening to
// another one. Runs once from the constructor and then on every filter change.
void CompanyListSettingsPage::followFilter()
{
    const CompanyFilterParams params = m_container.read(companyListFilterProvider).params();
    // The new filter's list first, then the old one's is let go.
    m_listSub =
        m_container.listen(filteredCompanyListProvider(params),
                           [this](const AsyncValue<QList<Company>> &) { m_binding.schedule(); });
    // A new subscription alone may bring no change to report, for instance when that list is
    // already loaded, so a render is asked for here as well.
    m_binding.schedule();
}

// The stored text and the visible field must both be emptied: render copies the field's text back
// into m_searchText, so text left in the field would return.
void CompanyListSettingsPage::refresh()
{
    m_searchText.clear();
    if (m_search)
        m_search->setText(QString());
    m_container.read(companyListFilterProvider.notifier()).reset();
    // Resetting a filter that is already at its defaults selects no other list, so the default
    // list is invalidated explicitly to have it fetched anew. Lists for other parameters are left
    // alone.
    m_container.invalidate(filteredCompanyListProvider(CompanyListFilterState{}.params()));
}

void CompanyListSettingsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares with the layout last rendered, so resizing within one size class costs no rebuild.
    // Before the first render the optional is empty, which differs from both true and false, and a
    // render is scheduled.
    if (m_renderedDesktop != ScreenSizeUtil::isDesktopSize(this))
        m_binding.schedule();
}

void CompanyListSettingsPage::render()
{
    // The search field keeps its text and focus across renders.
    if (m_search) {
        // The live text is saved before the body is cleared, and the pointer is dropped because
        // clearing removes the field it points to. The filters method then creates a new field and
        // fills it from m_searchText.
        m_searchText = m_search->text();
        m_search = nullptr;
    }
    company_view::clear(m_body);
    const AppTheme &t = theme();
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    // Remembered for resizeEvent. It must be the same value that chose the layout in this pass,
    // hence the single local variable.
    m_renderedDesktop = desktop;
    // The same parameters that followFilter subscribed with, so the list read here is the one
    // whose changes trigger renders.
    const CompanyFilterParams params = m_container.read(companyListFilterProvider).params();
    const AsyncValue<QList<Company>> &list = m_container.read(filteredCompanyListProvider(params));
    if (desktop) {
        m_body->addWidget(company_view::label(AppLocalizations::of(this).companyList(),
                                              t.font(t.text.titleLarge.withWeight(QFont::Bold)),
                                              t.colors.primaryText, m_bodyHost));
    }
    m_body->addWidget(filters(list.isLoading(), desktop));
    // The spinner is for a first load. During a reload that still holds a value this branch is
    // passed over and the companies stay visible, while the refresh button shows the loading
    // state.
    if (list.isLoading() && !list.hasValue()) {
        m_body->addWidget(AppLoadingIndicator::centered(35, m_bodyHost));
    } else if (const Failure *failure = list.failure()) {
        // The failure is tested ahead of the value, so if the list reports both, the panel wins
        // over the older companies.
        m_body->addWidget(new ListErrorPanel(failure->message, m_bodyHost));
    } else if (const QList<Company> *companies = list.value()) {
        if (companies->isEmpty()) {
            auto *empty =
                new NoDataWidget(u"No Data Here!"_s, std::nullopt, std::nullopt, m_bodyHost);
            empty->setObjectName(u"companyListSettingsEmpty"_s);
            m_body->addWidget(empty);
        } else if (desktop) {
            m_body->addWidget(table(*companies), 1);
        } else {
            auto *cards = new QWidget(m_bodyHost);
            auto *cardsLayout = new QVBoxLayout(cards);
            cardsLayout->setContentsMargins(QMargins());
            cardsLayout->setSpacing(t.spacing.sm);
            for (const Company &company : *companies)
                cardsLayout->addWidget(card(company));
            m_body->addWidget(cards);
        }
    }
    // Takes up the spare height, so short content stays at the top of the scroll area.
    m_body->addStretch(1);
}

// Builds new controls on every render and fills them from the filter state and the saved text. The
// callbacks capture the page, which owns these controls through the widget tree, and fetch the
// notifier when they run.
QWidget *CompanyListSettingsPage::filters(bool loading, bool desktop)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const CompanyListFilterState &filter = m_container.read(companyListFilterProvider);
    auto *box = new QWidget(m_bodyHost);
    box->setObjectName(u"companyListFilters"_s);

    CommonSearchField::Options search;
    search.hintText = l10n.homeSearchHint();
    search.height = 45;
    search.onChanged = [this](const QString &text) {
        // The text is kept on the page as well as sent to the filter, so the field created by the
        // next render starts with what was typed.
        m_searchText = text;
        m_container.read(companyListFilterProvider.notifier()).setSearch(text);
    };
    m_search = new CommonSearchField(search, box);
    m_search->setObjectName(u"companyListSearch"_s);
    m_search->setText(m_searchText);

    // Makes both date pickers. This outer lambda may capture by reference because it runs only
    // within this method; the callbacks inside it run later, so they copy the page pointer and the
    // flag.
    const auto datePicker = [&](const QString &name, const QString &hint,
                                std::optional<QDate> value, bool start) {
        CommonDatePicker::Options options;
        options.hint = hint;
        options.height = 45;
        options.value = value;
        options.allowBackDate = true;
        options.onChanged = [this, start](QDate date) {
            CompanyListFilterNotifier &notifier =
                m_container.read(companyListFilterProvider.notifier());
            start ? notifier.setStartDate(date) : notifier.setEndDate(date);
        };
        // Clearing stores an empty optional, which leaves that end of the range open without
        // touching the other end.
        options.onClear = [this, start] {
            CompanyListFilterNotifier &notifier =
                m_container.read(companyListFilterProvider.notifier());
            start ? notifier.setStartDate(std::nullopt) : notifier.setEndDate(std::nullopt);
        };
        auto *picker = new CommonDatePicker(options, box);
        picker->setObjectName(name);
        return picker;
    };
    CommonDatePicker *startDate =
        datePicker(u"companyListStartDate"_s, l10n.companySetDate(), filter.startDate, true);
    CommonDatePicker *endDate =
        datePicker(u"companyListEndDate"_s, l10n.companyEndDate(), filter.endDate, false);

    // The local variable hides the method of the same name, so the callback has to call it through
    // the page pointer.
    CommonButton *refresh = CommonButton::square(u"assets/svgs/refresh_icon.svg"_s,
                                                 syncAction([this] { this->refresh(); }),
                                                 kListFilterButton, std::nullopt, loading);
    refresh->setObjectName(u"companyListRefresh"_s);
    refresh->setParent(box);
    CommonButton *add = CommonButton::square(
        u"assets/svgs/company_plus_icon.svg"_s, syncAction([this] {
            startDetached(CompanySwitcherDialog::show(m_container, this), this, [] {});
        }),
        kListFilterButton);
    add->setObjectName(u"companyListAdd"_s);
    // The gate wraps the add button and takes its place in the layouts below, so the button has to
    // be laid out through the gate and not directly. A null alternative means nothing is offered
    // in its stead.
    auto *addGate = new PermissionGate(m_container, kSwitchCompanyPermission, add, nullptr, box);

    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(QMargins());
    if (desktop) {
        grid->setHorizontalSpacing(theme().spacing.md);
        grid->addWidget(m_search, 0, 0);
        grid->addWidget(startDate, 0, 1);
        grid->addWidget(endDate, 0, 2);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(companyMetrics(theme()).blockGap);
        buttons->addWidget(refresh);
        buttons->addWidget(addGate);
        grid->addLayout(buttons, 0, 3);
        // The search field and the two dates share the free width equally; the fourth column has
        // no stretch, so the buttons keep their own size.
        for (int column = 0; column < 3; ++column)
            grid->setColumnStretch(column, 1);
        return box;
    }
    grid->setHorizontalSpacing(companyMetrics(theme()).blockGap);
    grid->setVerticalSpacing(companyMetrics(theme()).blockGap);
    // The narrow layout puts search and buttons in one row across both columns, with the start and
    // end dates side by side beneath it.
    auto *top = new QHBoxLayout;
    top->setSpacing(companyMetrics(theme()).blockGap);
    top->addWidget(m_search, 1);
    top->addWidget(refresh);
    top->addWidget(addGate);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(startDate, 1, 0);
    grid->addWidget(endDate, 1, 1);
    return box;
}

QWidget *CompanyListSettingsPage::roleBadge(const std::optional<QString> &roleName, QWidget *parent)
{
    const QString text = roleBadgeText(roleName);
    // Without a role the dash is shown as plain text, since an empty-looking pill would suggest
    // that a role exists.
    if (text == u"-"_s) {
        const AppTheme &t = theme();
        QLabel *plain =
            company_view::label(text, t.font(t.text.bodyMedium), t.colors.primaryText, parent);
        plain->setObjectName(u"roleBadgePlain"_s);
        return plain;
    }
    return new RoleBadge(text, isHighlightedRole(roleName), parent);
}

QWidget *CompanyListSettingsPage::table(const QList<Company> &companies)
{
    // The table's texts are the same in both languages.
    ReusableTable::Options options;
    // The six columns must match, in number and order, the six widgets that rowBuilder returns.
    // Row numbers are requested through a separate option and have no entry here.
    options.columns = {{u"Create Date | Time"_s, 200},
                       {u"Company Name"_s, 200},
                       {u"Owner Name"_s, 200},
                       {u"Members"_s, 100},
                       {u"Role"_s, 120},
                       {u"Action"_s, 80}};
    options.showNumbers = true;
    options.rowHeight = kListTableRowHeight;
    options.rowCount = int(companies.size());
    // Captures the list by value because the builder is kept in the options and may run after the
    // caller's reference has ended. QList shares its data, so this copy is cheap.
    options.rowBuilder = [this, companies](int row) {
        const Company &company = companies.at(row);
        const AppTheme &t = theme();
        const QFont font = t.font(t.text.bodyMedium);
        const auto cell = [&](const QString &text) -> QWidget * {
            QLabel *label = company_view::label(text, font, t.colors.primaryText, nullptr);
            label->setAlignment(Qt::AlignCenter);
            return label;
        };
        // The holder centres the badge, which has a fixed size and so would not fill the cell.
        auto *role = new QWidget;
        auto *roleLayout = new QHBoxLayout(role);
        roleLayout->setContentsMargins(QMargins());
        roleLayout->addWidget(roleBadge(company.roleName, role), 0, Qt::AlignCenter);
        HoverableTableIcon::Options icon;
        icon.iconAsset = u"assets/svgs/search.svg"_s;
        icon.baseColor = t.colors.tintedSurface;
        icon.accentColor = t.brandAccent();
        // The icon is created without a parent, so its callback holds a guarded pointer to the
        // page and does nothing once the page is gone.
        QPointer<CompanyListSettingsPage> page(this);
        auto *action = new HoverableTableIcon(icon, [page, company] {
            if (page)
                page->openInfo(company);
        });
        action->setObjectName(u"companyListInfo"_s);
        return QList<QWidget *>{cell(createdText(company)),
                                cell(orDash(company.name)),
                                cell(orDash(company.ownerName)),
                                cell(membersText(company)),
                                role,
                                action};
    };
    auto *shown = new ReusableTable(options, m_bodyHost);
    shown->setObjectName(u"companyListTable"_s);
    // Reserves room for the header and all rows plus 2 pixels, so the page scrolls as a whole.
    // Three rows need the header height plus 3 * 52 + 2 = 158.
    shown->setMinimumHeight(options.headerHeight + kListTableRowHeight * int(companies.size()) + 2);
    return shown;
}

QWidget *CompanyListSettingsPage::card(const Company &company)
{
    const AppTheme &t = theme();
    // The callback owns a copy of the company, because the list behind the reference can be
    // replaced while the card is on screen.
    auto *shown = new CompanyCard([this, company] { openInfo(company); }, m_bodyHost);
    auto *layout = new QHBoxLayout(shown);
    layout->setContentsMargins(companyMetrics(t).cardPadding);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(t.spacing.xs);
    QFont bold = t.font(t.text.bodyMedium);
    bold.setBold(true);
    QLabel *name = company_view::label(orDash(company.name), bold, t.colors.primaryText, shown);
    name->setObjectName(u"companyListCardName"_s);
    texts->addWidget(name);
    texts->addWidget(company_view::label(orDash(company.ownerName), t.font(t.text.bodySmall),
                                         t.hintColor, shown));
    auto *line = new QHBoxLayout;
    line->setSpacing(t.spacing.sm);
    line->addWidget(roleBadge(company.roleName, shown));
    QLabel *members = company_view::label(u"Members: "_s + membersText(company),
                                          t.font(t.text.bodySmall), t.hintColor, shown);
    members->setObjectName(u"companyListCardMembers"_s);
    line->addWidget(members);
    line->addStretch(1);
    texts->addLayout(line);
    // The text column takes the spare width, which pushes the creation date to the right edge; the
    // date is aligned with the top line.
    layout->addLayout(texts, 1);
    layout->addWidget(
        company_view::label(createdText(company), t.font(t.text.bodySmall), t.hintColor, shown), 0,
        Qt::AlignTop);
    return shown;
}

// Common end point of the table's action icon and the narrow card. The sheet runs detached, so the
// click handler returns at once.
void CompanyListSettingsPage::openInfo(const Company &company)
{
    startDetached(showCompanyInfoSideSheet(m_container, this, company), this, [] {});
}

void CompanyListSettingsPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This fill is the background of the entire page, as the scroll area and the body host paint
    // none of their own.
    painter.fillRect(rect(), theme().scheme.surface);
}

} // namespace tavrin

#include "moc_company_list_settings_page.cpp"
