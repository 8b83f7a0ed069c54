/*
 * Tests the profile from its repository up to the sheets, with a signed-in user on the in-process
 * service. The fixture's store holds the user record that the profile routes serve, so a rename
 * can be followed from the typed text through the POST to the stored name, the fetched profile and
 * the session. Some tests call a repository or notifier directly to control retries, uploads and
 * malformed answers; others open sheets in the window and click by object name. The last group
 * builds sheets on their own and switches language or theme while they are shown, comparing each
 * with a sheet built afterwards.
 */
#include "features/auth/auth_service_fixture.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "support/shown_looks.h"

#include "calendar_test_support.h"
#include "core/time/fake_random.h"
#include "fake_service/calendar_routes.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "features/profile/data/profile_repository_impl.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/active_devices_side_sheet.h"
#include "features/profile/presentation/delete_account_side_sheet.h"
#include "features/profile/presentation/google_calendar_disconnect_sheet.h"
#include "features/profile/presentation/mobile_profile_page.h"
#include "features/profile/presentation/profile_name_editor.h"
#include "features/profile/presentation/user_profile_side_sheet.h"
#include "features/settings/data/settings_repository_impl.h"
#include "features/settings/domain/personal_screens.h"
#include "features/settings/domain/settings_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_check_box.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/sheets/window_side_sheet.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kProfileEmail = u"mya@example.test"_s;

// Serves both as the account that signs in and as the stored profile. The two devices differ on
// purpose for the tests below: d1 is the current one and has an `os`, so its title becomes "Studio
// PC (Linux)", while d2 is not current and can be offered for removal.
QJsonObject profileUser()
{
    return QJsonObject{
        {u"id"_s, u"7"_s},
        {u"name"_s, u"Mya"_s},
        {u"email"_s, kProfileEmail},
        {u"phone"_s, u"+959111222333"_s},
        {u"role"_s, u"Designer"_s},
        {u"active"_s, true},
        {u"member_since"_s, u"2024-01-01"_s},
        {u"active_devices"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"d1"_s},
                                {u"device"_s, u"Studio PC"_s},
                                {u"os"_s, u"Linux"_s},
                                {u"is_current"_s, true},
                                {u"last_used_at"_s, u"2024-05-01T08:00:00.000000Z"_s}},
                    QJsonObject{{u"id"_s, u"d2"_s},
                                {u"device"_s, u"Old Phone"_s},
                                {u"is_current"_s, false},
                                {u"location"_s, QJsonObject{{u"country"_s, u"Myanmar"_s}}}}}},
    };
}

// The signed-in user's profile over the in-process service, with a root
// navigator for the sheets.
class ProfileFixture : public test::AuthServiceFixture {
protected:
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        // Stored under "7", the same id as in the record and the account, so the profile routes
        // and the session speak of one user.
        m_store->users.insert(u"7"_s, profileUser());
        // Only the lambda is stored here. repository() dereferences m_api, which is not set until
        // the service runs, so it must not be called at this point.
        m_extraOverrides.push_back(profileRepositoryProvider.overrideWith(
            [this](Ref &) -> std::shared_ptr<ProfileRepository> { return repository(); }));
        m_extraOverrides.push_back(settingsRepositoryProvider.overrideWith(
            [this](Ref &) -> std::shared_ptr<SettingsRepository> {
                return std::make_shared<SettingsRepositoryImpl>(*m_api);
            }));
        // Replaces the opening of personal screens with a recorder. Every request is noted in
        // `opened`, but only the active devices sheet is really shown, so for other screens a test
        // has just the record to check.
        m_extraOverrides.push_back(personalScreenOpenerProvider.overrideWithValue(
            PersonalScreenOpener([this](ProviderContainer &c, PersonalScreen screen, QWidget *at) {
                opened.append(screen);
                if (screen == PersonalScreen::activeDevices)
                    showActiveDevicesSideSheet(c, at);
            })));
        // The returned vector lives until the loop ends, so its overrides can be moved out instead
        // of copied.
        for (Override &calendar : test::googleCalendarOverrides(m_api, m_browser))
            m_extraOverrides.push_back(std::move(calendar));
        startService({test::FakeAccount{profileUser(), u"token-7"_s, {}}});
        test::installProfileRoutes(m_service, m_store);
        // No test here changes the calendar link, so the store is left to the routes and not kept
        // as a member.
        test::installCalendarRoutes(m_service, std::make_shared<test::FakeCalendarStore>());
        ASSERT_TRUE(signInByEmail(kProfileEmail));
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
    }

    // Widgets refer to the container, so the window and its deferred deletions are finished before
    // the container goes. The kit clock is cleared last, before the member it points to ends.
    void TearDown() override
    {
        m_window.reset();
        flush();
        m_container.reset();
        AppToast::reset();
        setKitClock(nullptr);
    }

    // Makes a new repository on each call over the same client, preferences, clock and random
    // source. A test can therefore use its own instance while the container keeps another, and
    // both see the same saved preferences.
    std::shared_ptr<ProfileRepositoryImpl> repository()
    {
        return std::make_shared<ProfileRepositoryImpl>(*m_api, *m_prefs.prefs, m_clock, m_random);
    }

    /// Posted work and closed routes' deferred deletions, as the event loop would.
    static void flush()
    {
        // Moves no clock: this function is static and cannot reach m_clock, so work waiting on
        // test time stays pending until a test advances it.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Gives the first visible widget of this type and name, or null. Pointers it returns are valid
    // only while their sheet is open.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Waits for the button to become visible, so it may be called while a sheet is still opening.
    // If the wait fails, the assertion leaves only this helper: the failure is recorded, but the
    // calling test goes on.
    void click(const QString &name)
    {
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (button = shown<QAbstractButton>(name)); }))
            << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        flush();
    }

    void render(const QString &name)
    {
        flush();
        m_window->grab().save(test::renderOutputDir(u"profile_settings"_s) + u"/"_s + name +
                              u".png"_s);
    }

    // Two checks are needed because the provider's value is itself optional: the outer one says
    // that a value has arrived, the inner one that it holds a user.
    bool profileLoaded()
    {
        return test::waitUntil([&] {
            const auto &profile = m_container->read(fetchProfileProvider);
            return profile.value() && *profile.value();
        });
    }

    std::shared_ptr<test::FakeProfileStore> m_store = std::make_shared<test::FakeProfileStore>();
    FakeRandom m_random;
    std::shared_ptr<test::RecordingBrowser> m_browser = std::make_shared<test::RecordingBrowser>();
    std::unique_ptr<Navigator> m_window;
    // Screens asked for through the personal screen opener, in order.
    QList<PersonalScreen> opened;
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

TEST_F(ProfileFixture, AnUnsettledUploadIsRetriedInItsWindowsOnTheTestClock)
{
    // The upload is complete as far as the store is concerned; only the two scripted answers below
    // say otherwise. The third POST reaches the real route and succeeds.
    m_store->completedUploads = {u"up-1"_s};
    m_service.script("POST", u"/users/profile"_s, test::FakeResponse::uploadNotCompleted(), 2);
    auto result = std::make_shared<std::optional<Result<User>>>();
    // The lambda captures nothing and takes its arguments by value, because a coroutine copies its
    // parameters into its own frame, while captures would stay in the lambda object. The result is
    // shared, so the test can look at it while the task is still suspended.
    auto run = [](std::shared_ptr<ProfileRepositoryImpl> repo,
                  std::shared_ptr<std::optional<Result<User>>> out) -> QCoro::Task<> {
        auto updating = repo->updateProfile(u"Mya Thu"_s, u"up-1"_s);
        out->emplace(co_await std::move(updating));
    };
    // The retries' own clock: nothing else waits on it.
    FakeClock retryClock;
    QCoro::Task<> task =
        run(std::make_shared<ProfileRepositoryImpl>(*m_api, *m_prefs.prefs, retryClock, m_random),
            result);
    auto posts = [&] { return m_service.requests("POST", u"/users/profile"_s).size(); };
    // Each retry waits on the test clock, inside its window.
    const std::pair<int, int> windows[2] = {{250, 500}, {500, 1000}};
    for (int retry = 0; retry < 2; ++retry) {
        // A due time appears once the refused answer has been handled and the wait has begun.
        // Advancing the clock earlier would be lost on a timer that does not exist yet.
        ASSERT_TRUE(test::waitUntil([&] { return retryClock.nextDueIn().has_value(); }));
        const auto due =
            std::chrono::duration_cast<std::chrono::milliseconds>(*retryClock.nextDueIn());
        EXPECT_GE(due.count(), windows[retry].first) << "retry " << retry + 1;
        EXPECT_LE(due.count(), windows[retry].second) << "retry " << retry + 1;
        // No POST may go out before the delay has passed: 1 has been sent at the first wait and 2
        // at the second. After the clock moves, the count must rise by exactly one.
        EXPECT_EQ(posts(), retry + 1);
        retryClock.advance(due);
        ASSERT_TRUE(test::waitUntil([&] { return posts() == retry + 2; }));
    }
    ASSERT_TRUE(test::waitUntil([&] { return result->has_value(); }));
    ASSERT_TRUE((*result)->isSuccess());
    EXPECT_EQ((*result)->data()->name, u"Mya Thu"_s);
    // The last body must still name the upload, so a retry repeats the whole change and not just
    // the new name.
    EXPECT_EQ(QJsonDocument::fromJson(m_service.lastRequest("POST", u"/users/profile"_s)->body)
                  .object()
                  .value(u"upload_id"_s),
              u"up-1"_s);
}

TEST_F(ProfileFixture, NoPlainCopyOfTheUserIsKeptAndAnOlderOneIsRemoved)
{
    // Plants the plain copy by hand under the key that must be empty after a fetch. Without it the
    // check would pass even if nothing were ever removed.
    ASSERT_TRUE(
        test::runTask(m_prefs.prefs->saveString(u"current_user"_s, u"{\"email\":\"x\"}"_s)));
    Result<User> fetched = test::runTask(repository()->getProfile());
    ASSERT_TRUE(fetched.isSuccess());
    EXPECT_EQ(fetched.data()->activeDevices.size(), 2);
    EXPECT_EQ(m_prefs.prefs->getString(u"current_user"_s), std::nullopt);
    // A change without an upload. The key must be absent from the body, not present with a null
    // value, which is why contains() is used below.
    Result<User> renamed = test::runTask(repository()->updateProfile(u"Mya"_s, std::nullopt));
    ASSERT_TRUE(renamed.isSuccess());
    EXPECT_EQ(m_prefs.prefs->getString(u"current_user"_s), std::nullopt);
    EXPECT_FALSE(QJsonDocument::fromJson(m_service.lastRequest("POST", u"/users/profile"_s)->body)
                     .object()
                     .contains(u"upload_id"_s));
}

TEST_F(ProfileFixture, AnAnswerWithoutItsDataFailsAndOneSentAsTextIsRead)
{
    // `data` is present but is text where an object is expected, so the user cannot be read and
    // the general error message is returned.
    m_service.script("GET", u"/users/profile"_s,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, u"nope"_s}}));
    Result<User> broken = test::runTask(repository()->getProfile());
    ASSERT_TRUE(broken.isFailure());
    EXPECT_EQ(broken.failure()->message, u"Something went wrong. Please try again."_s);
    // The whole answer is turned into text and then sent as a JSON string, so the body is encoded
    // twice. The repository has to parse the string once more to reach `data`.
    const QString text = QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"data"_s, profileUser()}}).toJson(QJsonDocument::Compact));
    m_service.script("GET", u"/users/profile"_s, test::FakeResponse::json(QJsonValue(text)));
    Result<User> fromText = test::runTask(repository()->getProfile());
    ASSERT_TRUE(fromText.isSuccess());
    EXPECT_EQ(fromText.data()->name, u"Mya"_s);
}

TEST_F(ProfileFixture, ARenameRefreshesTheProfileEvenWhenTheEditorClosedMeanwhile)
{
    ASSERT_TRUE(profileLoaded());
    // The profile has been fetched by now, so the check at the end compares with this number
    // instead of assuming a first fetch.
    const qsizetype fetches = m_service.requests("GET", u"/users/profile"_s).size();
    showEditNameSideSheet(*m_container, m_window.get(), u"Mya"_s);
    flush();
    auto *field = shown<CommonTextField>(u"profileNameField"_s);
    ASSERT_NE(field, nullptr);
    // Selecting the old name makes the typed text replace it. Otherwise the keys would be added to
    // "Mya".
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), u"Mya Thu"_s);
    click(u"profileSaveButton"_s);
    m_window->popUntilFirst(); // closed while the change runs
    // The sheet is gone, so the outcome is watched through the provider. The new name can show up
    // there only if the change completed and the profile was refreshed without the editor.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto &profile = m_container->read(fetchProfileProvider);
        return profile.value() && *profile.value() && (*profile.value())->name == u"Mya Thu"_s;
    }));
    EXPECT_GT(m_service.requests("GET", u"/users/profile"_s).size(), fetches);
    EXPECT_EQ(m_container->read(sessionProvider).user->name, u"Mya Thu"_s);
}

TEST_F(ProfileFixture, APhotoIsSentOnlyOnceItsUploadSucceeded)
{
    ASSERT_TRUE(profileLoaded());
    // The service must know this upload as complete, or the second attempt's POST would not be
    // accepted.
    m_store->completedUploads.append(u"up-42"_s);
    // The uploader below reads this variable on each call, so changing it between the two attempts
    // turns a refused upload into a successful one.
    Result<QString> upload = Failure{u"upload_file_type_blocked"_s};
    QStringList uploadedPaths;
    ProfileUpdateNotifier profile(repository(), m_container->read(sessionProvider.notifier()), {},
                                  [&](QString path) -> QCoro::Task<Result<QString>> {
                                      uploadedPaths.append(path);
                                      Result<QString> answer = upload;
                                      // The outer lambda is no coroutine: it uses its captures and
                                      // returns. The inner one receives the answer as a parameter,
                                      // so the task owns its copy and refers to nothing on this
                                      // stack.
                                      return [](Result<QString> r) -> QCoro::Task<Result<QString>> {
                                          co_return r;
                                      }(answer);
                                  });

    // A refused upload gives no user, leaves its key in the notifier's state and must stop before
    // the profile request.
    EXPECT_EQ(test::runTask(profile.uploadPhoto(u"/t/me.png"_s, u"Mya"_s)), std::nullopt);
    EXPECT_EQ(profile.state().error, u"upload_file_type_blocked"_s);
    EXPECT_TRUE(m_service.requests("POST", u"/users/profile"_s).isEmpty());

    upload = Success{u"up-42"_s};
    const std::optional<User> updated =
        test::runTask(profile.uploadPhoto(u"/t/me.png"_s, u"Mya"_s));
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(m_service.lastRequest("POST", u"/users/profile"_s)->json().value(u"upload_id"_s),
              u"up-42"_s);
    EXPECT_EQ(updated->profilePhoto, u"https://content.example.test/photos/up-42"_s);
    // The same path appears twice because the second attempt uploads again; nothing is reused from
    // the refused one.
    EXPECT_EQ(uploadedPaths, (QStringList{u"/t/me.png"_s, u"/t/me.png"_s}));
}

TEST_F(ProfileFixture, AFailedRenameKeepsTheTypedName)
{
    ASSERT_TRUE(profileLoaded());
    // Scripted before the form opens, so that the first save meets the refusal.
    m_service.script("POST", u"/users/profile"_s,
                     test::FakeResponse::message(422, u"The name has already been taken."_s));
    showProfileEditForm(*m_container, m_window.get());
    flush();
    auto *field = shown<CommonTextField>(u"profileNameField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(shown<CommonTextField>(u"profilePhoneField"_s)->lineEdit()->isEnabled())
        << "the phone is shown as the service has it";
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), u"Taken"_s);
    click(u"profileSaveButton"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return !m_container->read(profileUpdateProvider).isLoading; }));
    flush();
    ASSERT_NE(shown(u"profileEditForm"_s), nullptr);
    // The field pointer taken before the save may still be used, because the form was just found
    // to be open. The typed name stays in the field while the store keeps the old one.
    EXPECT_EQ(field->text(), u"Taken"_s);
    EXPECT_EQ(m_store->users.value(u"7"_s).value(u"name"_s).toString(), u"Mya"_s);
}

TEST_F(ProfileFixture, DeletionSaysAtOnceThatItIsNotAvailableAndSendsNothing)
{
    // Counted before the profile is loaded, so the comparison at the end covers that load as well
    // as the clicks through the sheets.
    const qsizetype before = m_service.requests("", u"/**"_s).size();
    ASSERT_TRUE(profileLoaded());
    showUserProfileSideSheet(*m_container, m_window.get());
    flush();
    click(u"profileSheetEditButton"_s);
    click(u"profileDeleteAccountButton"_s);
    flush();
    ASSERT_NE(shown<DeleteAccountSideSheet>(u"deleteAccountSideSheet"_s), nullptr);
    auto *title = shown<QLabel>(u"deleteAccountUnavailableTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Account deletion is not available here"_s);
    EXPECT_TRUE(shown<QLabel>(u"deleteAccountUnavailableMessage"_s)
                    ->text()
                    .startsWith(u"Nothing was deleted and you stay signed in."_s));
    // The names of the widgets a deletion flow would have. shown() returning null for each means
    // that none is visible on the sheet.
    for (const char *step : {"deleteAccountAgree", "deleteAccountName", "deleteAccountConfirm"})
        EXPECT_EQ(shown(QString::fromLatin1(step)), nullptr) << step << ": no step of a deletion";
    render(u"delete_account_light_en"_s);
    click(u"deleteAccountClose"_s);
    flush();
    EXPECT_EQ(shown(u"deleteAccountSideSheet"_s), nullptr);
    EXPECT_EQ(m_service.requests("", u"/**"_s).size(), before) << "nothing was sent";
    EXPECT_TRUE(m_container->read(sessionProvider).isAuthenticated()) << "still signed in";
}

TEST_F(ProfileFixture, TheProfileSheetShowsTheFetchedUserAndRendersInBothThemesAndLanguages)
{
    ASSERT_TRUE(profileLoaded());
    for (const bool dark : {false, true}) {
        themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        for (const QString &language : {u"en"_s, u"my"_s}) {
            m_scope.setLanguageCode(language);
            // Gives names such as profile_sheet_dark_my. With 6 screens, 2 themes and 2 languages
            // the test writes 24 pictures.
            const QString suffix = (dark ? u"_dark_"_s : u"_light_"_s) + language;
            showUserProfileSideSheet(*m_container, m_window.get());
            flush();
            auto *sheet = shown<UserProfileSideSheet>(u"userProfileSideSheet"_s);
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->shownName(), u"Mya"_s);
            render(u"profile_sheet"_s + suffix);
            m_window->popUntilFirst();
            showProfileEditSidesheet(*m_container, m_window.get());
            render(u"profile_edit_sidesheet"_s + suffix);
            m_window->popUntilFirst();
            showProfileEditForm(*m_container, m_window.get());
            render(u"profile_edit_form"_s + suffix);
            m_window->popUntilFirst();
            showActiveDevicesSideSheet(*m_container, m_window.get());
            render(u"active_devices"_s + suffix);
            m_window->popUntilFirst();
            showDeleteAccountSideSheet(*m_container, m_window.get());
            render(u"delete_account"_s + suffix);
            m_window->popUntilFirst();
            auto page = test::watch(m_window->push(new MobileProfilePage(*m_container)));
            render(u"profile_page"_s + suffix);
            m_window->popUntilFirst();
            flush();
        }
    }
    themeController().setMode(ThemeMode::Light);
    m_scope.setLanguageCode(u"en"_s);
}

TEST_F(ProfileFixture, TheProfileSheetOpensThePersonalScreens)
{
    showUserProfileSideSheet(*m_container, m_window.get());
    flush();
    // The tile goes through the opener set up by the fixture, which records the request and then
    // shows the devices sheet that the rest of the test works on.
    click(u"profileTile_accessLogs"_s);
    EXPECT_EQ(opened, QList<PersonalScreen>{PersonalScreen::activeDevices});
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"deviceRow_d2"_s) != nullptr; }));
    EXPECT_EQ(ActiveDevicesSideSheet::deviceTitle(
                  *m_container->read(fetchProfileProvider).value()->value().activeDevices.at(0)),
              u"Studio PC (Linux)"_s);
    EXPECT_EQ(shown(u"removeDevice_d1"_s), nullptr) << "the current device has no removal";
    // Removal asks first: the click opens a question, and cancelling it must leave the DELETE
    // route untouched.
    click(u"removeDevice_d2"_s);
    click(u"cancelButton"_s);
    EXPECT_TRUE(m_service.requests("DELETE", u"/users/devices/{id}"_s).isEmpty())
        << "cancelling sends nothing";
}

// --- Theme and language switched while a sheet is open -----------------------

enum class LiveSwitch : quint8 { language, theme };

// One sheet and one switch. `build` returns a new widget without an owner, and the fixture takes
// it over.
struct ProfileSwitchCase {
    const char *name;
    LiveSwitch change;
    std::function<QWidget *(ProviderContainer &)> build;
};

// An open sheet follows the switch at once and shows what the same sheet
// built afterwards shows.
class ProfileLiveSwitch
    : public ProfileFixture
    , public ::testing::WithParamInterface<ProfileSwitchCase> {
protected:
    // The sheets were built on the container and belong to no window, so they are destroyed here,
    // before the base class resets it. The theme and language are put back after that, when no
    // sheet is left to follow the change.
    void TearDown() override
    {
        m_sheets.clear();
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en"_s);
        ProfileFixture::TearDown();
    }

    // Builds another sheet on each call and keeps the earlier ones alive. All get the same size,
    // 420 by 800, so a difference in what they show does not come from the layout width.
    QWidget *open()
    {
        m_sheets.emplace_back(GetParam().build(*m_container));
        QWidget *sheet = m_sheets.back().get();
        sheet->resize(420, 800);
        sheet->show();
        flush();
        return sheet;
    }

    // Owns the sheets, so the raw pointers from open() stay valid until TearDown.
    std::vector<std::unique_ptr<QWidget>> m_sheets;
};

TEST_P(ProfileLiveSwitch, ShowsWhatASheetBuiltAfterTheChangeShows)
{
    ASSERT_TRUE(profileLoaded());
    QWidget *sheet = open();
    const QStringList before = test::shownLooks(sheet);
    switch (GetParam().change) {
    case LiveSwitch::language: m_scope.setLanguageCode(u"my"_s); break;
    case LiveSwitch::theme: themeController().setMode(ThemeMode::Dark); break;
    }
    flush();
    const QStringList after = test::shownLooks(sheet);
    // Guards the comparison below: if the switch changed nothing, the old and the new sheet would
    // be equal and the test would prove nothing.
    EXPECT_NE(after, before) << "the change shows on the open sheet";
    // This open() builds the second sheet after the switch, so it shows the new language or theme
    // from the start. The first sheet has to match it through its own updates.
    EXPECT_EQ(after, test::shownLooks(open()));
}

// Turns a sheet's constructor into a plain function that fits the `build` field. It works for any
// sheet that can be made from the container alone; the caller owns the result.
template <class Sheet>
QWidget *profileSheet(ProviderContainer &container)
{
    return new Sheet(container);
}

// Four sheets with a language and a theme case each, 8 in all. A new sheet that should follow live
// changes needs both entries.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileLiveSwitch,
    ::testing::Values(ProfileSwitchCase{"profile_sheet_language", LiveSwitch::language,
                                        profileSheet<UserProfileSideSheet>},
                      ProfileSwitchCase{"profile_sheet_theme", LiveSwitch::theme,
                                        profileSheet<UserProfileSideSheet>},
                      ProfileSwitchCase{"profile_edit_language", LiveSwitch::language,
                                        profileSheet<ProfileEditSidesheet>},
                      ProfileSwitchCase{"profile_edit_theme", LiveSwitch::theme,
                                        profileSheet<ProfileEditSidesheet>},
                      ProfileSwitchCase{"active_devices_language", LiveSwitch::language,
                                        profileSheet<ActiveDevicesSideSheet>},
                      ProfileSwitchCase{"active_devices_theme", LiveSwitch::theme,
                                        profileSheet<ActiveDevicesSideSheet>},
                      ProfileSwitchCase{"calendar_disconnect_language", LiveSwitch::language,
                                        profileSheet<GoogleCalendarDisconnectSheet>},
                      ProfileSwitchCase{"calendar_disconnect_theme", LiveSwitch::theme,
                                        profileSheet<GoogleCalendarDisconnectSheet>}),
    test::CaseName{});

} // namespace
} // namespace tavrin
