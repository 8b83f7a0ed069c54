/*
 * Checks the settings feature from the parsing of the service's answer up to the rendered screens.
 * Most cases share a fixture that puts a provider container over a scripted repository, a
 * recording language sink and test preferences, then drives pages and sheets by mouse and compares
 * what was sent, what the device stored and what is shown. Much of that work is asynchronous, so
 * events are flushed or waited for before a check. Tables of cases cover the plain mappings, such
 * as answer bodies, category lists and colour scheme values.
 */
#include "fake_service/wait_until.h"
#include "features/auth/auth_test_support.h"
#include "settings_fakes.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "support/shown_looks.h"
#include "support/squeezed_widgets.h"

#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/session_environment.h"
#include "features/notification/domain/notification_providers.h"
#include "features/settings/domain/personal_screens.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/data_storage_side_sheet.h"
#include "features/settings/presentation/display_setting_preview.h"
#include "features/settings/presentation/interface_setup_side_sheet.h"
#include "features/settings/presentation/language_side_sheet.h"
#include "features/settings/presentation/personal_setting_page.h"
#include "features/settings/presentation/setting_choice_cards.h"
#include "features/settings/presentation/setting_choice_section.h"
#include "features/settings/presentation/settings_metrics.h"
#include "features/settings/presentation/settings_page.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/sheets/side_sheet_route.h"
#include "shared/theme/system_color_scheme_watcher.h"

#include <QDBusVariant>

#include <QAbstractButton>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// --- The settings answer -------------------------------------------------

struct SettingsAnswerCase {
    const char *name;
    QByteArray body; ///< the answer's body as JSON text ("" for an empty text)
    // True hands the body over as one JSON string, so the parser meets JSON text inside a text;
    // false hands over the parsed value.
    bool bodyIsText = false;
    AppSettings expected;
};

class SettingsAnswer : public ::testing::TestWithParam<SettingsAnswerCase> {};

TEST_P(SettingsAnswer, ReadsTheAccountsOwnChoices)
{
    const SettingsAnswerCase &c = GetParam();
    // Brackets around the body make it the first element of a valid array document, so a case can
    // use an object or an array alike as its body.
    const QJsonValue body = c.bodyIsText
                                ? QJsonValue(QString::fromUtf8(c.body))
                                : QJsonDocument::fromJson("[" + c.body + "]").array().at(0);
    EXPECT_EQ(AppSettingsModel::fromResponse(body).toEntity(), c.expected);
}

// The other fields keep their defaults, so comparing whole settings also proves that a row set
// nothing but the theme.
AppSettings themeOnly(QString theme)
{
    AppSettings s;
    s.theme = std::move(theme);
    return s;
}

AppSettings downloadsOnly(QStringList kinds)
{
    AppSettings s;
    s.autoDownload = std::move(kinds);
    return s;
}

// The rows pin down what counts as a choice. A row whose source is "default" is skipped, while one
// without a source is taken. A list may come as an array or as JSON text holding one, and its
// non-text members are dropped: "photo", 3, "audio" gives photo and audio. For a repeated key the
// last row wins, so dark followed by light reads as light. Bodies that hold no rows give plain
// defaults instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsAnswer,
    ::testing::Values(
        SettingsAnswerCase{"chosen_theme",
                           R"({"data":[{"key":"theme","value":"dark","source":"user"}]})", false,
                           themeOnly(u"dark"_s)},
        SettingsAnswerCase{"default_row_ignored",
                           R"({"data":[{"key":"theme","value":"dark","source":"default"}]})", false,
                           AppSettings{}},
        SettingsAnswerCase{"list_as_json_text",
                           R"({"data":[{"key":"auto_download","value":"[\"photo\",\"audio\"]"}]})",
                           false, downloadsOnly({u"photo"_s, u"audio"_s})},
        SettingsAnswerCase{"list_as_array_drops_non_texts",
                           R"([{"key":"auto_download","value":["photo",3,"audio"]}])", false,
                           downloadsOnly({u"photo"_s, u"audio"_s})},
        SettingsAnswerCase{
            "number_and_flag_ignored",
            R"({"data":[{"key":"font_size","value":3},{"key":"theme","value":true}]})", false,
            AppSettings{}},
        SettingsAnswerCase{"quoted_text_kept_as_received",
                           R"({"data":[{"key":"theme","value":"\"dark\""}]})", false,
                           themeOnly(u"\"dark\""_s)},
        SettingsAnswerCase{
            "later_row_wins",
            R"({"data":[{"key":"theme","value":"dark"},{"key":"theme","value":"light"}]})", false,
            themeOnly(u"light"_s)},
        SettingsAnswerCase{"whole_body_as_text", R"({"data":[{"key":"theme","value":"system"}]})",
                           true, themeOnly(u"system"_s)},
        SettingsAnswerCase{"empty_text", "", true, AppSettings{}},
        SettingsAnswerCase{"not_json_text", "not json", true, AppSettings{}},
        SettingsAnswerCase{"object_without_rows", R"({"data":{"theme":"dark"}})", false,
                           AppSettings{}}),
    test::CaseName{});

// --- Notifiers, hydration and screens over one session container ----------

class SettingsFixture : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        // The first route, which is never popped: pages and sheets go above it.
        m_home = test::watch(window->push(new QWidget));
        m_container = makeContainer();
    }

    void TearDown() override
    {
        // The container was built with a raw pointer to the preferences and with the test clock,
        // so it goes before the base tears its part down.
        m_container.reset();
        UiKitTest::TearDown();
    }

    // Starts a new session over the same preferences, repository and language sink. Tests call it
    // again after writing preferences, to see what a fresh session reads, or to stand for signing
    // out. Whatever is in extra is appended after the fixture's own overrides.
    std::unique_ptr<ProviderContainer> makeContainer(std::vector<Override> extra = {})
    {
        // The permissions are watched, not read once, so a test that sets the state of
        // m_permissions changes them under a page that is already open. The screen opener leads to
        // the real openSettingsScreen(), which lets a click on a rail entry open its actual sheet.
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
            m_prefs.tokenSourceOverride(),
            settingsRepositoryProvider.overrideWithValue(
                std::shared_ptr<SettingsRepository>(m_repo)),
            appLanguageSinkProvider.overrideWithValue(std::shared_ptr<AppLanguageSink>(m_language)),
            currentPermissionsProvider.overrideWith(
                [this](Ref &ref) { return ref.watch(m_permissions); }),
            personalScreenOpenerProvider.overrideWithValue(PersonalScreenOpener(
                [](ProviderContainer &c, PersonalScreen screen, QWidget *context) {
                    (void)openSettingsScreen(c, screen, context);
                }))};
        for (Override &o : extra)
            overrides.push_back(std::move(o));
        return std::make_unique<ProviderContainer>(std::move(overrides), clock);
    }

    /// A widget inside the window's first route: what the sheets open from.
    QWidget *home() const { return window->topRoute() ? window->topRoute() : window.get(); }

    // Returns nullopt when nothing was stored under the key, which is how tests tell a refused
    // save from one that wrote a default value.
    std::optional<QString> pref(const QString &key) const { return m_prefs.prefs->getString(key); }

    /// Posted work and closed routes' deferred deletions, as the event loop would.
    static void settle()
    {
        flush();
        // Qt runs deleteLater() requests on the way back to an event loop, so a test body has to
        // send them itself. The second flush then handles whatever the deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        flush();
    }

    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        // Several widgets may carry the same name, hidden ones among them, so the first visible
        // match is returned. Null therefore means "not on screen", not "does not exist", and a
        // visible widget of another type than W is not found either.
        for (W *widget : window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    /// True once the sheet of that name has left the window (its exit runs on its own).
    bool closed(const QString &name)
    {
        // Each poll moves the test clock on by 100 ms and then delivers deletions, so an exit
        // timed by that clock can finish without real waiting. The result is false if the sheet is
        // still visible when waitUntil() gives up.
        const bool gone = test::waitUntil([&] {
            clock.advance(std::chrono::milliseconds(100));
            settle();
            return shown(name) == nullptr;
        });
        settle();
        return gone;
    }

    void click(const QString &name)
    {
        // Settling first brings up a button that earlier work has only just caused to be built;
        // settling afterwards lets the effects of the click show before the test looks.
        settle();
        auto *button = shown<QAbstractButton>(name);
        // A fatal assertion returns from this helper only. The test is marked as failed, but the
        // line after the click still runs.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Saves what the case shows, after checking that it is that case: the
    // theme's background, texts of the language, and a file written.
    void render(QWidget *widget, const QString &name)
    {
        settle();
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // Near the right edge, inside the scroll bar, is the page's or the
        // sheet's own background in every form; a sheet's dimming barrier
        // darkens the rest in both themes.
        int dark = 0;
        // One column is sampled at every fifth row: an image 800 pixels high gives 160 samples, at
        // y = 0, 5 and so on up to 795.
        int samples = 0;
        for (int y = 0; y < image.height(); y += 5, ++samples)
            dark += image.pixelColor(image.width() - 20, y).lightness() < 128 ? 1 : 0;
        // A majority decides, so texts or lines crossing the column do not matter. With 160
        // samples, more than 80 must be darker than the middle lightness in the dark theme, and at
        // most 80 in the light one.
        EXPECT_EQ(dark * 2 > samples, themeController().mode() == ThemeMode::Dark)
            << name.toStdString() << ": " << dark << " of " << samples << " samples dark";
        const AppLocalizations &texts = AppLocalizations::of(widget);
        // The language choice names Burmese in its own script in both languages.
        QStringList looks = test::shownLooks(widget);
        const QString burmeseName = texts.settingsLanguageBurmeseName();
        looks.removeIf([&](const QString &line) { return line.contains(burmeseName); });
        // The Unicode block of the Myanmar script. A single character from it is enough to pass in
        // Burmese and is one too many in English.
        static const QRegularExpression myanmar(u"[\\x{1000}-\\x{109F}]"_s);
        EXPECT_EQ(looks.join(u'\n').contains(myanmar), texts.isBurmese())
            << name.toStdString() << ": texts of the other language";
        EXPECT_EQ(test::squeezedWidgets(widget), QStringList())
            << name.toStdString() << ": texts cut short";
        const QString path =
            test::renderOutputDir(u"profile_settings"_s) + u"/"_s + name + u".png"_s;
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }

    test::TestPrefs m_prefs;
    // Shared with the containers, so the test can queue answers and read the log of the same
    // object the providers use, and both survive a change of container.
    std::shared_ptr<test::FakeSettingsRepository> m_repo =
        std::make_shared<test::FakeSettingsRepository>();
    std::shared_ptr<test::RecordingLanguageSink> m_language =
        std::make_shared<test::RecordingLanguageSink>();
    const StateProvider<QSet<QString>> m_permissions{[](Ref &) { return QSet<QString>{}; }};
    // Starts each test in English, which the literal texts in the checks rely on. Changing its
    // language code switches the language under open pages.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::shared_ptr<test::RouteOutcome> m_home;
    // Declared last and so destroyed first, as the members above back its overrides.
    std::unique_ptr<ProviderContainer> m_container;
};

// Three things move separately here: the draft, the size stored on the device and the scale in
// use. Selecting changes only the draft, a refusal by the service leaves the other two alone, and
// an accepted save changes both.
TEST_F(SettingsFixture, ASaveGoesToTheServiceFirstAndARefusalChangesNothingOnTheDevice)
{
    auto &display = m_container->read(displaySettingProvider.notifier());
    EXPECT_EQ(m_container->read(appTextScalerProvider), 1.0);
    display.selectDraft(AppFontSize::extraLarge);
    EXPECT_EQ(m_container->read(appTextScalerProvider), 1.0) << "a draft never scales";

    m_repo->answers.push_back(Failure{u"offline"_s});
    EXPECT_FALSE(test::runTask(display.update()));
    EXPECT_EQ(pref(u"display_font_size"_s), std::nullopt);
    EXPECT_EQ(display.state().draft, AppFontSize::extraLarge) << "the draft is kept";
    EXPECT_EQ(display.state().error, u"offline"_s);

    // The queued refusal has been used up, so this second try is accepted. It sends the draft that
    // was kept from the first one, without selecting again.
    EXPECT_TRUE(test::runTask(display.update()));
    // Service and device spell the same size differently: "xl" is sent, while "extraLarge" is
    // stored.
    EXPECT_EQ(m_repo->saved.back(), (std::pair{u"font_size"_s, u"xl"_s}));
    EXPECT_EQ(pref(u"display_font_size"_s), u"extraLarge"_s);
    EXPECT_EQ(display.state().error, std::nullopt);
    EXPECT_DOUBLE_EQ(m_container->read(appTextScalerProvider), 1.3);
}

// Starts from a size stored on the device and a draft picked since, then receives the service's
// spelling of a size. The last two fields are the state expected afterwards.
struct RemoteSizeCase {
    const char *name;
    AppFontSize committed;
    AppFontSize draft;
    QString received;
    AppFontSize committedAfter;
    AppFontSize draftAfter;
};

class RemoteFontSize
    : public SettingsFixture
    , public ::testing::WithParamInterface<RemoteSizeCase> {};

TEST_P(RemoteFontSize, MovesAnUntouchedDraftAndLeavesAPendingOne)
{
    const RemoteSizeCase &c = GetParam();
    // The device stores preferenceName()'s spelling, not the service's, so the case writes its
    // starting size through that function.
    ASSERT_TRUE(test::runTask(m_prefs.prefs->saveString(
        u"display_font_size"_s, SettingChoiceText::preferenceName(c.committed))));
    // A container built now starts from the size stored just above, which makes it the committed
    // one before the draft is selected.
    m_container = makeContainer();
    auto &display = m_container->read(displaySettingProvider.notifier());
    display.selectDraft(c.draft);
    test::runTask(display.applyRemote(c.received));
    EXPECT_EQ(display.state().committed, c.committedAfter);
    EXPECT_EQ(display.state().draft, c.draftAfter);
    EXPECT_TRUE(m_repo->saved.empty()) << "nothing is sent back";
}

// A draft equal to the committed size counts as untouched and moves along with it; a different one
// is a pending choice and stays. So default/default receiving "large" ends as large/large, while
// default/small receiving "xl" ends as extra large/small. A text that names no size, such as
// "huge", changes neither.
INSTANTIATE_TEST_SUITE_P(
    Hydration, RemoteFontSize,
    ::testing::Values(RemoteSizeCase{"untouched_draft_follows", AppFontSize::defaultSize,
                                     AppFontSize::defaultSize, u"large"_s, AppFontSize::large,
                                     AppFontSize::large},
                      RemoteSizeCase{"pending_draft_stays", AppFontSize::defaultSize,
                                     AppFontSize::small, u"xl"_s, AppFontSize::extraLarge,
                                     AppFontSize::small},
                      RemoteSizeCase{"same_size_changes_nothing", AppFontSize::large,
                                     AppFontSize::small, u"large"_s, AppFontSize::large,
                                     AppFontSize::small},
                      RemoteSizeCase{"unknown_ignored", AppFontSize::large, AppFontSize::large,
                                     u"huge"_s, AppFontSize::large, AppFontSize::large}),
    test::CaseName{});

TEST_F(SettingsFixture, StoredValuesThatNameNothingReadAsDefaults)
{
    // Stored names are matched exactly. "xl" is the service's spelling where the device uses
    // "extraLarge", "Dark" differs from "dark" in case, and "newest" names no order, so each
    // setting starts from its default.
    ASSERT_TRUE(test::runTask(m_prefs.prefs->saveString(u"display_font_size"_s, u"xl"_s)));
    ASSERT_TRUE(test::runTask(m_prefs.prefs->saveString(u"theme_mode"_s, u"Dark"_s)));
    ASSERT_TRUE(
        test::runTask(m_prefs.prefs->saveString(u"conversation_sort_strategy"_s, u"newest"_s)));
    m_container = makeContainer();
    EXPECT_EQ(m_container->read(displaySettingProvider).committed, AppFontSize::defaultSize);
    EXPECT_EQ(m_container->read(themeModeProvider), AppInterfaceTheme::system);
    EXPECT_EQ(m_container->read(chatSettingProvider).committed,
              ConversationSortStrategy::lastInFirstOut);
}

TEST_F(SettingsFixture, HydrationAppliesInOrderAndIgnoresAnUnknownLanguage)
{
    m_repo->remote.theme = u"dark"_s;
    m_repo->remote.conversationSorting = u"sort_by_unread_count"_s;
    // The application does not take up this language, so the sink's log must stay empty. The other
    // four values must still be applied: one unusable value does not stop the rest.
    m_repo->remote.language = u"fr"_s;
    m_repo->remote.fontSize = u"small"_s;
    m_repo->remote.autoDownload = QStringList{u"video"_s};
    // The subscription keeps the provider in use while its future runs; the listener itself has
    // nothing to do.
    Subscription watching = m_container->listen(settingsHydrationProvider, [](const auto &) {});
    auto hydrating = m_container->future(settingsHydrationProvider);
    const Result<bool> hydrated = test::runTask(std::move(hydrating));
    ASSERT_TRUE(hydrated.isSuccess());
    EXPECT_TRUE(*hydrated.data());
    EXPECT_EQ(pref(u"theme_mode"_s), u"dark"_s);
    // The service's "sort_by_unread_count" is translated to the device's own name for the order
    // before it is stored.
    EXPECT_EQ(pref(u"conversation_sort_strategy"_s), u"unreadThenRecency"_s);
    EXPECT_EQ(pref(u"display_font_size"_s), u"small"_s);
    // The four flags are written one after the other; the last is audio.
    EXPECT_TRUE(test::waitUntil([&] { return pref(u"auto_download_audio"_s).has_value(); }));
    EXPECT_EQ(pref(u"auto_download_videos"_s), u"true"_s);
    EXPECT_TRUE(m_language->applied.isEmpty());
    // Values that came from the service are applied without being sent back to it. Going through
    // the ordinary save path would show up here as entries.
    EXPECT_TRUE(m_repo->saved.empty());
}

TEST_F(SettingsFixture, AHydrationWhoseContainerWasResetTouchesNothing)
{
    m_repo->remote.theme = u"dark"_s;
    m_repo->remote.language = u"my"_s;
    // Armed before the listen, because listening starts the fetch and the hold applies to the next
    // call only.
    m_repo->holdNextCall();
    {
        // The inner scope ends this subscription while its container still exists. The count of
        // fetches proves that the call is under way, and held, at that moment.
        Subscription watching = m_container->listen(settingsHydrationProvider, [](const auto &) {});
        flush();
        ASSERT_EQ(m_repo->fetches, 1);
    }
    m_container = makeContainer(); // signed out: the next session's container
    // The answer arrives only now, with its session gone. Neither the preferences nor the sink may
    // receive dark or "my", and the new session must still read the system theme.
    m_repo->release();
    flush();
    EXPECT_EQ(pref(u"theme_mode"_s), std::nullopt);
    EXPECT_TRUE(m_language->applied.isEmpty());
    EXPECT_EQ(m_container->read(themeModeProvider), AppInterfaceTheme::system);
}

TEST_F(SettingsFixture, ALanguageSaveTheServiceTookFinishesAfterTheSheetCloses)
{
    auto outcome = test::watch(showWindowSideSheet(new LanguageSideSheet(*m_container), home()));
    click(u"languageCardBurmese"_s);
    // Armed after the card was picked, so that the save started by the Update button is the call
    // that waits.
    m_repo->holdNextCall();
    click(u"languageUpdateButton"_s);
    // The repository logs a save before it waits, so one entry means that the save has been sent
    // but not answered yet.
    ASSERT_EQ(m_repo->saved.size(), 1u);
    window->popUntilFirst(); // closed while the save runs
    flush();
    m_repo->release();
    flush();
    EXPECT_EQ(m_language->applied, QStringList{u"my"_s})
        << "the service holds it, so the application switches too";
}

TEST_F(SettingsFixture, ThemePreviewCancelAndUpdateByMouse)
{
    showInterfaceSetupSideSheet(*m_container, home());
    flush();
    render(window.get(), u"interface_setup_light_en"_s);
    // A tile changes the theme in use straight away and saves nothing. That is why closing the
    // sheet has to put the earlier theme back.
    click(u"themeTileDark"_s);
    EXPECT_EQ(m_container->read(themeModeProvider), AppInterfaceTheme::dark) << "preview at once";
    window->popUntilFirst();
    ASSERT_TRUE(closed(u"interfaceSetupSideSheet"_s));
    EXPECT_EQ(m_container->read(themeModeProvider), AppInterfaceTheme::system)
        << "closing without Update drops the preview";
    EXPECT_TRUE(m_repo->saved.empty());

    // The second round starts from the restored system theme, so the dark tile is a real change
    // again and Update has something to send.
    showInterfaceSetupSideSheet(*m_container, home());
    click(u"themeTileDark"_s);
    click(u"interfaceUpdateButton"_s);
    EXPECT_EQ(m_repo->saved.back(), (std::pair{u"theme"_s, u"dark"_s}));
    EXPECT_EQ(pref(u"theme_mode"_s), u"dark"_s);
    EXPECT_TRUE(closed(u"interfaceSetupSideSheet"_s)) << "a saved change closes the sheet";
}

TEST_F(SettingsFixture, QuickDownloadTogglesFallBackToWhatTheServiceAccepted)
{
    showDataStorageSideSheet(*m_container, home());
    flush();
    // The first save, for photos, will wait, which leaves time to tap the second box while it is
    // still unanswered.
    m_repo->holdNextCall();
    auto tap = [this](const QString &name) {
        // Looked up as a plain widget and not through click(), which accepts only a
        // QAbstractButton.
        QWidget *box = shown(name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
        settle();
    };
    tap(u"autoDownloadPhotos"_s);
    // A held save picks its answer after release(), so answers set now still reach it: photos
    // takes the success and videos the refusal. This holds only if the two saves run one after the
    // other. A videos save that overtook the held one would use up the success, and the final
    // ticks would come out the other way round.
    m_repo->answers = {std::nullopt, Failure{u"offline"_s}};
    tap(u"autoDownloadVideos"_s);
    // The tick shows at once, before the service has answered for either box.
    EXPECT_TRUE(shown<CommonCheckBox>(u"autoDownloadVideos"_s)->isChecked());
    m_repo->release();
    // Two logged saves alone could still leave the second one unanswered; the empty queue shows
    // that both answers were taken.
    ASSERT_TRUE(
        test::waitUntil([&] { return m_repo->saved.size() == 2 && m_repo->answers.empty(); }));
    settle();
    EXPECT_TRUE(shown<CommonCheckBox>(u"autoDownloadPhotos"_s)->isChecked());
    EXPECT_FALSE(shown<CommonCheckBox>(u"autoDownloadVideos"_s)->isChecked());
    // The flag for audio is written last, so once it exists the other two can be read. They must
    // hold what the service accepted, photos on and videos off, not what was tapped.
    EXPECT_TRUE(test::waitUntil([&] { return pref(u"auto_download_audio"_s).has_value(); }));
    EXPECT_EQ(pref(u"auto_download_photos"_s), u"true"_s);
    EXPECT_EQ(pref(u"auto_download_videos"_s), u"false"_s);
    render(window.get(), u"data_storage_light_en"_s);
}

// --- The personal settings page and the company settings list ------------

TEST_F(SettingsFixture, CreateSignatureFollowsThePermissionLive)
{
    // Opened before the permission is granted, so the entry has to appear on this very page and
    // not just on one built later.
    auto *page = new PersonalSettingPage(*m_container, std::nullopt);
    auto outcome = test::watch(window->push(page));
    flush();
    EXPECT_EQ(shown(u"railItem_createSignature"_s), nullptr);
    EXPECT_NE(shown(u"displaySettingSection"_s), nullptr)
        << "opened without a section: the rail's first entry with one";
    m_container->read(m_permissions.notifier()).setState({u"view_signature"_s});
    flush();
    EXPECT_NE(shown(u"railItem_createSignature"_s), nullptr);
    // The rail's choice is set explicitly here, so the last check can tell that opening the
    // language sheet left it alone.
    click(u"railItem_displaySetting"_s);
    EXPECT_EQ(page->section(), PersonalSettingSection::displaySetting);
    click(u"fontSizeXL"_s);
    EXPECT_EQ(m_container->read(displaySettingProvider).draft, AppFontSize::extraLarge);
    // The pick is only a draft: the page's preview may follow it, but the application's own text
    // scale may not.
    EXPECT_EQ(m_container->read(appTextScalerProvider), 1.0);
    render(window.get(), u"personal_display_xl_light_en"_s);
    click(u"railItem_language"_s);
    EXPECT_NE(shown(u"languageSideSheet"_s), nullptr);
    EXPECT_EQ(page->section(), PersonalSettingSection::displaySetting)
        << "a sheet leaves the rail's choice";
}

// The sound entry names the chosen sound, on the rail and on the grid, and
// leaves its sheet to the notifications area (no "coming soon" panel).
TEST_F(SettingsFixture, TheNotificationSoundEntryNamesTheChosenSound)
{
    // Stored before the page is built, so the rail's description shows that the entry reads the
    // saved sound and not a default.
    ASSERT_TRUE(
        test::runTask(m_prefs.prefs->saveString(u"notification_sound_id"_s, u"crystal_chime"_s)));
    auto outcome = test::watch(window->push(new PersonalSettingPage(*m_container, std::nullopt)));
    flush();
    QWidget *rail = shown(u"railItem_notificationSound"_s);
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->accessibleDescription(), u"Crystal Chime"_s);
    // At this width the same page replaces its rail with a grid of cards, which must name the
    // sound as well.
    window->resize(700, 800);
    settle();
    QWidget *card = shown(u"gridCard_notificationSound"_s);
    ASSERT_NE(card, nullptr);
    // Changed while the grid is open, so the card has to follow the setting live and cannot keep
    // the text it was built with.
    m_container->read(notificationSettingsProvider.notifier())
        .selectSound(NotificationSound::wizardsWhisper);
    flush();
    EXPECT_EQ(card->accessibleDescription(), u"Wizard's Whisper"_s);
    render(window.get(), u"personal_grid_sound_light_en"_s);

    // False reports that no screen was opened here. The check after it makes sure that no panel
    // was put up in its place.
    EXPECT_FALSE(openSettingsScreen(*m_container, PersonalScreen::notificationSound, home()));
    settle();
    EXPECT_EQ(shown(u"comingSoonPanel"_s), nullptr);
}

TEST_F(SettingsFixture, DesktopXlEnlargesThePreviewRowsAndNothingElse)
{
    auto outcome = test::watch(window->push(
        new PersonalSettingPage(*m_container, PersonalSettingSection::displaySetting)));
    flush();
    auto *frame = shown<PreviewPhoneFrame>(u"displaySettingPreview"_s);
    ASSERT_NE(frame, nullptr) << "the desktop form has its preview beside the cards";
    ASSERT_EQ(frame->rows().size(), 9);
    auto *update = shown<CommonButton>(u"displaySettingUpdate"_s);
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled()) << "nothing saved, nothing changed: Default, disabled";
    EXPECT_TRUE(shown<QAbstractButton>(u"fontSizeDefault"_s)->isChecked());
    // Sizes taken before the click. The rows are expected to grow from these, while the section's
    // title must keep its size.
    const int rowName = frame->rows().front()->nameFont().pixelSize();
    const int rowHeight = frame->rows().front()->sizeHint().height();
    QLabel *title = shown<SettingChoiceSection>(u"displaySettingContent"_s)->title();
    const int titleSize = title->font().pixelSize();

    click(u"fontSizeXL"_s);
    EXPECT_EQ(shown(u"displaySettingPreviewSheet"_s), nullptr) << "no sheet beside a preview";
    EXPECT_DOUBLE_EQ(frame->textScale(), 1.3);
    // Pixel sizes are whole numbers, so the scaled one may miss the exact product by rounding. A
    // name of 14 pixels would give 18.2, and 18 or 19 would both pass.
    EXPECT_NEAR(frame->rows().back()->nameFont().pixelSize(), rowName * 1.3, 1.0);
    EXPECT_GT(frame->rows().front()->sizeHint().height(), rowHeight);
    EXPECT_EQ(title->font().pixelSize(), titleSize);
    EXPECT_EQ(m_container->read(appTextScalerProvider), 1.0) << "a draft never scales the app";
    EXPECT_TRUE(update->isEnabled());

    // The close mark refuses: the draft stays and the service hears nothing.
    click(u"displaySettingUpdate"_s);
    click(u"closeButton"_s);
    EXPECT_TRUE(m_repo->saved.empty());
    EXPECT_EQ(m_container->read(displaySettingProvider).draft, AppFontSize::extraLarge);

    // The cards show their own sizes whatever the application's text size.
    auto *xl = shown<FontSizeCard>(u"fontSizeXL"_s);
    auto *small = shown<FontSizeCard>(u"fontSizeSmall"_s);
    // Scales the whole application, as an accepted extra large size would. The cards must go on
    // showing their samples at 20 and 10 pixels, or each would promise a size other than its own.
    themeController().setTextScale(1.3);
    EXPECT_EQ(xl->sampleFont().pixelSize(), 20);
    EXPECT_EQ(small->sampleFont().pixelSize(), 10);
    EXPECT_EQ(xl->width(), 200);
    // The controller is reached through a free function and is not a member of the fixture, so the
    // scale is put back for whatever runs next.
    themeController().setTextScale(1.0);
}

TEST_F(SettingsFixture, NarrowDisplayPreviewSheetDropsAnUnsavedSizeAndSavesFromItsUpdate)
{
    // This width selects the narrow form, where the cards stand alone and both the preview and its
    // Update button move into a sheet.
    window->resize(420, 800);
    auto outcome = test::watch(window->push(
        new PersonalSettingPage(*m_container, PersonalSettingSection::displaySetting)));
    flush();
    EXPECT_EQ(shown(u"displaySettingUpdate"_s), nullptr) << "narrow: Update lives in the sheet";
    EXPECT_EQ(shown(u"displaySettingPreview"_s), nullptr) << "narrow: no aside";
    EXPECT_EQ(shown(u"fontSizeXL"_s)->width(), shown(u"fontSizeSmall"_s)->width());

    // Even the card that is already selected opens the sheet; only its Update button tells that
    // there is nothing to save.
    click(u"fontSizeDefault"_s);
    ASSERT_NE(shown(u"displaySettingPreviewSheet"_s), nullptr);
    EXPECT_FALSE(shown<CommonButton>(u"displaySettingPreviewSheetUpdate"_s)->isEnabled())
        << "the committed size: nothing to update";
    window->pop();
    ASSERT_TRUE(closed(u"displaySettingPreviewSheet"_s));

    click(u"fontSizeXL"_s);
    QWidget *sheet = shown(u"displaySettingPreviewSheet"_s);
    ASSERT_NE(sheet, nullptr) << "a tap opens the preview sheet";
    auto *route = shown<SideSheetRoute>(u"bottomSideSheet"_s);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->restingRect().height(), 640) << "0.8 of the window's 800";
    auto *frame = sheet->findChild<PreviewPhoneFrame *>();
    ASSERT_NE(frame, nullptr);
    // The preview in the sheet already uses the picked size, although nothing has been saved.
    EXPECT_DOUBLE_EQ(frame->textScale(), 1.3);
    EXPECT_LE(frame->width(), 286);
    render(window.get(), u"display_sheet_narrow_light_en"_s);

    window->pop(); // closed without Update
    ASSERT_TRUE(closed(u"displaySettingPreviewSheet"_s));
    // Closing this sheet without saving drops the draft back to the committed size. The chat sheet
    // behaves differently and keeps the pick.
    EXPECT_EQ(m_container->read(displaySettingProvider).draft, AppFontSize::defaultSize);
    EXPECT_TRUE(shown<QAbstractButton>(u"fontSizeDefault"_s)->isChecked())
        << "the committed card is selected again";
    EXPECT_FALSE(shown<QAbstractButton>(u"fontSizeXL"_s)->isChecked());

    click(u"fontSizeLarge"_s);
    click(u"displaySettingPreviewSheetUpdate"_s);
    // Update only asks; the save starts with this confirmation. That is why each save in these
    // tests takes two clicks.
    click(u"confirmButton"_s);
    EXPECT_EQ(m_repo->saved.back(), (std::pair{u"font_size"_s, u"large"_s}));
    EXPECT_EQ(pref(u"display_font_size"_s), u"large"_s);
    // The toast follows the device write, which ends on the writer thread.
    EXPECT_TRUE(
        test::waitUntil([] { return AppToast::liveMessage() == u"Display setting updated"_s; }));
    EXPECT_TRUE(closed(u"displaySettingPreviewSheet"_s)) << "a saved size closes the sheet";
    EXPECT_EQ(m_container->read(displaySettingProvider).committed, AppFontSize::large);
    EXPECT_TRUE(shown<QAbstractButton>(u"fontSizeLarge"_s)->isChecked());

    // Closed while its save runs: the size being saved stays picked and is committed.
    click(u"fontSizeXL"_s);
    // Armed ahead of both clicks, as the save begins within the second one.
    m_repo->holdNextCall();
    click(u"displaySettingPreviewSheetUpdate"_s);
    click(u"confirmButton"_s);
    // Proves that the save is running when the sheet closes. Without a running save, closing would
    // drop the size, as in the first part of this test, and the last checks would mean nothing.
    ASSERT_TRUE(m_container->read(displaySettingProvider).isLoading);
    window->pop();
    ASSERT_TRUE(closed(u"displaySettingPreviewSheet"_s));
    m_repo->release();
    // Once released, the save must commit the size although its sheet is gone, and the draft must
    // agree with it.
    EXPECT_TRUE(test::waitUntil([&] {
        return m_container->read(displaySettingProvider).committed == AppFontSize::extraLarge;
    }));
    settle();
    EXPECT_EQ(m_container->read(displaySettingProvider).draft, AppFontSize::extraLarge);
    EXPECT_TRUE(shown<QAbstractButton>(u"fontSizeXL"_s)->isChecked());
}

TEST_F(SettingsFixture, ChatSortOnTheDesktopSwitchesThePictureWithoutASheet)
{
    auto outcome = test::watch(
        window->push(new PersonalSettingPage(*m_container, PersonalSettingSection::chatSetting)));
    flush();
    auto *picture = shown<ChatSettingPreview>(u"chatSettingPreview"_s);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(shown<QAbstractButton>(u"sortNewestFirst"_s)->isChecked());
    EXPECT_FALSE(shown<CommonButton>(u"chatSettingUpdate"_s)->isEnabled());
    // Beside a preview, a pick redraws the picture in place. It stays a draft until Update is
    // confirmed.
    click(u"sortUnreadFirst"_s);
    EXPECT_EQ(picture->order(), ConversationSortStrategy::unreadThenRecency);
    EXPECT_EQ(shown(u"chatSettingPreviewSheet"_s), nullptr);
    EXPECT_TRUE(shown<CommonButton>(u"chatSettingUpdate"_s)->isEnabled());
    click(u"chatSettingUpdate"_s);
    click(u"confirmButton"_s);
    EXPECT_EQ(m_repo->saved.back(),
              (std::pair{u"conversation_sorting"_s, u"sort_by_unread_count"_s}));
    // The picked order is now the committed one, so there is nothing left to save and the button
    // goes back to disabled.
    EXPECT_FALSE(shown<CommonButton>(u"chatSettingUpdate"_s)->isEnabled());
}

// The picture of an order keeps the size it is drawn at on a wide pane (it
// used to be blown up to fill it) and shrinks to a small one, centred.
TEST_F(SettingsFixture, TheSortPictureKeepsItsSizeAndShrinksOnlyToFit)
{
    const QSize drawn = settingsMetrics(theme()).sortPicture;
    // The first pane has far more room than the picture should take; the second is small enough to
    // put the shrinking and the centring to the test.
    for (const QSize pane : {QSize(900, 700), QSize(240, 260)}) {
        // The checks below count these 50 pixels as a margin on both sides, hence the 100 they
        // subtract or add.
        ChatSettingPreview preview(50);
        preview.resize(pane);
        QImage shot(pane, QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        // Drawing the children flag alone leaves out the window background, so a pixel with any
        // alpha comes from the picture and not from the pane behind it.
        preview.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // Grows to enclose each pixel that was drawn on. It stays empty if nothing was, which the
        // first check below catches before the size limits could pass for no reason.
        QRect ink;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAlpha(shot.pixel(x, y)) > 0)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << "the picture is drawn";
        EXPECT_LE(ink.width(), drawn.width());
        EXPECT_LE(ink.height(), drawn.height());
        // With both margins taken off, the small pane leaves 260 - 100 = 160 pixels of height, and
        // the large one 600.
        EXPECT_LE(ink.height(), pane.height() - 100) << "inside the margins";
        EXPECT_NEAR(ink.center().x(), pane.width() / 2, 2);
        // A lower limit makes sense only where the full width and both margins fit. In a tighter
        // pane the picture is allowed to shrink.
        if (pane.width() > drawn.width() + 100) {
            EXPECT_GE(ink.height(), drawn.height() - 20) << "at its size, not an icon's";
        }
    }
}

TEST_F(SettingsFixture, ChatSortOnTheNarrowLayoutSavesFromItsSheet)
{
    window->resize(420, 800);
    auto outcome = test::watch(
        window->push(new PersonalSettingPage(*m_container, PersonalSettingSection::chatSetting)));
    flush();
    EXPECT_EQ(shown(u"chatSettingUpdate"_s), nullptr) << "narrow: no Update among the cards";
    click(u"sortUnreadFirst"_s);
    ASSERT_NE(shown(u"chatSettingPreviewSheet"_s), nullptr);
    // The pick outlives its sheet here: the card stays checked although nothing was sent.
    window->pop(); // closed without saving: the pick stays
    ASSERT_TRUE(closed(u"chatSettingPreviewSheet"_s));
    EXPECT_TRUE(shown<QAbstractButton>(u"sortUnreadFirst"_s)->isChecked());
    EXPECT_TRUE(m_repo->saved.empty());

    // Tapping the card that is already picked must open the sheet again, or the unsaved order
    // could not be saved from this layout.
    click(u"sortUnreadFirst"_s);
    auto *picture = shown(u"chatSettingPreviewSheet"_s)->findChild<ChatSettingPreview *>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->order(), ConversationSortStrategy::unreadThenRecency);
    render(window.get(), u"chat_sheet_narrow_light_en"_s);
    // A single refusal is queued, so the first confirmation below fails and the second, with the
    // queue empty again, succeeds.
    m_repo->answers.push_back(Failure{u"offline"_s});
    click(u"chatSettingPreviewSheetUpdate"_s);
    click(u"confirmButton"_s);
    EXPECT_NE(shown(u"chatSettingPreviewSheet"_s), nullptr) << "a failed save keeps the sheet";
    EXPECT_EQ(AppToast::liveMessage(), u"offline"_s);
    // The order is still unsaved after the refusal, so the button has to be usable again for the
    // second try.
    EXPECT_TRUE(shown<CommonButton>(u"chatSettingPreviewSheetUpdate"_s)->isEnabled());
    click(u"chatSettingPreviewSheetUpdate"_s);
    click(u"confirmButton"_s);
    EXPECT_EQ(m_repo->saved.back(),
              (std::pair{u"conversation_sorting"_s, u"sort_by_unread_count"_s}));
    // Stored under the device's own name for the order, while the service was sent
    // "sort_by_unread_count".
    EXPECT_EQ(pref(u"conversation_sort_strategy"_s), u"unreadThenRecency"_s);
    // The toast follows the device write, which ends on the writer thread.
    EXPECT_TRUE(
        test::waitUntil([] { return AppToast::liveMessage() == u"Chat setting updated"_s; }));
    EXPECT_TRUE(closed(u"chatSettingPreviewSheet"_s));
}

struct CountPillCase {
    const char *name;
    int count;
    // The pill's text; nullopt means that the tab has no pill at all.
    std::optional<QString> shown;
};

class PreviewTabCount
    : public test::UiKitTest
    , public ::testing::WithParamInterface<CountPillCase> {};

TEST_P(PreviewTabCount, ShowsTheNumberUpTo99)
{
    PreviewNavTab tab(u"assets/svgs/chat.svg"_s, GetParam().count, true);
    tab.resize(80, 48);
    PreviewCountPill *pill = tab.countPill();
    // A missing pill is turned into nullopt, which keeps it apart from a pill whose text is empty.
    EXPECT_EQ(pill ? std::optional<QString>(pill->text()) : std::nullopt, GetParam().shown);
}

// The edges that matter are 0, which has no pill, and the step from 99, shown as it is, to 100,
// shown as "99+". Larger counts such as 4321 look the same as 100.
INSTANTIATE_TEST_SUITE_P(Pill, PreviewTabCount,
                         ::testing::Values(CountPillCase{"none", 0, std::nullopt},
                                           CountPillCase{"one", 1, u"1"_s},
                                           CountPillCase{"ninety_nine", 99, u"99"_s},
                                           CountPillCase{"hundred", 100, u"99+"_s},
                                           CountPillCase{"thousands", 4321, u"99+"_s}),
                         test::CaseName{});

struct CategoryCase {
    const char *name;
    QSet<QString> permissions;
    bool desktop;
    // The visible entries in their order. A header is written as "#" followed by its English
    // title, which also pins down which entries stand under it.
    QStringList ids;
    // When set, the ai_api entry is left out although ai_api_config is granted; the last two rows
    // differ in nothing else.
    bool individualAiKeys = false;
};

class SettingsCategories : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(SettingsCategories, ShowWhatTheRoleMaySeeUnderTheirHeaders)
{
    const CategoryCase &c = GetParam();
    // The titles are taken from the English texts directly, so the result does not depend on the
    // application's current language.
    const AppLocalizations &english = AppLocalizations::forLanguageCode(u"en");
    QStringList ids;
    // A header's title is a pointer to a member function of AppLocalizations and is called on the
    // English texts here; an entry is listed by its id.
    for (const SettingsCategoryItem &item :
         visibleSettingsCategories(c.permissions, c.desktop, false, c.individualAiKeys))
        ids.append(item.isHeader() ? u"#"_s + (english.*item.title)() : item.id);
    EXPECT_EQ(ids, c.ids);
}

// A header appears only together with entries below it: "User Information" is missing from the
// first row and arrives with view_core_knowledge, which brings knowledge and knowledge_tag. The
// form matters too: view_department yields organization_chart in the desktop row, but not in the
// one where desktop is false.
INSTANTIATE_TEST_SUITE_P(
    Hub, SettingsCategories,
    ::testing::Values(
        CategoryCase{"no_permissions",
                     {},
                     true,
                     {u"#User Management"_s, u"chatting_policy"_s, u"#Storage Management"_s,
                      u"data_storage_dashboard"_s, u"#Token Management"_s, u"token_usage"_s,
                      u"#Third Party Integrations"_s, u"odoo"_s}},
        CategoryCase{"roles_and_knowledge_desktop",
                     {u"view_roles"_s, u"view_department"_s, u"view_core_knowledge"_s},
                     true,
                     {u"#User Management"_s, u"role_permission"_s, u"organization_chart"_s,
                      u"chatting_policy"_s, u"#Storage Management"_s, u"data_storage_dashboard"_s,
                      u"#User Information"_s, u"knowledge"_s, u"knowledge_tag"_s,
                      u"#Token Management"_s, u"token_usage"_s, u"#Third Party Integrations"_s,
                      u"odoo"_s}},
        CategoryCase{"organisation_chart_only_on_desktop",
                     {u"view_department"_s, u"view_ai_mention"_s},
                     false,
                     {u"#User Management"_s, u"chatting_policy"_s, u"#Storage Management"_s,
                      u"data_storage_dashboard"_s, u"#Token Management"_s, u"token_usage"_s,
                      u"#App Preferences"_s, u"ai_mention"_s, u"#Third Party Integrations"_s,
                      u"odoo"_s}},
        CategoryCase{"company_ai_keys",
                     {u"ai_api_config"_s},
                     true,
                     {u"#User Management"_s, u"chatting_policy"_s, u"#Storage Management"_s,
                      u"data_storage_dashboard"_s, u"#AI Service Integrations"_s,
                      u"ai_usage_policy"_s, u"ai_api"_s, u"#Token Management"_s, u"token_usage"_s,
                      u"#Third Party Integrations"_s, u"odoo"_s}},
        CategoryCase{"members_own_ai_keys",
                     {u"ai_api_config"_s},
                     true,
                     {u"#User Management"_s, u"chatting_policy"_s, u"#Storage Management"_s,
                      u"data_storage_dashboard"_s, u"#AI Service Integrations"_s,
                      u"ai_usage_policy"_s, u"#Token Management"_s, u"token_usage"_s,
                      u"#Third Party Integrations"_s, u"odoo"_s},
                     true}),
    test::CaseName{});

TEST_F(SettingsFixture, TheSettingsTabSwapsLayoutsAcrossTheDesktopLimit)
{
    // With these two permissions both role_permission and member_list are in the list, so there is
    // a second category to switch to.
    m_container->read(m_permissions.notifier()).setState({u"view_roles"_s, u"view_user"_s});
    auto *page = new SettingsPage(*m_container);
    auto outcome = test::watch(window->push(page));
    flush();
    // The desktop form fills the area beside the list before anything is clicked, here with
    // role_permission.
    EXPECT_NE(shown(u"settingsCategoryPlaceholder_role_permission"_s), nullptr);
    click(u"settingsCategory_member_list"_s);
    EXPECT_EQ(page->selectedCategory(), u"member_list"_s);
    render(window.get(), u"settings_hub_desktop_light_en"_s);
    // The same page object has to change its form; it is not opened again.
    window->resize(420, 800);
    flush();
    EXPECT_EQ(shown(u"settingsCategoryPlaceholder_member_list"_s), nullptr) << "narrow: a grid";
    render(window.get(), u"settings_hub_mobile_light_en"_s);
    // The grid has no area beside it, so the category shows up only after this tap.
    click(u"settingsCategory_role_permission"_s);
    EXPECT_NE(shown(u"settingsCategoryPlaceholder_role_permission"_s), nullptr);
}

TEST_F(SettingsFixture, EachLayoutAsksForTheCategoryPageInItsOwnForm)
{
    std::vector<SettingsCategoryForm> asked;
    // Overrides are given when a container is built, so the fixture's one is replaced before a
    // page is opened. The builder notes the form it was asked for and returns a bare widget owned
    // by the given parent.
    m_container = makeContainer({settingsCategoryPageProvider.overrideWithValue(
        SettingsCategoryPageBuilder([&asked](ProviderContainer &, const QString &,
                                             SettingsCategoryForm form, QWidget *parent) {
            asked.push_back(form);
            auto *page = new QWidget(parent);
            page->setObjectName(u"builtCategoryPage"_s);
            return page;
        }))});
    m_container->read(m_permissions.notifier()).setState({u"view_roles"_s});
    auto outcome = test::watch(window->push(new SettingsPage(*m_container)));
    flush();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), SettingsCategoryForm::desktop) << "beside the list";
    window->resize(420, 800);
    flush();
    // Cleared after the resize, so that only requests caused by the tap are counted. The exact
    // comparison below then also proves that the page is built once and not twice.
    asked.clear();
    click(u"settingsCategory_role_permission"_s);
    flush();
    EXPECT_EQ(asked, std::vector<SettingsCategoryForm>{SettingsCategoryForm::narrow})
        << "pushed from the grid";
    EXPECT_NE(shown(u"builtCategoryPage"_s), nullptr);
}

// --- Theme and language switched while a page is open ------------------------

enum class LiveSwitch : quint8 { language, theme };

// One page, one change and one window width. In the rows below, 1280 stands for the desktop form
// and 420 for the narrow one.
struct SettingsSwitchCase {
    const char *name;
    LiveSwitch change;
    // True opens PersonalSettingPage, false SettingsPage.
    bool personal;
    int width;
};

// An open page follows the switch at once and shows what the same page built
// afterwards shows.
class SettingsLiveSwitch
    : public SettingsFixture
    , public ::testing::WithParamInterface<SettingsSwitchCase> {
protected:
    void TearDown() override
    {
        // Done here and not at the end of the test body, so the theme and language are put back
        // even if a fatal assertion leaves the body early.
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en"_s);
        SettingsFixture::TearDown();
    }

    // Each call pushes another new page, so a second call puts a freshly built one above the first
    // without closing it.
    QWidget *open()
    {
        QWidget *page =
            GetParam().personal
                ? static_cast<QWidget *>(new PersonalSettingPage(*m_container, std::nullopt))
                : new SettingsPage(*m_container);
        // The outcomes are kept for as long as the fixture lives, not just for this call.
        m_routes.push_back(test::watch(window->push(page)));
        settle();
        return page;
    }

    std::vector<std::shared_ptr<test::RouteOutcome>> m_routes;
};

// The open page and one built after the change must look alike. A text or colour that a widget
// took once, when it was built, and does not refresh shows up as a difference between the two
// lists.
TEST_P(SettingsLiveSwitch, ShowsWhatAPageBuiltAfterTheChangeShows)
{
    m_container->read(m_permissions.notifier()).setState({u"view_signature"_s, u"view_roles"_s});
    window->resize(GetParam().width, 800);
    QWidget *page = open();
    const QStringList before = test::shownLooks(page);
    switch (GetParam().change) {
    case LiveSwitch::language: m_scope.setLanguageCode(u"my"_s); break;
    case LiveSwitch::theme: themeController().setMode(ThemeMode::Dark); break;
    }
    settle();
    const QStringList after = test::shownLooks(page);
    // Without this check the next one could pass for nothing: if the change had no visible effect,
    // both pages would match anyway.
    EXPECT_NE(after, before) << "the change shows on the open page";
    EXPECT_EQ(after, test::shownLooks(open()));
}

// The language change runs on both pages in both forms, as texts differ between the layouts; the
// theme change runs at the desktop width only.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsLiveSwitch,
    ::testing::Values(SettingsSwitchCase{"hub_language", LiveSwitch::language, false, 1280},
                      SettingsSwitchCase{"hub_theme", LiveSwitch::theme, false, 1280},
                      SettingsSwitchCase{"hub_narrow_language", LiveSwitch::language, false, 420},
                      SettingsSwitchCase{"personal_language", LiveSwitch::language, true, 1280},
                      SettingsSwitchCase{"personal_theme", LiveSwitch::theme, true, 1280},
                      SettingsSwitchCase{"personal_narrow_language", LiveSwitch::language, true,
                                         420}),
    test::CaseName{});

// Every new settings screen in both themes and both languages, for a person to look at.
TEST_F(SettingsFixture, RendersInBothThemesAndLanguages)
{
    m_container->read(m_permissions.notifier()).setState({u"view_signature"_s, u"view_roles"_s});
    // Each of the four rounds saves 13 images, 52 in all: both pages in two forms, two narrow
    // sections with their sheets, two desktop sections and three side sheets.
    for (const bool dark : {false, true}) {
        themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        for (const QString &language : {u"en"_s, u"my"_s}) {
            m_scope.setLanguageCode(language);
            // Gives names such as "personal_desktop_dark_my", so each combination of theme and
            // language has its own files.
            const QString suffix = (dark ? u"_dark_"_s : u"_light_"_s) + language;
            for (const bool desktop : {true, false}) {
                window->resize(desktop ? 1280 : 420, 800);
                const QString form = desktop ? u"desktop"_s : u"narrow"_s;
                auto page =
                    test::watch(window->push(new PersonalSettingPage(*m_container, std::nullopt)));
                render(window.get(), u"personal_"_s + form + suffix);
                // Going back to the first route before the next screen keeps the routes from
                // piling up and leaves home() as the widget that the sheets open from.
                window->popUntilFirst();
                auto hub = test::watch(window->push(new SettingsPage(*m_container)));
                render(window.get(), u"settings_hub_"_s + form + suffix);
                window->popUntilFirst();
            }
            // The narrow sections and their preview sheets.
            window->resize(420, 800);
            for (const PersonalSettingSection section :
                 {PersonalSettingSection::displaySetting, PersonalSettingSection::chatSetting}) {
                const bool isDisplay = section == PersonalSettingSection::displaySetting;
                const QString name = isDisplay ? u"display"_s : u"chat"_s;
                auto narrow =
                    test::watch(window->push(new PersonalSettingPage(*m_container, section)));
                render(window.get(), name + u"_setting_narrow"_s + suffix);
                // In the narrow form this pick is what opens the preview sheet rendered next.
                click(isDisplay ? u"fontSizeXL"_s : u"sortUnreadFirst"_s);
                render(window.get(), name + u"_sheet_narrow"_s + suffix);
                window->popUntilFirst();
                // Closing the chat sheet keeps its unsaved order, so without this reset the
                // following rounds would start with the unread order already picked.
                m_container->read(chatSettingProvider.notifier()).resetDraft();
                flush();
            }
            window->resize(1280, 800);
            auto display = test::watch(window->push(
                new PersonalSettingPage(*m_container, PersonalSettingSection::displaySetting)));
            // Only the draft moves, so the image shows enlarged preview rows on a page whose own
            // texts keep their normal size.
            m_container->read(displaySettingProvider.notifier())
                .selectDraft(AppFontSize::extraLarge);
            render(window.get(), u"display_preview_xl"_s + suffix);
            window->popUntilFirst();
            auto chat = test::watch(window->push(
                new PersonalSettingPage(*m_container, PersonalSettingSection::chatSetting)));
            render(window.get(), u"chat_setting"_s + suffix);
            window->popUntilFirst();
            showInterfaceSetupSideSheet(*m_container, home());
            render(window.get(), u"interface_setup"_s + suffix);
            window->popUntilFirst();
            showLanguageSideSheet(*m_container, home());
            render(window.get(), u"language"_s + suffix);
            window->popUntilFirst();
            showDataStorageSideSheet(*m_container, home());
            render(window.get(), u"data_storage"_s + suffix);
            window->popUntilFirst();
            flush();
        }
    }
    m_scope.setLanguageCode(u"en"_s);
}

// --- The desktop's colour scheme ---------------------------------------------

struct ColorSchemeCase {
    const char *name;
    QVariant value;
    // The expected answer; nullopt means that the value states no preference, which is different
    // from preferring light.
    std::optional<bool> dark;
};

class PortalColorScheme : public ::testing::TestWithParam<ColorSchemeCase> {};

TEST_P(PortalColorScheme, ReadsThePortalsValue)
{
    EXPECT_EQ(SystemColorSchemeWatcher::prefersDark(GetParam().value), GetParam().dark);
}

// The number 1 reads as dark, 2 as light and 0 as no preference. A value passed over D-Bus may be
// wrapped in a variant, here even twice, and both layers have to come off before the 1 is seen. A
// text is not accepted, not even the word "dark".
INSTANTIATE_TEST_SUITE_P(
    Portal, PortalColorScheme,
    ::testing::Values(ColorSchemeCase{"dark", QVariant(uint(1)), true},
                      ColorSchemeCase{"light", QVariant(uint(2)), false},
                      ColorSchemeCase{"no_preference", QVariant(uint(0)), std::nullopt},
                      ColorSchemeCase{"wrapped_twice",
                                      QVariant::fromValue(QDBusVariant(
                                          QVariant::fromValue(QDBusVariant(QVariant(uint(1)))))),
                                      true},
                      ColorSchemeCase{"not_a_number", QVariant(u"dark"_s), std::nullopt}),
    test::CaseName{});

TEST(SystemTheme, TheSystemModeFollowsTheDesktopLive)
{
    // Motion is off so that no transition lies between a switch and the check right after it.
    themeController().setMotionEnabled(false);
    themeController().setMode(ThemeMode::System);
    themeController().setSystemPrefersDark(true);
    EXPECT_TRUE(theme().isDark());
    themeController().setSystemPrefersDark(false);
    EXPECT_FALSE(theme().isDark());
    themeController().setMode(ThemeMode::Dark);
    // The desktop asks for light while dark is chosen. The chosen mode has to win, so the theme
    // must stay dark.
    themeController().setSystemPrefersDark(false);
    EXPECT_TRUE(theme().isDark()) << "a chosen theme ignores the desktop";
    // This test has no fixture to tidy up after it, so it clears the desktop's preference and goes
    // back to the light mode itself.
    themeController().setSystemPrefersDark(std::nullopt);
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin
