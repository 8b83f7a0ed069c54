/*
 * Builds the page for creating or editing a role and keeps it in step with the providers it
 * watches. Their changes schedule render(), which passes new catalogue or role data to
 * renderData(); that shows a spinner, an error or the form made by buildForm(). Ticks and the
 * system type live in the form notifier, so refreshChecks() can redraw the boxes from it, while
 * the name lives in its text field and buildForm() carries it over. submit() validates, then
 * starts a creation, whose outcome arrives through onCreateOutcome(), or runUpdate(), which awaits
 * its own answer. A successful save ends in close(true).
 */
#include "features/roles/presentation/role_form_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/types/api_message_exception.h"
#include "features/roles/domain/role_providers.h"
#include "features/roles/presentation/role_form_notifier.h"
#include "features/roles/presentation/role_management_notifier.h"
#include "features/roles/presentation/roles_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/common_scaffold.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/system_role_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QCoroCore>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString roleErrorText(const AppLocalizations &l10n, const Failure &failure)
{
    // The localized "failed to load" text is handed over as the fallback for an exception that
    // resolves to nothing better.
    return AppLocalizationsExt::resolve_error(l10n, failure.exception.get(),
                                              l10n.rolesFailedToLoad());
}

// No retry for a denial: asking again cannot change the answer.
bool isRoleDenial(const Failure &failure)
{
    // The cast gives null for a failure of another kind, which then counts as no denial and keeps
    // its retry button.
    const auto *error = failure.as<ApiMessageException>();
    return error && error->isPermissionDenied();
}

QLabel *roleLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    // The colour is set once for the first paint and bound again as a function of the theme, so it
    // can be worked out anew when the theme changes.
    QLabel *label = kitLabel(text, style, theme().scheme.onSurface, parent);
    bindLabelStyle(label, style, [](const AppTheme &t) { return t.scheme.onSurface; });
    return label;
}

void roleToast(const QString &text, bool error)
{
    AppToast::Options options;
    // The two flags are exact opposites, so a toast from this page is shown either as an error or
    // as a success and has no neutral look.
    options.isError = error;
    options.isSuccess = !error;
    AppToast::show(text, options);
}

// A width of nullopt leaves the width open. The submit button uses this, because
// applyArrangement() decides its width later from the window size; the retry button passes a fixed
// 120 by 40.
CommonButton::Options roleButtonOptions(const QString &label, std::optional<int> width, int height)
{
    CommonButton::Options options;
    options.label = label;
    options.width = width;
    options.height = height;
    return options;
}

// The centred error view of the form: icon, message and, unless withheld, "Retry".
QWidget *roleFormErrorWidget(const QString &message, std::function<void()> retry,
                             const AppLocalizations &l10n)
{
    auto *view = new QWidget;
    view->setObjectName(u"roleFormError"_s);
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    auto *icon = new CommonSvg(u"assets/svgs/error_outline.svg"_s, rolesMetrics(theme()).errorIcon,
                               theme().scheme.error);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(theme().spacing.lg);
    QLabel *text = kitLabel(message, theme().text.bodyMedium.withWeight(QFont::Normal),
                            theme().scheme.error, view);
    text->setObjectName(u"roleFormErrorMessage"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    // An empty function means the caller withheld the retry, so neither the gap nor the button is
    // added. The test has to come before the move below, which empties the function.
    if (retry) {
        column->addSpacing(theme().spacing.lg);
        auto *button = new CommonButton(roleButtonOptions(l10n.rolesRetry(), 120, 40),
                                        syncAction(std::move(retry)), view);
        button->setObjectName(u"roleFormRetry"_s);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return view;
}

} // namespace

// One check box and what it shows: an item, a sub-group, a group or everything.
struct RoleFormPage::CheckBinding {
    // Not owned: the box belongs to the widget tree of the form page. buildForm() clears the
    // bindings before it drops that page, so this pointer is not used after the box is gone.
    CommonCheckBox *box;
    // Works the tick out from the form notifier at each call. The box itself is not the source of
    // truth, so one change can be shown in the item, its sub-group, its group and "Select all"
    // together.
    std::function<bool(const RoleFormNotifier &)> checked;
};

RoleFormPage::RoleFormPage(ProviderContainer &container, std::optional<QString> roleId,
                           bool showSkip, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_roleId(std::move(roleId))
    , m_showSkip(showSkip)
    , m_stack(new QStackedWidget)
{
    setObjectName(u"roleFormPage"_s);
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    CommonAppBar::Options barOptions;
    barOptions.title = isEditMode() ? l10n.rolesEditTitle() : l10n.rolesCreateTitle();
    // Going back closes without a result, just as "Skip" does, so the opener can tell it from a
    // save.
    barOptions.onBack = [this] { close(false); };
    auto *bar = new CommonAppBar(std::move(barOptions));
    bar->setObjectName(u"roleFormAppBar"_s);
    CommonScaffold::Options scaffoldOptions;
    scaffoldOptions.appBar = bar;
    scaffoldOptions.body = m_stack;
    auto *scaffold = new CommonScaffold(std::move(scaffoldOptions));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(scaffold);

    m_bar = bar;
    // Every opening starts afresh, even while a closed form is still going away.
    m_container.read(roleFormProvider.notifier()).reset();
    // Changes only schedule a render and do not run one on the spot. The subscriptions are
    // declared after m_binding in the class, so they are destroyed first and cannot call into a
    // binding that is already gone.
    const auto rerender = [this](const auto &) { m_binding.schedule(); };
    if (isEditMode()) {
        m_subs.push_back(m_container.listen(roleDetailProvider(*m_roleId), rerender));
        m_subs.push_back(m_container.listen(roleUpdateProvider, rerender));
    } else {
        // The outcome of a creation is told once, as it arrives.
        m_subs.push_back(
            m_container.listen(enhancedRoleCreationProvider, [this](const RoleManagementState &) {
                m_binding.schedule();
                onCreateOutcome();
            }));
    }
    // The form state lives while this page watches it.
    m_binding = bindView(
        this, m_container, [this] { render(); }, roleFormProvider, permissionGroupsProvider);
}

void RoleFormPage::render()
{
    // A language switch relabels the page; the choices live in the form state.
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The app bar is built once in the constructor and is not part of the form, so its title has
    // to be found by object name and relabelled here.
    if (auto *title = m_bar->findChild<QLabel *>(u"appBarTitle"_s))
        title->setText(isEditMode() ? texts.rolesEditTitle() : texts.rolesCreateTitle());
    // buildForm() stamps the page with the locale its texts were made in. A different name now
    // means that the labels are out of date, and the form is rebuilt from the catalogue already
    // held, without loading anything.
    if (m_catalogue && m_formPage && m_formPage->property("language") != texts.localeName())
        buildForm(*m_catalogue);
    // The catalogue and the role are laid out again only when they change:
    // a theme or language switch keeps what the user chose.
    std::optional<AsyncValue<RoleDetail>> role;
    if (isEditMode())
        role = m_container.read(roleDetailProvider(*m_roleId));
    const AsyncValue<PermissionCatalogue> &groups = m_container.read(permissionGroupsProvider);
    // A tick changes only the form state, so both inputs compare equal here and the render goes
    // straight on to refreshChecks(). A first render, or a catalogue or role that moved between
    // loading, error and data, goes through renderData(). The inputs are stored before that call
    // so that the next render compares against them.
    if (!m_renderedData || m_renderedData->first != groups || m_renderedData->second != role) {
        m_renderedData.emplace(groups, role);
        renderData();
    }
    refreshChecks();
    // The button exists only once a form has been built. Its loading look follows the provider
    // that does the write in the current mode.
    if (m_submit)
        m_submit->setLoading(isEditMode()
                                 ? m_container.read(roleUpdateProvider).isLoading
                                 : m_container.read(enhancedRoleCreationProvider).isLoading);
}

// Defaulted here and not in the header because m_checks is a vector of CheckBinding, which the
// header only declares. Destroying the vector needs the complete type, and that is defined in this
// source file.
RoleFormPage::~RoleFormPage() = default;

void RoleFormPage::showLoading()
{
    // Several renders can pass while data is still loading. Without this test each of them would
    // add another spinner page to the stack.
    if (m_stack->currentWidget() && m_stack->currentWidget()->objectName() == u"roleFormLoading"_s)
        return;
    QWidget *loading = AppLoadingIndicator::centered(35);
    loading->setObjectName(u"roleFormLoading"_s);
    m_stack->addWidget(loading);
    m_stack->setCurrentWidget(loading);
}

void RoleFormPage::showError(const Failure &failure, bool retryCatalogue)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    std::function<void()> retry;
    // For a denial the function stays empty, and the error view then leaves out its button.
    if (!isRoleDenial(failure)) {
        // Invalidates just the provider that failed; the page listens to it, so the reload leads
        // back into render(). The role branch may dereference m_roleId because renderData() passes
        // false only in edit mode.
        retry = [this, retryCatalogue] {
            if (retryCatalogue)
                m_container.invalidate(permissionGroupsProvider);
            else
                m_container.invalidate(roleDetailProvider(*m_roleId));
        };
    }
    QWidget *error = roleFormErrorWidget(roleErrorText(l10n, failure), std::move(retry), l10n);
    m_stack->addWidget(error);
    m_stack->setCurrentWidget(error);
}

// Picks what the stack shows. In edit mode the role is checked first and then the catalogue, so if
// both have failed the role's error is the one shown. The form is reached only when everything it
// needs has a value.
void RoleFormPage::renderData()
{
    std::optional<RoleDetail> detail;
    if (isEditMode()) {
        const AsyncValue<RoleDetail> role = m_container.read(roleDetailProvider(*m_roleId));
        // An error that is still held while a reload runs is not shown again; it falls through to
        // the loading case below.
        if (role.hasError() && !role.isLoading()) {
            showError(*role.failure(), false);
            return;
        }
        if (!role.value() || role.isLoading()) {
            // Once a form has been built, a reloading role leaves the stack as it is and does not
            // swap the user's work for a spinner.
            if (!m_catalogue)
                showLoading();
            return;
        }
        detail = *role.value();
    }
    const AsyncValue<PermissionCatalogue> groups = m_container.read(permissionGroupsProvider);
    if (groups.hasError() && !groups.isLoading()) {
        showError(*groups.failure(), true);
        return;
    }
    // Unlike the role above, a catalogue that is reloading but still has its old value is used as
    // it stands. The spinner appears only when there is no value at all.
    if (!groups.value()) {
        showLoading();
        return;
    }
    RoleFormNotifier &form = m_container.read(roleFormProvider.notifier());
    if (detail) {
        // Seeded once per page: later rebuilds keep what the user changed.
        if (!m_seeded) {
            m_seeded = true;
            form.initializeForEdit(*detail, *groups.value());
        }
    } else if (form.state().selectedPermissions.isEmpty()) {
        // The constructor has reset the form state, so the first pass finds no entries and seeds
        // it. A later pass with a selection in place leaves that selection alone.
        form.initializeForCreate(*groups.value());
    }
    // Compares the data pointers, not the entries. Passing the same list through again keeps the
    // widgets, while a reload that delivers another buffer rebuilds the form even if its entries
    // are equal.
    if (!m_catalogue || m_catalogue->constData() != groups.value()->constData()) {
        m_catalogue = *groups.value();
        buildForm(*m_catalogue);
        if (detail) {
            // buildForm() has just replaced the field and the dropdown, so the role's values go
            // into the new widgets and must be set after that call.
            m_nameField->setText(detail->name);
            // The role carries the type's key while the dropdown is set by name, so the key is
            // looked up first. A key that matches no known type leaves the dropdown untouched.
            if (const std::optional<SystemRoleType> type =
                    SystemRoleType::fromKey(detail->systemType))
                m_typeDropdown->setSelectedName(type->name);
        }
    }
    refreshChecks();
}

void RoleFormPage::buildForm(const PermissionCatalogue &catalogue)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The bindings hold raw pointers to the boxes of the old page, so they go first; a refresh
    // must not reach a box that is due for deletion.
    m_checks.clear();
    // The typed name exists only in the text field. It has to be read before the old page is
    // dropped and is given to the new field as its initial value, so a language switch does not
    // lose it.
    QString keptName = m_nameField ? m_nameField->text() : QString();
    if (m_formPage) {
        // removeWidget() takes the page out of the stack but does not delete it. deleteLater()
        // then frees it from the event loop, so a handler of one of its children that is still
        // running does not lose its object.
        m_stack->removeWidget(m_formPage);
        m_formPage->deleteLater();
    }
    m_formPage = new QWidget;
    m_formPage->setObjectName(u"roleForm"_s);
    // render() compares this with the current locale name to decide whether the labels must be
    // rebuilt.
    m_formPage->setProperty("language", l10n.localeName());
    auto *outer = new QVBoxLayout(m_formPage);
    outer->setContentsMargins(SpacingTokens::all(theme().spacing.xxl));
    auto *row = new QHBoxLayout;
    outer->addLayout(row, 1);

    auto *scroll = new QScrollArea(m_formPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, theme().spacing.sm, 0);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    auto *nameBlock = new QVBoxLayout;
    nameBlock->addWidget(roleLabel(l10n.rolesRoleName(),
                                   theme().text.bodyLarge.withWeight(QFont::DemiBold), content));
    nameBlock->addSpacing(rolesMetrics(theme()).fieldGap);
    CommonTextField::Options nameOptions;
    nameOptions.initialValue = keptName;
    nameOptions.hintText = l10n.rolesRoleNameHint();
    // Returns the error text for a bad name and nullopt for a good one. A name of three spaces
    // trims to nothing and is refused, in line with submit(), which sends the trimmed text. The
    // message is captured by value because the validator outlives this call.
    nameOptions.validator =
        [text = l10n.rolesRoleNameRequired()](const QString &value) -> std::optional<QString> {
        if (value.trimmed().isEmpty())
            return text;
        return std::nullopt;
    };
    m_nameField = new CommonTextField(std::move(nameOptions), content);
    m_nameField->setObjectName(u"roleNameField"_s);
    connect(m_nameField, &CommonTextField::submitted, this, [this] { submit(); });
    nameBlock->addWidget(m_nameField);
    head->addLayout(nameBlock, 1);
    head->addSpacing(theme().spacing.xxl);
    auto *typeBlock = new QVBoxLayout;
    typeBlock->addWidget(roleLabel(l10n.rolesPermissionAccessFor(),
                                   theme().text.bodyLarge.withWeight(QFont::DemiBold), content));
    typeBlock->addSpacing(rolesMetrics(theme()).fieldGap);
    RoleFormNotifier &form = m_container.read(roleFormProvider.notifier());
    // Taken from the form state and not from the old dropdown, so a rebuilt form shows the type
    // that was chosen before.
    const std::optional<SystemRoleType> chosen = form.state().selectedSystemType;
    SystemRoleDropdown::Options typeOptions;
    // The dropdown reports a key, and the notifier receives the matching type along with the
    // catalogue. The resulting change of form state brings the boxes up to date through render().
    typeOptions.onChanged = [this](const QString &key) {
        if (m_catalogue)
            m_container.read(roleFormProvider.notifier())
                .setSelectedSystemType(SystemRoleType::fromKey(key), *m_catalogue);
    };
    typeOptions.selectedName = chosen ? chosen->name : QString();
    m_typeDropdown = new SystemRoleDropdown(m_container, std::move(typeOptions), content);
    typeBlock->addWidget(m_typeDropdown);
    head->addLayout(typeBlock, 1);
    column->addLayout(head);
    column->addSpacing(theme().spacing.xxxl);

    // Makes one labelled box and registers it in m_checks. A click asks the predicate afresh and
    // passes on its opposite: where "all selected" is false, as with two of three items ticked,
    // the toggle gets true; where it is true, the toggle gets false. The box starts unticked, and
    // refreshChecks() at the end of buildForm() sets its real look.
    const auto addCheck = [this](QWidget *parent, const QString &name, const QString &text,
                                 const TextStyle &style,
                                 std::function<bool(const RoleFormNotifier &)> checked,
                                 std::function<void(RoleFormNotifier &, bool)> toggle) {
        QLabel *label = roleLabel(text, style, parent);
        auto *box = new CommonCheckBox(
            false,
            [this, checked, toggle] {
                RoleFormNotifier &notifier = m_container.read(roleFormProvider.notifier());
                toggle(notifier, !checked(notifier));
            },
            label, parent);
        box->setObjectName(name);
        m_checks.push_back(CheckBinding{box, checked});
        return box;
    };

    column->addWidget(addCheck(
        content, u"roleSelectAll"_s, l10n.rolesSelectAll(),
        theme().text.bodyLarge.withWeight(QFont::DemiBold),
        [catalogue](const RoleFormNotifier &n) { return n.areAllPermissionsSelected(catalogue); },
        [catalogue](RoleFormNotifier &n, bool v) { n.toggleSelectAll(catalogue, v); }));
    column->addSpacing(theme().spacing.lg);
    for (qsizetype g = 0; g < catalogue.size(); ++g) {
        const PermissionGroup &group = catalogue[g];
        // The divider goes between groups, so the first one has none above it: three groups get
        // two dividers.
        if (g > 0) {
            column->addSpacing(theme().spacing.lg);
            column->addWidget(new CommonDivider(std::nullopt, content));
            column->addSpacing(theme().spacing.lg);
        }
        auto *section = new QWidget(content);
        section->setObjectName(u"permissionGroupSection"_s);
        auto *sectionColumn = new QVBoxLayout(section);
        sectionColumn->setContentsMargins(QMargins());
        sectionColumn->setSpacing(0);
        sectionColumn->addWidget(
            roleLabel(group.name, theme().text.subtitle.withWeight(QFont::DemiBold), section));
        sectionColumn->addSpacing(theme().spacing.sm);
        auto *groupRow = new QHBoxLayout;
        groupRow->addWidget(
            addCheck(
                section, u"permissionGroupAll"_s, l10n.rolesAll(),
                theme().text.bodyLarge.withWeight(QFont::Normal),
                [group](const RoleFormNotifier &n) {
                    return n.areAllGroupPermissionsSelected(group);
                },
                [group](RoleFormNotifier &n, bool v) { n.toggleAllForGroup(group, v); }),
            0, Qt::AlignTop);
        groupRow->addSpacing(theme().spacing.xxxl);
        auto *subs = new QVBoxLayout;
        subs->setSpacing(theme().spacing.lg);
        for (const PermissionSubGroup &sub : group.subGroups) {
            auto *block = new QVBoxLayout;
            block->setSpacing(0);
            block->addWidget(addCheck(
                section, u"permissionSubGroupAll"_s, sub.name,
                theme().text.bodyLarge.withWeight(QFont::DemiBold),
                [sub](const RoleFormNotifier &n) {
                    return n.areAllSubGroupPermissionsSelected(sub);
                },
                [sub](RoleFormNotifier &n, bool v) { n.toggleAllForSubGroup(sub, v); }));
            for (const PermissionItem &item : sub.permissions) {
                auto *itemRow = new QHBoxLayout;
                itemRow->setContentsMargins(theme().spacing.xxxl, theme().spacing.xxs, 0,
                                            theme().spacing.xxs);
                const QString id = item.id;
                itemRow->addWidget(addCheck(
                    section, u"permissionItem_"_s + item.slug, item.name,
                    theme().text.bodyLarge.withWeight(QFont::Normal),
                    [id](const RoleFormNotifier &n) { return n.state().isSelected(id); },
                    [id](RoleFormNotifier &n, bool v) { n.togglePermission(id, v); }));
                itemRow->addStretch();
                block->addLayout(itemRow);
            }
            subs->addLayout(block);
        }
        groupRow->addLayout(subs, 1);
        sectionColumn->addLayout(groupRow);
        column->addWidget(section);
    }
    column->addStretch();
    scroll->setWidget(content);
    // setWidget turns the fill on: the page's own background shows through.
    content->setAutoFillBackground(false);
    row->addWidget(scroll, 1);

    m_illustration =
        new CommonSvg(u"assets/svgs/role_permission_icon.svg"_s,
                      rolesMetrics(theme()).formIllustration, theme().colors.brand, m_formPage);
    m_illustration->setObjectName(u"roleFormIllustration"_s);
    row->addWidget(m_illustration, 1, Qt::AlignCenter);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_submit = new CommonButton(
        roleButtonOptions(isEditMode() ? l10n.rolesUpdate() : l10n.rolesCreate(), std::nullopt, 48),
        syncAction([this] { submit(); }), m_formPage);
    m_submit->setObjectName(u"roleFormSubmit"_s);
    actions->addWidget(m_submit);
    if (m_showSkip) {
        CommonOutlinedButton::Options skipOptions;
        skipOptions.label = l10n.rolesSkip();
        skipOptions.height = 48;
        auto *skip = new CommonOutlinedButton(
            skipOptions, [this] { close(false); }, m_formPage);
        skip->setObjectName(u"roleFormSkip"_s);
        actions->addWidget(skip);
    }
    outer->addLayout(actions);
    m_stack->addWidget(m_formPage);
    m_stack->setCurrentWidget(m_formPage);
    // applyArrangement() returns early when the size class has not changed. Forgetting the last
    // one makes it run for the new widgets, which have no widths or visibility set yet.
    m_desktop.reset();
    applyArrangement();
    refreshChecks();
}

// Switches the form between its wide and narrow layouts. It runs after each build and on each
// resize, and does its work only when the size class flips.
void RoleFormPage::applyArrangement()
{
    // Resize events can arrive while the page still shows a spinner or an error and no form has
    // been built.
    if (!m_formPage)
        return;
    // The size of the whole window decides, not that of this page, which may fill only a part of
    // it.
    const bool desktop = ScreenSizeUtil::isDesktopSize(window() ? window()->size() : size());
    if (m_desktop == desktop)
        return;
    m_desktop = desktop;
    m_illustration->setVisible(desktop);
    m_nameField->setFixedWidth(desktop ? 300 : QWIDGETSIZE_MAX);
    if (desktop) {
        m_submit->setMinimumWidth(0);
        m_submit->setMaximumWidth(rolesMetrics(theme()).formButtonWidth);
        m_submit->setFixedWidth(rolesMetrics(theme()).formButtonWidth);
    } else {
        // setFixedWidth() in the wide layout set both the minimum and the maximum width, so both
        // have to be released before the button can stretch again.
        m_submit->setMinimumWidth(0);
        m_submit->setMaximumWidth(QWIDGETSIZE_MAX);
        m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // No member keeps the skip button, so it is found by object name. Without one the list is
    // empty and the loop does nothing.
    for (QWidget *skip : m_formPage->findChildren<QWidget *>(u"roleFormSkip"_s)) {
        if (desktop)
            skip->setFixedWidth(rolesMetrics(theme()).formButtonWidth);
        else {
            skip->setMinimumWidth(0);
            skip->setMaximumWidth(QWIDGETSIZE_MAX);
            skip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }
}

void RoleFormPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyArrangement();
}

void RoleFormPage::refreshChecks()
{
    const RoleFormNotifier &form = m_container.read(roleFormProvider.notifier());
    for (const CheckBinding &binding : m_checks) {
        // Each tick is worked out again from the form state, so changing one item also corrects
        // its sub-group, group and "Select all" boxes. Unticked boxes are dimmed.
        const bool checked = binding.checked(form);
        binding.box->setChecked(checked);
        binding.box->setDimmed(!checked);
    }
    if (m_typeDropdown) {
        const std::optional<SystemRoleType> &type = form.state().selectedSystemType;
        // Sets the dropdown only when its name differs from the state. A state without a type
        // leaves the dropdown showing what it had.
        if (type && m_typeDropdown->selectedName() != type->name)
            m_typeDropdown->setSelectedName(type->name);
    }
}

void RoleFormPage::submit()
{
    // submit() is public and can be called before the data has arrived, when there is neither a
    // field nor a catalogue to work with.
    if (!m_nameField || !m_catalogue)
        return;
    // validate() yields something only when the name is refused, so a true result means stop.
    if (m_nameField->validate())
        return;
    const QString name = m_nameField->text().trimmed();
    const RoleFormNotifier &form = m_container.read(roleFormProvider.notifier());
    const std::optional<SystemRoleType> &type = form.state().selectedSystemType;
    const std::optional<QString> key = type ? std::optional(type->key) : std::nullopt;
    if (!isEditMode()) {
        EnhancedRoleCreationNotifier &create =
            m_container.read(enhancedRoleCreationProvider.notifier());
        // Nothing is done with the result here: the notifier publishes it as state, and the
        // listener set up in the constructor passes it to onCreateOutcome(). An update instead
        // gets its answer in runUpdate().
        startDetached(create.createRoleFromForm(form.state().selectedPermissions, name, key), this,
                      [] {});
        return;
    }
    const std::optional<Company> company = m_container.read(roleCurrentCompanyProvider);
    startDetached(runUpdate(company && company->id ? *company->id : QString()), this, [] {});
}

QCoro::Task<> RoleFormPage::runUpdate(QString companyId)
{
    // The page can be closed and destroyed while the request is under way. This pointer turns null
    // then, and it is tested after the await before any member is touched.
    const QPointer<RoleFormPage> page(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QStringList slugs =
        m_container.read(roleFormProvider.notifier()).getAllSelectedPermissionSlugs(*m_catalogue);
    // Refused before the notifier is called, so no request goes out and the provider's state does
    // not change.
    if (slugs.isEmpty()) {
        roleToast(l10n.rolesSelectOnePermission(), true);
        co_return;
    }
    const std::optional<SystemRoleType> type =
        m_container.read(roleFormProvider.notifier()).state().selectedSystemType;
    RoleUpdateNotifier &update = m_container.read(roleUpdateProvider.notifier());
    auto write = update.updateRole(std::move(companyId), m_nameField->text().trimmed(), slugs,
                                   *m_roleId, type ? std::optional(type->key) : std::nullopt);
    const bool saved = co_await std::move(write);
    if (!page)
        co_return;
    if (saved) {
        roleToast(l10n.rolesUpdated(), false);
        close(true);
        co_return;
    }
    // The notifier keeps the failure's message in its state; the general text stands in when there
    // is none.
    const std::optional<QString> error = m_container.read(roleUpdateProvider).error;
    roleToast(error.value_or(l10n.rolesUpdateFailed()), true);
}

void RoleFormPage::onCreateOutcome()
{
    EnhancedRoleCreationNotifier &create =
        m_container.read(enhancedRoleCreationProvider.notifier());
    // A copy, because clearMessages() below resets the notifier while the messages are still
    // needed. That reset is itself a state change, and onCreateOutcome() does nothing for the
    // empty state it leaves, so an outcome is not told twice.
    const RoleManagementState state = create.state();
    if (state.isLoading)
        return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    if (state.needsCompany) {
        create.clearMessages();
        // Without a company there is nothing to create a role in.
        roleToast(
            AppLocalizationsExt::resolve_api_error(l10n, u"company_information_not_available"_s),
            true);
        close(false);
        return;
    }
    if (state.successMessage) {
        roleToast(l10n.rolesCreated(), false);
        create.clearMessages();
        close(true);
        return;
    }
    // The page stays open after a failure, so the user can correct the form and submit again.
    if (state.error) {
        roleToast(*state.error, true);
        create.clearMessages();
    }
}

void RoleFormPage::close(bool saved)
{
    // After the current event: the caller may still be inside a signal of a child.
    QTimer::singleShot(0, this, [this, saved] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->popRoute(this, saved ? std::optional<QVariant>(true) : std::nullopt);
    });
}

} // namespace tavrin

#include "moc_role_form_page.cpp"
