/*
 * Drives NotificationUtils with recording fakes for the notifier and the sounds, a fake clock,
 * preferences in a temporary folder and a local HTTP server for pictures. A test calls show() with
 * a payload, lets the task finish and then reads what reached the fakes, the server and the cache
 * folder. Taps go the other way: the handler stored in FakeNotifier is called by hand and the
 * tapRouted signal is watched. The last test leaves the fixture aside and runs the real
 * DBusDesktopNotifier against a fake service on the session bus.
 */
#include "utils/notifications/dbus_desktop_notifier.h"
#include "utils/notifications/notification_utils.h"

#include "core/prefs/shared_pref_utils.h"
#include "core/time/fake_clock.h"
#include "fake_service/fake_http_server.h"
#include "support/case_name.h"
#include "support/run_task.h"
#include "utils/fake_notification_service.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Keeps every call in order and shows nothing. `cancelled` holds the notifier's own int ids, not
// push ids, and `onTap` stays empty until a handler is set, so tests check it before calling it.
class FakeNotifier final : public DesktopNotifier {
public:
    bool initialize() override { return true; }
    void show(DesktopNotification notification) override
    {
        shown.push_back(std::move(notification));
    }
    void cancel(int id) override { cancelled.push_back(id); }
    void setTapHandler(TapHandler handler) override { onTap = std::move(handler); }

    std::vector<DesktopNotification> shown;
    std::vector<int> cancelled;
    TapHandler onTap;
};

// Records assets played directly. The user's selected sound does not pass through here but through
// the playSelectedSound hook.
class FakeSoundPlayer final : public NotificationSoundPlayer {
public:
    void playAsset(const QString &asset) override { played.push_back(asset); }
    std::vector<QString> played;
};

QJsonObject payloadJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

class NotificationUtilsTest : public ::testing::Test {
protected:
    // Preferences must be loaded and the server listening before the object under test is built.
    // The three routes stand for the outcomes of a download: a body, a success with no bytes, and
    // a 404.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        test::runTask(m_prefs->init());
        ASSERT_TRUE(m_server.listen());
        m_server.route("GET", u"/p/photo.png"_s, [](const test::FakeRequest &) {
            return test::FakeResponse::raw(200, QByteArray("png-bytes"), "image/png");
        });
        m_server.route("GET", u"/p/empty.png"_s,
                       [](const test::FakeRequest &) { return test::FakeResponse::raw(200, {}); });
        m_server.route("GET", u"/p/missing.png"_s,
                       [](const test::FakeRequest &) { return test::FakeResponse::notFound(); });
        makeUtils({});
    }

    void makeUtils(NotificationHooks hooks)
    {
        // The old object goes first, so two instances never share the notifier, the preferences
        // and the picture folder. Plain assignment would build the new one while the old one still
        // lives.
        m_utils.reset();
        m_utils = std::make_unique<NotificationUtils>(
            m_notifier, m_sounds, *m_prefs, m_clock,
            NotificationUtils::Options{m_dir.filePath(u"noti_images"_s), std::move(hooks)});
    }

    QString pictureUrl(const QString &path) const { return m_server.origin().toString() + path; }
    // Hidden files are counted too, so a leftover with a leading dot would also fail the test.
    int picturesCached() const
    {
        return static_cast<int>(
            QDir(m_utils->imageCacheFolder()).entryList(QDir::Files | QDir::Hidden).size());
    }
    // Runs the task to its end, so callers can check the fakes straight after it returns.
    void show(QJsonObject payload, std::optional<QString> image = std::nullopt)
    {
        test::runTask(
            m_utils->showNotificationWithActions(u"body"_s, std::move(payload), u"title"_s, image));
    }

    QTemporaryDir m_dir;
    FakeClock m_clock;
    FakeNotifier m_notifier;
    FakeSoundPlayer m_sounds;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    test::FakeHttpServer m_server;
    // Declared last and therefore destroyed first, while the notifier, preferences, clock, server
    // and folder it was built with still exist.
    std::unique_ptr<NotificationUtils> m_utils;
};

// Two pushes with the id "push-7" must share one notification id, and a push without an id must
// get a different one. Cancelling works from the push id alone, because the same number can be
// worked out again from it.
TEST_F(NotificationUtilsTest, SamePushIdReplacesAndCancelRemovesIt)
{
    show(payloadJson(R"({"id":"push-7","type":"chat"})"));
    show(payloadJson(R"({"id":"push-7","type":"chat","again":true})"));
    show(payloadJson(R"({"type":"chat"})"));
    ASSERT_EQ(m_notifier.shown.size(), 3u);
    EXPECT_EQ(m_notifier.shown[0].id, m_notifier.shown[1].id);
    EXPECT_NE(m_notifier.shown[2].id, m_notifier.shown[0].id);
    // Compared as parsed objects, so key order and spacing in the text do not matter. The tap
    // handler later gets this payload back, which is why the newer one has to be carried.
    EXPECT_EQ(QJsonDocument::fromJson(m_notifier.shown[1].payload.toUtf8()).object(),
              payloadJson(R"({"id":"push-7","type":"chat","again":true})"));
    EXPECT_EQ(m_notifier.shown[0].openActionLabel, u"Open"_s);

    m_utils->cancelForPushId(u"push-7"_s);
    EXPECT_EQ(m_notifier.cancelled, std::vector<int>{m_notifier.shown[0].id});
}

// The open conversation is known from the stored "active_chat_slug". The payloads use different
// push ids, so only the slug can explain why the first is held back and the second shown.
TEST_F(NotificationUtilsTest, OpenConversationSuppressesItsNotification)
{
    EXPECT_TRUE(test::runTask(m_prefs->saveString(u"active_chat_slug"_s, u"abc"_s)));
    show(payloadJson(R"({"id":"1","conversation":"{\"slug\":\"abc\"}"})"));
    EXPECT_TRUE(m_notifier.shown.empty());
    show(payloadJson(R"({"id":"2","conversation":"{\"slug\":\"other\"}"})"));
    EXPECT_EQ(m_notifier.shown.size(), 1u);
}

struct PictureCase {
    const char *name;
    const char *path;
    bool expectPicture;
};

// Joins the fixture with a parameter. WithParamInterface is used because TestWithParam would bring
// in a second ::testing::Test base.
class NotificationPictures
    : public NotificationUtilsTest
    , public ::testing::WithParamInterface<PictureCase> {};

// A picture that cannot be had must not cost the user the notification: it is shown once in every
// case. A 200 answer without bytes counts as a failure like the 404, and neither may leave a file
// that later looks like a cached picture.
TEST_P(NotificationPictures, FailedDownloadsShowWithoutPictureAndCacheNothing)
{
    show(payloadJson(R"({"id":"p"})"), pictureUrl(QString::fromLatin1(GetParam().path)));
    ASSERT_EQ(m_notifier.shown.size(), 1u);
    EXPECT_EQ(m_notifier.shown[0].imagePath.has_value(), GetParam().expectPicture);
    EXPECT_EQ(picturesCached(), GetParam().expectPicture ? 1 : 0);
    if (GetParam().expectPicture) {
        QFile file(*m_notifier.shown[0].imagePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("png-bytes"));
    }
}

INSTANTIATE_TEST_SUITE_P(Downloads, NotificationPictures,
                         ::testing::Values(PictureCase{"ok", "/p/photo.png", true},
                                           PictureCase{"not_found", "/p/missing.png", false},
                                           PictureCase{"empty_body", "/p/empty.png", false}),
                         test::CaseName{});

TEST_F(NotificationUtilsTest, OnePictureIsFetchedOnceAndAnEmptyCachedFileAgain)
{
    const QString url = pictureUrl(u"/p/photo.png?sig=1"_s);
    // Both calls are made before either is waited for. However their work overlaps, a single GET
    // has to serve both, and both notifications must name the same file.
    auto first =
        m_utils->showNotificationWithActions(u"b"_s, payloadJson(R"({"id":"a"})"), u"t"_s, url);
    auto second =
        m_utils->showNotificationWithActions(u"b"_s, payloadJson(R"({"id":"b"})"), u"t"_s, url);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    ASSERT_EQ(m_notifier.shown.size(), 2u);
    EXPECT_EQ(m_notifier.shown[0].imagePath, m_notifier.shown[1].imagePath);
    EXPECT_EQ(m_server.requests("GET", u"/p/photo.png"_s).size(), 1);

    // A cached hit needs no request; a 0-byte leftover is fetched again.
    show(payloadJson(R"({"id":"c"})"), url);
    EXPECT_EQ(m_server.requests("GET", u"/p/photo.png"_s).size(), 1);
    // Truncates the cached file in place, as an interrupted write might. Its existence alone must
    // not count as a hit, so the request count goes from 1 to 2 and the file has bytes again.
    QFile(*m_notifier.shown[0].imagePath).resize(0);
    show(payloadJson(R"({"id":"d"})"), url);
    EXPECT_EQ(m_server.requests("GET", u"/p/photo.png"_s).size(), 2);
    EXPECT_GT(QFileInfo(*m_notifier.shown.back().imagePath).size(), 0);
}

// Pictures of other people's messages: the user's own cache folder, never a
// fixed name in the shared temporary folder that another account could make first.
TEST_F(NotificationUtilsTest, PicturesGoToThePrivateCacheByDefault)
{
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(u"cache"_s)));
    // With 022 a plainly created file would be 0644 and a folder 0755. The stricter modes expected
    // below can then only come from the code under test, not from the umask of whoever runs the
    // tests.
    const mode_t umask = ::umask(022);
    m_utils.reset();
    // Default options name no picture folder, so the built-in choice is used. XDG_CACHE_HOME must
    // already point into the temporary folder, or the test would write to the real cache.
    m_utils = std::make_unique<NotificationUtils>(m_notifier, m_sounds, *m_prefs, m_clock,
                                                  NotificationUtils::Options{});
    show(payloadJson(R"({"id":"p"})"), pictureUrl(u"/p/photo.png"_s));
    ::umask(umask);
    // Restored before the checks, so a failing ASSERT cannot leave it changed for later tests. The
    // folder must be settled by now, since it is still asked for below.
    qputenv("XDG_CACHE_HOME", cacheHome);

    EXPECT_TRUE(m_utils->imageCacheFolder().startsWith(m_dir.filePath(u"cache/"_s)))
        << m_utils->imageCacheFolder().toStdString();
    EXPECT_TRUE(m_utils->imageCacheFolder().endsWith(u"/noti_images"_s));
    ASSERT_EQ(m_notifier.shown.size(), 1u);
    ASSERT_TRUE(m_notifier.shown[0].imagePath);
    // Keeps the permission bits and drops the file type. A failed stat gives -1, which equals no
    // real mode, so a missing path fails the check.
    const auto mode = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777)
                                                                       : -1;
    };
    EXPECT_EQ(mode(*m_notifier.shown[0].imagePath), 0600);
    EXPECT_EQ(mode(m_utils->imageCacheFolder()), 0700);
    EXPECT_EQ(mode(QFileInfo(m_utils->imageCacheFolder()).absolutePath()), 0700);
}

TEST_F(NotificationUtilsTest, InitializePrunesPicturesOlderThanAWeek)
{
    QDir().mkpath(m_utils->imageCacheFolder());
    // Ages are counted back from the fake clock, not the system clock, so the result does not
    // depend on the day of the run. An ASSERT in a lambda leaves only the lambda, not the test.
    const auto touch = [this](const QString &name, qint64 ageSecs) {
        QFile file(m_utils->imageCacheFolder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // a later flush would stamp the file again
        const QDateTime when =
            QDateTime::fromMSecsSinceEpoch(m_clock.now().millis()).addSecs(-ageSecs);
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // 604'800 seconds are 7 * 24 * 3600, one week. The two files lie a minute either side of that
    // limit, so only "old.png" may go.
    touch(u"old.png"_s, 604'800 + 60);
    touch(u"fresh.png"_s, 604'800 - 60);
    test::runTask(m_utils->initialize());
    EXPECT_EQ(QDir(m_utils->imageCacheFolder()).entryList(QDir::Files),
              QStringList{u"fresh.png"_s});
}

TEST_F(NotificationUtilsTest, SoundPreferenceSilencesBuzzAndNotificationSound)
{
    int selectedPlayed = 0;
    NotificationHooks hooks;
    hooks.selectedSoundId = [] { return std::optional<QString>(u"crystal_chime"_s); };
    // Captures a local by reference although m_utils outlives the test body, so nothing may play a
    // sound after the body returns.
    hooks.playSelectedSound = [&selectedPlayed] { ++selectedPlayed; };
    makeUtils(std::move(hooks));

    // The two sounds take separate paths: the buzz reaches the player as an asset, the
    // notification sound goes through the hook. The channel name ends in the selected sound id.
    m_utils->playBuzzSound();
    show(payloadJson(R"({"id":"s1"})"));
    EXPECT_EQ(m_sounds.played, std::vector<QString>{u"sounds/buzz_knock.wav"_s});
    EXPECT_EQ(selectedPlayed, 1);
    EXPECT_EQ(m_notifier.shown.back().channel, u"miravel_alerts_crystal_chime"_s);

    // Switched off without rebuilding the object, so the preference must be read anew on each use.
    // Both counts stay at 1 and the notification still appears, now without a channel.
    EXPECT_TRUE(test::runTask(m_prefs->saveBool(u"notification_sound_on"_s, false)));
    m_utils->playBuzzSound();
    show(payloadJson(R"({"id":"s2"})"));
    EXPECT_EQ(m_sounds.played.size(), 1u);
    EXPECT_EQ(selectedPlayed, 1);
    EXPECT_EQ(m_notifier.shown.back().channel, std::nullopt);
}

struct TapCase {
    const char *name;
    const char *payload;
    // No value means the tap emits nothing. A default NotificationTapRoute{} is different: it is a
    // route, the one for the notifications tab.
    std::optional<NotificationTapRoute> route;
};

class NotificationTaps
    : public NotificationUtilsTest
    , public ::testing::WithParamInterface<TapCase> {};

TEST_P(NotificationTaps, RouteAsDecided)
{
    // The tap handler must be in place once initialize() is done, and the spy must be connected
    // before the tap, since a signal emitted earlier would be missed.
    test::runTask(m_utils->initialize());
    QSignalSpy routed(m_utils.get(), &NotificationUtils::tapRouted);
    ASSERT_TRUE(m_notifier.onTap);
    m_notifier.onTap(QString::fromUtf8(GetParam().payload));
    if (!GetParam().route) {
        EXPECT_EQ(routed.count(), 0);
        return;
    }
    ASSERT_EQ(routed.count(), 1);
    EXPECT_EQ(routed.at(0).at(0).value<NotificationTapRoute>(), *GetParam().route);
}

NotificationTapRoute conversationRoute(QString slug, std::optional<QString> messageId,
                                       bool external = false, bool buzz = false)
{
    return NotificationTapRoute{NotificationTapTarget::Conversation, std::move(slug),
                                std::move(messageId), external, buzz};
}

// The event picks the target: a mention or a buzz opens the conversation, another event opens the
// tab even though its payload carries a slug. In the buzz row the nested "1" sets the external
// flag. A payload that is not a JSON object, such as [1,2], is dropped.
INSTANTIATE_TEST_SUITE_P(
    Payloads, NotificationTaps,
    ::testing::Values(
        TapCase{
            "mention_scrolls_to_message",
            R"({"event":"user_mentioned","action_url":"/conversation/abc/x","message_id":"m1"})",
            conversationRoute(u"abc"_s, u"m1"_s)},
        TapCase{
            "buzz_tells_buzz_feature",
            R"({"event":"message_buzzed","conversationSlug":"b","conversation":{"is_external_enabled":"1"}})",
            conversationRoute(u"b"_s, std::nullopt, true, true)},
        TapCase{"other_event_opens_notifications_tab",
                R"({"event":"task_assigned","conversationSlug":"abc"})", NotificationTapRoute{}},
        TapCase{"incoming_call_without_conversation", R"({"type":"incoming_call"})", std::nullopt},
        TapCase{"undecodable_payload", R"({oops)", std::nullopt},
        TapCase{"not_a_map", R"([1,2])", std::nullopt}),
    test::CaseName{});

TEST(DBusDesktopNotifier, ShowsReplacesCancelsAndReportsTapsOverTheSessionBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // A second, named connection makes the fake service a separate peer, so calls and signals
    // really cross the bus. The object is registered before the service name, so nobody can find
    // the name while the object is still absent.
    QDBusConnection serviceBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"tavrin_fake_notifications"_s);
    test::FakeNotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(
        QString::fromLatin1(DBusDesktopNotifier::kObjectPath), &service,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // The name can have one owner. On a desktop with a running notification service the test is
    // skipped and does not compete for it.
    if (!serviceBus.registerService(QString::fromLatin1(DBusDesktopNotifier::kServiceName)))
        GTEST_SKIP() << "a notification service already runs on this bus";

    DBusDesktopNotifier notifier;
    ASSERT_TRUE(notifier.initialize());
    QStringList taps;
    notifier.setTapHandler([&taps](const QString &payload) { taps.append(payload); });

    DesktopNotification first;
    first.id = 5;
    first.title = u"hello"_s;
    first.payload = u"{\"id\":\"x\"}"_s;
    first.imagePath = u"/tmp/a.png"_s;
    notifier.show(first);
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 5000);
    EXPECT_EQ(service.calls[0].summary, u"hello"_s);
    EXPECT_EQ(service.calls[0].hints.value(u"image-path"_s).toString(), u"/tmp/a.png"_s);
    // The service's own id arrives with its reply, after the call was recorded. Without this wait
    // the second show() might not yet know which notification to replace.
    QTRY_VERIFY_WITH_TIMEOUT(notifier.isShown(5), 5000);
    notifier.show(first); // the same id replaces the shown notification
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 2, 5000);
    // 41 is the service's id for the notification that the application knows as 5. Replacing, taps
    // and closing all depend on that mapping.
    EXPECT_EQ(service.calls[1].replaces, 41u);

    // The foreign id is sent first. Signals from one sender arrive in order, so once the tap for
    // 41 is in, a list with exactly one payload shows that 999 was ignored.
    Q_EMIT service.ActionInvoked(999, u"default"_s); // another application's notification
    Q_EMIT service.ActionInvoked(41, u"default"_s);
    QTRY_COMPARE_WITH_TIMEOUT(taps, QStringList{first.payload}, 5000);

    notifier.cancel(5);
    QTRY_COMPARE_WITH_TIMEOUT(service.closed, QList<uint>{41u}, 5000);
    serviceBus.unregisterService(QString::fromLatin1(DBusDesktopNotifier::kServiceName));
    QDBusConnection::disconnectFromBus(u"tavrin_fake_notifications"_s);
}

} // namespace
} // namespace tavrin
