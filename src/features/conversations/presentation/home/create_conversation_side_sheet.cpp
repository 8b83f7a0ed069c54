/*
 * Shows a form for a new group in a sheet and pops that sheet once the create operation reports
 * success. The typed name lives in the text field, while both options, the loading flag and the
 * name error live in createConversationFormProvider, and render() copies that state onto the
 * controls. The submit button and the field's submitted signal both lead to handleCreate(), which
 * gives the trimmed name and the opener's operation to the form notifier and waits. A false result
 * leaves the form open with its text. The controls must exist before the provider binding is made,
 * because render() uses them without null checks.
 */
#include "features/conversations/presentation/home/create_conversation_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Takes a null sheet, which is what a cleared QPointer gives, and then does nothing. It pops the
// route that holds the sheet, so another route lying on top is not popped in its place.
void createSheetClose(QWidget *sheet)
{
    if (Navigator *nav = sheet ? Navigator::of(sheet) : nullptr)
        nav->popRoute(nav->routeOf(sheet));
}

} // namespace

const QString CreateConversationSideSheet::kTourScope = u"create_conversation"_s;

CreateConversationSideSheet::CreateConversationSideSheet(
    ProviderContainer &container, CreateConversationFormNotifier::CreateHandler create,
    bool desktop, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_create(std::move(create))
    , m_name(nullptr)
    , m_nameError(nullptr)
    , m_external(nullptr)
    , m_addOwner(nullptr)
    , m_submit(nullptr)
    , m_close(nullptr)
{
    setObjectName(u"createConversationSideSheet"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const ChatHomeShell shell = m_container.read(chatHomeShellProvider);
    // Returns the widget to put in the layout: the tour's wrapper on desktop when the shell
    // supplies one, else the control itself. Callers add the result, while the members keep
    // pointing at the bare control. It captures locals by reference, so it must not outlive the
    // constructor.
    const auto step = [&](QWidget *control, const QString &stepId) {
        return desktop && shell.tourStep ? shell.tourStep(control, kTourScope, stepId, l10n)
                                         : control;
    };

    auto *inner = new QWidget();
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.xxl);
    column->setSpacing(t.spacing.lg);

    auto *header = new QHBoxLayout();
    header->addWidget(kitLabel(l10n.createTitle(), t.text.subtitle, t.scheme.onSurface), 1);
    // The action holds a QPointer, so a run after the sheet is destroyed reaches
    // createSheetClose() with null and ends there.
    m_close = CommonButton::square(
        u"assets/svgs/cross_icon.svg"_s,
        syncAction([self = QPointer<QWidget>(this)] { createSheetClose(self); }), 32,
        AppColors::transparent());
    m_close->setObjectName(u"createConversationClose"_s);
    header->addWidget(m_close);
    column->addLayout(header);

    CommonTextField::Options nameOptions;
    nameOptions.title = l10n.createNameTitle();
    nameOptions.hintText = l10n.createNameHint();
    m_name = new CommonTextField(nameOptions);
    m_name->setObjectName(u"createConversationName"_s);
    column->addWidget(step(m_name, u"conversation_name"_s));

    m_nameError = new QWidget();
    auto *errorRow = new QHBoxLayout(m_nameError);
    errorRow->setContentsMargins(QMargins());
    errorRow->addWidget(new CommonSvg(u"assets/svgs/error_outline.svg"_s,
                                      QSize(t.iconSize.sm, t.iconSize.sm), t.scheme.error));
    QLabel *errorText = kitLabel(QString(), t.text.bodySmall, t.scheme.error);
    // No member keeps this label: render() looks it up by this object name, so the two strings
    // must stay equal or the error text stays empty.
    errorText->setObjectName(u"createConversationNameError"_s);
    errorRow->addWidget(errorText, 1);
    m_nameError->setVisible(false);
    column->addWidget(m_nameError);

    // The box starts unchecked and a click only asks the notifier to toggle. render() then sets
    // the mark from the state, so the provider holds the truth and not the widget.
    m_external = new CommonCheckBox(
        false,
        [this] { m_container.read(createConversationFormProvider.notifier()).toggleExternal(); },
        kitLabel(l10n.createAllowExternal(), t.text.bodyMedium, t.scheme.onSurface));
    m_external->setObjectName(u"createConversationExternal"_s);
    column->addWidget(step(m_external, u"external_member"_s));

    m_addOwner = new CommonCheckBox(
        false,
        [this] { m_container.read(createConversationFormProvider.notifier()).toggleAddOwner(); },
        kitLabel(l10n.createAddOwner(), t.text.bodyMedium, t.scheme.onSurface));
    m_addOwner->setObjectName(u"createConversationAddOwner"_s);
    column->addWidget(m_addOwner);

    CommonButton::Options submitOptions;
    submitOptions.label = l10n.createSubmit();
    submitOptions.height = 50;
    // The button is given the task itself, not just a call, so it can follow the operation to its
    // end.
    m_submit = new CommonButton(submitOptions, [this] { return handleCreate(); });
    m_submit->setObjectName(u"createConversationSubmit"_s);
    column->addWidget(step(m_submit, u"create_submit"_s));
    column->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    // The tour host wraps the whole column, and its steps inside use the same kTourScope. Without
    // a host the column goes straight into the outer layout, which makes this widget its parent.
    QWidget *hosted = desktop && shell.tourHost ? shell.tourHost(kTourScope, inner) : inner;
    outer->addWidget(hosted);

    // The text is not part of the provider state, so typing has to trigger render() itself;
    // otherwise the submit button would not follow the name.
    connect(m_name, &CommonTextField::textChanged, this, [this] { render(); });
    // This path does not pass through the button, so a disabled button does not hold it back. An
    // empty name can arrive here, and handleCreate() has its own loading check.
    connect(m_name, &CommonTextField::submitted, this,
            [this] { startDetached(handleCreate(), this, [] {}); });
    // Focus waits for the next turn of the event loop, since the sheet is not yet placed in a
    // window while its constructor runs. With m_name as the context object, the call is dropped if
    // the field is destroyed first.
    QTimer::singleShot(0, m_name, [name = m_name] {
        if (QWidget *input = name->input())
            input->setFocus(Qt::OtherFocusReason);
    });
    // Bound last because render() touches every control made above. The two company providers are
    // included since they decide whether the add-owner box shows.
    m_binding = bindView(
        this, m_container, [this] { render(); }, createConversationFormProvider,
        canAddOwnerToGroupProvider, isCurrentCompanyOwnerProvider);
}

CreateConversationSideSheet::~CreateConversationSideSheet() = default;

// Writes the whole form state to the controls each time, so it can run after any change and in any
// order with the others.
void CreateConversationSideSheet::render()
{
    const CreateConversationFormState state = m_container.read(createConversationFormProvider);
    m_external->setChecked(state.isExternalEnabled);
    m_addOwner->setChecked(state.addOwner);
    // The box needs both conditions: the company allows adding the owner, and the user is not that
    // owner. An owner with the permission therefore still sees no box.
    m_addOwner->setVisible(m_container.read(canAddOwnerToGroupProvider) &&
                           !m_container.read(isCurrentCompanyOwnerProvider));
    m_name->setError(state.nameError.has_value());
    if (auto *text = findChild<QLabel *>(u"createConversationNameError"_s))
        text->setText(state.nameError.value_or(QString()));
    m_nameError->setVisible(state.nameError.has_value());
    m_name->setEnabled(!state.isLoading);
    m_close->setEnabled(!state.isLoading);
    m_submit->setLoading(state.isLoading);
    // Only blankness is tested here: three spaces trim to nothing and keep the button off, while a
    // single letter turns it on and leaves the length rule to submit().
    m_submit->setEnabled(!m_name->text().trimmed().isEmpty() && !state.isLoading);
}

QCoro::Task<> CreateConversationSideSheet::handleCreate()
{
    // Stops a second request while one is running, for instance when the name is submitted again
    // from the keyboard.
    if (m_container.read(createConversationFormProvider).isLoading)
        co_return;
    // The sheet can be destroyed while the request runs, so after the await it is reached only
    // through this pointer.
    QPointer<CreateConversationSideSheet> self(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const CreateConversationFormMessages messages{
        l10n.createNameRequired(), l10n.createNameTooShort(), l10n.createNameTooLong()};
    // The messages, the name and the create operation are all read from the sheet here, before the
    // coroutine suspends.
    auto submitted = m_container.read(createConversationFormProvider.notifier())
                         .submit(messages, m_name->text().trimmed(), m_create);
    const bool done = co_await std::move(submitted);
    // When submit() gives false the sheet stays, and a name error in the state reaches the user
    // through render().
    if (done && self)
        createSheetClose(self);
}

QCoro::Task<>
CreateConversationSideSheet::show(QWidget *context, ProviderContainer &container,
                                  CreateConversationFormNotifier::CreateHandler create)
{
    // The window size is read once and decides both the tour wrapping and the kind of sheet.
    // Resizing the window later does not turn one kind into the other.
    const bool desktop = ScreenSizeUtil::isDesktopSize(context);
    auto *sheet = new CreateConversationSideSheet(container, std::move(create), desktop);
    if (desktop) {
        auto shown = AppSideSheet::right(sheet, context, 400);
        (void)co_await std::move(shown);
        co_return;
    }
    AppSideSheet::BottomOptions options;
    options.heightFactor = 0.55;
    auto shown = AppSideSheet::bottom(sheet, context, options);
    (void)co_await std::move(shown);
}

} // namespace tavrin

#include "moc_create_conversation_side_sheet.cpp"
