/*
 * Builds the sheet in which a department is created or edited, and keeps it in step with the form
 * notifier. The constructor lays out the fixed widgets once; render() then fills in texts, staff,
 * colour and the submit button when the form or the organisation changes. Input travels the other
 * way: a widget callback calls a notifier setter, and the new state comes back through render().
 * The staff widgets are built only after seeding ends. onSubmit() awaits the notifier and decides
 * from the outcome whether the sheet closes.
 */
#include "features/organization_chart/presentation/department_form_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/domain/organization_tree.h"
#include "features/organization_chart/presentation/organization_chart_metrics.h"
#include "features/organization_chart/presentation/organization_feedback.h"
#include "features/organization_chart/presentation/organization_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_switch.h"
#include "shared/emoji/common_color_picker.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/shimmer_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Shared by the real chips and their skeleton, so both have the same height and gap. The corner
// radius is half the height, which gives the chips round ends.
constexpr int kDepartmentChipHeight = 28;
constexpr int kDepartmentChipGap = 6;

// The badge above the title: the pale accent tint, amber when editing.
class DepartmentFormBadge final : public QLabel {
public:
    explicit DepartmentFormBadge(QWidget *parent)
        : QLabel(parent)
    {
        setObjectName(u"departmentFormBadge"_s);
        const AppTheme &t = theme();
        setContentsMargins(t.spacing.sm, t.spacing.xxs, t.spacing.sm, t.spacing.xxs);
        setFont(t.font(t.text.micro.withWeight(QFont::DemiBold)));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    // The fill is chosen from m_warning in paintEvent(), so a repaint has to be asked for.
    void setWarning(bool warning)
    {
        m_warning = warning;
        organization_view::recolor(this, warning ? theme().colors.warning : theme().brandAccent());
        update();
    }
    [[nodiscard]] bool isWarning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_warning
                             ? AppColors::withAlpha(t.colors.warning, 0.16)
                             : (t.isDark() ? t.colors.tintedSurface : AppColors::paleBrandTint()));
        painter.drawRoundedRect(QRectF(rect()), t.radius.xs, t.radius.xs);
        // This painter must end before the base class paints the text, since a widget takes one
        // active painter at a time.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    bool m_warning = false;
};

// The staff area while the edited department's members are fetched.
QWidget *departmentStaffSkeleton(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"departmentStaffSkeleton"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(theme().spacing.sm);
    layout->addWidget(new AppSkeleton(organizationChartMetrics(theme()).fieldSkeleton,
                                      theme().radius.sm, 1400, box));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(kDepartmentChipGap);
    for (const int width : {86, 64, 102, 72})
        chips->addWidget(new AppSkeleton(QSize(width, kDepartmentChipHeight),
                                         kDepartmentChipHeight / 2.0, 1400, box));
    chips->addStretch(1);
    layout->addLayout(chips);
    return box;
}

} // namespace

DepartmentStaffChips::DepartmentStaffChips(std::function<void(const QString &)> onRemove,
                                           QWidget *parent)
    : QWidget(parent)
    , m_onRemove(std::move(onRemove))
{
    setObjectName(u"departmentStaffChips"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

DepartmentStaffChips::~DepartmentStaffChips() = default;

// render() passes the staff on even when it is unchanged, so equal input returns early. Names are
// compared as well as ids because a name that arrives late changes its chip's width, and with it
// the wrapping and the height that updateGeometry() announces.
void DepartmentStaffChips::setStaff(QStringList ids, QHash<QString, QString> names)
{
    if (ids == m_ids && names == m_names)
        return;
    m_ids = std::move(ids);
    m_names = std::move(names);
    updateGeometry();
    update();
}

// The one source of chip geometry: painting, hit testing and height all call it, so they agree
// when given the same width. Chips run left to right in the order of m_ids and wrap. With a width
// of 360 and chips of 150, the first two start at 0 and 156; the third would run from 312 to 462,
// so it goes to x 0, y 34.
QList<QRect> DepartmentStaffChips::chipRects(int width) const
{
    const AppTheme &t = theme();
    const QFontMetrics metrics(t.font(t.text.bodySmall));
    QList<QRect> rects;
    int x = 0;
    int y = 0;
    for (const QString &id : m_ids) {
        const QString name = m_names.value(id);
        // A name not known yet keeps a blank chip of a plain width.
        // A few pixels spare: the painted text must not elide at its measured width.
        const int text = name.isEmpty() ? 56 : std::min(metrics.horizontalAdvance(name) + 4, 180);
        // Left padding, text, gap, 14 px cross, right padding. paintEvent() and crossRect() take
        // the same sum apart again, so a change here must be made there too. Known names get at
        // most 180 px and are elided beyond that when painted.
        const int chip = t.spacing.md + text + t.spacing.sm + 14 + t.spacing.sm;
        // x > 0 leaves a chip wider than the whole area on the row it starts; without it, such a
        // first chip would have an empty row above it.
        if (x > 0 && x + chip > width) {
            x = 0;
            y += kDepartmentChipHeight + kDepartmentChipGap;
        }
        rects.append(QRect(x, y, chip, kDepartmentChipHeight));
        x += chip + kDepartmentChipGap;
    }
    return rects;
}

// A 14 px square set in from the chip's right edge and centred in its height: (28 - 14) / 2 puts
// it 7 px down. An index out of range gives a null rectangle.
QRect DepartmentStaffChips::crossRect(int index) const
{
    const QList<QRect> rects = chipRects(width());
    if (index < 0 || index >= rects.size())
        return QRect();
    const QRect chip = rects[index];
    return QRect(chip.right() - theme().spacing.sm - 14,
                 chip.top() + (kDepartmentChipHeight - 14) / 2, 14, 14);
}

int DepartmentStaffChips::heightForWidth(int width) const
{
    const QList<QRect> rects = chipRects(width);
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1: two rows of chips
    // end at 34 + 28 - 1 = 61, so the height is 62.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize DepartmentStaffChips::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

void DepartmentStaffChips::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> rects = chipRects(width());
    const QFont font = t.font(t.text.bodySmall);
    const QFontMetrics metrics(font);
    for (int i = 0; i < rects.size(); ++i) {
        // Half a pixel inwards puts the 1 px outline on pixel centres, so it stays crisp and is
        // not cut off at the widget's edge.
        const QRectF chip = QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(t.colors.border, 1));
        painter.setBrush(t.colors.tintedSurface);
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        const QString name = m_names.value(m_ids[i]);
        // What remains of the chip after padding, gap and cross, which equals the text width
        // measured in chipRects(). Both places must use the same font, or names would elide too
        // early.
        const QRect text(rects[i].left() + t.spacing.md, rects[i].top(),
                         rects[i].width() - t.spacing.md - t.spacing.sm - 14 - t.spacing.sm,
                         kDepartmentChipHeight);
        if (name.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.colors.mutedSurface);
            painter.drawRoundedRect(QRectF(text.left(), text.center().y() - 4, text.width(), 8), 4,
                                    4);
        } else {
            painter.setPen(t.colors.primaryText);
            painter.setFont(font);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(name, Qt::ElideRight, text.width()));
        }
        const QRectF cross = QRectF(crossRect(i)).adjusted(3, 3, -3, -3);
        painter.setPen(QPen(t.hintColor, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

void DepartmentStaffChips::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_ids.size(); ++i) {
        // The target grows from 14 to 22 px a side. That still leaves 3 px of the 28 px chip above
        // and below, so targets in neighbouring rows do not overlap.
        if (crossRect(i).adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
            // The callback gets a reference into m_ids and may lead back to setStaff(), which
            // replaces that list. The id must therefore be used before the new state is set, as
            // removeStaff() does, and the loop must end after the call.
            if (m_onRemove)
                m_onRemove(m_ids[i]);
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

// Order matters here. The listener is registered before the first read of the notifier, so the
// widgets start from the state that lives as long as the sheet. bindView() comes last because
// render() uses the widgets made before it. Texts that depend on the mode or the state are left to
// render().
DepartmentFormSideSheet::DepartmentFormSideSheet(ProviderContainer &container,
                                                 DepartmentFormArgs args, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_args(std::move(args))
{
    setObjectName(u"departmentFormSheet"_s);
    const AppTheme &t = theme();
    // Holds the form's state while the sheet is open.
    m_state =
        m_container.listen(departmentFormProvider(m_args), [](const DepartmentFormState &) {});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.lg);
    headerLayout->setSpacing(t.spacing.sm);
    auto *badgeRow = new QHBoxLayout;
    auto *badge = new DepartmentFormBadge(header);
    m_badge = badge;
    badgeRow->addWidget(m_badge);
    badgeRow->addStretch(1);
    badgeRow->addWidget(organization_view::closeButton(
        u"departmentFormClose"_s, AppLocalizations::of(parent).imageViewerClose(),
        [this] { close(); }, header));
    headerLayout->addLayout(badgeRow);
    m_title = organization_view::label(u"departmentFormTitle"_s, t.font(t.text.heading),
                                       t.colors.primaryText, header);
    headerLayout->addWidget(m_title);
    m_subtitle = organization_view::label(u"departmentFormSubtitle"_s, t.font(t.text.bodySmall),
                                          t.hintColor, header);
    m_subtitle->setWordWrap(true);
    headerLayout->addWidget(m_subtitle);
    outer->addWidget(header);
    outer->addWidget(new CommonDivider(std::nullopt, this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.xl);
    layout->setSpacing(t.spacing.md);

    m_breadcrumb = new QWidget(body);
    m_breadcrumb->setObjectName(u"departmentFormBreadcrumb"_s);
    auto *crumb = new QHBoxLayout(m_breadcrumb);
    crumb->setContentsMargins(QMargins());
    crumb->setSpacing(t.spacing.md);
    // The anchor may be absent from the args or from the tree. The tile then gets "?" and an empty
    // name, and render() keeps the whole breadcrumb hidden.
    const Department *anchor =
        m_args.anchorId ? organization_tree::find(
                              m_container.read(organizationProvider).departments, *m_args.anchorId)
                        : nullptr;
    crumb->addWidget(new organization_view::InitialsTile(anchor ? anchor->name : QString(),
                                                         anchor ? anchor->initials() : u"?"_s, 36,
                                                         true, m_breadcrumb));
    auto *crumbTexts = new QVBoxLayout;
    crumbTexts->setSpacing(t.spacing.xxs);
    m_breadcrumbName =
        organization_view::label(u"departmentFormBreadcrumbName"_s, t.font(t.text.titleSmall),
                                 t.colors.primaryText, m_breadcrumb);
    m_breadcrumbPath = organization_view::label(
        u"departmentFormBreadcrumbPath"_s, t.font(t.text.bodySmall), t.hintColor, m_breadcrumb);
    m_breadcrumbPath->setWordWrap(true);
    crumbTexts->addWidget(m_breadcrumbName);
    crumbTexts->addWidget(m_breadcrumbPath);
    crumb->addLayout(crumbTexts, 1);
    layout->addWidget(m_breadcrumb);

    auto *nameRow = new QHBoxLayout;
    m_nameLabel = organization_view::label(u"departmentNameLabel"_s, t.font(t.text.labelMedium),
                                           t.colors.primaryText, body);
    m_nameLabel->setTextFormat(Qt::RichText);
    nameRow->addWidget(m_nameLabel);
    nameRow->addStretch(1);
    m_shareLabel = organization_view::label(u"departmentShareLabel"_s, t.font(t.text.bodySmall),
                                            t.hintColor, body);
    nameRow->addWidget(m_shareLabel);
    CommonSwitch::Options shareLook;
    m_share = new CommonSwitch(
        notifier().state().membersShareReports,
        [this](bool on) { notifier().setMembersShareReports(on); }, shareLook, body);
    m_share->setObjectName(u"departmentShareSwitch"_s);
    nameRow->addWidget(m_share);
    layout->addLayout(nameRow);

    CommonTextField::Options nameField;
    // Read once: in edit mode the notifier's constructor has already taken the name from the list.
    // render() does not write the text back, so a state change leaves the caret and the typed text
    // alone.
    nameField.initialValue = notifier().state().name;
    auto *name = new CommonTextField(nameField, body);
    name->setObjectName(u"departmentNameField"_s);
    m_nameEdit = name->lineEdit();
    connect(m_nameEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { notifier().setName(text); });
    layout->addWidget(name);

    m_staffLabel = organization_view::label(u"departmentStaffLabel"_s, t.font(t.text.labelMedium),
                                            t.colors.primaryText, body);
    m_staffLabel->setTextFormat(Qt::RichText);
    layout->addWidget(m_staffLabel);
    m_staffArea = new QVBoxLayout;
    m_staffArea->setSpacing(t.spacing.sm);
    layout->addLayout(m_staffArea);

    m_colorLabel = organization_view::label(u"departmentColorLabel"_s, t.font(t.text.labelMedium),
                                            t.colors.primaryText, body);
    layout->addWidget(m_colorLabel);
    m_colorArea = new QVBoxLayout;
    layout->addLayout(m_colorArea);
    // std::nullopt stands for no colour chosen, and renderColor() hides this link in that state.
    m_resetColor = organization_view::linkButton(
        u"departmentColorReset"_s, AppLocalizations::of(parent).orgChartReset(),
        [this] { notifier().setColorCode(std::nullopt); }, body);
    layout->addWidget(m_resetColor, 0, Qt::AlignLeft);
    layout->addStretch(1);
    scroll->setWidget(body);
    // setWidget turns the body's own fill on: the sheet's surface shows through.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    outer->addWidget(new CommonDivider(std::nullopt, this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(t.spacing.xxl, t.spacing.md, t.spacing.xxl, t.spacing.lg);
    footer->addStretch(1);
    CommonButton::Options submitLook;
    submitLook.height = 44;
    m_submit = new CommonButton(submitLook, {}, this);
    m_submit->setObjectName(u"departmentFormSubmit"_s);
    footer->addWidget(m_submit);
    outer->addLayout(footer);

    // The organisation is watched as well as the form because render() takes the anchor's name and
    // path from it.
    m_binding = bindView(
        this, m_container, [this] { render(); }, departmentFormProvider(m_args),
        organizationProvider);
}

DepartmentFormSideSheet::~DepartmentFormSideSheet() = default;

// Looked up by the args at each call. The listener in m_state keeps the notifier from being
// disposed between calls.
DepartmentFormNotifier &DepartmentFormSideSheet::notifier() const
{
    return m_container.read(departmentFormProvider(m_args).notifier());
}

// Does nothing without a context. The presentation is chosen once, on opening: a panel of
// kDesktopWidth at the right on desktop sizes, otherwise a sheet from the bottom.
QCoro::Task<> DepartmentFormSideSheet::open(QWidget *context, ProviderContainer &container,
                                            DepartmentFormArgs args)
{
    if (!context)
        co_return;
    // Built under the context first, so that it finds the window's language.
    auto *sheet = new DepartmentFormSideSheet(container, std::move(args), context);
    if (ScreenSizeUtil::isDesktopSize(context)) {
        auto shown = AppSideSheet::right(sheet, context, kDesktopWidth);
        co_await std::move(shown);
        co_return;
    }
    auto shown = AppSideSheet::bottom(sheet, context);
    co_await std::move(shown);
}

// Can run any number of times, as it derives the look from the current state and remembers what
// must not be repeated, such as the last error shown. The anchor is looked up anew because the
// organisation may have changed since the last pass; without one, its name is empty.
void DepartmentFormSideSheet::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const DepartmentFormState &state = notifier().state();
    const QList<Department> &departments = m_container.read(organizationProvider).departments;
    const Department *anchor =
        m_args.anchorId ? organization_tree::find(departments, *m_args.anchorId) : nullptr;
    const QString anchorName = anchor ? anchor->name : QString();

    // The constructor stores a DepartmentFormBadge in m_badge, which is what makes this unchecked
    // cast valid.
    auto *badge = static_cast<DepartmentFormBadge *>(m_badge);
    switch (m_args.mode) {
    case DepartmentFormMode::createTopLevel:
        m_badge->setText(l10n.orgChartStep1TopLevel());
        badge->setWarning(false);
        m_title->setText(l10n.orgChartCreateYourFirstDepartment());
        m_subtitle->setText(l10n.orgChartThisWillBeTheRoot());
        break;
    case DepartmentFormMode::addSub:
        m_badge->setText(l10n.orgChartSubDepartmentOf(anchorName.toUpper()));
        badge->setWarning(false);
        m_title->setText(l10n.orgChartAddSubDepartmentHeading());
        m_subtitle->setText(l10n.orgChartCreateATeamThatReports());
        break;
    case DepartmentFormMode::addSameLevel:
        m_badge->setText(l10n.orgChartSameLevelAsSiblingsOf(anchorName.toUpper()));
        badge->setWarning(false);
        m_title->setText(l10n.orgChartAddSameLevelDepartment());
        // This mode has no subtitle; the empty text hides the label after the switch, so it takes
        // no space in the header.
        m_subtitle->clear();
        break;
    case DepartmentFormMode::edit:
        m_badge->setText(l10n.orgChartEdit());
        badge->setWarning(true);
        m_title->setText(l10n.orgChartEditDepartment());
        m_subtitle->setText(l10n.orgChartUpdateTheDepartmentNameAnd());
        break;
    }
    m_subtitle->setVisible(!m_subtitle->text().isEmpty());

    const bool crumbShown = m_args.mode == DepartmentFormMode::addSub && anchor;
    m_breadcrumb->setVisible(crumbShown);
    if (crumbShown) {
        m_breadcrumbName->setText(anchor->name);
        m_breadcrumbPath->setText(
            organization_tree::namesUpFrom(departments, anchor->id).join(u" › "_s));
    }

    // The label is rich text, so the translation is escaped before the markup is added; a "<" in
    // it could otherwise be read as the start of a tag.
    m_nameLabel->setText(l10n.orgChartDepartmentName().toHtmlEscaped() + u"<span style=\"color:"_s +
                         t.scheme.error.name() + u"\"> *</span>"_s);
    m_share->setValue(state.membersShareReports);
    m_shareLabel->setText(l10n.messageViewShareInformation());
    m_share->setAccessibleName(l10n.messageViewShareInformation());
    m_nameEdit->setPlaceholderText(l10n.orgChartEgBod());
    m_staffLabel->setText(l10n.orgChartAssignStaff().toHtmlEscaped() + u" <span style=\"color:"_s +
                          t.hintColor.name() + u"\">"_s + l10n.orgChartOptional().toHtmlEscaped() +
                          u"</span>"_s);
    m_colorLabel->setText(l10n.orgChartChooseHighlightColor());
    renderStaff(state);
    renderColor(state);

    m_submit->setLabel(m_args.mode == DepartmentFormMode::edit ? l10n.rolesUpdate()
                                                               : l10n.orgChartCreateDepartment());
    m_submit->setLoading(state.isLoading);
    // These are the conditions submit() tests itself, apart from isLoading, which the button is
    // told through setLoading().
    if (state.canSave() && !state.isSeeding)
        m_submit->setAction([this] { return onSubmit(); });
    else
        m_submit->setAction({});

    // Each new error key is shown once, resolved as the service's texts are.
    if (state.error != m_lastError) {
        // A cleared error is stored too. submit() clears it at its start, so once that state has
        // been rendered, a second refusal with the same key counts as new and is shown again.
        m_lastError = state.error;
        if (state.error) {
            AppToast::Options error;
            error.isError = true;
            AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error), error);
        }
    }
}

// Shows the skeleton until seeding ends, then builds the picker and the chips once and keeps them.
// Building them late gives the picker the selection that seeding ended with, and no choice can be
// made here that the fetched staff would overwrite.
void DepartmentFormSideSheet::renderStaff(const DepartmentFormState &state)
{
    if (state.isSeeding) {
        if (!m_skeleton) {
            m_skeleton = departmentStaffSkeleton(this);
            m_staffArea->addWidget(m_skeleton);
        }
        return;
    }
    if (m_skeleton) {
        // The pointer is cleared at once because deleteLater() takes effect only later, in the
        // event loop.
        m_skeleton->deleteLater();
        m_skeleton = nullptr;
    }
    if (!m_picker) {
        CompanyMemberTypeAhead::Options options;
        options.selectedIds = state.selectedStaffIds;
        // The desktop sheet's width less the body's left and right margins, which are xxl each.
        options.width = DepartmentFormSideSheet::kDesktopWidth - 2 * theme().spacing.xxl;
        options.onChanged = [this](const QList<CompanyMember> &members) {
            QList<QPair<QString, QString>> staff;
            for (const CompanyMember &member : members)
                staff.append({member.id, member.name});
            notifier().setStaff(std::move(staff));
        };
        // Brings names only. Going through setStaff() instead would replace the selection and
        // could make an untouched form count as changed.
        options.onResolved = [this](const QList<CompanyMember> &members) {
            QHash<QString, QString> names;
            for (const CompanyMember &member : members)
                names.insert(member.id, member.name);
            notifier().mergeStaffNames(std::move(names));
        };
        m_picker = new CompanyMemberTypeAhead(m_container, std::move(options), this);
        m_picker->setObjectName(u"departmentStaffPicker"_s);
        m_staffArea->addWidget(m_picker);
        m_chips = new DepartmentStaffChips(
            [this](const QString &id) { notifier().removeStaff(id); }, this);
        m_staffArea->addWidget(m_chips);
    } else {
        // Passes a removal made on a chip's cross back to the picker, so that both show the same
        // selection.
        m_picker->setSelectedIds(state.selectedStaffIds);
    }
    m_chips->setStaff(state.selectedStaffIds, state.staffNames);
    // Without staff the chips are hidden, so the layout adds no spacing for them.
    m_chips->setVisible(!state.selectedStaffIds.isEmpty());
}

// The picker is given its selection through its options, so a new colour means a new picker.
// Renders for other fields, such as a letter typed into the name, leave it alone when the recorded
// colour still matches.
void DepartmentFormSideSheet::renderColor(const DepartmentFormState &state)
{
    m_resetColor->setVisible(state.colorCode.has_value());
    if (m_shownColor && *m_shownColor == state.colorCode && m_colorPicker)
        return;
    m_shownColor = state.colorCode;
    // This may run inside the old picker's own onSelected, by way of setColorCode(); deleteLater()
    // lets that call return before the widget goes.
    if (m_colorPicker)
        m_colorPicker->deleteLater();
    CommonColorPicker::Options options;
    const QList<QColor> presets = commonColorPalette();
    if (state.colorCode) {
        // An unreadable code marks the first preset; one outside the presets marks none.
        const QColor current = AppColors::parseHexColor(*state.colorCode, presets.first());
        if (presets.contains(current))
            options.selected = current;
    }
    // The text written here is parsed again when the picker is rebuilt. Both directions must agree
    // exactly, or the preset just picked would not be found among the presets and would lose its
    // mark.
    options.onSelected = [this](const QColor &color) {
        notifier().setColorCode(AppColors::toHexString(color));
    };
    m_colorPicker = new CommonColorPicker(std::move(options), this);
    m_colorPicker->setObjectName(u"departmentColorPicker"_s);
    m_colorArea->addWidget(m_colorPicker);
}

void DepartmentFormSideSheet::close()
{
    organization_view::closeRouteOf(this);
}

// The sheet can be destroyed while the request runs, so the pointer is tested before any member is
// used. A call that submit() turns away comes back as refused and leaves the sheet as it is.
QCoro::Task<> DepartmentFormSideSheet::onSubmit()
{
    QPointer<DepartmentFormSideSheet> sheetAlive(this);
    auto submitting = notifier().submit();
    const OrganizationChangeResult result = co_await std::move(submitting);
    if (!sheetAlive)
        co_return;
    switch (result.outcome) {
    case OrganizationChangeOutcome::applied: close(); co_return;
    case OrganizationChangeOutcome::appliedButStale:
        // Reported before closing, because the message takes this sheet as its context.
        reportOrganizationChange(this, result);
        close();
        co_return;
    case OrganizationChangeOutcome::membersNotApplied:
        // Kept open: what the service holds is not what was entered.
        reportOrganizationChange(this, result);
        co_return;
    case OrganizationChangeOutcome::refused:
        // The form's error key shows the toast; everything entered stays.
        co_return;
    }
}

// Fills the whole sheet with the surface colour; the scroll viewport and the body have their own
// fill turned off to let it through.
void DepartmentFormSideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

} // namespace tavrin

#include "moc_department_form_side_sheet.cpp"
