/*
 * Tests the update check from the version comparison up to the label and its dialog. A manifest is
 * fetched from a primary source; if that gives no decision, the fallback is asked, and the result
 * becomes an available, up-to-date or skipped state. A launcher then opens the download link,
 * replaced here by a recorder. The fetching tests share one fixture that serves both sources from
 * a fake service, runs on a fake clock and treats 0.0.56 as the installed version.
 */
#include "app/services/check_update_version_widget.h"
#include "app/services/store_launcher.h"
#include "app/services/update_check_providers.h"
#include "app/services/update_response.h"
#include "app/services/update_view_model.h"

#include "core/config/app_config.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/app_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "l10n/localization_scope.h"
#include "shared/dialogs/common_info_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The check adds this name to a source's base, so the tests must publish under exactly this name
// for the manifest to be found.
const QString kManifestFile = u"com.qx.tavrin.window.json"_s;

// The expected value is the sign of a compared with b: -1 when a is older, 0 when equal, 1 when a
// is newer.
struct VersionCase {
    const char *name;
    QString a;
    QString b;
    int expected;
};

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, ComparesNumericPieces)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(UpdateViewModel::compareVersionNames(c.a, c.b), c.expected);
    // Swapping the sides must flip the sign, so each row also covers the opposite order.
    EXPECT_EQ(UpdateViewModel::compareVersionNames(c.b, c.a), -c.expected);
}

// Pieces are compared as numbers: 1.9.9 against 1.10 is decided by 9 < 10 and gives -1, although
// as text 1.9 sorts after 1.10. Missing and non-numeric pieces count as 0, and what follows a plus
// or minus sign is ignored, so 0.0.57-rc1 compares as 0.0.57.
INSTANTIATE_TEST_SUITE_P(
    Names, VersionComparison,
    ::testing::Values(VersionCase{"trailing_zero", u"0.0.56"_s, u"0.0.56.0"_s, 0},
                      VersionCase{"build_suffix", u"0.0.56"_s, u"0.0.56+12"_s, 0},
                      VersionCase{"pre_release_suffix", u"0.0.56"_s, u"0.0.56-beta"_s, 0},
                      VersionCase{"newer_candidate", u"0.0.56"_s, u"0.0.57-rc1"_s, -1},
                      VersionCase{"numeric_not_textual", u"1.9.9"_s, u"1.10"_s, -1},
                      VersionCase{"non_numeric_piece_is_zero", u"1.x.3"_s, u"1.0.3"_s, 0},
                      VersionCase{"installed_newer", u"2.0"_s, u"1.99.99"_s, 1},
                      VersionCase{"empty_is_zero", QString(), u"0.0"_s, 0}),
    test::CaseName{});

// The readable flag says whether fromJson gives a value at all, not whether the manifest holds
// enough for an update.
struct ManifestCase {
    const char *name;
    QJsonObject json;
    bool readable;
};

class ManifestReading : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestReading, StrictByType)
{
    const std::optional<UpdateResponse> read = UpdateResponse::fromJson(GetParam().json);
    ASSERT_EQ(read.has_value(), GetParam().readable);
    if (read) {
        // Writing the manifest out and reading it again must give an equal value, so toJson may
        // not lose a field that fromJson keeps.
        EXPECT_EQ(UpdateResponse::fromJson(read->toJson()), read);
    }
}

// Absent fields are allowed, even all of them, but a known field of the wrong type makes the whole
// manifest unreadable. The markets field is the exception: if it is not an object it is ignored,
// and odd values inside it do no harm.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestReading,
    ::testing::Values(
        ManifestCase{"full",
                     {{u"product_name"_s, u"Tavrin"_s},
                      {u"version"_s, u"1.2.3"_s},
                      {u"download_link"_s, u"https://dl.example/t.exe"_s},
                      {u"force"_s, true},
                      {u"markets"_s, QJsonObject{{u"google_play"_s, false}, {u"x"_s, u"yes"_s}}}},
                     true},
        ManifestCase{"empty", {}, true},
        ManifestCase{"version_is_a_number", {{u"version"_s, 57}}, false},
        ManifestCase{"force_is_text", {{u"force"_s, u"true"_s}}, false},
        ManifestCase{"link_is_an_object", {{u"download_link"_s, QJsonObject{}}}, false},
        ManifestCase{"markets_not_an_object_is_ignored", {{u"markets"_s, u"all"_s}}, true}),
    test::CaseName{});

// The parameterized suite above is registered with the Manifests prefix, so this plain suite can
// use the same name.
TEST(ManifestReading, MarketValuesAreTrueOnlyForTheBooleanTrue)
{
    const auto read = UpdateResponse::fromJson(
        {{u"markets"_s, QJsonObject{{u"google_play"_s, u"true"_s}, {u"store"_s, true}}}});
    // Both levels are checked first: an unreadable manifest and a manifest without markets would
    // each make the lines below dereference nothing.
    ASSERT_TRUE(read && read->markets);
    EXPECT_FALSE(read->markets->value(u"google_play"_s));
    EXPECT_TRUE(read->markets->value(u"store"_s));
    // The text "true" was stored as false, and the true entry under "store" does not make up for
    // it. With no markets at all the answer is true.
    EXPECT_FALSE(UpdateViewModel::isMarketEnabled(read->markets));
    EXPECT_TRUE(UpdateViewModel::isMarketEnabled(std::nullopt));
}

// The opened flag covers two things at once: the launcher's return value and whether the link
// reached the opener.
struct LinkOpenCase {
    const char *name;
    QString link;
    bool opened;
};

class DownloadLinks : public ::testing::TestWithParam<LinkOpenCase> {};

TEST_P(DownloadLinks, OnlyHttpsLinksAreOpened)
{
    QList<QUrl> handed;
    // The recorder reports success for whatever it gets, so a false result below can only come
    // from the launcher's own check of the link.
    const StoreLauncher launcher([&handed](const QUrl &url) {
        handed << url;
        return true;
    });
    EXPECT_EQ(launcher.openDownloadLink(GetParam().link), GetParam().opened);
    // A refused link must not reach the opener at all; a false return value alone would not show
    // that.
    EXPECT_EQ(handed.size(), GetParam().opened ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DownloadLinks,
    ::testing::Values(LinkOpenCase{"https", u"https://dl.example.com/tavrin-0.0.57.exe"_s, true},
                      LinkOpenCase{"https_upper_case", u"HTTPS://dl.example.com/t.exe"_s, true},
                      LinkOpenCase{"http", u"http://dl.example.com/t.exe"_s, false},
                      LinkOpenCase{"file", u"file:///tmp/t.exe"_s, false},
                      LinkOpenCase{"javascript", u"javascript:alert(1)"_s, false},
                      LinkOpenCase{"custom_handler", u"ms-settings:windowsupdate"_s, false},
                      LinkOpenCase{"no_host", u"https:///t.exe"_s, false},
                      LinkOpenCase{"relative", u"/downloads/t.exe"_s, false},
                      LinkOpenCase{"empty", QString(), false}),
    test::CaseName{});

TEST(UpdateSources, ComeFromTheConfiguration)
{
    AppConfig config;
    config.defaultUrl = u"https://api.example.com/api"_s;
    // The primary base is the configured address plus /apk_versions. The fallback stays empty
    // until its own configuration value is set, so a second source is optional.
    UpdateCheckSources sources = UpdateCheckSources::fromConfig(config, u"0.1.0"_s);
    EXPECT_EQ(sources.primaryBase, u"https://api.example.com/api/apk_versions"_s);
    EXPECT_TRUE(sources.fallbackBase.isEmpty());
    config.values.insert(u"UPDATE_MANIFEST_FALLBACK_BASE"_s,
                         u"https://cdn.example.com/apk_versions"_s);
    sources = UpdateCheckSources::fromConfig(config, u"0.1.0"_s);
    EXPECT_EQ(sources.fallbackBase, u"https://cdn.example.com/apk_versions"_s);
    // A slash at the end of the base must not be doubled: with or without it, the file name
    // follows one slash.
    EXPECT_EQ(UpdateConfig::forBase(sources.fallbackBase + u"/"_s).manifestUrl,
              QUrl(u"https://cdn.example.com/apk_versions/com.qx.tavrin.window.json"_s));
}

// Builds the smallest manifest that can lead to an offer: a version and a link. Tests that need a
// forced update add that field themselves.
QJsonObject manifest(const QString &version, const QString &link = u"https://dl.example/t.exe"_s)
{
    return {{u"version"_s, version}, {u"download_link"_s, link}};
}

// Serves both manifest sources from one fake service and lets the real providers fetch from them.
// Two overrides steer the container: the sources, with 0.0.56 as the installed version, and a
// launcher that records links instead of opening them.
class UpdateCheckOverLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_manifests = test::installUpdateManifestRoutes(m_service);
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                updateCheckSourcesProvider.overrideWithValue(UpdateCheckSources{
                    m_manifests.primaryBase, m_manifests.fallbackBase, u"0.0.56"_s}),
                storeLauncherProvider.overrideWithValue(
                    std::make_shared<const StoreLauncher>([this](const QUrl &url) {
                        m_opened << url;
                        return true;
                    }))},
            m_clock);
    }

    // Dereferences the result without a check, as faults of a source are expected to come back as
    // a state and not as a failed future. The provider keeps its result: a second check in one
    // test needs an invalidate first.
    UpdateState check()
    {
        return *test::runTask(m_container->future(checkUpdateFutureProvider)).data();
    }

    // Counts requests on the content part of the service, where the fallback is served; requests
    // to the primary do not show up here.
    int fallbackRequests()
    {
        return int(m_service.content().requests("GET", u"/apk_versions/{file}"_s).size());
    }

    test::FakeService m_service;
    test::FakeUpdateManifests m_manifests;
    FakeClock m_clock;
    QList<QUrl> m_opened;
    // Declared last and so destroyed first: the container uses the clock, and its launcher writes
    // to the list of opened links.
    std::unique_ptr<ProviderContainer> m_container;
};

TEST_F(UpdateCheckOverLoopback, ANewerPublishedVersionIsOfferedWithoutAskingTheFallback)
{
    QJsonObject newer = manifest(u"0.0.57-rc1"_s);
    newer.insert(u"force"_s, true);
    m_manifests.primary->publish(kManifestFile, newer);
    // Far newer than the primary's version, so it would show in the result if the fallback were
    // asked or preferred.
    m_manifests.fallback->publish(kManifestFile, manifest(u"9.0.0"_s));
    test::LogCapture log;
    const UpdateState state = check();
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(state))
        << describeUpdateState(state).toStdString();
    // The version is passed on as published, with its -rc1, although the comparison ignored that
    // suffix. The force flag comes along too.
    EXPECT_EQ(std::get<UpdateAvailable>(state).data,
              (CheckUpdateDataModel{u"https://dl.example/t.exe"_s, u"0.0.57-rc1"_s, true}));
    EXPECT_EQ(fallbackRequests(), 0);
    EXPECT_TRUE(log.contains(u"[CheckUpdate] Starting check for updates..."_s));
    EXPECT_TRUE(log.contains(
        u"[CheckUpdate] Backend host: update 0.0.57-rc1 at https://dl.example/t.exe"_s));
    // A plain GET: none of the service's headers.
    const auto sent = m_service.lastRequest("GET", u"/apk_versions/{file}"_s);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->hasHeader("X-API-KEY"));
    EXPECT_FALSE(sent->hasHeader("Authorization"));
}

TEST_F(UpdateCheckOverLoopback, TheSameOrAnOlderVersionIsUpToDateAndDecidesAlone)
{
    m_manifests.primary->publish(kManifestFile, manifest(u"0.0.56+12"_s));
    // The state names the installed version, not the published one: 0.0.56+12 here and 0.0.55
    // below both give 0.0.56.
    EXPECT_EQ(check(), UpdateState(UpdateNotAvailable{u"0.0.56"_s}));
    EXPECT_EQ(fallbackRequests(), 0);

    m_manifests.primary->publish(kManifestFile, manifest(u"0.0.55"_s));
    // Without this the container would return the stored first result, and the test would pass
    // without reading the older manifest.
    m_container->invalidate(checkUpdateFutureProvider);
    EXPECT_EQ(check(), UpdateState(UpdateNotAvailable{u"0.0.56"_s}));
    EXPECT_EQ(fallbackRequests(), 0);
}

// Each fault prepares the primary's shelf in its own way; the test body and the expected outcome
// are the same for all.
struct PrimaryFault {
    const char *name;
    std::function<void(test::FakeManifestShelf &)> publish;
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class PrimaryWithoutDecision
    : public UpdateCheckOverLoopback
    , public ::testing::WithParamInterface<PrimaryFault> {};

TEST_P(PrimaryWithoutDecision, TheFallbackDecides)
{
    GetParam().publish(*m_manifests.primary);
    m_manifests.fallback->publish(kManifestFile, manifest(u"0.0.60"_s));
    const UpdateState state = check();
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(state))
        << describeUpdateState(state).toStdString();
    // Some faults publish 0.0.99 on the primary, which is newer than 0.0.60. Seeing 0.0.60
    // therefore shows that the primary's answer was dropped as a whole.
    EXPECT_EQ(std::get<UpdateAvailable>(state).data.version, u"0.0.60"_s);
    EXPECT_EQ(fallbackRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrimaryWithoutDecision,
    ::testing::Values(
        PrimaryFault{"not_published_404", [](test::FakeManifestShelf &) {}},
        PrimaryFault{"server_error",
                     [](test::FakeManifestShelf &s) {
                         s.publishAnswer(kManifestFile,
                                         test::FakeResponse::message(503, u"busy"_s));
                     }},
        PrimaryFault{"malformed_json",
                     [](test::FakeManifestShelf &s) {
                         s.publishAnswer(kManifestFile, test::FakeResponse::malformedJson());
                     }},
        PrimaryFault{"not_an_object",
                     [](test::FakeManifestShelf &s) {
                         // Valid JSON with status 200, but the top level is an array, so there are
                         // no fields to read.
                         s.publishAnswer(kManifestFile,
                                         test::FakeResponse::raw(200, "[1,2]", "application/json"));
                     }},
        PrimaryFault{"version_is_a_number",
                     [](test::FakeManifestShelf &s) {
                         s.publish(
                             kManifestFile,
                             {{u"version"_s, 57}, {u"download_link"_s, u"https://dl.example/t"_s}});
                     }},
        PrimaryFault{"no_download_link",
                     [](test::FakeManifestShelf &s) {
                         // Newer than the installed version but without a link: an offer nobody
                         // could follow does not count as a decision.
                         s.publish(kManifestFile, {{u"version"_s, u"0.0.99"_s}});
                     }},
        PrimaryFault{"success_but_not_200",
                     [](test::FakeManifestShelf &s) {
                         // 203 is in the success range and the body is a complete manifest, yet
                         // the answer is not accepted.
                         s.publishAnswer(kManifestFile,
                                         test::FakeResponse::json(manifest(u"0.0.99"_s), 203));
                     }}),
    test::CaseName{});

TEST_F(UpdateCheckOverLoopback, APrimaryThatDoesNotAnswerWithin15SecondsGivesWayToTheFallback)
{
    test::FakeGate gate;
    // The primary holds back its answer even before the headers, so only the clock can end this
    // request. The held version 0.0.99 would be an offer if it got through.
    m_manifests.primary->publishAnswer(kManifestFile,
                                       test::FakeAnswer::stallBeforeHeaders(
                                           &gate, test::FakeResponse::json(manifest(u"0.0.99"_s))));
    m_manifests.fallback->publish(kManifestFile, manifest(u"0.0.56"_s));
    auto checking = m_container->future(checkUpdateFutureProvider);
    // The request must have reached the service before the clock moves, so that the 15 seconds are
    // already running.
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() == 1; }));
    m_clock.advance(std::chrono::milliseconds(14'999));
    // Lets a timeout that fires too early show itself as a fallback request before the count is
    // checked at 14,999 ms.
    QCoreApplication::processEvents();
    EXPECT_EQ(fallbackRequests(), 0);
    // 14,999 + 1 makes the full 15,000 ms, and the check moves on to the fallback.
    m_clock.advance(std::chrono::milliseconds(1));
    const auto settled = test::runTask(std::move(checking));
    // The fallback's 0.0.56 equals the installed version, so the result is up to date, which the
    // held 0.0.99 could not have given.
    EXPECT_EQ(*settled.data(), UpdateState(UpdateNotAvailable{u"0.0.56"_s}));
    EXPECT_EQ(fallbackRequests(), 1);
    gate.release();
}

TEST_F(UpdateCheckOverLoopback, NoManifestAnywhereSkipsQuietly)
{
    test::LogCapture log;
    // Nothing is published on either shelf, so both sources answer 404. The check ends as skipped
    // with a reason, not as an error.
    EXPECT_EQ(check(), UpdateState(UpdateCheckSkipped{u"No update source for this platform"_s}));
    EXPECT_TRUE(
        log.contains(u"UpdateViewModel: version JSON fetch failed: kind=badResponse status=404"_s));
    EXPECT_TRUE(log.contains(
        u"[CheckUpdate] Legacy CDN host: skipped: No update source for this platform"_s));
}

TEST_F(UpdateCheckOverLoopback, ANonHttpsDownloadLinkIsNeverOpened)
{
    // The check itself does not judge the link: the update still counts as available, and the
    // refusal comes only at launch.
    m_manifests.primary->publish(kManifestFile, manifest(u"1.0.0"_s, u"file:///tmp/evil.sh"_s));
    const UpdateState state = check();
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(state));
    // The callback does nothing; the listener is there so that the status stays watched while the
    // launch runs and is read afterwards.
    const Subscription watching =
        m_container->listen(updateLaunchStatusProvider, [](const auto &) {});
    test::LogCapture log;
    test::runTask(m_container->read(updateLaunchStatusProvider.notifier()).start(state));
    EXPECT_TRUE(m_opened.isEmpty());
    // After the refused link the status is back at idle, not launched, and the only other trace is
    // the log line below.
    EXPECT_EQ(m_container->read(updateLaunchStatusProvider), UpdateLaunchStatus::idle);
    EXPECT_TRUE(log.contains(
        u"[CheckUpdate] Update launch failed for update 1.0.0 at file:///tmp/evil.sh"_s));
}

TEST_F(UpdateCheckOverLoopback, AnHttpsLinkIsOpenedOnceAndStaysLaunched)
{
    m_manifests.primary->publish(kManifestFile,
                                 manifest(u"1.0.0"_s, u"https://dl.example/t.exe?sig=secret"_s));
    const UpdateState state = check();
    const Subscription watching =
        m_container->listen(updateLaunchStatusProvider, [](const auto &) {});
    auto &launch = m_container->read(updateLaunchStatusProvider.notifier());
    test::runTask(launch.start(state));
    // The second start finds the status already launched and opens nothing, so the list below
    // holds one entry.
    test::runTask(launch.start(state));
    // The query part reaches the opener unchanged, as a download link may not work without it.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(u"https://dl.example/t.exe?sig=secret"_s)});
    EXPECT_EQ(m_container->read(updateLaunchStatusProvider), UpdateLaunchStatus::launched);
}

TEST_F(UpdateCheckOverLoopback, TheLabelOffersAForcedUpdateThatOnlyTheCrossCloses)
{
    // The kit takes its time from the fixture's clock, which nothing advances in this test; motion
    // is switched off so that no animation has to run its course.
    setKitClock(&m_clock);
    themeController().setMotionEnabled(false);
    QJsonObject forced = manifest(u"0.0.57"_s);
    forced.insert(u"force"_s, true);
    m_manifests.primary->publish(kManifestFile, forced);

    QWidget window;
    window.resize(1280, 800);
    LocalizationScope scope(&window);
    // Widgets made with new belong to the window through their parent and are deleted with it.
    auto *navigator = new Navigator(&window);
    navigator->resize(1280, 800);
    navigator->setAsRoot();
    auto firstPage = navigator->push(new QWidget);
    // Outside any route (as on a screen without one): the notice opens on the root navigator.
    auto *label = new CheckUpdateVersionWidget(*m_container, &window);
    label->move(20, 760);
    window.show();
    // The installed version shows from the start, before the check has settled; hasUpdate follows
    // once the manifest has been read.
    EXPECT_EQ(label->text(), u"V 0.0.56"_s);
    EXPECT_FALSE(label->hasUpdate());
    ASSERT_TRUE(test::waitUntil([&] { return label->hasUpdate(); }));

    // Depths are compared with this value instead of fixed numbers, since the first page is
    // already on the stack.
    const int before = navigator->depth();
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->depth() == before + 1; }));
    auto *dialog = navigator->findChild<CommonInfoDialog *>();
    ASSERT_NE(dialog, nullptr);
    // A forced update offers no way to decline: the button is absent, not merely disabled.
    EXPECT_EQ(dialog->findChild<QWidget *>(u"cancelButton"_s), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"dialogMessage"_s)->text(),
              u"It is necessary to update to the latest version V-0.0.57 of my Miravel App."_s);
    const QString file = test::renderOutputDir(u"app_services"_s) + u"/update_dialog_forced.png"_s;
    // The picture is for looking at; the test only requires that it can be written.
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();

    // A tap on the barrier leaves it open.
    QWidget *route = navigator->topRoute();
    // The point (5, 5) lies near the corner of the route, away from the dialog.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->depth(), before + 1);

    // A disabled button would ignore the click, so the test waits until it accepts one.
    ASSERT_TRUE(test::waitUntil([&] { return dialog->confirmButton()->isEnabled(); }));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !m_opened.isEmpty(); }));
    EXPECT_EQ(dialog->findChild<QLabel *>(u"dialogMessage"_s)->text(),
              u"The latest version V-0.0.57 of my Miravel App is being downloaded."_s);
    // Once the link has been opened the dialog stays, with a new text and its button disabled, so
    // the download cannot be started twice from here.
    EXPECT_TRUE(test::waitUntil([&] { return !dialog->confirmButton()->isEnabled(); }));

    QTest::mouseClick(dialog->findChild<QWidget *>(u"closeButton"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->depth() == before; }));
    // Takes the fixture's clock out again: it is destroyed with the fixture, while this setting
    // outlasts the test.
    setKitClock(nullptr);
}

} // namespace
} // namespace tavrin
