/*
 * Drives the whole program window with mouse and keys against an in-process service, then compares
 * three places: the account in the service's store, the preferences on the device and the live
 * theme. The fixture fills the store with one account before the program starts, so each test
 * begins at the sign-in route and calls signIn before it uses the session. The first test saves
 * settings, empties the device and signs in again, so that what returns must come from the
 * account. The second follows one name through the editor, the session's user and a live event,
 * then removes a device and clears the cache. Effects that cross the service are mostly waited
 * for, since the request and its answer take their own time.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "app/services/app_locale_notifier.h"
#include "composition_fixture.h"
#include "core/config/app_config.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/user_profile_side_sheet.h"
#include "features/settings/domain/personal_screens.h"
#include "features/settings/domain/settings_providers.h"
#include "fresh_machine.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// signIn both types this address and asks the service for the code issued to it, so it has to
// equal the address in the served profile.
const QString kMyaEmail = u"mya@example.test"_s;
// Keys the account's entries in the store, both the user and the settings, and ends the name of
// the private channel the live event is sent on.
const QString kMyaId = u"7"_s;

// One device is current and one is not: the removal test needs d2 to be removable and d1 to stay,
// and it counts two devices before and one after.
QJsonObject myaProfile()
{
    return QJsonObject{
        {u"id"_s, kMyaId},
        {u"name"_s, u"Mya"_s},
        {u"email"_s, kMyaEmail},
        {u"phone"_s, u"+959111222333"_s},
        {u"role"_s, u"Designer"_s},
        {u"active"_s, true},
        {u"active_devices"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"d1"_s},
                                {u"device"_s, u"Studio PC"_s},
                                {u"os"_s, u"Linux"_s},
                                {u"is_current"_s, true}},
                    QJsonObject{{u"id"_s, u"d2"_s},
                                {u"device"_s, u"Old Phone"_s},
                                {u"os"_s, u"Android"_s},
                                {u"is_current"_s, false},
                                {u"location"_s, QJsonObject{{u"country"_s, u"Myanmar"_s}}}}}},
    };
}

// The program's own composition over the in-process service with the
// profile and settings routes; only the configuration points at the fake.
class ProfileSettingsEndToEnd : public test::CompositionFixture {
protected:
    // The account and its routes are in place before startProgram, so the program finds them at
    // its first request.
    void SetUp() override
    {
        // The theme controller is reached through a free function and not through m_app, so a
        // scale from an earlier test could still be in force. The first test compares with 1.0
        // before its first save.
        themeController().setTextScale(1.0);
        // A fatal assertion inside the helper returns only from the helper. This wrapper ends
        // SetUp as well, so the program is not started against a service without its account.
        ASSERT_NO_FATAL_FAILURE(serveOneAccount(
            m_service, myaProfile(), u"token-mya"_s,
            QJsonObject{{u"id"_s, u"201"_s}, {u"name"_s, u"Mya Studio"_s}}, m_store));
        startProgram(m_service);
        m_app->window()->show();
    }

    // The program is stopped before the theme is put back, so the resets belong to the next test
    // and not to this one's window. They are needed because the first test ends in dark mode at
    // scale 1.3.
    void TearDown() override
    {
        stopProgram();
        themeController().setMode(ThemeMode::Light);
        themeController().setTextScale(1.0);
    }

    // Types the address, asks for a code, reads that code from the service where a user would read
    // a message, and returns once the main layout is shown. It is used twice in the first test, so
    // it must not rely on a fresh request log.
    void signIn()
    {
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        QWidget *field = waitForShown(u"authEmailField"_s);
        ASSERT_NE(field, nullptr);
        // The named widget wraps the line edit, and the keys have to go to the inner one.
        auto *edit = field->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, kMyaEmail);
        // Counted before the click because the log keeps earlier sign-ins. At the second sign-in
        // it already holds one request, so the wait needs a second one; waiting for "at least one"
        // would end at once and could read the old code.
        const qsizetype codes = m_service.requests("GET", u"/request-otp"_s).size();
        click(u"loginButton"_s);
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_service.requests("GET", u"/request-otp"_s).size() > codes; }));
        QWidget *otp = waitForShown(u"otpField"_s);
        ASSERT_NE(otp, nullptr);
        otp->setFocus();
        QTest::keyClicks(otp, *m_service.lastOneTimeCode(kMyaEmail));
        ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    }

    // Waits for the sign-in route before it returns, so a caller that then empties the device does
    // so after the session has left the screen.
    void signOut()
    {
        click(u"companyPill"_s);
        click(u"signOutRow"_s);
        click(u"confirmButton"_s);
        ASSERT_TRUE(waitForRoute(kSignInRoute));
    }

    // Escape on each open sheet, as a user leaves them.
    void closeAllSheets()
    {
        Navigator *navigator = Navigator::of(root());
        // Eight rounds are a bound for a sheet that ignores Escape; without it the loop would not
        // end. The check after the loop tells a stuck sheet from a finished run, and also fails
        // when there is no navigator.
        for (int i = 0; i < 8 && navigator && navigator->canPop(); ++i) {
            // The key goes where a real key press would go, to the focused widget, and to the
            // window when nothing has the focus.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : m_app->window(), Qt::Key_Escape);
            // One turn of the event loop lets the close take effect before canPop is asked again.
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(navigator && !navigator->canPop()) << "a sheet did not close on Escape";
    }

    // Asks for the current container at each call, so it follows a change of session. It
    // dereferences without a check, so a session container must exist, and references taken
    // through it are not carried over a signOut.
    ProviderContainer &session() const { return *currentSessionContainer(); }

    // Reads what the account has chosen. A row whose source is "default" is passed over, so
    // nullopt means no choice was made. A list is joined with commas to compare as one string: the
    // single entry "photo" gives "photo", two entries "a" and "b" would give "a,b".
    std::optional<QString> setting(const QString &key) const
    {
        for (const test::FakeSetting &row : m_store->settings.value(kMyaId)) {
            if (row.key == key && row.source != u"default"_s)
                return row.value.isArray() ? row.value.toVariant().toStringList().join(u',')
                                           : row.value.toString();
        }
        return std::nullopt;
    }

    // Reads the preference as text, so a flag is compared with "true" and a key that is not stored
    // is expected as nullopt.
    static std::optional<QString> devicePref(const QString &key)
    {
        return sharedPrefs().getString(key);
    }

    // Runs a save to its end with up to ten seconds, since it goes through the service, and hands
    // back its result: true for a stored change, false for the refused one.
    template <class F>
    bool runs(F &&task)
    {
        return test::runTask(std::forward<F>(task), std::chrono::seconds(10));
    }

    // The request log runs through the whole test and over a sign-out, which is why signIn and the
    // rename compare with a count taken beforehand.
    test::FakeService m_service;
    // Shared with the installed routes: reading it shows what the service holds, and writing to it
    // plays another client.
    std::shared_ptr<test::FakeProfileStore> m_store = std::make_shared<test::FakeProfileStore>();
};

// Saves each setting on one device, then removes those preferences and signs in again. Whatever is
// on the device after that can only have come from the account.
TEST_F(ProfileSettingsEndToEnd, SettingsGoToTheAccountFirstAndFollowItToAnotherComputer)
{
    signIn();
    EXPECT_EQ(AppComposition::unsetRequiredProviders(session()), QStringList());
    // Nothing chosen on the account yet: the device keeps its values.
    ASSERT_TRUE(
        test::waitUntil([&] { return m_service.requests("GET", u"/settings"_s).size() == 1; }));

    // The theme from the window: the profile sheet's tile, a dark preview, Update.
    click(u"companyPill"_s);
    QAbstractButton *userRow = nullptr;
    // The row is found by its text, so hidden buttons are left out: one of them could carry the
    // same text and would not take the click.
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto *button : m_app->window()->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->text() == u"Mya"_s)
                userRow = button;
        return userRow != nullptr;
    }));
    QTest::mouseClick(userRow, Qt::LeftButton);
    ASSERT_NE(waitForShown(u"userProfileSideSheet"_s), nullptr);
    click(u"profileTile_interfaceSetup"_s);
    click(u"themeTileDark"_s);
    EXPECT_EQ(themeController().mode(), ThemeMode::Dark) << "a preview shows at once";
    EXPECT_EQ(devicePref(u"theme_mode"_s), std::nullopt) << "a preview saves nothing";
    click(u"interfaceUpdateButton"_s);
    // Only the device value is waited for; the account is then checked at once. That holds because
    // the save reaches the account first and the device second.
    ASSERT_TRUE(test::waitUntil([&] { return devicePref(u"theme_mode"_s) == u"dark"_s; }));
    EXPECT_EQ(setting(u"theme"_s), u"dark"_s);

    // The text size, the order, the language and the downloads.
    auto &display = session().read(displaySettingProvider.notifier());
    // selectDraft changes only the draft and update() saves it, so the scale is still 1.0 between
    // the two calls.
    display.selectDraft(AppFontSize::extraLarge);
    EXPECT_EQ(theme().textScaleFactor, 1.0) << "a draft never scales the application";
    ASSERT_TRUE(runs(display.update()));
    // The same choice has two spellings: "xl" on the account and "extraLarge" on the device. It
    // scales the text to 1.3.
    EXPECT_EQ(setting(u"font_size"_s), u"xl"_s);
    EXPECT_EQ(devicePref(u"display_font_size"_s), u"extraLarge"_s);
    EXPECT_DOUBLE_EQ(theme().textScaleFactor, 1.3);
    auto &chat = session().read(chatSettingProvider.notifier());
    chat.selectDraft(ConversationSortStrategy::unreadThenRecency);
    ASSERT_TRUE(runs(chat.update()));
    EXPECT_EQ(setting(u"conversation_sorting"_s), u"sort_by_unread_count"_s);
    session().read(autoDownloadSettingsProvider.notifier()).togglePhotos();
    ASSERT_TRUE(
        test::waitUntil([&] { return devicePref(u"auto_download_photos"_s) == u"true"_s; }));
    EXPECT_EQ(setting(u"auto_download"_s), u"photo"_s);
    {
        // Holds the language provider in use from the draft to the end of the save; the callback
        // itself has nothing to do.
        Subscription keep = session().listen(languageProvider, [](const auto &) {});
        auto &language = session().read(languageProvider.notifier());
        language.selectDraft(AppLanguageOption::myanmar);
        ASSERT_TRUE(runs(language.update()));
    }
    EXPECT_EQ(setting(u"language"_s), u"my"_s);
    EXPECT_TRUE(AppLocalizations::find(m_app->window())->isBurmese()) << "open windows redraw";

    // A refused save changes nothing on the device.
    m_service.script("POST", u"/settings"_s, test::FakeResponse::message(500, u"boom"_s));
    // The service now answers 500, so the draft is small while the device and the account must
    // both still hold extra large, and the failure shows in the provider's error.
    display.selectDraft(AppFontSize::small);
    EXPECT_FALSE(runs(display.update()));
    EXPECT_EQ(devicePref(u"display_font_size"_s), u"extraLarge"_s);
    EXPECT_EQ(setting(u"font_size"_s), u"xl"_s);
    EXPECT_TRUE(session().read(displaySettingProvider).error.has_value());

    // Another computer: signed out, nothing of this device's choices left.
    signOut();
    // That computer shows English until the account says otherwise.
    test::runTask(session().read(appLocaleProvider.notifier()).setLocale(u"en"_s));
    // These are the keys the first half wrote. One left behind would let its check below pass
    // without the account having delivered anything.
    for (const QString &key :
         {u"theme_mode"_s, u"display_font_size"_s, u"conversation_sort_strategy"_s,
          u"app_language"_s, u"auto_download_photos"_s})
        ASSERT_TRUE(runs(sharedPrefs().remove(key)));
    // Removing preferences does not touch the theme controller. Dark mode and 1.3 could still be
    // in force there, and the wait below would then be met before the account's settings arrive.
    themeController().setMode(ThemeMode::Light);
    themeController().setTextScale(1.0);
    signIn();
    EXPECT_TRUE(test::waitUntil([&] {
        return themeController().mode() == ThemeMode::Dark &&
               devicePref(u"auto_download_photos"_s) == u"true"_s;
    })) << "the account's settings apply at hydration";
    EXPECT_DOUBLE_EQ(theme().textScaleFactor, 1.3);
    EXPECT_EQ(devicePref(u"conversation_sort_strategy"_s), u"unreadThenRecency"_s);
    EXPECT_EQ(devicePref(u"app_language"_s), u"my"_s);
    EXPECT_EQ(session().read(chatSettingProvider).committed,
              ConversationSortStrategy::unreadThenRecency);
    signOut();
}

// Every screen here is reached as a user reaches it: the company pill, the
// user's row, the profile sheet's buttons and tiles. (The Profile tab's page
// has no row in the sidebar or the drawer, so no user reaches it; its own
// tests are in tests/features/profile.)
TEST_F(ProfileSettingsEndToEnd, ProfileIsFetchedRenamedLiveAndLosesARemovedDevice)
{
    signIn();
    // Opens the sheet through the menu each time and returns null when the user's row or the sheet
    // does not show. The pointer is good only while that sheet is open, so it is fetched again
    // after closeAllSheets.
    const auto openProfileSheet = [&]() -> UserProfileSideSheet * {
        click(u"companyPill"_s);
        auto *userRow = waitForShown<QAbstractButton>(u"menuUserRow"_s);
        if (!userRow)
            return nullptr;
        QTest::mouseClick(userRow, Qt::LeftButton);
        return waitForShown<UserProfileSideSheet>(u"userProfileSideSheet"_s);
    };
    UserProfileSideSheet *sheet = openProfileSheet();
    ASSERT_NE(sheet, nullptr);
    // Three steps are checked in order: the fetch has a value, the value holds a profile, and the
    // profile lists both devices. Reading the size earlier would dereference nothing.
    EXPECT_TRUE(test::waitUntil([&] {
        const auto &profile = session().read(fetchProfileProvider);
        return profile.value() && *profile.value() && (*profile.value())->activeDevices.size() == 2;
    }));
    EXPECT_EQ(sheet->shownName(), u"Mya"_s);

    // A rename from the window: the profile sheet, the desktop sheet, the name editor.
    const qsizetype fetches = m_service.requests("GET", u"/users/profile"_s).size();
    click(u"profileSheetEditButton"_s);
    click(u"profileEditNameButton"_s);
    QWidget *nameField = waitForShown(u"profileNameField"_s);
    ASSERT_NE(nameField, nullptr);
    auto *nameEdit = nameField->findChild<QLineEdit *>();
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, u"   "_s);
    click(u"profileSaveButton"_s);
    EXPECT_EQ(m_service.requests("POST", u"/users/profile"_s).size(), 0)
        << "a blank name is refused before sending";
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, u"Mya Thu"_s);
    click(u"profileSaveButton"_s);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_store->users.value(kMyaId).value(u"name"_s).toString() == u"Mya Thu"_s; }));
    // The session's user is a second copy of the name beside the fetched profile, so it is waited
    // for on its own.
    EXPECT_TRUE(test::waitUntil([&] {
        const std::optional<User> &user = session().read(sessionProvider).user;
        return user && user->name == u"Mya Thu"_s;
    }));
    // The profile is read again; the request reaches the service on its own time.
    EXPECT_TRUE(test::waitUntil([&] {
        return m_service.requests("GET", u"/users/profile"_s).size() > fetches;
    })) << "the renamed profile is read again";
    closeAllSheets();
    sheet = openProfileSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return sheet->shownName() == u"Mya Thu"_s; }));

    // A rename from another client reaches this one through the live event,
    // once the client listens on its private channel.
    ASSERT_TRUE(test::waitUntil([&] { return m_userChannelJoined; }, std::chrono::seconds(10)));
    // value() returns a copy, so the new name reaches the service only when the object is inserted
    // again below. That must come before the event, which makes the client read the profile.
    QJsonObject renamed = m_store->users.value(kMyaId);
    renamed.insert(u"name"_s, u"Mya Mya"_s);
    m_store->users.insert(kMyaId, renamed);
    // The event carries the id and no name, so the sheet can show the new name only after it has
    // read the profile again.
    m_service.pusher().trigger(u"private-App.Models.User."_s + kMyaId, u"UserProfileUpdated"_s,
                               QJsonObject{{u"id"_s, kMyaId}});
    EXPECT_TRUE(test::waitUntil([&] { return sheet->shownName() == u"Mya Mya"_s; }))
        << "the open profile sheet follows the service's profile event";

    // Signing another device out from the sheet's tile: confirmed, sent, and
    // the list follows the profile.
    click(u"profileTile_accessLogs"_s);
    ASSERT_NE(waitForShown(u"deviceRow_d2"_s), nullptr);
    EXPECT_EQ(shown(u"removeDevice_d1"_s), nullptr) << "the current device has no removal";
    click(u"removeDevice_d2"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_service.requests("DELETE", u"/users/devices/{id}"_s).size() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] {
        return m_store->users.value(kMyaId).value(u"active_devices"_s).toArray().size() == 1;
    }));
    // The row of the current device must be there too; an empty list during a reload would
    // otherwise count as the removal.
    EXPECT_TRUE(test::waitUntil(
        [&] { return shown(u"deviceRow_d2"_s) == nullptr && shown(u"deviceRow_d1"_s); }));
    closeAllSheets();

    // Clearing the cache from the sheet's tile runs the session's cleaners and says so.
    sheet = openProfileSheet();
    ASSERT_NE(sheet, nullptr);
    click(u"profileTile_clearCache"_s);
    click(u"confirmButton"_s);
    // pick chooses between the English and the Burmese text by the window's language, so the toast
    // is compared in whichever language the program is showing.
    const QString cleared =
        AppLocalizations::find(sheet)->pick(u"Cache cleared"_s, u"ကက်ရှ် ရှင်းပြီးပါပြီ"_s);
    EXPECT_TRUE(test::waitUntil([&] { return AppToast::liveMessage() == cleared; }));
    closeAllSheets();
    signOut();
}

} // namespace
} // namespace tavrin
