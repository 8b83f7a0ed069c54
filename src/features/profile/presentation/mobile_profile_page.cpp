/*
 * Builds the narrow profile page as one scrolling column: a header card with photo, name and
 * email, a card of personal details, a card of account statistics, then sign-out and the version.
 * The constructor creates the widgets once and leaves most of their texts empty. render() then
 * fills them from the user that shownProfileUser() gives, and it runs at the end of construction,
 * from the text binding and on each change of fetchProfileProvider. The labels and rows stay in
 * place between runs, while the avatar is replaced each time.
 */
#include "features/profile/presentation/mobile_profile_page.h"

#include "core/config/app_version.h"
#include "core/state/provider_container.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/profile_metrics.h"
#include "features/profile/presentation/profile_name_editor.h"
#include "features/profile/presentation/profile_widgets.h"
#include "features/settings/domain/personal_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Returns a label with no text yet; the caller sets it directly, from the binding or in render().
// The colour is passed as a function of the theme, so no fixed colour is stored here.
QLabel *pageText(const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    bindLabelStyle(label, style, [](const AppTheme &t) { return t.colors.primaryText; });
    return label;
}

ProfilePanel *infoCard(QWidget *parent)
{
    return new ProfilePanel(
        ProfilePanel::Look{[](const AppTheme &t) { return t.scheme.surface; },
                           {},
                           [](const AppTheme &t) { return t.colors.cardBorder; },
                           false,
                           12},
        parent);
}

// Only a truly empty string becomes a dash. The detail rows use it so that a missing value still
// shows something, while the header's name and email are left blank instead.
QString orDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

// The avatar slot and the two header labels are created without a parent, because the card that
// holds them does not exist yet. They get their owner when they are added to the header's column
// below, so each of them must be added there.
MobileProfilePage::MobileProfilePage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_avatarSlot(new QWidget)
    , m_name(pageText(theme().text.headlineSmall.withWeight(QFont::Bold), nullptr))
    , m_email(pageText(theme().text.bodyMedium.withWeight(QFont::Normal), nullptr))
{
    setObjectName(u"mobileProfilePage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.xl));
    column->setSpacing(profileMetrics(theme()).sectionGap);

    auto *header = infoCard(content);
    header->setObjectName(u"profilePageHeader"_s);
    // The slot needs its layout before the first render(), which adds the avatar through
    // m_avatarSlot->layout() without checking for null.
    auto *avatarRow = new QHBoxLayout(m_avatarSlot);
    avatarRow->setContentsMargins(0, 0, 0, 0);
    // A fixed size keeps the header from shifting while render() deletes one avatar and puts in
    // the next.
    m_avatarSlot->setFixedSize(profileMetrics(theme()).pageAvatar);
    header->column()->addWidget(m_avatarSlot, 0, Qt::AlignHCenter);
    m_name->setObjectName(u"profilePageName"_s);
    m_email->setObjectName(u"profilePageEmail"_s);
    header->column()->addWidget(m_name);
    header->column()->addWidget(m_email);
    // The user is looked up when the button is pressed, not when the page is built, and
    // showProfileEditForm() does nothing if there is no user at that moment.
    auto *edit =
        new CommonButton(settingsButton(45, 160),
                         syncAction([this] { showProfileEditForm(m_container, this); }), header);
    edit->setObjectName(u"profilePageEditButton"_s);
    header->column()->addWidget(edit, 0, Qt::AlignHCenter);
    column->addWidget(header);

    auto *personal = infoCard(content);
    auto *personalTitle = pageText(theme().text.bodyLarge.withWeight(QFont::DemiBold), personal);
    personalTitle->setAlignment(Qt::AlignLeft);
    personal->column()->addWidget(personalTitle);
    const QString icons[4] = {u"assets/svgs/user_icon.svg"_s, u"assets/svgs/email_icon.svg"_s,
                              u"assets/svgs/phone_icon.svg"_s, u"assets/svgs/id_card_icon.svg"_s};
    // The position in the array decides the meaning: render() writes name, email, phone and role
    // to rows 0 to 3. Reordering the icons here means reordering the setTexts() calls there too.
    for (int i = 0; i < 4; ++i) {
        m_rows[i] = new ProfileInfoRow(icons[i], personal);
        personal->column()->addWidget(m_rows[i]);
    }
    column->addWidget(personal);

    auto *stats = infoCard(content);
    auto *statsTitle = pageText(theme().text.bodyLarge.withWeight(QFont::DemiBold), stats);
    statsTitle->setAlignment(Qt::AlignLeft);
    stats->column()->addWidget(statsTitle);
    const QString statIcons[3] = {u"assets/svgs/calendar_date.svg"_s,
                                  u"assets/svgs/clock_outline.svg"_s,
                                  u"assets/svgs/check_circle_icon.svg"_s};
    // The same pairing by index holds here: 0 is the member-since date, 1 the last login and 2 the
    // account status.
    for (int i = 0; i < 3; ++i) {
        m_stats[i] = new ProfileInfoRow(statIcons[i], stats);
        stats->column()->addWidget(m_stats[i]);
    }
    column->addWidget(stats);

    auto *logout = new CommonButton(
        settingsButton(50),
        syncAction([this] { openPersonalScreen(m_container, PersonalScreen::signOut, this); }),
        content);
    logout->setObjectName(u"profilePageLogout"_s);
    column->addWidget(logout);
    auto *version = pageText(theme().text.bodySmall.withWeight(QFont::Normal), content);
    version->setObjectName(u"profilePageVersion"_s);
    version->setText(u"Tavrin v"_s + appVersion());
    column->addWidget(version);
    // Takes up the spare height, so on a tall window the cards stay together at the top instead of
    // spreading out.
    column->addStretch(1);
    auto *scroll = themedScrollArea(content, this);
    outer->addWidget(scroll);

    // The local pointers are captured by value, since this function's locals are gone when the
    // binding runs again. render() is called as well because the row captions are localized and
    // are set there.
    m_texts = bindView(this, [=, this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        edit->setLabel(l10n.profileEditProfile());
        personalTitle->setText(l10n.profilePersonalInformation());
        statsTitle->setText(l10n.profileAccountStatistics());
        logout->setLabel(l10n.authLogoutAction());
        render();
    });
    // The value passed in is ignored: render() asks shownProfileUser() itself, so every path that
    // redraws the page picks the user by the same rule.
    m_sub = m_container.listen(fetchProfileProvider,
                               [this](const AsyncValue<std::optional<User>> &) { render(); });
    render();
}

MobileProfilePage::~MobileProfilePage() = default;

QString MobileProfilePage::shownName() const
{
    return m_name->text();
}

// Can be called any number of times, with or without a user, because it rewrites each field from
// the current state and adds nothing to what was there before.
void MobileProfilePage::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const std::optional<User> user = shownProfileUser(m_container);
    // Nothing is made up: without a user the fields stay empty.
    m_name->setText(user ? user->name : QString());
    m_email->setText(user ? user->email : QString());
    m_rows[0]->setTexts(l10n.profileFullName(), orDash(user ? user->name : QString()));
    m_rows[1]->setTexts(l10n.profileEmailAddress(), orDash(user ? user->email : QString()));
    // The phone is optional inside an optional user, so both are tested before it is read. No
    // user, no phone and an empty phone all end up as a dash.
    m_rows[2]->setTexts(l10n.profilePhoneNumber(),
                        orDash(user && user->phone ? *user->phone : QString()));
    m_rows[3]->setTexts(l10n.pickersRoleHint(), orDash(user ? user->role : QString()));
    m_stats[0]->setTexts(l10n.profileMemberSince(), orDash(user ? user->memberSince : QString()));
    m_stats[1]->setTexts(l10n.profileLastLogin(), orDash(user ? user->lastLogin : QString()));
    m_stats[2]->setTexts(l10n.profileAccountStatus(),
                         user && user->active ? l10n.profileActive() : l10n.profileInactive());
    // The photo and name are handed over at construction, so a new avatar is made for each render.
    // Deleting the old widget also takes it out of the slot's layout, and on the first run the
    // pointer is null, which delete accepts.
    delete m_avatar;
    m_avatar =
        new CommonCachedAvatar(m_container,
                               CommonCachedAvatar::Options{user ? user->profilePhoto : std::nullopt,
                                                           50,
                                                           user ? user->name : QString(),
                                                           std::nullopt,
                                                           {},
                                                           std::nullopt},
                               m_avatarSlot);
    m_avatarSlot->layout()->addWidget(m_avatar);
    // A child created under a parent that is already visible starts hidden, so replacements made
    // after the page is on screen have to be shown explicitly.
    m_avatar->show();
}

} // namespace tavrin

#include "moc_mobile_profile_page.cpp"
