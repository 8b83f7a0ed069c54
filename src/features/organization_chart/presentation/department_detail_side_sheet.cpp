/*
 * Shows one department in a side or bottom sheet and rebuilds it from provider state. open()
 * creates the sheet and waits until it is closed; the constructor binds render() to the
 * organisation and member providers. render() empties the layout, finds the department by id, lays
 * out a fixed header and a scrolling body, and ends with renderMembers(), which fills m_members
 * with a skeleton, a short text or the rows. m_members and m_memberNames describe the latest
 * render only.
 */
#include "features/organization_chart/presentation/department_detail_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/domain/organization_tree.h"
#include "features/organization_chart/presentation/department_members_provider.h"
#include "features/organization_chart/presentation/organization_chart_metrics.h"
#include "features/organization_chart/presentation/organization_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_divider.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/shimmer_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Empties a layout but keeps the layout object itself for reuse. takeAt() hands over each item, so
// it is deleted here. Nested layouts are emptied first, because deleting a layout does not delete
// the widgets it arranged; they would stay behind as children of the content widget. Widgets go
// through deleteLater(), so one that is still handling an event is not destroyed under it.
void clearDetailLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        if (QLayout *child = item->layout())
            clearDetailLayout(child);
        delete item;
    }
}

// The level badge: a rounded pill in the accent tint.
class DepartmentLevelBadge final : public QLabel {
public:
    DepartmentLevelBadge(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setObjectName(u"departmentLevelBadge"_s);
        const AppTheme &t = theme();
        setFont(t.font(t.text.micro.withWeight(QFont::DemiBold)));
        // The margins are the pill's padding: the label's size hint includes them, so the
        // background painted behind the text is larger than the text.
        setContentsMargins(t.spacing.sm, t.spacing.xxs, t.spacing.sm, t.spacing.xxs);
        organization_view::recolor(this, t.brandAccent());
        // Maximum stops the row from stretching the pill wider than its text and padding.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.isDark() ? t.colors.tintedSurface : AppColors::paleBrandTint());
        // A radius of half the height makes both ends full half-circles, whatever the font size.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // QLabel opens its own painter on this widget to draw the text, and two painters may not
        // be active on one widget, so this one must end first. The text then lands on top of the
        // pill.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// A filled green check, or an outlined minus circle in the muted colour.
class DepartmentShareMark final : public QWidget {
public:
    DepartmentShareMark(bool on, QWidget *parent)
        : QWidget(parent)
        , m_on(on)
    {
        // The object name carries the state, so the two marks can be told apart by name.
        setObjectName(on ? u"departmentShareOn"_s : u"departmentShareOff"_s);
        setFixedSize(theme().iconSize.md, theme().iconSize.md);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The one-pixel inset leaves room for the outline, whose 1.5 pen reaches 0.75 beyond the
        // circle.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.colors.success);
            painter.drawEllipse(circle);
            painter.setPen(
                QPen(AppColors::white(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // These points, like the minus below, are fixed coordinates. The minus runs from 6 to
            // 14, centred on 10, which fits a 20-pixel mark; a change to iconSize.md does not
            // scale them.
            painter.drawPolyline(QPolygonF{QPointF(6, 10.5), QPointF(9, 13.5), QPointF(14.5, 7)});
            return;
        }
        painter.setPen(QPen(t.hintColor, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        painter.drawLine(QPointF(6, 10), QPointF(14, 10));
    }

private:
    bool m_on;
};

} // namespace

// The container is held by reference and must outlive the sheet. m_layout is built on m_content,
// so m_content has to stay declared before it in the class.
DepartmentDetailSideSheet::DepartmentDetailSideSheet(ProviderContainer &container,
                                                     QString departmentId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_departmentId(std::move(departmentId))
    , m_content(new QWidget(this))
    , m_layout(new QVBoxLayout(m_content))
{
    setObjectName(u"departmentDetailSheet"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->addWidget(m_content);
    // render() reads both providers, so both are listed here. The id comes from the member because
    // the parameter has already been moved from. m_binding is the last member declared and so the
    // first destroyed, before the fields that render() uses.
    m_binding = bindView(
        this, m_container, [this] { render(); }, organizationProvider,
        departmentMembersProvider(m_departmentId));
}

DepartmentDetailSideSheet::~DepartmentDetailSideSheet() = default;

QCoro::Task<> DepartmentDetailSideSheet::open(QWidget *context, ProviderContainer &container,
                                              QString departmentId)
{
    // Without a context there is nothing to show the sheet over, and the task completes at once.
    if (!context)
        co_return;
    // Built under the context first, so that it finds the window's language.
    auto *sheet = new DepartmentDetailSideSheet(container, std::move(departmentId), context);
    if (ScreenSizeUtil::isDesktopSize(context)) {
        // Each branch awaits the task it gets from AppSideSheet, so the caller resumes only when
        // that task completes.
        auto shown = AppSideSheet::right(sheet, context, kDesktopWidth);
        co_await std::move(shown);
        co_return;
    }
    auto shown = AppSideSheet::bottom(sheet, context);
    co_await std::move(shown);
}

// Holds the full names, not the shortened text on the labels. It is empty while the first load
// runs, when there are no members and once the department is gone.
QStringList DepartmentDetailSideSheet::memberNames() const
{
    return m_memberNames;
}

void DepartmentDetailSideSheet::render()
{
    clearDetailLayout(m_layout);
    // The old m_members sat inside the layout just cleared and has been deleted with it, so the
    // pointer is reset before the early return below can leave it dangling.
    m_members = nullptr;
    m_memberNames.clear();
    const QList<Department> &departments = m_container.read(organizationProvider).departments;
    const Department *found = organization_tree::find(departments, m_departmentId);
    // The clearing comes before this check, which is why a removed department leaves a blank sheet
    // and not its old details.
    if (!found)
        return;
    // find() returns a pointer into the list; the fields used below come from a copy instead.
    const Department department = *found;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_layout->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.xl);
    m_layout->setSpacing(t.spacing.md);

    auto *top = new QHBoxLayout;
    // The level depends only on whether a parent id is set. A department whose parent is not in
    // the list still gets the sub-department badge, though its path below stays empty.
    top->addWidget(new DepartmentLevelBadge(
        department.parentId ? l10n.orgChartSubDepartment() : l10n.orgChartTopLevel(), m_content));
    top->addStretch(1);
    top->addWidget(organization_view::closeButton(
        u"departmentDetailClose"_s, l10n.imageViewerClose(),
        [this] { organization_view::closeRouteOf(this); }, m_content));
    m_layout->addLayout(top);

    auto *identity = new QHBoxLayout;
    identity->setSpacing(t.spacing.md);
    identity->addWidget(new organization_view::InitialsTile(department.name, department.initials(),
                                                            48, false, m_content),
                        0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(t.spacing.xxs);
    QLabel *heading = organization_view::label(u"departmentDetailName"_s, t.font(t.text.heading),
                                               t.colors.primaryText, m_content);
    heading->setText(department.name);
    heading->setWordWrap(true);
    names->addWidget(heading);
    // The walk starts at the parent, so the department's own name is not repeated under the
    // heading. For North under Sales under Company the line reads "Company › Sales"; a top-level
    // department gives an empty path and gets no label.
    const QString path =
        organization_tree::namesUpFrom(departments, department.parentId).join(u" › "_s);
    if (!path.isEmpty()) {
        QLabel *pathLabel = organization_view::label(
            u"departmentDetailPath"_s, t.font(t.text.bodySmall), t.hintColor, m_content);
        pathLabel->setText(path);
        pathLabel->setWordWrap(true);
        // Caps a wrapped path at two lines: with a line spacing of 16 the limit is 34 pixels, and
        // anything further is cut off.
        pathLabel->setMaximumHeight(2 * pathLabel->fontMetrics().lineSpacing() + 2);
        names->addWidget(pathLabel);
    }
    identity->addLayout(names, 1);
    m_layout->addLayout(identity);
    m_layout->addWidget(new CommonDivider(std::nullopt, m_content));

    // Only the counts, the sharing flag and the members scroll; the badge, the name and the close
    // button stay in place above.
    auto *scroll = new QScrollArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.md);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(t.spacing.lg);
    // Counts direct children only, not the departments further down.
    const int subCount = int(organization_tree::childrenOf(departments, department.id).size());
    QLabel *memberCount = organization_view::label(
        u"departmentDetailMemberCount"_s, t.font(t.text.titleSmall), t.colors.primaryText, body);
    // This number comes from the department record, not from the loaded member list, so it can be
    // shown while the members are still loading.
    memberCount->setText(l10n.orgChartMemberCount(department.memberCount));
    QLabel *subs = organization_view::label(u"departmentDetailSubCount"_s,
                                            t.font(t.text.titleSmall), t.colors.primaryText, body);
    subs->setText(l10n.orgChartSubCount(subCount));
    counts->addWidget(memberCount);
    counts->addWidget(subs);
    counts->addStretch(1);
    column->addLayout(counts);

    auto *share = new QHBoxLayout;
    QLabel *shareLabel = organization_view::label(
        u"departmentDetailShare"_s, t.font(t.text.bodyMedium), t.colors.primaryText, body);
    shareLabel->setText(l10n.messageViewShareInformation());
    share->addWidget(shareLabel);
    share->addStretch(1);
    share->addWidget(new DepartmentShareMark(department.membersShareReports, body));
    column->addLayout(share);

    QLabel *membersHeading = organization_view::label(
        u"departmentDetailMembersHeading"_s, t.font(t.text.labelMedium), t.hintColor, body);
    membersHeading->setText(l10n.orgChartMembersHeading());
    column->addWidget(membersHeading);
    // Kept as a layout of its own so that renderMembers() can add to it after the column is
    // complete. The stretch that follows it holds the rows at the top when there are few.
    m_members = new QVBoxLayout;
    m_members->setSpacing(t.spacing.sm);
    column->addLayout(m_members);
    column->addStretch(1);
    scroll->setWidget(body);
    // setWidget turns the body's own fill on: the sheet's surface shows through.
    body->setAutoFillBackground(false);
    m_layout->addWidget(scroll, 1);
    // Has to come last: m_members must exist and already belong to the body, so that whatever is
    // added to it ends up inside the scroll area.
    renderMembers();
}

// Expects a fresh, empty m_members from render() and adds exactly one of three things to it: the
// loading skeleton, the "no members" text or one row per member.
void DepartmentDetailSideSheet::renderMembers()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AsyncValue<QList<DepartmentMember>> &members =
        m_container.read(departmentMembersProvider(m_departmentId));
    // The content widget is only a first parent. Adding a widget or a row to m_members moves it to
    // the scrolling body.
    QWidget *host = m_content;
    // The skeleton is for a first load. During a reload that still holds a value, the earlier
    // members stay on screen.
    if (members.isLoading() && !members.hasValue()) {
        auto *loading = new QWidget(host);
        loading->setObjectName(u"departmentMembersSkeleton"_s);
        auto *rows = new QVBoxLayout(loading);
        rows->setContentsMargins(QMargins());
        rows->setSpacing(t.spacing.sm);
        auto *first = new QHBoxLayout;
        first->addWidget(new AppLoadingIndicator(14, std::nullopt, 2, loading));
        first->addWidget(
            new AppSkeleton(organizationChartMetrics(theme()).headingSkeleton, 5, 1400, loading));
        first->addStretch(1);
        rows->addLayout(first);
        for (int i = 0; i < 3; ++i) {
            auto *row = new QHBoxLayout;
            row->addWidget(AppSkeleton::circle(loading));
            row->addWidget(
                new AppSkeleton(organizationChartMetrics(theme()).rowSkeleton, 6, 1400, loading));
            row->addStretch(1);
            rows->addLayout(row);
        }
        m_members->addWidget(loading);
        return;
    }
    // Without a value the list is empty, and the text below is shown.
    const QList<DepartmentMember> list =
        members.value() ? *members.value() : QList<DepartmentMember>();
    if (list.isEmpty()) {
        QLabel *empty = organization_view::label(u"departmentNoMembers"_s,
                                                 t.font(t.text.bodyMedium), t.hintColor, host);
        empty->setText(l10n.orgChartNoMembersAssigned());
        m_members->addWidget(empty);
        return;
    }
    for (const DepartmentMember &member : list) {
        auto *row = new QHBoxLayout;
        row->setSpacing(t.spacing.md);
        CommonCachedAvatar::Options avatar;
        avatar.profile = member.profile;
        avatar.radius = 16;
        avatar.userName = member.initials;
        row->addWidget(new CommonCachedAvatar(m_container, avatar, host));
        // A member without a name is listed by initials, so the row is not left blank.
        const QString shown = member.name.isEmpty() ? member.initials : member.name;
        QLabel *name = organization_view::label(u"departmentMemberRow"_s, t.font(t.text.bodyMedium),
                                                t.colors.primaryText, host);
        // A label that does not wrap asks for its full text width, so a long name would widen the
        // whole body. Shortening it to 320 pixels bounds that.
        name->setText(name->fontMetrics().elidedText(shown, Qt::ElideRight, 320));
        m_memberNames.append(shown);
        row->addWidget(name, 1);
        m_members->addLayout(row);
    }
}

// The scroll area's viewport and body have their own fill turned off, so this one fill is the
// background behind the whole sheet.
void DepartmentDetailSideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

} // namespace tavrin

#include "moc_department_detail_side_sheet.cpp"
