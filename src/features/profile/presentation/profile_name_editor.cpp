/*
 * Provides the form that edits the profile name, and the two functions that open it in a sheet at
 * the side of the window. Typing in the name field goes through refreshSave(), which gives the
 * save button an action only while the text differs from the name the form was opened with.
 * Pressing the button or submitting the field leads to save(), which sends the trimmed name
 * through profileUpdateProvider and closes the sheet on success. The same provider's state drives
 * the button's loading look.
 */
#include "features/profile/presentation/profile_name_editor.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/profile_metrics.h"
#include "features/profile/presentation/profile_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kProfileFormDesktopWidth = 420;

// Only a read-only field gets the muted fill; an editable one keeps the default colour of the
// field's options.
CommonTextField *profileField(const QString &value, bool editable, QWidget *parent)
{
    CommonTextField::Options options;
    options.initialValue = value;
    options.enabled = editable;
    if (!editable)
        options.fillColor = theme().colors.mutedSurface;
    return new CommonTextField(options, parent);
}

QLabel *fieldLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    bindLabelStyle(label, theme().text.bodyMedium.withWeight(QFont::Medium),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    return label;
}

} // namespace

// m_fields is declared before m_name, so it is already filled when the name field is built from
// it. The parameter has been moved from by then and must not be read in this constructor.
ProfileNameEditor::ProfileNameEditor(ProviderContainer &container, Form form, Fields fields,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_fields(std::move(fields))
    , m_name(profileField(m_fields.name, true, nullptr))
    , m_save(new CommonButton(settingsButton(48), {}, nullptr))
{
    setObjectName(form == Form::full ? u"profileEditForm"_s : u"editNameSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, theme().spacing.lg);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(theme().spacing.xl, theme().spacing.md, theme().spacing.xl, 0);
    body->setSpacing(profileMetrics(theme()).fieldGap);
    auto *nameLabel = fieldLabel(this);
    m_name->setObjectName(u"profileNameField"_s);
    body->addWidget(nameLabel);
    body->addWidget(m_name);
    // These stay null in the name-only form, and the text binding uses that to tell which captions
    // exist.
    QLabel *emailLabel = nullptr;
    QLabel *phoneLabel = nullptr;
    QLabel *roleLabel = nullptr;
    CommonTextField *email = nullptr;
    if (form == Form::full) {
        emailLabel = fieldLabel(this);
        phoneLabel = fieldLabel(this);
        roleLabel = fieldLabel(this);
        email = profileField(m_fields.email, false, this);
        // Phone and role are shown as the service has them: it does not take
        // changes of either from here.
        auto *phone = profileField(m_fields.phone, false, this);
        auto *role = profileField(m_fields.role, false, this);
        email->setObjectName(u"profileEmailField"_s);
        phone->setObjectName(u"profilePhoneField"_s);
        role->setObjectName(u"profileRoleField"_s);
        for (auto [label, field] : {std::pair{emailLabel, email}, std::pair{phoneLabel, phone},
                                    std::pair{roleLabel, role}}) {
            body->addSpacing(theme().spacing.sm);
            body->addWidget(label);
            body->addWidget(field);
        }
    }
    // The stretch sits before the save button, which pushes the button to the bottom of the sheet
    // in both forms.
    body->addStretch(1);
    m_save->setObjectName(u"profileSaveButton"_s);
    body->addWidget(m_save);
    column->addLayout(body, 1);

    m_texts = bindView(this, [=, this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        header->setTitle(form == Form::full ? l10n.profileEditProfile() : l10n.profileEditName());
        nameLabel->setText(l10n.profileFullName());
        m_name->setHintText(l10n.profileEnterYourName());
        // One test covers all three labels, because they are created together or not at all.
        if (emailLabel) {
            emailLabel->setText(l10n.profileEmailAddress());
            phoneLabel->setText(l10n.profilePhoneNumber());
            roleLabel->setText(l10n.pickersRoleHint());
        }
        m_save->setLabel(l10n.profileSaveChanges());
    });
    connect(m_name, &CommonTextField::textChanged, this, [this] { refreshSave(); });
    // Submitting from the keyboard goes through the button's own click, so both ways of saving
    // share one path. The two checks keep it from doing anything on an unchanged name or starting
    // a second save while one runs.
    connect(m_name, &CommonTextField::submitted, this, [this] {
        if (hasChanges() && !m_save->isBusy())
            m_save->click();
    });
    // Firing at once sets the button's first state, so there is no separate refreshSave() call at
    // the end of the constructor.
    m_sub = m_container.listen(
        profileUpdateProvider,
        [this](const ProfileUpdateState &s) {
            m_save->setLoading(s.isLoading);
            refreshSave();
        },
        FireImmediately::Yes);
}

ProfileNameEditor::~ProfileNameEditor() = default;

// Compares the raw text with the name given at opening. Changing "Ann" to "Ann " therefore counts
// as a change, although save() would trim it and send "Ann".
bool ProfileNameEditor::hasChanges() const
{
    return m_name->text() != m_fields.name;
}

// Runs on each edit and each update state, so typing the original name back takes the action away
// again.
void ProfileNameEditor::refreshSave()
{
    if (hasChanges())
        m_save->setAction([this] { return save(); });
    else
        m_save->setAction({});
}

// The editor can be destroyed while the update is awaited, for example when its sheet is closed.
// The QPointer is tested right after the wait, before any member is touched.
QCoro::Task<> ProfileNameEditor::save()
{
    QPointer<ProfileNameEditor> editorAlive(this);
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        AppToast::show(AppLocalizations::of(this).profileNameCannotBeEmpty(), errorToast());
        co_return;
    }
    ProfileUpdateNotifier &notifier = m_container.read(profileUpdateProvider.notifier());
    auto updating = notifier.updateProfile(name);
    const std::optional<User> updated = co_await std::move(updating);
    if (!editorAlive)
        co_return;
    if (!updated) {
        // The error is read and shown before reset() is called on the provider. The form stays
        // open on this path, with the typed text still in the field.
        const ProfileUpdateState &state = m_container.read(profileUpdateProvider);
        showErrorToast(this, state.error.value_or(u"unexpected_error"_s));
        m_container.read(profileUpdateProvider.notifier()).reset();
        co_return;
    }
    showSuccessToast(AppLocalizations::of(this).profileNameUpdatedSuccessfully());
    // Closing comes last because it may end the life of this widget; the localized toast text
    // above still needs it.
    closeRouteOf(this);
}

// The other three fields can be left empty, since the name-only form never displays them.
void showEditNameSideSheet(ProviderContainer &container, QWidget *context, QString name)
{
    openWindowSideSheet(
        new ProfileNameEditor(container, ProfileNameEditor::Form::nameOnly,
                              ProfileNameEditor::Fields{std::move(name), {}, {}, {}}),
        context);
}

// Does nothing when no user is known or there is no context widget. A missing phone is passed on
// as an empty string.
void showProfileEditForm(ProviderContainer &container, QWidget *context)
{
    const std::optional<User> user = shownProfileUser(container);
    if (!user || !context)
        return;
    auto *form = new ProfileNameEditor(container, ProfileNameEditor::Form::full,
                                       ProfileNameEditor::Fields{user->name, user->email,
                                                                 user->phone.value_or(QString()),
                                                                 user->role});
    // On a desktop-size window the form is 420 wide; on anything smaller it takes the whole screen
    // width, so a 390 wide window gives a 390 wide form.
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(kProfileFormDesktopWidth)
                            : qreal(ScreenSizeUtil::getScreenWidth(context));
    startDetached(AppSideSheet::right(form, context, width, AppSideSheet::RightOptions{}), context,
                  [](const std::optional<QVariant> &) {});
}

} // namespace tavrin

#include "moc_profile_name_editor.cpp"
