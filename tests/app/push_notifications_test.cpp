/*
 * Feeds push messages as JSON text into the program's notification wiring and checks what reaches
 * the desktop and the sound player. The fixture builds a ProviderContainer in which fakes stand in
 * for the desktop service, the player and the conversation opener, and these record what they are
 * asked to do. A test saves any preferences it needs, calls receive(), which runs the listener's
 * task, and then reads the records. Taps go the other way: the wiring leaves its handler in the
 * fake desktop, and the test calls it with a payload.
 */
#include "app/area_wiring.h"
#include "app/navigation_wiring.h"
#include "app/notification_wiring.h"
#include "app/push_message_listener.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "app/services/temp_prefs.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "shared/navigation/navigator.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"
#include "utils/notifications/desktop_notifier.h"
#include "utils/notifications/notification_sound_player.h"
#include "utils/notifications/notification_utils.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class FakeDesktop final : public DesktopNotifier {
public:
    bool initialize() override
    {
        ++initialised;
        return true;
    }
    void show(DesktopNotification notification) override
    {
        shown.push_back(std::move(notification));
    }
    void cancel(int id) override { cancelled.push_back(id); }
    // Stays empty until the wiring sets it, so a test checks it before the call; calling an empty
    // std::function throws.
    void setTapHandler(TapHandler handler) override { onTap = std::move(handler); }

    int initialised = 0;
    std::vector<DesktopNotification> shown;
    std::vector<int> cancelled;
    TapHandler onTap;
};

class FakeSounds final : public NotificationSoundPlayer {
public:
    void playAsset(const QString &asset) override { played.append(asset); }
    QStringList played;
};

QJsonObject pushMessageJson(const char *text)
{
    // Text that does not parse gives an empty object, so a typo in a case behaves like a message
    // with no fields.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The session's desktop notifications as the program wires them, over a fake
// notification service and player.
class PushNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_prefs = test::openTempPrefs(m_dir);
        std::vector<Override> overrides =
            notificationOverrides(u"http://127.0.0.1:9"_s, m_sounds, m_desktop);
        // The container gets a bare pointer here and callbacks that capture this below, so the
        // fixture's members have to outlive it.
        overrides.push_back(sessionPrefsProvider.overrideWithValue(m_prefs.get()));
        overrides.push_back(areaRegistryProvider.overrideWithValue(buildAreaRegistry()));
        overrides.push_back(conversationOpenerProvider.overrideWithValue(ConversationOpener{
            [this](int tab, QString slug) { m_opened.append(QString::number(tab) + u':' + slug); },
            [this](QWidget *, QString slug, bool) { m_opened.append(u"page:"_s + slug); }}));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
    }

    // Drops the container while the preferences, the clock and the list its callbacks append to
    // still exist.
    void TearDown() override { m_container.reset(); }

    DesktopNotifications &desktop() { return *m_container->read(desktopNotificationsProvider); }
    void receive(const char *message)
    {
        test::runTask(desktop().listener->onMessage(pushMessageJson(message)));
    }
    void save(const QString &key, const QString &value)
    {
        // A failed assertion leaves only this helper; the test that called it carries on, already
        // marked as failed.
        ASSERT_TRUE(test::runTask(m_prefs->saveString(key, value)));
    }

    QTemporaryDir m_dir;
    FakeClock m_clock;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<FakeDesktop> m_desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<FakeSounds> m_sounds = std::make_shared<FakeSounds>();
    QStringList m_opened;
    std::unique_ptr<ProviderContainer> m_container;
};

struct PushCase {
    const char *name;
    const char *message;
    const char *language;
    /// Title and body shown; none when nothing shows.
    std::optional<std::pair<QString, QString>> shown;
    bool cancelsCall42 = false;
};

class PushMessages
    : public PushNotifications
    , public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushMessages, ShowRemoveOrDropAsTheMessageSays)
{
    const PushCase &c = GetParam();
    save(u"app_language"_s, QString::fromLatin1(c.language));
    receive(c.message);
    if (c.shown) {
        // Stops the test unless exactly one was shown, since the next lines index the first
        // element.
        ASSERT_EQ(m_desktop->shown.size(), 1u);
        EXPECT_EQ(m_desktop->shown[0].title, c.shown->first);
        EXPECT_EQ(m_desktop->shown[0].body, c.shown->second);
        // The chosen sound plays here, so the desktop stays quiet.
        EXPECT_TRUE(m_desktop->shown[0].suppressSound);
        EXPECT_EQ(m_sounds->played, QStringList{u"sounds/notification_liquid_sync.wav"_s});
    } else {
        EXPECT_TRUE(m_desktop->shown.empty());
        EXPECT_TRUE(m_sounds->played.isEmpty());
    }
    // Both sides are negated: the call_ended case needs a non-empty list, the other cases an empty
    // one.
    EXPECT_EQ(m_desktop->cancelled.empty(), !c.cancelsCall42);
}

// In the reply case meta and conversation are JSON strings inside the JSON, so they take a second
// parse: the name Ko gives the title, and Ops with the preview gives "in Ops: on it". The call id
// comes as a number in one case and as a string in another.
INSTANTIATE_TEST_SUITE_P(
    Messages, PushMessages,
    ::testing::Values(
        PushCase{"reply_reads_like_a_list_row",
                 R"js({"event":"message_replied","id":"p1",
                 "meta":"{\"replied_by\":{\"name\":\"Ko\"}}",
                 "conversation":"{\"slug\":\"s1\",\"name\":\"Ops\"}","preview":"on it"})js",
                 "en", std::pair{u"Ko replied"_s, u"in Ops: on it"_s}},
        PushCase{"unknown_event_keeps_the_services_text",
                 R"({"event":"some_new_event","id":"p2","title":"Hi","subtitle":"hello"})", "my",
                 std::pair{u"Hi"_s, u"hello"_s}},
        PushCase{"no_event_is_dropped", R"({"id":"p3","title":"x"})", "en", std::nullopt},
        PushCase{"call_ended_removes_its_notification", R"({"type":"call_ended","call_id":42})",
                 "en", std::nullopt, true},
        PushCase{"incoming_call_in_burmese", R"({"type":"incoming_call","call_id":"7"})", "my",
                 std::pair{u"မသိသော ခေါ်ဆိုသူ"_s, u"အဝင်ဖုန်း"_s}},
        PushCase{"call_without_id_is_dropped", R"({"type":"incoming_call"})", "en", std::nullopt}),
    test::CaseName{});

TEST_F(PushNotifications, ConnectsOnceAndTheChosenSoundFollowsTheSettings)
{
    // No sound has been saved yet, so this message plays the default, liquid_sync.
    receive(R"({"event":"user_mentioned","id":"a"})");
    save(u"notification_sound_id"_s, u"wizards_whisper"_s);
    receive(R"({"event":"user_mentioned","id":"b"})");
    // With sound off the third message is still shown, but it has no channel and adds nothing to
    // the played list, which stays at two entries.
    ASSERT_TRUE(test::runTask(m_prefs->saveBool(u"notification_sound_on"_s, false)));
    receive(R"({"event":"user_mentioned","id":"c"})");

    EXPECT_EQ(m_desktop->initialised, 1);
    ASSERT_EQ(m_desktop->shown.size(), 3u);
    EXPECT_EQ(m_desktop->shown[1].channel, u"miravel_alerts_wizards_whisper"_s);
    EXPECT_EQ(m_desktop->shown[2].channel, std::nullopt);
    EXPECT_EQ(m_sounds->played, (QStringList{u"sounds/notification_liquid_sync.wav"_s,
                                             u"sounds/notification_wizards_whisper.wav"_s}));
}

TEST_F(PushNotifications, NoLogLineHoldsTheMessagesText)
{
    test::LogCapture log;
    receive(R"({"event":"user_mentioned","id":"a","title":"SECRET-TITLE",
        "subtitle":"SECRET-BODY","preview":"SECRET-PREVIEW"})");
    // Has no event and is dropped, so the count below stays at one, while the log check covers the
    // dropped message too.
    receive(R"({"title":"SECRET-TITLE"})");
    ASSERT_EQ(m_desktop->shown.size(), 1u);
    EXPECT_FALSE(log.contains(u"SECRET"_s));
}

TEST_F(PushNotifications, ATapShowsTheConversationAtItsMessageOrTheNotificationsTab)
{
    Navigator window;
    window.resize(1280, 800);
    window.setAsRoot();
    // A first message brings the wiring up; the tap handler has to be set by then.
    receive(R"({"event":"user_mentioned","id":"a"})");
    ASSERT_TRUE(m_desktop->onTap);

    // The slug abc comes from the path in action_url, and message_id becomes the message to scroll
    // to.
    m_desktop->onTap(
        uR"({"event":"user_mentioned","action_url":"/conversation/abc/x","message_id":"m1"})"_s);
    // The entry 0:abc comes from the tab callback with tab 0; the page callback would have
    // recorded page:abc.
    EXPECT_EQ(m_opened, QStringList{u"0:abc"_s});
    const auto target = m_container->read(pendingChatScrollTargetProvider);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->messageId, u"m1"_s);
    EXPECT_EQ(target->slug, u"abc"_s);

    // This payload names a conversation too, yet its event leads to the notifications tab.
    m_desktop->onTap(uR"({"event":"task_assigned","conversationSlug":"abc"})"_s);
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kNotifications);
}

} // namespace
} // namespace tavrin
