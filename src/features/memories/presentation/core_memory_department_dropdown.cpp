/*
 * Lets the user choose several departments from a menu with optional search and "Select All" rows.
 * The dropdown holds the departments, the search text and the chosen ids; the trigger and the menu
 * read these from it and hand clicks back to it. Changes end in refresh, which repaints the
 * trigger, rebuilds the menu's rows and lays the menu out again. Departments arrive through the
 * view binding, and an empty list closes the menu and disables the trigger. User toggles are
 * reported through onChanged, while ids set from outside are not.
 */
#include "features/memories/presentation/core_memory_department_dropdown.h"

#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_departments.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/menu_metrics.h"
#include "shared/menus/menu_pick_row.h"
#include "shared/states/view_binding.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTriggerHeight = 40;
constexpr qreal kTriggerBorder = 0.6;
constexpr int kIconSize = 18;
// A longer list scrolls within this height.
constexpr int kListMaxHeight = 260;
constexpr qreal kDisabledOpacity = 0.38;
const QString kDepartmentIcon = u"assets/svgs/organization_chart.svg"_s;

/// The trigger: the icon, the chosen names or the hint, and a chevron that
/// turns while the menu is open.
class DepartmentTrigger final : public QWidget {
public:
    DepartmentTrigger(CoreMemoryDepartmentDropdown &owner, AnchoredDropdown &dropdown)
        : m_owner(owner)
        , m_dropdown(dropdown)
    {
        setObjectName(u"coreMemoryDepartmentTrigger"_s);
        setMinimumHeight(kTriggerHeight);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Never below 40: a scaled height of 52 is used as it is, one of 34 still gives 40.
    [[nodiscard]] QSize sizeHint() const override
    {
        // Taller with a larger text size.
        return {200, std::max(kTriggerHeight, qRound(theme().scaled(kTriggerHeight)))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppColors::paleFieldBorder(), kTriggerBorder));
        painter.setBrush(t.scheme.surface);
        // The half-pixel inset keeps the whole border stroke inside the widget, where it is not
        // clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // Set after the frame is drawn, so only the icons and the text fade.
        if (!isEnabled())
            painter.setOpacity(kDisabledOpacity);
        const qreal middle = (height() - kIconSize) / 2.0;
        CommonSvg::paint(painter, QRectF(12, middle, kIconSize, kIconSize), kDepartmentIcon,
                         t.colors.primaryText);
        const QRectF chevron(width() - 12 - kIconSize, middle, kIconSize, kIconSize);
        // The origin moves to the chevron's centre so that it turns in place; the -9 below is half
        // of kIconSize and must change with it. Restoring afterwards keeps the text upright.
        painter.save();
        painter.translate(chevron.center());
        if (m_dropdown.isOpen())
            painter.rotate(180);
        CommonSvg::paint(painter, QRectF(-9, -9, kIconSize, kIconSize),
                         u"assets/svgs/chevron_down_icon.svg"_s, t.colors.primaryText);
        painter.restore();
        // At a width of 200 the text starts at 38, the chevron at 170, and 124 pixels remain for
        // the names.
        const qreal left = 12 + kIconSize + 8;
        const QRectF content(left, 0, chevron.left() - 8 - left, height());
        const QString names = m_owner.chosenNames();
        const QString text =
            names.isEmpty() ? AppLocalizations::of(this).memoriesDepartmentHint() : names;
        // The font must be set before the text is elided, since the painter's metrics follow its
        // current font.
        painter.setFont(t.font(t.text.bodyMedium));
        painter.setPen(names.isEmpty() ? t.hintColor : t.colors.primaryText);
        painter.drawText(
            content, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(text, Qt::ElideRight, int(content.width())));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the trigger cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_dropdown.toggle();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // These keys end here; others go to the base class, which lets the parent see those it
        // does not use.
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: m_dropdown.toggle(); return;
        default: QWidget::keyPressEvent(event);
        }
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The hint and the fading are decided while painting, so a change of language or enabled
        // state needs a repaint.
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LanguageChange)
            update();
    }

private:
    CoreMemoryDepartmentDropdown &m_owner;
    AnchoredDropdown &m_dropdown;
};

/// A row's check box beside its label, the box taking the same action.
CommonCheckBox *rowCheckBox(bool checked, std::function<void()> action, QWidget *row)
{
    auto *box = new CommonCheckBox(checked, std::move(action), nullptr, row);
    // Without focus of its own, the box adds no second Tab stop inside its row.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

/// The menu: the search field (kept while the menu is open, so it keeps its
/// text and focus), then "Select All", "No results found" or the rows,
/// rebuilt on every change.
class CoreMemoryDepartmentMenu final : public QWidget {
public:
    explicit CoreMemoryDepartmentMenu(CoreMemoryDepartmentDropdown &owner)
        : m_owner(owner)
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(u"coreMemoryDepartmentMenu"_s);
        m_column->setContentsMargins(SpacingTokens::all(menuMetrics(theme()).outline));
        m_column->setSpacing(0);
        if (m_owner.options().search) {
            CommonSearchField::Options search;
            search.height = 41;
            search.onChanged = [this](const QString &text) { m_owner.setSearchText(text); };
            search.onClear = [this] { m_owner.setSearchText(QString()); };
            m_search = new CommonSearchField(std::move(search), this);
            m_search->setObjectName(u"coreMemoryDepartmentSearch"_s);
            // The search text lives in the dropdown, so a newly built menu starts with the filter
            // last typed. Setting that same text again changes nothing there.
            m_search->setText(m_owner.searchText());
            // The field outlives each render, so its hint is set through a binding rather than
            // along with the rows.
            bindKitTexts(m_search, [this](const AppLocalizations &l10n) {
                m_search->field()->setHintText(l10n.memoriesDepartmentSearchHint());
            });
            m_column->addWidget(m_search);
        }
        render();
    }

    void render()
    {
        if (m_body) {
            m_column->removeWidget(m_body);
            m_body->hide();
            // The old rows may be the sender of this change: let them go after
            // it, out of the menu at once.
            m_body->setParent(nullptr);
            m_body->deleteLater();
        }
        const AppTheme &t = theme();
        // Looked up from the dropdown because the first render runs in the constructor, when the
        // menu has no parent yet.
        const AppLocalizations &l10n = AppLocalizations::of(&m_owner);
        const QList<Department> shown = m_owner.shownDepartments();
        const QSet<QString> chosen(m_owner.selectedIds().begin(), m_owner.selectedIds().end());
        m_body = new QWidget(this);
        auto *body = new QVBoxLayout(m_body);
        body->setContentsMargins(0, 0, 0, t.spacing.xs);
        body->setSpacing(0);
        if (m_owner.options().selectAll) {
            // Judged over the shown departments only: with a search showing two of ten, the box is
            // checked once those two are chosen. An empty result starts as false, so it does not
            // look fully chosen.
            bool all = !shown.isEmpty();
            for (const Department &department : shown)
                all = all && chosen.contains(department.id);
            const auto action = [this] { m_owner.toggleAll(); };
            auto *row = new MenuPickRow(action, m_body);
            row->setObjectName(u"coreMemoryDepartmentSelectAll"_s);
            row->setAccessibleName(l10n.memoriesDepartmentSelectAll());
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(menuMetrics(t).compactRowPadding);
            line->setSpacing(t.spacing.sm);
            CommonCheckBox *box = rowCheckBox(all, action, row);
            box->setObjectName(u"coreMemoryDepartmentSelectAllBox"_s);
            line->addWidget(box);
            line->addWidget(kitLabel(l10n.memoriesDepartmentSelectAll(),
                                     t.text.labelLarge.withWeight(QFont::DemiBold),
                                     t.colors.primaryText, row),
                            1);
            body->addWidget(row);
        }
        // Without the search field, an empty list can only mean that there are no departments, and
        // then the dropdown closes the menu.
        if (shown.isEmpty() && m_owner.options().search) {
            QLabel *none = kitLabel(l10n.memoriesDepartmentNoResults(), t.text.caption,
                                    t.scheme.onSurfaceVariant, m_body);
            none->setObjectName(u"coreMemoryDepartmentNoResults"_s);
            none->setAlignment(Qt::AlignCenter);
            none->setContentsMargins(SpacingTokens::all(t.spacing.lg));
            body->addWidget(none);
        }
        if (!shown.isEmpty()) {
            auto *scroll = new QScrollArea(m_body);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->viewport()->setAutoFillBackground(false);
            // Created without a parent; setWidget below hands it to the scroll area.
            auto *list = new QWidget;
            auto *rows = new QVBoxLayout(list);
            rows->setContentsMargins(QMargins());
            rows->setSpacing(0);
            for (const Department &department : shown) {
                // The action runs long after this loop, when the list of shown departments is
                // gone, so it holds its own copy of the id.
                const QString id = department.id;
                const auto action = [this, id] { m_owner.toggle(id); };
                auto *row = new MenuPickRow(action, list);
                row->setObjectName(u"coreMemoryDepartment_"_s + id);
                row->setAccessibleName(department.name);
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(SpacingTokens::symmetric(t.spacing.md, t.spacing.xs));
                line->setSpacing(menuMetrics(t).rowGap);
                auto *icon =
                    new CommonSvg(kDepartmentIcon, QSize(kIconSize, kIconSize), std::nullopt, row);
                icon->setAdaptiveColor(true);
                line->addWidget(icon);
                QLabel *name =
                    kitLabel(department.name, t.text.labelLarge, t.colors.primaryText, row);
                name->setWordWrap(false);
                // Ignoring the label's own width keeps a long name from pushing the check box out
                // of view.
                name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                line->addWidget(name, 1);
                line->addWidget(rowCheckBox(chosen.contains(id), action, row));
                rows->addWidget(row);
            }
            scroll->setWidget(list);
            // setWidget turns the fill on; the menu's surface shows through.
            list->setAutoFillBackground(false);
            // Measured after the rows are added: rows adding up to 180 take 180, rows adding up to
            // 360 take 260 and scroll.
            scroll->setFixedHeight(std::min(list->sizeHint().height(), kListMaxHeight));
            body->addWidget(scroll);
        }
        m_column->addWidget(m_body);
        // Shown now, so the menu measures it.
        m_body->show();
        // The number of rows may have changed, so the menu takes its new size before the dropdown
        // places it again.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppColors::brandLight(), 0.3));
        painter.setBrush(theme().scheme.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }

private:
    CoreMemoryDepartmentDropdown &m_owner;
    QVBoxLayout *m_column;
    CommonSearchField *m_search = nullptr;
    QWidget *m_body = nullptr;
};

CoreMemoryDepartmentDropdown::CoreMemoryDepartmentDropdown(ProviderContainer &container,
                                                           Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
{
    setObjectName(u"coreMemoryDepartmentDropdown"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    AnchoredDropdown::Options dropdown;
    dropdown.width = AnchoredDropdownWidth::matchTrigger();
    dropdown.offset = QPoint(0, 4);
    dropdown.autoFlip = m_options.adaptivePlacement;
    dropdown.trigger = [this](AnchoredDropdown &d) { return new DepartmentTrigger(*this, d); };
    // The callback passed in is not used: picking a row leaves the menu open, so several
    // departments can be chosen in one go.
    dropdown.menu = [this](std::function<void()>) {
        m_menu = new CoreMemoryDepartmentMenu(*this);
        return m_menu.data();
    };
    m_dropdown = new AnchoredDropdown(std::move(dropdown), this);
    // The chevron's direction is read while painting, so opening and closing must repaint the
    // trigger.
    connect(m_dropdown, &AnchoredDropdown::openChanged, this,
            [this] { m_dropdown->trigger()->update(); });
    column->addWidget(m_dropdown);
    // The theme, the language and the departments all redraw the trigger and the menu.
    m_binding = bindView(
        this, m_container,
        [this] {
            // While isLoading holds, the list is empty whatever value is still there.
            const AsyncValue<QList<Department>> value = m_container.read(activeDepartmentsProvider);
            // While it loads, or after it failed, there is nothing to choose.
            onDepartments(value.isLoading() || !value.value() ? QList<Department>()
                                                              : *value.value());
        },
        activeDepartmentsProvider);
}

CoreMemoryDepartmentDropdown::~CoreMemoryDepartmentDropdown() = default;

void CoreMemoryDepartmentDropdown::onDepartments(const QList<Department> &departments)
{
    // This order serves both the menu rows and the names on the trigger. The chosen ids are left
    // alone, so their names come back once the departments arrive again.
    m_departments = orderDepartmentsDepthFirst(departments);
    if (m_departments.isEmpty())
        m_dropdown->close();
    m_dropdown->trigger()->setEnabled(!m_departments.isEmpty());
    refresh();
}

void CoreMemoryDepartmentDropdown::setSelectedIds(QStringList ids)
{
    // Stops a needless rebuild when the owner hands back the ids it was just given. The order
    // counts in this comparison. onChanged is not called from here, so the two sides cannot keep
    // answering each other.
    if (ids == m_options.selectedIds)
        return;
    m_options.selectedIds = std::move(ids);
    refresh();
}

QList<Department> CoreMemoryDepartmentDropdown::shownDepartments() const
{
    QList<Department> shown;
    for (const Department &department : m_departments) {
        // With search turned off, a leftover search text filters nothing.
        if (!m_options.search || departmentMatchesSearch(department, m_search))
            shown.append(department);
    }
    return shown;
}

QString CoreMemoryDepartmentDropdown::chosenNames() const
{
    // Names follow the department order, not the order of picking: ids {b, a} over departments a
    // "Sales" and b "Support" give "Sales, Support". An id without a loaded department stays
    // chosen but is not named.
    const QSet<QString> chosen(m_options.selectedIds.begin(), m_options.selectedIds.end());
    QStringList names;
    for (const Department &department : m_departments) {
        if (chosen.contains(department.id))
            names.append(department.name);
    }
    return names.join(u", "_s);
}

void CoreMemoryDepartmentDropdown::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    refresh();
}

bool CoreMemoryDepartmentDropdown::isOpen() const
{
    return m_dropdown->isOpen();
}

QWidget *CoreMemoryDepartmentDropdown::menu() const
{
    return m_dropdown->menu();
}

QWidget *CoreMemoryDepartmentDropdown::trigger() const
{
    return m_dropdown->trigger();
}

void CoreMemoryDepartmentDropdown::open()
{
    // Disabling the trigger does not stop a call from code, so the empty list is checked here too.
    if (!m_departments.isEmpty())
        m_dropdown->open();
}

void CoreMemoryDepartmentDropdown::close()
{
    m_dropdown->close();
}

void CoreMemoryDepartmentDropdown::toggle(const QString &id)
{
    QStringList ids = m_options.selectedIds;
    // removeAll returns how many it took out; 0 means the id was not chosen. From {a, b}, toggling
    // a gives {b}, and toggling it again gives {b, a}.
    if (!ids.removeAll(id))
        ids.append(id);
    changed(std::move(ids));
}

void CoreMemoryDepartmentDropdown::toggleAll()
{
    // Touches the shown departments only, so choices hidden by the search survive. With a and b
    // shown and {a, z} chosen, the first call gives {a, z, b} and the next gives {z}. With none
    // shown, the ids stay the same but are still reported.
    const QList<Department> shown = shownDepartments();
    QStringList ids = m_options.selectedIds;
    bool all = !shown.isEmpty();
    for (const Department &department : shown)
        all = all && ids.contains(department.id);
    for (const Department &department : shown) {
        if (all)
            ids.removeAll(department.id);
        else if (!ids.contains(department.id))
            ids.append(department.id);
    }
    changed(std::move(ids));
}

void CoreMemoryDepartmentDropdown::changed(QStringList ids)
{
    // Shown at once: the owner's answer may come a turn later, after a
    // second toggle that must build on this one.
    m_options.selectedIds = ids;
    // Done before the callback: if the owner answers with other ids through setSelectedIds, that
    // later refresh is the one left on screen.
    refresh();
    if (m_options.onChanged)
        m_options.onChanged(std::move(ids));
}

void CoreMemoryDepartmentDropdown::refresh()
{
    m_dropdown->trigger()->update();
    // Null until the dropdown has built its menu. Rendering comes before the new layout because it
    // settles the size to be placed.
    if (m_menu) {
        m_menu->render();
        m_dropdown->relayoutMenu();
    }
}

} // namespace tavrin

#include "moc_core_memory_department_dropdown.cpp"
