/*
 * Builds two side sheets: a profile editor and a smaller one for the name alone. The editor
 * subscribes to the edit state, seeds it from the member and from then on follows it through
 * render. Photo, name and role edits go to the notifier, and the update button runs save, which
 * submits, tells the opener about saved parts and closes the sheet on success. The name sheet does
 * not touch that state; it hands its text back as the route's result, and editName stages it. Both
 * save and editName hold a QPointer, since the sheet can be closed while they wait.
 */
#include "features/member/presentation/edit_member_profile_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_photo_port.h"
#include "features/member/presentation/member_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Gates the camera and the name field; like the role permission below, it is checked once, when
// the sheet is built.
const QString kEditMemberProfilePermission = u"edit_member_profile"_s;
const QString kAssignMemberRolePermission = u"user_role_assign"_s;

QLabel *memberFieldLabel(const QString &text, QWidget *parent)
{
    const AppTheme &t = theme();
    return member_view::label(text, t.font(t.text.labelLarge), t.hintColor, parent);
}

// "Email" and "Phone" as disabled fields, each only when given.
void addMemberContactFields(QVBoxLayout *column, const CompanyMember &member, QWidget *parent)
{
    const auto field = [&](const QString &caption, const QString &value, const QString &name) {
        column->addWidget(memberFieldLabel(caption, parent));
        CommonTextField::Options options;
        options.initialValue = value;
        options.enabled = false;
        options.fixedHeight = 46;
        auto *shown = new CommonTextField(options, parent);
        shown->setObjectName(name);
        column->addWidget(shown);
    };
    // Unset and empty are treated alike: an email of "" with a phone of "123" gives only the phone
    // field.
    if (member.email && !member.email->isEmpty())
        field(AppLocalizations::of(parent).memberEmail(), *member.email, u"memberContactEmail"_s);
    if (member.phone && !member.phone->isEmpty())
        field(AppLocalizations::of(parent).memberPhone(), *member.phone, u"memberContactPhone"_s);
}

// The button starts with an empty action. The sheet that owns it sets the real one, in render or
// refresh, whenever its input can be submitted.
CommonButton *memberSheetFooter(const QString &label, QWidget *parent)
{
    CommonButton::Options options;
    options.label = label;
    options.width = 180;
    options.height = 44;
    auto *button = new CommonButton(options, ButtonAction(), parent);
    button->setObjectName(u"memberSheetUpdate"_s);
    return button;
}

} // namespace

// Tests the same conditions as addMemberContactFields, which both sheets call only when this is
// true. A new contact field has to be added in both places, or a member with nothing else would
// not show it.
bool memberHasContactData(const CompanyMember &member)
{
    return (member.email && !member.email->isEmpty()) || (member.phone && !member.phone->isEmpty());
}

qreal EditMemberProfileSideSheet::widthFor(const QWidget *context)
{
    return ScreenSizeUtil::isDesktopSize(context)
               ? qreal(kDesktopWidth)
               : qreal(ScreenSizeUtil::windowSize(context).width());
}

// The order at the end matters: the widgets that render touches must exist first, then comes the
// subscription, then the seed. The edit provider is disposed when nobody listens, so the
// subscription also keeps the seeded state alive for as long as the sheet is open.
EditMemberProfileSideSheet::EditMemberProfileSideSheet(ProviderContainer &container,
                                                       CompanyMember member,
                                                       std::function<void()> onChanged,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_member(std::move(member))
    , m_onChanged(std::move(onChanged))
    , m_mayEditProfile(hasPermission(container, kEditMemberProfilePermission))
    , m_mayAssignRole(hasPermission(container, kAssignMemberRolePermission))
{
    setObjectName(u"editMemberProfileSheet"_s);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(SpacingTokens::symmetric(t.spacing.xl, t.spacing.lg));
    outer->setSpacing(t.spacing.md);
    outer->addLayout(member_view::sheetHeader(
        this, AppLocalizations::of(parent).memberEditProfile(), u"editProfileClose"_s));

    QScrollArea *scroll = member_view::sheetScrollArea(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(QMargins());
    column->setSpacing(memberMetrics(theme()).blockGap);

    auto *avatarBox = new QWidget(body);
    avatarBox->setFixedSize(memberMetrics(theme()).editAvatarBox);
    CommonCachedAvatar::Options avatar;
    avatar.profile = m_member.profile;
    // A radius of 75 gives a circle 150 wide, which is the size set for the avatar and for the
    // shade over it.
    avatar.radius = 75;
    avatar.userName = m_member.initials();
    auto *shownAvatar = new CommonCachedAvatar(m_container, avatar, avatarBox);
    shownAvatar->setGeometry(0, 0, 150, 150);
    // Qt stacks later siblings on top, so the shade covers the avatar, and the camera button
    // created after it stays above both.
    m_avatarShade = AppLoadingIndicator::centered(35, avatarBox);
    m_avatarShade->setGeometry(0, 0, 150, 150);
    m_avatarShade->hide();
    // No uploader, no photo change: the camera shows only when a photo can be saved.
    if (m_mayEditProfile && m_container.read(memberPhotoPortProvider)->canUpload()) {
        QPointer<EditMemberProfileSideSheet> sheet(this);
        CommonButton *camera = CommonButton::square(
            u"assets/svgs/camera_plus_icon.svg"_s, syncAction([sheet] {
                // The upload runs detached, so the click returns at once. Until a file is chosen
                // the camera stays enabled, and a second click is stopped by the notifier's own
                // busy flag.
                if (sheet)
                    startDetached(sheet->editor().pickAndUploadPhoto(
                                      AppLocalizations::of(sheet).memberFailedToSelectImage(),
                                      sheet->m_member.id, sheet),
                                  sheet.data(), [] {});
            }),
            34, std::nullopt, false, QString(), avatarBox);
        camera->setObjectName(u"editProfileCamera"_s);
        // 112 + 34 = 146, so the button ends 4 pixels inside the right and bottom edges of the 150
        // pixel avatar.
        camera->setGeometry(112, 112, 34, 34);
        m_camera = camera;
    }
    column->addWidget(avatarBox, 0, Qt::AlignHCenter);

    column->addWidget(memberFieldLabel(AppLocalizations::of(parent).name(), body));
    CommonTextField::Options name;
    name.initialValue = m_member.name;
    name.hintText = AppLocalizations::of(parent).memberEnterYourName();
    name.fixedHeight = 46;
    name.enabled = m_mayEditProfile;
    if (m_mayEditProfile) {
        auto *edit = new CommonSvg(u"assets/svgs/edit.svg"_s, memberMetrics(theme()).inlineIcon,
                                   t.brandAccent());
        edit->setCursor(Qt::PointingHandCursor);
        name.suffix = edit;
    }
    m_name = new CommonTextField(name, body);
    m_name->setObjectName(u"editProfileName"_s);
    if (m_mayEditProfile) {
        // The name is edited in its own sheet: a click opens it.
        m_name->lineEdit()->setReadOnly(true);
        m_name->lineEdit()->setCursor(Qt::PointingHandCursor);
        // Mouse events arrive at the inner line edit, not at the field around it, so the filter
        // has to sit there.
        m_name->lineEdit()->installEventFilter(this);
    }
    column->addWidget(m_name);
    if (memberHasContactData(m_member))
        addMemberContactFields(column, m_member, body);
    // Without this permission no picker is built and m_position stays null. The seeded role then
    // remains selected, so a save sends no role change.
    if (m_mayAssignRole) {
        column->addWidget(
            memberFieldLabel(AppLocalizations::of(parent).rolesPositionLabel(), body));
        MemberPositionPickerOptions position;
        // The picker starts from the role's name, while the editor is seeded with its id;
        // onSelected likewise passes on only the id.
        position.initialText = m_member.role ? m_member.role->name : QString();
        position.onSelected = [this](const QString &id, const QString &) {
            editor().selectRole(id);
        };
        position.onCleared = [this] { editor().clearSelectedRole(); };
        m_position =
            m_container.read(memberPositionPickerProvider)(m_container, std::move(position), body);
        m_position->setObjectName(u"editProfilePosition"_s);
        column->addWidget(m_position);
    }
    column->addStretch(1);
    // The scroll area takes ownership of body, which is why body was created without a parent.
    scroll->setWidget(body);
    // Must follow setWidget, which turns the automatic background fill on. With it off, the
    // surface colour painted by the sheet shows between the fields.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    m_update = memberSheetFooter(AppLocalizations::of(parent).rolesUpdate(), this);
    outer->addWidget(m_update, 0, Qt::AlignRight);

    m_editorSub = m_container.listen(
        editMemberProfileProvider, [this](const EditMemberProfileState &state) { render(state); });
    // A member without a role is seeded with none, so picking any role counts as a change.
    editor().seed(m_member.name, m_member.role ? std::optional(m_member.role->id) : std::nullopt);
    // Draws the first state directly, so the button and shade are right even if the listener has
    // not been called yet.
    render(editor().state());
}

EditMemberProfileSideSheet::~EditMemberProfileSideSheet() = default;

EditMemberProfileNotifier &EditMemberProfileSideSheet::editor()
{
    return m_container.read(editMemberProfileProvider.notifier());
}

// Runs for each state the provider reports. It does not write the name field, so whoever stages a
// name must also set the field's text.
void EditMemberProfileSideSheet::render(const EditMemberProfileState &state)
{
    // Other edits can bring the same error here again, and comparing with m_shownError keeps it to
    // one toast. Once clearError has run, m_shownError is empty too, so the same failure on the
    // next attempt is shown again.
    if (state.error && state.error != m_shownError) {
        AppToast::show(member_view::resolvedError(this, *state.error), member_view::errorToast());
        QPointer<EditMemberProfileSideSheet> sheet(this);
        // Clearing waits for the next turn of the event loop, so the state is not changed from
        // inside its own notification and m_shownError is stored first. Passing this as context
        // cancels the timer if the sheet is destroyed.
        QTimer::singleShot(0, this, [sheet] {
            if (sheet)
                sheet->editor().clearError();
        });
    }
    m_shownError = state.error;
    m_avatarShade->setVisible(state.isUploadingPhoto);
    if (m_camera)
        m_camera->setEnabled(!state.isUploadingPhoto);
    m_update->setLoading(state.isLoading);
    // The action is set anew for each state. After seeding "Ann" it is empty; staging "Anna" makes
    // it save; during the save or an upload it is empty again.
    m_update->setAction(state.canSubmit()
                            ? ButtonAction([this]() -> QCoro::Task<> { return save(); })
                            : ButtonAction());
}

QCoro::Task<> EditMemberProfileSideSheet::save()
{
    QPointer<EditMemberProfileSideSheet> sheet(this);
    auto saving = editor().submit(m_member.id);
    const bool saved = co_await std::move(saving);
    if (!sheet)
        co_return;
    // A part that reached the service is shown behind the sheet at once.
    if (editor().savedAnything() && m_onChanged)
        m_onChanged();
    // After a failure the sheet stays open and render shows the error. If the name was saved but
    // the role failed, the opener has been refreshed, and the next update sends only the role.
    if (!saved)
        co_return;
    AppToast::show(AppLocalizations::of(this).memberProfileUpdatedSuccessfully(),
                   member_view::successToast());
    // Closing comes last because it may end the sheet's life; nothing after it may use this.
    member_view::closeRouteOf(this);
}

QCoro::Task<> EditMemberProfileSideSheet::editName()
{
    QPointer<EditMemberProfileSideSheet> sheet(this);
    // Starts from the staged name, not the saved one: after "Ann" was changed to "Anna", opening
    // the name sheet again shows "Anna".
    auto editing =
        EditMemberNameSideSheet::show(this, editor().state().name, m_member, widthFor(this));
    const std::optional<QString> name = co_await std::move(editing);
    if (!sheet || !name)
        co_return;
    // The field and the state are set separately, as render leaves the field alone. Nothing is
    // sent until the update button is used.
    m_name->setText(*name);
    editor().stageName(*name);
}

// Opens the name sheet on a mouse release and consumes that event. The filter is installed only
// for users who may edit the profile, so permission is not checked again here.
bool EditMemberProfileSideSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (m_name && watched == m_name->lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        startDetached(editName(), this, [] {});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Reads the theme at each paint, so a changed surface colour appears with the next repaint.
void EditMemberProfileSideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

// The member is used just for the read-only contact fields. The name is passed separately because
// it may be a staged one that differs from the member's.
EditMemberNameSideSheet::EditMemberNameSideSheet(CompanyMember member, QString name,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_start(name)
    , m_name(nullptr)
    , m_update(nullptr)
{
    setObjectName(u"editMemberNameSheet"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, theme().spacing.lg);
    outer->setSpacing(theme().spacing.md);
    outer->addWidget(new SideSheetBackHeader(
        AppLocalizations::of(parent).memberEditName(), [this] { member_view::closeRouteOf(this); },
        nullptr, this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xl, 0));
    body->setSpacing(memberMetrics(theme()).blockGap);
    body->addWidget(memberFieldLabel(AppLocalizations::of(parent).name(), this));
    CommonTextField::Options field;
    field.initialValue = name;
    field.hintText = AppLocalizations::of(parent).memberEnterYourName();
    field.fixedHeight = 46;
    field.autofocus = true;
    m_name = new CommonTextField(field, this);
    m_name->setObjectName(u"editNameField"_s);
    connect(m_name, &CommonTextField::textChanged, this, [this](const QString &) { refresh(); });
    // Submitting from the field bypasses the button, so the check behind the button's action is
    // repeated here.
    connect(m_name, &CommonTextField::submitted, this, [this](const QString &) {
        if (canSubmit())
            apply();
    });
    body->addWidget(m_name);
    if (memberHasContactData(member)) {
        auto *contacts = new QVBoxLayout;
        addMemberContactFields(contacts, member, this);
        body->addLayout(contacts);
    }
    body->addStretch(1);
    outer->addLayout(body, 1);
    m_update = memberSheetFooter(AppLocalizations::of(parent).rolesUpdate(), this);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xl, 0));
    footer->addStretch(1);
    footer->addWidget(m_update);
    outer->addLayout(footer);
    // Needs both the field and the button, so it comes after they are built. The text still equals
    // m_start, so the button begins with an empty action.
    refresh();
}

EditMemberNameSideSheet::~EditMemberNameSideSheet() = default;

// Compares with the name the sheet opened with, ignoring outer spaces: from "Ann", both "Ann " and
// a blank text are refused, and "Anna" is accepted. If "Anna" was staged over a saved "Ann",
// typing "Ann" is accepted too and takes the change back.
bool EditMemberNameSideSheet::canSubmit() const
{
    const QString text = m_name->text().trimmed();
    return !text.isEmpty() && text != m_start.trimmed();
}

void EditMemberNameSideSheet::refresh()
{
    m_update->setAction(canSubmit() ? syncAction([this] { apply(); }) : ButtonAction());
}

// Does not check the text itself; the button and the field's submit signal call it only when
// canSubmit holds. The trimmed text travels as the route's result to show, which is waiting for
// it.
void EditMemberNameSideSheet::apply()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this), QVariant(m_name->text().trimmed()));
}

QCoro::Task<std::optional<QString>> EditMemberNameSideSheet::show(QWidget *context, QString name,
                                                                  CompanyMember member, qreal width)
{
    auto shown = AppSideSheet::right(
        new EditMemberNameSideSheet(std::move(member), std::move(name)), context, width);
    const std::optional<QVariant> result = co_await std::move(shown);
    // A sheet closed without apply brings no usable text, and the caller gets none, which editName
    // takes as no change.
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}

void EditMemberNameSideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

// Waits until the sheet is closed, and returns at once without opening anything when context is
// null. onChanged is called by save while the sheet is still open, possibly more than once if a
// part fails and is retried.
QCoro::Task<> showEditMemberProfileSideSheet(ProviderContainer &container, QWidget *context,
                                             CompanyMember member, std::function<void()> onChanged)
{
    if (!context)
        co_return;
    auto shown = AppSideSheet::right(
        new EditMemberProfileSideSheet(container, std::move(member), std::move(onChanged)), context,
        EditMemberProfileSideSheet::widthFor(context));
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_edit_member_profile_side_sheet.cpp"
