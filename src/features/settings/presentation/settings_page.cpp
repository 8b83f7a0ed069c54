/*
 * Filters a fixed table of settings categories by permission, window size, company ownership and
 * AI key policy, then shows the result as a list beside a page or as a grid of cards. A rebuild
 * follows the first render, a change in the bound permissions or key policy, a resize across the
 * desktop limit, or a call to selectCategory(). Each rebuild stores the inputs it was made from,
 * and render() and resizeEvent() compare against them to avoid needless work. Pages come from a
 * builder read from the container, with a placeholder when it gives none. A rebuild discards the
 * earlier widgets whole, along with any state held in them.
 */
#include "features/settings/presentation/settings_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/settings/presentation/settings_metrics.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The list's scroll area is fixed to this width, so the page beside it takes up whatever a wider
// window adds.
constexpr int kCategoryListWidth = 260;

// An empty id makes the row a section header. The fields with defaults stand last, so a row that
// sets `enabled` must also spell out `only`, as the odoo row does.
struct CategoryRow {
    const char16_t *id;
    AppText title;
    const char16_t *icon;
    const char16_t *permission; ///< nullptr: everyone
    // A condition tested on top of the permission: organization_chart needs both a desktop-sized
    // window and view_department.
    enum class Only : quint8 { always, desktop, owner, companyAiKeys } only = Only::always;
    bool enabled = true;
};

// The order here is the order on screen, and a header covers the rows up to the next header. The
// ids reach the page builder and the object names, so renaming one changes what
// settingsCategoryPageProvider's builder is asked for. chatting_policy has no condition, so even a
// role without permissions gets a category to show.
const CategoryRow kCategoryRows[] = {
    {u"", &AppLocalizationsTexts::settingsCategoryUserManagement, u"", nullptr},
    {u"role_permission", &AppLocalizationsTexts::settingsCategoryRolePermission,
     u"assets/svgs/role_and_permission.svg", u"view_roles"},
    {u"member_list", &AppLocalizationsTexts::memberList, u"assets/svgs/member_list_icon.svg",
     u"view_user"},
    {u"organization_chart", &AppLocalizationsTexts::orgChartOrganizationChart,
     u"assets/svgs/organization_chart.svg", u"view_department", CategoryRow::Only::desktop},
    {u"chatting_policy", &AppLocalizationsTexts::settingsCategoryChattingPolicy,
     u"assets/svgs/chatting_policy_icon.svg", nullptr},
    {u"", &AppLocalizationsTexts::settingsCategoryStorageManagement, u"", nullptr},
    {u"data_storage_dashboard", &AppLocalizationsTexts::settingsCategoryDataStorageDashboard,
     u"assets/svgs/data_storage_dashboard_icon.svg", nullptr},
    {u"", &AppLocalizationsTexts::settingsCategoryUserInformation, u"", nullptr},
    {u"knowledge", &AppLocalizationsTexts::settingsCategoryKnowledges,
     u"assets/svgs/knowledge_icon.svg", u"view_core_knowledge"},
    {u"knowledge_tag", &AppLocalizationsTexts::settingsCategoryKnowledgeTag,
     u"assets/svgs/knowledge_tag_icon.svg", u"view_core_knowledge"},
    {u"business_infra", &AppLocalizationsTexts::settingsCategoryBusinessInfra,
     u"assets/svgs/business_infra.svg", nullptr, CategoryRow::Only::owner},
    {u"", &AppLocalizationsTexts::settingsCategoryAiServiceIntegrations, u"", nullptr},
    {u"ai_usage_policy", &AppLocalizationsTexts::settingsCategoryAiUsagePolicy,
     u"assets/svgs/ai_usage_policy_icon.svg", u"ai_api_config"},
    {u"ai_api", &AppLocalizationsTexts::settingsCategoryChatAiIntegration,
     u"assets/svgs/chat_ai_icon.svg", u"ai_api_config", CategoryRow::Only::companyAiKeys},
    {u"gem_manager", &AppLocalizationsTexts::settingsCategoryAiBehaviors,
     u"assets/svgs/brain_icon.svg", u"view_gem"},
    {u"voice_ai_integration", &AppLocalizationsTexts::settingsCategoryVoiceAiIntegration,
     u"assets/svgs/voice_ai_integration_icon.svg", u"voice_api_config"},
    {u"", &AppLocalizationsTexts::settingsCategoryTokenManagement, u"", nullptr},
    {u"token_usage", &AppLocalizationsTexts::settingsCategoryTokenUsage,
     u"assets/svgs/token_usage_icon.svg", nullptr},
    {u"", &AppLocalizationsTexts::settingsCategoryAppPreferences, u"", nullptr},
    {u"ai_mention", &AppLocalizationsTexts::settingsCategoryAiMention, u"assets/svgs/text_icon.svg",
     u"view_ai_mention"},
    {u"", &AppLocalizationsTexts::settingsCategoryThirdPartyIntegrations, u"", nullptr},
    {u"odoo", &AppLocalizationsTexts::settingsCategoryOdoo,
     u"assets/svgs/third_party_integrations/odoo_icon.svg", nullptr, CategoryRow::Only::always,
     false},
};

// A row of the list or a card of the grid for one category.
class CategoryButton final : public QAbstractButton {
public:
    // `card` fixes the form for the button's lifetime; a change of window class makes new buttons
    // instead. The text is not set here but bound by rebuild() right after construction.
    CategoryButton(bool card, SettingsCategoryItem item, QWidget *parent)
        : QAbstractButton(parent)
        , m_card(card)
        , m_item(std::move(item))
    {
        setObjectName(u"settingsCategory_"_s + m_item.id);
        // A disabled QAbstractButton emits no clicked signal, so this is what keeps a category
        // with `enabled` false from opening by mouse or key.
        setEnabled(m_item.enabled);
        setCursor(m_item.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height depends on the theme's text scale, so a change needs a new layout pass as
        // well as a repaint.
        m_binding = bindView(this, [this] { updateGeometry(), update(); });
    }

    // Shows in the list form; the card branch of paintEvent() returns before it would read the
    // flag.
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

    // Heights follow the text scale: at 1.5 a card asks for 144 pixels and a row for 57. The
    // widths stay unscaled because the Expanding policy lets the layout stretch them.
    QSize sizeHint() const override
    {
        const qreal scale = theme().textScaleFactor;
        return m_card ? QSize(150, qRound(96 * scale)) : QSize(220, qRound(38 * scale));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_item.enabled)
            painter.setOpacity(0.5);
        // The odoo icon is painted without a tint colour, while the other icons get one from the
        // theme.
        const bool tint = m_item.id != u"odoo"_s;
        const QColor muted =
            t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
        if (m_card) {
            QPainterPath shape;
            // The pen is one pixel wide and centred on the path, so an inset of half a pixel keeps
            // the whole border inside the widget.
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            painter.fillPath(shape, t.scheme.surface);
            painter.setPen(QPen(hasFocus() ? t.brandAccent() : t.colors.border, 1));
            painter.drawPath(shape);
            // Centred across the card: at a width of 150 it runs from x 55 to 95. It ends at y 54,
            // four pixels above the title's box.
            const QRectF tile(width() / 2.0 - 20, 14, 40, 40);
            QPainterPath tileShape;
            tileShape.addRoundedRect(tile, 10, 10);
            painter.fillPath(tileShape, t.colors.accentSurface);
            CommonSvg::paint(painter, tile.adjusted(8, 8, -8, -8), m_item.iconPath,
                             tint ? std::optional(t.colors.primaryText) : std::nullopt);
            painter.setPen(t.colors.primaryText);
            painter.setFont(t.font(t.text.bodySmall));
            // At text scale 1 the card is 96 high, which leaves the title 36 pixels, from y 58 to
            // 94. A larger scale gives it more room through sizeHint().
            painter.drawText(QRect(6, 58, width() - 12, height() - 60),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
            return;
        }
        // Focus and selection share this fill; the ink chosen below tells them apart, since it
        // depends on the selection alone.
        if (m_selected || hasFocus()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
            painter.fillPath(shape, t.colors.accentSurface);
        }
        const QColor ink = m_selected ? t.colors.primaryText : muted;
        const int mid = height() / 2;
        CommonSvg::paint(painter, QRectF(12, mid - 9, 18, 18), m_item.iconPath,
                         tint ? std::optional(ink) : std::nullopt);
        painter.setPen(ink);
        painter.setFont(t.font(t.text.bodySmall));
        // The icon ends at x 30, so the text starts 10 pixels after it and stops 6 before the
        // right edge. A row 220 wide leaves 174 pixels before the title is elided.
        const QRect textBox(40, 0, width() - 46, height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }

private:
    bool m_card;
    SettingsCategoryItem m_item;
    bool m_selected = false;
    ViewBinding m_binding;
};

// The item is captured by value because the list it comes from is local to rebuild(), while the
// text binding lives on with the label.
QLabel *categoryHeader(const SettingsCategoryItem &item, QWidget *parent)
{
    auto *label = new QLabel(parent);
    bindLabelStyle(label, theme().text.bodySmall.withWeight(QFont::Bold),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    bindTexts(label, [label, item](const AppLocalizations &l10n) {
        label->setText((l10n.*item.title)());
    });
    return label;
}

// Falls back to the placeholder in two cases: no builder is set, as with the provider's default,
// or the builder returns null for this id. The result is therefore never null, and callers add it
// to a layout unchecked.
QWidget *categoryPage(ProviderContainer &container, const SettingsCategoryItem &item,
                      SettingsCategoryForm form, QWidget *parent)
{
    const SettingsCategoryPageBuilder build = container.read(settingsCategoryPageProvider);
    if (build) {
        if (QWidget *page = build(container, item.id, form, parent))
            return page;
    }
    auto *panel = new ComingSoonPanel(
        [item](const AppLocalizations &l10n) { return (l10n.*item.title)(); },
        [](const AppLocalizations &l10n) { return l10n.settingsManageThisPartOfYour(); }, parent);
    // Replaces the name the panel gives itself in its constructor, so that each placeholder can be
    // found by its category.
    panel->setObjectName(u"settingsCategoryPlaceholder_"_s + item.id);
    return panel;
}

// The page does not bind to this provider; rebuild() reads the current value each time it runs.
bool ownsCurrentCompany(ProviderContainer &container)
{
    return container.read(isCurrentCompanyOwnerProvider);
}

// The session's company, not the current company's provider: that one speaks
// only when the company's id changes, and the policy changes in place.
const Provider<bool> individualAiKeysProvider{[](Ref &ref) {
    const std::optional<Company> &company = ref.watch(sessionProvider).currentCompany;
    // Without a company this is false, and ai_api then depends on its permission alone.
    return company && company->llmConfigMode == u"individual"_s;
}};

} // namespace

// Works in two passes: the first drops rows that fail a condition, the second drops headers left
// with nothing below them. With no permissions, on a narrow window and without ownership, what
// remains is chatting_policy, data_storage_dashboard, token_usage and odoo, each under its own
// header.
QList<SettingsCategoryItem> visibleSettingsCategories(const QSet<QString> &permissions,
                                                      bool desktop, bool ownsCompany,
                                                      bool individualAiKeys)
{
    QList<SettingsCategoryItem> kept;
    for (const CategoryRow &row : kCategoryRows) {
        SettingsCategoryItem item{
            QString::fromUtf16(row.id), row.title, QString::fromUtf16(row.icon),
            row.permission ? QStringList{QString::fromUtf16(row.permission)} : QStringList{},
            row.enabled};
        if (row.only == CategoryRow::Only::desktop && !desktop)
            continue;
        if (row.only == CategoryRow::Only::owner && !ownsCompany)
            continue;
        if (row.only == CategoryRow::Only::companyAiKeys && individualAiKeys)
            continue;
        // One matching permission is enough. An item with an empty list skips the test and is
        // kept.
        if (!item.isHeader() && !item.permissions.isEmpty()) {
            bool granted = false;
            for (const QString &slug : item.permissions)
                granted = granted || permissions.contains(slug);
            if (!granted)
                continue;
        }
        kept.append(item);
    }
    // A header stays only above a shown item.
    QList<SettingsCategoryItem> shown;
    // Needs the finished `kept` list, as a header can be judged only once the rows after it are
    // filtered. If knowledge, knowledge_tag and business_infra are all gone, their header is
    // followed by another header and is dropped. The test for the last index comes first, so at(i
    // + 1) stays in range.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).isHeader() && (i + 1 == kept.size() || kept.at(i + 1).isHeader()))
            continue;
        shown.append(kept.at(i));
    }
    return shown;
}

SettingsPage::SettingsPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_body(new QWidget(this))
{
    setObjectName(u"settingsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *title = settingsHeading(theme().text.subtitle, this);
    title->setObjectName(u"settingsPageTitle"_s);
    title->setContentsMargins(settingsMetrics(theme()).titlePadding);
    outer->addWidget(title);
    // The categories get a layout of their own inside m_body, so rebuild() can empty it without
    // touching the title above.
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body, 1);
    bindTexts(this, [title](const AppLocalizations &l10n) {
        title->setText(l10n.shellCompanySettings());
    });
    // Bound last, since render() can lead to rebuild(), which needs m_body's layout in place.
    m_binding = bindView(
        this, container, [this] { render(); }, currentPermissionsProvider,
        individualAiKeysProvider);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::paintEvent(QPaintEvent *)
{
    // The hub's own ground, as the personal settings page has, so its texts
    // never stand on another theme's background.
    const AppTheme &t = theme();
    QPainter(this).fillRect(rect(), t.isDark() ? t.scheme.surface : t.colors.pageBackground);
}

// rebuild() sets both stored values together, so an empty m_builtPermissions marks the first run
// for both. That test must stay first, because the next one dereferences the optional.
void SettingsPage::render()
{
    // A theme or language change repaints; only new permissions rebuild, so
    // the shown category keeps what the user typed into it.
    if (!m_builtPermissions ||
        m_container.read(currentPermissionsProvider) != *m_builtPermissions ||
        m_container.read(individualAiKeysProvider) != m_builtIndividualAiKeys)
        rebuild();
    update();
}

// An empty m_desktop compares unequal to either bool, so a resize before any build also builds.
// Later resizes rebuild just when the window crosses the desktop limit.
void SettingsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_desktop != ScreenSizeUtil::isDesktopSize(this))
        rebuild();
}

// The id is stored unchecked: if it is not among the shown categories, rebuild() falls back to the
// first one but m_selected keeps the request, so the choice returns once it is visible again. On a
// narrow window this redraws the grid and opens no page.
void SettingsPage::selectCategory(const QString &id)
{
    m_selected = id;
    rebuild();
}

void SettingsPage::rebuild()
{
    // These three are recorded before anything is built, as the code below dereferences them and
    // later change checks compare with them.
    m_desktop = ScreenSizeUtil::isDesktopSize(this);
    m_builtPermissions = m_container.read(currentPermissionsProvider);
    m_builtIndividualAiKeys = m_container.read(individualAiKeysProvider);
    QLayout *layout = m_body->layout();
    // A click on a list row arrives here through selectCategory() while that row's signal is still
    // being delivered, so deleting the button at once would destroy the sender. The layout item is
    // separate from its widget and can go immediately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden now: the deletion waits for the event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<SettingsCategoryItem> items =
        visibleSettingsCategories(m_container.read(currentPermissionsProvider), *m_desktop,
                                  ownsCurrentCompany(m_container), *m_builtIndividualAiKeys);
    // The chosen category, else the first one shown.
    std::optional<SettingsCategoryItem> shown;
    // The first category is taken as a fallback and replaced if the selected id turns up later,
    // where the loop stops.
    for (const SettingsCategoryItem &item : items) {
        if (!item.isHeader() && (item.id == m_selected || !shown))
            shown = item;
        if (!item.isHeader() && item.id == m_selected)
            break;
    }
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(theme().spacing.md, theme().spacing.sm, theme().spacing.md,
                               theme().spacing.lg);
    column->setSpacing(theme().spacing.xs);
    // Above the categories on both layouts: the window never gets narrower
    // than the desktop size here, and the card holds the only logo picker.
    if (const SettingsCompanyHeaderBuilder header =
            m_container.read(settingsCompanyHeaderProvider)) {
        if (QWidget *card = header(m_container, panel)) {
            column->addWidget(card);
            column->addSpacing(theme().spacing.sm);
        }
    }
    // Each section gets a grid of its own: a header resets this to null, and the next card creates
    // a new grid and restarts the count.
    QGridLayout *grid = nullptr;
    int cell = 0;
    for (const SettingsCategoryItem &item : items) {
        if (item.isHeader()) {
            column->addSpacing(settingsMetrics(theme()).categoryGap);
            column->addWidget(categoryHeader(item, panel));
            grid = nullptr;
            continue;
        }
        auto *button = new CategoryButton(!*m_desktop, item, panel);
        bindTexts(button, [button, item](const AppLocalizations &l10n) {
            button->setText((l10n.*item.title)());
        });
        if (*m_desktop) {
            button->setSelected(shown && shown->id == item.id);
            connect(button, &QAbstractButton::clicked, this,
                    [this, id = item.id] { selectCategory(id); });
            column->addWidget(button);
        } else {
            if (!grid) {
                grid = new QGridLayout;
                grid->setSpacing(theme().spacing.md);
                column->addLayout(grid);
                cell = 0;
            }
            // Captures the item by value because `items` ends with this function. The page is
            // created after the navigator check, so a click without a navigator leaves no
            // ownerless widget.
            connect(button, &QAbstractButton::clicked, this, [this, item] {
                Navigator *navigator = Navigator::of(this);
                if (!navigator)
                    return;
                auto *page = new QWidget;
                auto *pageColumn = new QVBoxLayout(page);
                pageColumn->setContentsMargins(0, 0, 0, 0);
                pageColumn->addWidget(
                    categoryPage(m_container, item, SettingsCategoryForm::narrow, page));
                startDetached(navigator->push(page), navigator,
                              [](const std::optional<QVariant> &) {});
            });
            // Two cards to a row: the third card of a section has cell 2 and lands in row 1,
            // column 0.
            grid->addWidget(button, cell / 2, cell % 2);
            ++cell;
        }
    }
    column->addStretch(1);
    auto *scroll = themedScrollArea(panel);
    // A child added to a shown layout appears only on the loop's next turn;
    // the rebuild already runs a turn after the change, so it shows at once.
    if (!*m_desktop) {
        layout->addWidget(scroll);
        scroll->show();
        return;
    }
    auto *split = new QWidget;
    auto *row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    scroll->setFixedWidth(kCategoryListWidth);
    row->addWidget(scroll);
    // The stretch factor gives the page all the width the list leaves. With nothing to show, an
    // empty stretch holds the list at its side.
    if (shown)
        row->addWidget(categoryPage(m_container, *shown, SettingsCategoryForm::desktop, split), 1);
    else
        row->addStretch(1);
    layout->addWidget(split);
    split->show();
}

} // namespace tavrin

#include "moc_settings_page.cpp"
