/*
 * Draws a round plus button that drops a menu for adding a department, and the page shown while
 * there are no departments. DepartmentAddButton keeps the current anchor; setAnchor() changes it,
 * buildMenu() reads it when the dropdown asks for a menu, and a chosen row hands the id and a form
 * mode to the callback given at construction. The empty page reports through a callback of its
 * own, from a button behind a permission gate. Neither class writes a department itself.
 */
#include "features/organization_chart/presentation/department_add_button.h"

#include "features/organization_chart/presentation/organization_chart_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/menus/menu_colors.h"
#include "shared/permissions/permission_gate.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Used for both the menu's width and its horizontal offset, so that the two stay in step.
constexpr int kDepartmentAddMenuWidth = 232;

// The round accent button with a white plus.
class DepartmentAddDisc final : public QAbstractButton {
public:
    explicit DepartmentAddDisc(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"departmentAddButton"_s);
        setFixedSize(DepartmentAddButton::kDiameter, DepartmentAddButton::kDiameter);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Colours are read in paintEvent(), so a theme change needs no more than a repaint.
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withAlpha(t.scheme.shadow, 0.25));
        // The shadow has the disc's 26 by 26 size but sits one pixel lower (y from 2 to 28 against
        // 1 to 27). Painted first, it shows only as a thin edge below the disc.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 2, -1, 0));
        painter.setBrush(t.brandAccent(AppColors::brandLight()));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(AppColors::white(), 2, Qt::SolidLine, Qt::RoundCap));
        // The floating-point centre of the 28-pixel square is (14, 14); QRect's integer centre
        // would be (13, 13) and set the plus off the middle. Each arm then runs from 8 to 20, plus
        // the round caps.
        const QPointF c = QRectF(rect()).center();
        painter.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
        painter.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
        if (hasFocus()) {
            painter.setPen(QPen(t.selectionColor, 1.5));
            // Without clearing the brush the focus ring would be filled with the accent and cover
            // the plus. The 0.75 inset is half the pen's width, so the ring's outer edge meets the
            // widget's edge and is not clipped.
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
};

// The menu's card.
class DepartmentAddMenu final : public QWidget {
public:
    explicit DepartmentAddMenu(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"departmentAddMenu"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        paintMenuCard(painter, rect(), t.scheme.surface, t.scheme.outlineVariant, 1, t.radius.md);
    }
};

// The empty state's picture: three blank cards joined by thin lines.
class OrganizationEmptyCluster final : public QWidget {
public:
    explicit OrganizationEmptyCluster(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(organizationChartMetrics(theme()).addCard);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const qreal w = width();
        const qreal h = height();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(t.isDark() ? t.scheme.outlineVariant : AppColors::softBrandTint(), 1.4));
        // The joining lines go down first and the cards over their ends. The 28 here is the card
        // height used below: the trunk starts at the top card's lower edge and the drops end at
        // the lower cards' upper edges, so these numbers must change together.
        painter.drawLine(QPointF(w / 2, 28), QPointF(w / 2, h / 2));
        painter.drawLine(QPointF(0.27 * w, h / 2), QPointF(0.73 * w, h / 2));
        painter.drawLine(QPointF(0.27 * w, h / 2), QPointF(0.27 * w, h - 28));
        painter.drawLine(QPointF(0.73 * w, h / 2), QPointF(0.73 * w, h - 28));
        ghost(painter, QRectF(w / 2 - 32, 0, 64, 28), t.brandAccent());
        // Half the card's width, 26 of 52, is taken off so that the card is centred on the drop at
        // 27% of the width; its twin does the same at 73%.
        ghost(painter, QRectF(0.27 * w - 26, h - 28, 52, 28), t.colors.success);
        ghost(painter, QRectF(0.73 * w - 26, h - 28, 52, 28), t.colors.warning);
    }

private:
    static void ghost(QPainter &painter, const QRectF &card, const QColor &dot)
    {
        const AppTheme &t = theme();
        painter.setPen(QPen(t.isDark() ? t.scheme.outlineVariant : AppColors::softBrandTint(), 1));
        painter.setBrush(t.scheme.surface);
        // The half-pixel inset places the one-pixel outline on whole pixels, so it stays sharp
        // under antialiasing.
        painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), t.radius.sm, t.radius.sm);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(card.left() + 10, card.center().y()), 4, 4);
        painter.setBrush(t.colors.mutedSurface);
        // The bar stands for a name. It starts 18 from the left, clear of the dot that spans 6 to
        // 14, and ends 8 before the right edge: on the 64-wide card it runs from 18 to 56.
        painter.drawRoundedRect(
            QRectF(card.left() + 18, card.center().y() - 3, card.width() - 26, 6), 3, 3);
    }
};

} // namespace

DepartmentAddButton::DepartmentAddButton(std::function<void(DepartmentFormArgs)> onChosen,
                                         QWidget *parent)
    : QWidget(parent)
    , m_onChosen(std::move(onChosen))
    , m_dropdown(nullptr)
{
    setFixedSize(kDiameter, kDiameter);
    AnchoredDropdown::Options options;
    // The dropdown is also the connection's context object, so the captured reference is not used
    // after the dropdown is destroyed.
    options.trigger = [](AnchoredDropdown &dropdown) -> QWidget * {
        auto *disc = new DepartmentAddDisc(&dropdown);
        QObject::connect(disc, &QAbstractButton::clicked, &dropdown,
                         [&dropdown] { dropdown.toggle(); });
        return disc;
    };
    // The menu is built through a callback, so its rows follow the anchor and level held when the
    // dropdown asks for it, not those at construction.
    options.menu = [this](std::function<void()> close) { return buildMenu(std::move(close)); };
    options.width = AnchoredDropdownWidth::fixedWidth(kDepartmentAddMenuWidth);
    // Works out to -116 + 14 = -102. Measured from the disc's left edge, that puts the middle of
    // the 232-wide menu at 14, which is the middle of the disc.
    options.offset = QPoint(-kDepartmentAddMenuWidth / 2 + kDiameter / 2, 6);
    options.autoFlip = true;
    // setAnchor() and openMenu() use this pointer without a null check, so it has to be set before
    // the constructor ends.
    m_dropdown = new AnchoredDropdown(std::move(options), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_dropdown);
}

DepartmentAddButton::~DepartmentAddButton() = default;

void DepartmentAddButton::setAnchor(QString anchorId, bool anchorIsTopLevel)
{
    // The rows of an open menu carry the id they were built with, so a new anchor closes it; a
    // call with the same id leaves it open. The comparison has to come before the id is moved into
    // the member below.
    if (anchorId != m_anchorId && m_dropdown->isOpen())
        m_dropdown->close();
    m_anchorId = std::move(anchorId);
    m_topLevel = anchorIsTopLevel;
}

// Unlike a click on the disc, which toggles, this leaves a menu that is already open as it is.
void DepartmentAddButton::openMenu()
{
    if (!m_dropdown->isOpen())
        m_dropdown->open();
}

QWidget *DepartmentAddButton::buildMenu(std::function<void()> close)
{
    const AppTheme &t = theme();
    // The language is looked up from the button because the menu is created without a parent.
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *menu = new DepartmentAddMenu;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(t.spacing.sm, t.spacing.sm, t.spacing.sm, t.spacing.sm);
    layout->setSpacing(0);
    auto *heading = new QLabel(l10n.orgChartAddDepartment(), menu);
    heading->setObjectName(u"departmentAddMenuHeading"_s);
    heading->setFont(t.font(t.text.micro.withWeight(QFont::DemiBold)));
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, t.hintColor);
    heading->setPalette(palette);
    heading->setContentsMargins(t.spacing.sm, t.spacing.xs, t.spacing.sm, t.spacing.xs);
    layout->addWidget(heading);
    // Captures by reference are fine for this helper, which runs only inside buildMenu(). The
    // click handler inside it outlives the call and so takes its own copies of close, anchor and
    // mode.
    const auto addRow = [&](const QString &name, const QString &label, const QString &icon,
                            DepartmentFormMode mode) {
        auto *row = new CommonPopupMenuItem(t.scheme.onSurface, label, icon, QVariant(),
                                            std::nullopt, 18, menu);
        row->setObjectName(name);
        // Copying the id ties the row to the department the menu was built for, even if m_anchorId
        // changes later.
        const QString anchor = m_anchorId;
        connect(row, &CommonPopupMenuItem::chosen, this, [this, close, anchor, mode] {
            // The menu is told to close before the callback runs, so the form is not opened first.
            // The check matters because calling an empty std::function throws.
            close();
            if (m_onChosen)
                m_onChosen(DepartmentFormArgs{anchor, std::nullopt, mode});
        });
        layout->addWidget(row);
    };
    // Both rows pass the same anchor id; the mode alone tells the form whether the new department
    // goes below it or beside it. This row is offered at every level.
    addRow(u"departmentAddSubRow"_s, l10n.orgChartAddSubDepartment(),
           u"assets/svgs/organization_chart.svg"_s, DepartmentFormMode::addSub);
    // Beside a top-level department would make a second root: not offered.
    if (!m_topLevel)
        addRow(u"departmentAddSameLevelRow"_s, l10n.orgChartAddSameLevel(),
               u"assets/svgs/team_icon.svg"_s, DepartmentFormMode::addSameLevel);
    return menu;
}

OrganizationEmptyState::OrganizationEmptyState(ProviderContainer &container,
                                               std::function<void()> onCreate, QWidget *parent)
    : QWidget(parent)
    , m_onCreate(std::move(onCreate))
{
    setObjectName(u"organizationEmptyState"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    auto *outer = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height and keep the column in the
    // vertical middle.
    outer->addStretch(1);
    auto *column = new QWidget(this);
    // A fixed measure: labels that wrap keep their height inside an aligned column.
    column->setFixedWidth(organizationChartMetrics(theme()).formColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(t.spacing.md);
    layout->addWidget(new OrganizationEmptyCluster(column), 0, Qt::AlignHCenter);
    auto *title = new QLabel(l10n.orgChartMapOutYourCompanyStructure(), column);
    title->setObjectName(u"organizationEmptyTitle"_s);
    title->setFont(t.font(t.text.heading));
    title->setAlignment(Qt::AlignCenter);
    // Wrapping lets a long translation grow downwards inside the column's fixed width.
    title->setWordWrap(true);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, t.colors.primaryText);
    title->setPalette(titlePalette);
    layout->addWidget(title);
    auto *body = new QLabel(l10n.orgChartVisualizeDepartmentsSubTeamsAnd(), column);
    body->setFont(t.font(t.text.bodyMedium));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    QPalette bodyPalette = body->palette();
    bodyPalette.setColor(QPalette::WindowText, t.hintColor);
    body->setPalette(bodyPalette);
    layout->addWidget(body);
    CommonButton::Options look;
    // The plus sign is added here, outside the translated text.
    look.label = u"+  "_s + l10n.orgChartCreateFirstDepartment();
    look.height = 44;
    auto *create = new CommonButton(look, syncAction([this] {
                                        if (m_onCreate)
                                            m_onCreate();
                                    }));
    create->setObjectName(u"createFirstDepartmentButton"_s);
    // The gate takes the button and goes into the layout in its place, so what appears here
    // follows the "create_department" permission.
    auto *gate = new PermissionGate(container, u"create_department"_s, create, nullptr, column);
    layout->addWidget(gate, 0, Qt::AlignHCenter);
    // Centred by stretches, not by alignment: an aligned item loses its height-for-width.
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(column);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
}

OrganizationEmptyState::~OrganizationEmptyState() = default;

} // namespace tavrin

#include "moc_department_add_button.cpp"
