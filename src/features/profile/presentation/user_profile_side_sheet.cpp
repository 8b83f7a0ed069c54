/*
 * Builds the profile's two side sheets: one with the user's header card and tiles leading to the
 * settings, and one for changing the photo and name, logging out or deleting the account. Each
 * constructor creates its widgets once and makes its binding last, because the binding's callback
 * fills those widgets and runs again on changes. Both sheets take the user from shownProfileUser,
 * and the first closes itself before it opens the second. A photo upload runs as a coroutine, with
 * m_uploading holding back avatar redraws and renaming until it ends.
 */
#include "features/profile/presentation/user_profile_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/config/app_version.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/notification/domain/notification_providers.h"
#include "features/profile/domain/logging.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/delete_account_side_sheet.h"
#include "features/profile/presentation/profile_metrics.h"
#include "features/profile/presentation/profile_name_editor.h"
#include "features/profile/presentation/profile_tool_cards.h"
#include "features/profile/presentation/profile_widgets.h"
#include "features/settings/domain/personal_screens.h"
#include "features/settings/domain/settings_providers.h"
#include "features/uploads/domain/upload_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/app_floating_close_button.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One tile of the settings grid. The group is an index into kProfileGroups, the name becomes the
// end of the tile's object name, and the title is a pointer to a member function, called on the
// current translations each time the texts are set.
struct ProfileTileEntry {
    int group;
    const char16_t *name;
    AppText title;
    const char16_t *icon;
    PersonalScreen screen;
};

// Headings by group number. A group used in kProfileTiles needs an entry here, since the lookup
// has no range check.
constexpr AppText kProfileGroups[4] = {&AppLocalizationsTexts::settingsGroupAppearanceInterface,
                                       &AppLocalizationsTexts::settingsGroupChatNotifications,
                                       &AppLocalizationsTexts::settingsDataStorage,
                                       &AppLocalizationsTexts::settingsGroupSecurityPrivacy};

// Order matters: the constructor starts a new heading whenever the group differs from the previous
// entry's, so tiles of one group must stay together or their heading appears twice. Each group has
// one row with three prepared columns, so it should hold no more than three tiles. The table has
// static lifetime, which the text bindings rely on.
const ProfileTileEntry kProfileTiles[] = {
    {0, u"interfaceSetup", &AppLocalizationsTexts::profileEntryInterfaceSetup,
     u"assets/svgs/light.svg", PersonalScreen::interfaceSetup},
    {0, u"language", &AppLocalizationsTexts::settingsLanguage, u"assets/svgs/language_icon.svg",
     PersonalScreen::language},
    {0, u"displaySetting", &AppLocalizationsTexts::settingsDisplaySetting,
     u"assets/svgs/display_setting_icon.svg", PersonalScreen::displaySetting},
    {1, u"chatSetting", &AppLocalizationsTexts::settingsChatSetting,
     u"assets/svgs/chat_setting_icon.svg", PersonalScreen::chatSetting},
    {1, u"notificationSound", &AppLocalizationsTexts::settingsNotificationSound,
     u"assets/svgs/nav/notification_icon.svg", PersonalScreen::notificationSound},
    {2, u"autoDownload", &AppLocalizationsTexts::settingsEntryAutoDownload,
     u"assets/svgs/database.svg", PersonalScreen::dataStorage},
    {2, u"clearCache", &AppLocalizationsTexts::profileEntryClearCache,
     u"assets/svgs/cloud_exclamation.svg", PersonalScreen::clearCache},
    {3, u"accessLogs", &AppLocalizationsTexts::settingsEntryAccessLogs,
     u"assets/svgs/device_manage.svg", PersonalScreen::activeDevices},
};

QString themeTileIcon(AppInterfaceTheme theme)
{
    switch (theme) {
    case AppInterfaceTheme::light: return u"assets/svgs/light.svg"_s;
    case AppInterfaceTheme::dark: return u"assets/svgs/dark.svg"_s;
    case AppInterfaceTheme::system: return u"assets/svgs/system.svg"_s;
    }
    // Reached only by a value outside the enumerators. Without a default label, a compiler can
    // warn when a new theme isn't handled above.
    return {};
}

QString themeTileSubtitle(const AppLocalizations &l10n, AppInterfaceTheme theme)
{
    switch (theme) {
    case AppInterfaceTheme::light: return l10n.profileLightMode();
    case AppInterfaceTheme::dark: return l10n.profileDarkMode();
    case AppInterfaceTheme::system: return l10n.profileSystem();
    }
    return {};
}

// The parent may be null, as for the labels made in the constructors' initialiser lists. Such a
// label gets its parent when it is added to a layout that is already installed on a widget, or
// when that layout is installed.
QLabel *profileText(const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    bindLabelStyle(label, style, [](const AppTheme &t) { return t.colors.primaryText; });
    return label;
}

ProfilePanel::Look headerLook()
{
    // Two fill colours give a gradient from the top left to the bottom right, and the empty third
    // entry means no border is drawn.
    return ProfilePanel::Look{[](const AppTheme &t) { return t.colors.accentSurface; },
                              [](const AppTheme &t) { return t.colors.tintedSurface; },
                              {},
                              false,
                              16};
}

} // namespace

UserProfileSideSheet::UserProfileSideSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_avatarSlot(new QWidget)
    , m_name(profileText(theme().text.heading.withWeight(QFont::Bold), nullptr))
    , m_role(profileText(theme().text.bodySmall.withWeight(QFont::DemiBold), nullptr))
    , m_company(profileText(theme().text.caption.withWeight(QFont::Medium), nullptr))
{
    setObjectName(u"userProfileSideSheet"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(profileMetrics(theme()).sheetPadding);
    column->setSpacing(profileMetrics(theme()).blockGap);

    auto *card = new ProfilePanel(headerLook(), content);
    card->setObjectName(u"profileHeaderCard"_s);
    // Installed on the slot itself, because renderUser adds each new avatar through
    // m_avatarSlot->layout(). It must exist before the binding at the end of the constructor runs.
    auto *avatarRow = new QHBoxLayout(m_avatarSlot);
    avatarRow->setContentsMargins(0, 0, 0, 0);
    m_avatarSlot->setFixedSize(profileMetrics(theme()).sheetAvatar);
    card->column()->addWidget(m_avatarSlot);
    m_name->setObjectName(u"profileSheetName"_s);
    m_role->setObjectName(u"profileSheetRole"_s);
    m_company->setObjectName(u"profileSheetCompany"_s);
    card->column()->addWidget(m_name);
    card->column()->addWidget(m_role);
    card->column()->addWidget(m_company);
    auto *edit = new QToolButton(card);
    edit->setObjectName(u"profileSheetEditButton"_s);
    edit->setAutoRaise(true);
    edit->setIconSize(profileMetrics(theme()).actionIcon);
    edit->setCursor(Qt::PointingHandCursor);
    m_edit = edit;
    connect(edit, &QToolButton::clicked, this, [this] {
        // Without a user there is nothing to edit, so the click does nothing and the sheet stays
        // open.
        if (!shownProfileUser(m_container))
            return;
        // The window is looked up before this sheet closes, so the next sheet gets its anchor
        // while the parent chain is still intact. A sheet without a parent falls back to its own
        // window.
        QWidget *anchor = parentWidget() ? parentWidget()->window() : window();
        closeRouteOf(this);
        showProfileEditSidesheet(m_container, anchor);
    });
    auto *editRow = new QHBoxLayout;
    editRow->addStretch(1);
    editRow->addWidget(edit);
    // Index 0 puts the edit button above the avatar, although the avatar and the texts were added
    // earlier.
    card->column()->insertLayout(0, editRow);
    column->addWidget(card);

    // No entry has group -1, so the first pass always opens a section and grid is set before a
    // tile is added to it. The first three entries fill cells 0, 1 and 2 of group 0; chatSetting
    // then has group 1, which starts a new grid at cell 0.
    int group = -1;
    QGridLayout *grid = nullptr;
    int cell = 0;
    for (const ProfileTileEntry &entry : kProfileTiles) {
        if (entry.group != group) {
            group = entry.group;
            auto *title = profileText(theme().text.bodyMedium.withWeight(QFont::Bold), content);
            // Copied for the lambda, which runs again later, when the loop's group has moved on.
            const AppText groupTitle = kProfileGroups[group];
            bindTexts(title, [title, groupTitle](const AppLocalizations &l10n) {
                title->setText((l10n.*groupTitle)());
            });
            column->addSpacing(profileMetrics(theme()).fieldGap);
            column->addWidget(title);
            grid = new QGridLayout;
            grid->setSpacing(theme().spacing.sm);
            // Three equal cells a row; cells without a tile stay empty.
            for (int c = 0; c < 3; ++c) {
                grid->setColumnStretch(c, 1);
                auto *spacer = new QWidget(content);
                spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
                // The fillers go in row 1, under the tiles in row 0, and keep all three columns in
                // use. A group with a single tile, such as accessLogs, therefore gives it a third
                // of the width instead of the full row.
                grid->addWidget(spacer, 1, c);
            }
            column->addLayout(grid);
            cell = 0;
        }
        auto *tile = new ProfileActionTile(content);
        tile->setObjectName(u"profileTile_"_s + QString::fromUtf16(entry.name));
        tile->setIconPath(QString::fromUtf16(entry.icon));
        // Entry refers to an element of the static table, not to a loop copy, so the captured
        // reference stays valid after the loop.
        bindTexts(tile, [tile, &entry](const AppLocalizations &l10n) {
            tile->setText((l10n.*entry.title)());
        });
        const PersonalScreen screen = entry.screen;
        connect(tile, &QAbstractButton::clicked, this,
                [this, screen, tile] { openPersonalScreen(m_container, screen, tile); });
        // These two tiles show a current setting, so they are kept for renderUser to update. The
        // other tiles don't change apart from their texts.
        if (entry.screen == PersonalScreen::interfaceSetup)
            m_interfaceTile = tile;
        if (entry.screen == PersonalScreen::notificationSound)
            m_soundTile = tile;
        grid->addWidget(tile, 0, cell++);
    }
    column->addSpacing(profileMetrics(theme()).fieldGap);
    column->addWidget(buildLinkToolsSection(m_container, content));
    // Takes up spare height, so the version line sits at the bottom when the content is shorter
    // than the sheet.
    column->addStretch(1);
    auto *footer = profileText(theme().text.bodySmall.withWeight(QFont::Normal), content);
    footer->setObjectName(u"profileSheetVersion"_s);
    footer->setAlignment(Qt::AlignCenter);
    footer->setText(u"Tavrin v"_s + appVersion());
    column->addWidget(footer);
    auto *scroll = themedScrollArea(content, this);
    outer->addWidget(scroll);
    // Placed by hand outside the layout and raised above the scroll area, so it stays in the
    // corner while the content scrolls beneath it.
    auto *close = new AppFloatingCloseButton([this] { closeRouteOf(this); }, this);
    close->move(8, 8);
    close->raise();

    // Made last, since renderUser uses the edit button, the avatar slot and the tiles. The first
    // two providers supply the user and the company, the other two the subtitles of the theme and
    // sound tiles. A value that renderUser starts to read from another provider needs that
    // provider in this list too, or its changes go unseen.
    m_binding = bindView(
        this, m_container, [this] { renderUser(); }, fetchProfileProvider, sessionProvider,
        interfaceSetupProvider, notificationSettingsProvider);
}

UserProfileSideSheet::~UserProfileSideSheet() = default;

QString UserProfileSideSheet::shownName() const
{
    return m_name->text();
}

// Redraws everything that depends on data, whichever provider changed, so each step must give the
// right result when repeated.
void UserProfileSideSheet::renderUser()
{
    const AppTheme &t = theme();
    // The icon is a pixmap made for one size, pixel ratio and tint, so it is drawn anew here
    // instead of once in the constructor. A tint is passed only in the dark theme.
    m_edit->setIcon(
        QIcon(CommonSvg::pixmap(u"assets/svgs/profile_edit_icon.svg"_s,
                                profileMetrics(t).actionIcon, m_edit->devicePixelRatioF(),
                                t.isDark() ? std::optional(t.colors.primaryText) : std::nullopt)));
    const std::optional<User> user = shownProfileUser(m_container);
    m_name->setText(user ? user->name : QString());
    // An empty role is hidden so that it takes no line in the card. The same happens when there is
    // no user.
    m_role->setVisible(user && !user->role.isEmpty());
    m_role->setText(user ? user->role : QString());
    // The company comes from the session even when the user comes from the fetched profile. Both
    // the company and its name can be absent, and either case clears the label.
    const std::optional<Company> &company = m_container.read(sessionProvider).currentCompany;
    m_company->setText(company && company->name ? *company->name : QString());
    const std::optional<QString> photo = user ? user->profilePhoto : std::nullopt;
    // The avatar gets its photo and name at construction, so a change means a new widget. Deleting
    // the old one also removes it from the slot's layout, which keeps a single avatar there.
    delete m_avatar;
    m_avatar = new CommonCachedAvatar(
        m_container,
        CommonCachedAvatar::Options{
            photo, 44, user ? user->name : QString(), std::nullopt, {}, std::nullopt},
        m_avatarSlot);
    m_avatar->setObjectName(u"profileSheetAvatar"_s);
    m_avatarSlot->layout()->addWidget(m_avatar);
    // A child created after its parent became visible starts hidden, as happens on each later run,
    // so it is shown explicitly.
    m_avatar->show();
    if (m_interfaceTile) {
        const InterfaceSetupNotifier::State &setup = m_container.read(interfaceSetupProvider);
        // Icon and subtitle are both derived from the draft, so they name the same theme.
        m_interfaceTile->setIconPath(themeTileIcon(setup.draft));
        m_interfaceTile->setSubtitle(themeTileSubtitle(AppLocalizations::of(this), setup.draft));
    }
    // The chosen sound's name, the same in every language.
    if (m_soundTile)
        m_soundTile->setSubtitle(
            notificationSoundLabel(m_container.read(notificationSettingsProvider).sound));
}

void showUserProfileSideSheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new UserProfileSideSheet(container), context);
}

ProfileEditSidesheet::ProfileEditSidesheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_bannerName(profileText(theme().text.bodyLarge.withWeight(QFont::DemiBold), nullptr))
    , m_nameValue(profileText(profileMetrics(theme()).valueText.withWeight(QFont::Medium), nullptr))
{
    setObjectName(u"profileEditSidesheet"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(profileMetrics(theme()).editorPadding);
    column->setSpacing(profileMetrics(theme()).blockGap);
    // Used just for the first avatar below. Later runs of the binding and the click handlers read
    // the user again, so they don't work with this copy.
    const std::optional<User> user = shownProfileUser(container);

    auto *banner = new ProfilePanel(headerLook(), content);
    banner->setObjectName(u"profileBanner"_s);
    // The photo with its camera button at the bottom right.
    auto *avatarBox = new QWidget(banner);
    avatarBox->setFixedSize(profileMetrics(theme()).editAvatar);
    m_avatarSlot = new QWidget(avatarBox);
    // The photo covers 4 to 80 in both directions and the camera button 60 to 84, so the button
    // overlaps the photo's lower right corner. It is created after the slot and thus lies above
    // it.
    m_avatarSlot->setGeometry(4, 4, 76, 76);
    new QVBoxLayout(m_avatarSlot);
    m_avatarSlot->layout()->setContentsMargins(0, 0, 0, 0);
    // Needs the slot's layout from the lines above, because showAvatar empties and refills that
    // layout.
    showAvatar(user ? user->profilePhoto : std::nullopt, user ? user->name : QString());
    m_photoButton = new QToolButton(avatarBox);
    m_photoButton->setObjectName(u"profilePhotoButton"_s);
    m_photoButton->setGeometry(60, 60, 24, 24);
    m_photoButton->setAutoRaise(true);
    m_photoButton->setCursor(Qt::PointingHandCursor);
    // The click handler can't wait for a coroutine, so the task is started detached, with this
    // sheet as its context and nothing to do at the end.
    connect(m_photoButton, &QToolButton::clicked, this,
            [this] { startDetached(pickPhoto(), this, [] {}); });
    banner->column()->addWidget(avatarBox);
    m_bannerName->setObjectName(u"profileBannerName"_s);
    banner->column()->addWidget(m_bannerName);
    column->addWidget(banner);

    auto *nameLabel = profileText(theme().text.caption.withWeight(QFont::Medium), content);
    auto *nameButton = new QToolButton(content);
    nameButton->setObjectName(u"profileEditNameButton"_s);
    nameButton->setCursor(Qt::PointingHandCursor);
    nameButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    nameButton->setAutoRaise(true);
    connect(nameButton, &QToolButton::clicked, this, [this] {
        // Read at the time of the click, so the name editor opens with the current name, not the
        // one from when the sheet was built.
        const std::optional<User> current = shownProfileUser(m_container);
        // The name goes with the photo while one uploads: no rename meanwhile.
        if (current && !m_uploading)
            showEditNameSideSheet(m_container, this, current->name);
    });
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_nameValue, 1);
    nameRow->addWidget(nameButton);
    column->addWidget(nameLabel);
    column->addLayout(nameRow);
    auto *email = new ProfileInfoRow(u"assets/svgs/email_icon.svg"_s, content);
    email->setObjectName(u"profileEmailRow"_s);
    auto *phone = new ProfileInfoRow(u"assets/svgs/phone_icon.svg"_s, content);
    phone->setObjectName(u"profilePhoneRow"_s);
    column->addWidget(email);
    column->addWidget(phone);
    column->addStretch(1);

    auto *logoutCard = new ProfilePanel(
        ProfilePanel::Look{[](const AppTheme &t) { return t.colors.infoBackground; },
                           {},
                           [](const AppTheme &t) { return t.colors.warning; },
                           false,
                           12},
        content);
    auto *logoutTitle =
        profileText(profileMetrics(theme()).valueText.withWeight(QFont::Bold), logoutCard);
    auto *logoutText = profileText(theme().text.caption.withWeight(QFont::Normal), logoutCard);
    // Nothing is signed out here: the button opens the signOut screen, which takes over from
    // there.
    auto *logout = new CommonButton(
        settingsButton(40, 120),
        syncAction([this] { openPersonalScreen(m_container, PersonalScreen::signOut, this); }),
        logoutCard);
    logout->setObjectName(u"profileLogoutButton"_s);
    logoutCard->column()->addWidget(logoutTitle);
    logoutCard->column()->addWidget(logoutText);
    logoutCard->column()->addWidget(logout, 0, Qt::AlignRight);
    column->addWidget(logoutCard);

    // Set apart from the logout card by error colours and a dotted border. Its button likewise
    // only opens the sheet for deleting the account.
    auto *danger = new ProfilePanel(
        ProfilePanel::Look{[](const AppTheme &t) { return t.scheme.errorContainer; },
                           {},
                           [](const AppTheme &t) { return t.scheme.error; },
                           true,
                           12},
        content);
    auto *dangerTitle =
        profileText(profileMetrics(theme()).valueText.withWeight(QFont::Bold), danger);
    auto *dangerText = profileText(theme().text.caption.withWeight(QFont::Normal), danger);
    auto *remove = new CommonButton(
        settingsButton(40, 150),
        syncAction([this] { showDeleteAccountSideSheet(m_container, this); }), danger);
    remove->setObjectName(u"profileDeleteAccountButton"_s);
    danger->column()->addWidget(dangerTitle);
    danger->column()->addWidget(dangerText);
    danger->column()->addWidget(remove, 0, Qt::AlignRight);
    column->addWidget(danger);
    auto *scroll = themedScrollArea(content, this);
    outer->addWidget(scroll);
    auto *close = new AppFloatingCloseButton([this] { closeRouteOf(this); }, this);
    close->move(8, 8);
    close->raise();

    // Fills in the user's data. The two rows are locals of the constructor, so their pointers are
    // captured by value; the widgets themselves live on in the sheet.
    auto render = [this, email, phone](const AppLocalizations &l10n) {
        const std::optional<User> shown = shownProfileUser(m_container);
        // During an upload the avatar is left alone while the texts still update. pickPhoto clears
        // the flag and shows the new photo itself.
        if (!m_uploading)
            showAvatar(shown ? shown->profilePhoto : std::nullopt, shown ? shown->name : QString());
        m_bannerName->setText(shown ? shown->name : QString());
        m_nameValue->setText(shown ? shown->name : QString());
        email->setTexts(l10n.profileEmail(), shown ? shown->email : QString());
        // A missing phone number and an empty one are treated alike: both show the invitation to
        // add one. A missing user does too, while the email is then left blank.
        phone->setTexts(l10n.profilePhone(), shown && shown->phone && !shown->phone->isEmpty()
                                                 ? *shown->phone
                                                 : l10n.profileAddPhone());
    };
    // Copies the label pointers and the render closure, since the binding calls this long after
    // the constructor has returned. Headings and user data are set together, because the phone row
    // mixes a translated text with data.
    const auto applyTexts = [=](const AppLocalizations &l10n) {
        nameLabel->setText(l10n.name());
        nameButton->setToolTip(l10n.profileEditName());
        logoutTitle->setText(l10n.authLogoutAction());
        logoutText->setText(l10n.profileIfYouDoRememberYour());
        logout->setLabel(l10n.authLogoutAction());
        dangerTitle->setText(l10n.profileDangerZone());
        dangerText->setText(l10n.profileDeletingAnAccountRemovesYour());
        remove->setLabel(l10n.profileDeleteAccountAction());
        render(l10n);
    };
    // The icons are pixmaps tinted with theme colours, so they are made again on each run along
    // with the texts. By now all widgets captured here exist.
    m_binding = bindView(
        this, container,
        [this, nameButton, applyTexts] {
            const AppTheme &t = theme();
            m_photoButton->setIcon(QIcon(CommonSvg::pixmap(
                u"assets/svgs/camera_plus_icon.svg"_s, profileMetrics(t).cameraIcon,
                m_photoButton->devicePixelRatioF(), t.scheme.onSurfaceVariant)));
            nameButton->setIcon(QIcon(
                CommonSvg::pixmap(u"assets/svgs/edit.svg"_s, QSize(t.iconSize.sm, t.iconSize.sm),
                                  nameButton->devicePixelRatioF(), t.brandAccent())));
            applyTexts(AppLocalizations::of(this));
        },
        fetchProfileProvider);
}

ProfileEditSidesheet::~ProfileEditSidesheet() = default;

void ProfileEditSidesheet::showAvatar(const std::optional<QString> &photo, const QString &name)
{
    // There are two levels of optional: an empty outer one means no avatar has been drawn yet, an
    // empty inner one means it was drawn without a photo. The first call therefore draws even
    // without a photo, and a later call with the same photo keeps the existing widget and avoids
    // building it again.
    if (m_shownPhoto && *m_shownPhoto == photo)
        return;
    m_shownPhoto = photo;
    QLayout *layout = m_avatarSlot->layout();
    // takeAt hands over the layout item and returns null once the layout is empty, which ends the
    // loop. Deleting the item doesn't delete its widget, so the two are released separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // deleteLater waits for the event loop, so the old avatar is hidden at once to keep it
            // from showing beside the new one.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    auto *avatar = new CommonCachedAvatar(
        m_container, CommonCachedAvatar::Options{photo, 38, name, std::nullopt, {}, std::nullopt},
        m_avatarSlot);
    avatar->setObjectName(u"profileBannerAvatar"_s);
    layout->addWidget(avatar);
}

namespace {

AppToast::Options profilePhotoToast(bool isError)
{
    AppToast::Options options;
    options.isError = isError;
    options.isSuccess = !isError;
    return options;
}

} // namespace

// Picks one image and uploads it with the shown name. The work has two waits, for the picker and
// for the upload, and the sheet may be closed during either, so members are used again only after
// the sheet pointer has been checked.
QCoro::Task<> ProfileEditSidesheet::pickPhoto()
{
    if (m_uploading)
        co_return;
    // Becomes null when the sheet is destroyed, which this alone wouldn't reveal after a co_await.
    QPointer<ProfileEditSidesheet> sheet(this);
    // Held in the coroutine's frame, so the use case outlives the wait even if the provider lets
    // go of it.
    std::shared_ptr<PickSingleGalleryImageUseCase> pick =
        m_container.read(pickSingleGalleryImageUseCaseProvider);
    auto picking = pick->call();
    const Result<std::optional<PickedFile>> picked = co_await std::move(picking);
    if (!sheet)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    if (picked.isFailure()) {
        devLog(lcProfile(), u"ProfileEditSidesheet"_s, u"Error picking image"_s);
        AppToast::show(texts.profileFailedToSelectImage(), profilePhotoToast(true));
        co_return;
    }
    // The pick can succeed without a file. That is no error, so it ends without a toast.
    if (!*picked.data())
        co_return;
    // Set before the second wait. From here the binding leaves the avatar alone, the name button
    // does nothing and a further call of this coroutine returns at once.
    m_uploading = true;
    m_photoButton->setEnabled(false);
    ProviderContainer &container = m_container;
    ProfileUpdateNotifier &profile = container.read(profileUpdateProvider.notifier());
    // The name is taken from the label before the wait, so the upload sends the name that was on
    // screen when it began.
    auto uploading = profile.uploadPhoto((*picked.data())->path, m_nameValue->text());
    const std::optional<User> updated = co_await std::move(uploading);
    if (!sheet)
        co_return;
    // Cleared before the profile is invalidated, so that a render caused by the refresh may draw
    // the avatar again.
    m_uploading = false;
    m_photoButton->setEnabled(true);
    // Done after success and failure alike, so the shown profile is fetched anew in both cases.
    container.invalidate(fetchProfileProvider);
    if (updated) {
        AppToast::show(texts.profileUpdatedSuccessfully(), profilePhotoToast(false));
        // Shows the returned photo without waiting for the refresh. If the refreshed profile has
        // the same photo, showAvatar returns early and nothing is redrawn.
        showAvatar(updated->profilePhoto, updated->name);
        co_return;
    }
    // An empty result carries no reason, so the error is read from the notifier's state. It is
    // copied, so the reset below can't change the text in use. A missing or empty error gives no
    // toast and no reset.
    const std::optional<QString> error = container.read(profileUpdateProvider).error;
    if (error && !error->isEmpty()) {
        AppToast::show(AppLocalizationsExt::resolve_api_error(texts, *error),
                       profilePhotoToast(true));
        container.read(profileUpdateProvider.notifier()).reset();
    }
}

void showProfileEditSidesheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new ProfileEditSidesheet(container), context);
}

} // namespace tavrin

#include "moc_user_profile_side_sheet.cpp"
