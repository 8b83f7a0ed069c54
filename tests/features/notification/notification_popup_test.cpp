/*
 * Checks how arriving notifications replace each other in the pop-up, when one makes a sound, and
 * how the sound choice is stored. The pop-up tests push items by hand and move a fake clock, so
 * the gaps are exact and no test has to sleep. The notifier reports through two callbacks, one
 * that lists the ids marked read and one that counts sounds. The settings tests keep preferences
 * in a temporary directory and compare the raw strings stored there.
 */
#include "features/notification/domain/notification_popup_notifier.h"
#include "features/notification/domain/notification_settings.h"

#include "app/services/temp_prefs.h"
#include "core/time/fake_clock.h"
#include "support/run_task.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

NotificationItem item(const QString &id)
{
    NotificationItem made;
    made.id = id;
    made.title = u"t"_s;
    return made;
}

class PopupFixture : public ::testing::Test {
protected:
    FakeClock m_clock;
    int m_sounds = 0;
    QStringList m_marked;
    // Members are built in order of declaration, so the clock, the counter and the list must stay
    // above the notifier that uses them.
    NotificationPopupNotifier m_popup{[this](QString id) -> QCoro::Task<> {
                                          m_marked << id;
                                          co_return;
                                      },
                                      [this] { ++m_sounds; }, m_clock};
};

TEST_F(PopupFixture, TheNewestReplacesTheShownOneAndSoundsOncePerTwoSeconds)
{
    m_popup.push(item(u"a"_s));
    m_clock.advance(300ms);
    m_popup.push(item(u"b"_s));
    m_clock.advance(300ms);
    m_popup.push(item(u"c"_s));
    EXPECT_EQ(m_popup.state()->id, u"c"_s);
    EXPECT_EQ(m_sounds, 1);
}

// Time since the last sound played, and whether the next pop-up sounds.
struct GapCase {
    const char *name;
    std::chrono::microseconds gap;
    bool sounds;
};

class SoundGap
    : public PopupFixture
    , public ::testing::WithParamInterface<GapCase> {};

TEST_P(SoundGap, DecidesTheNextSound)
{
    m_popup.push(item(u"first"_s));
    // The first pop-up has sounded, so the count is 1 before the gap. After 1,999,999 us it stays
    // 1; after 2,000,000 us it becomes 2, because the limit itself is enough.
    m_clock.advance(GetParam().gap);
    m_popup.push(item(u"next"_s));
    EXPECT_EQ(m_sounds, GetParam().sounds ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Gaps, SoundGap,
                         ::testing::Values(GapCase{"oneMicrosecondShort", 1'999'999us, false},
                                           GapCase{"exactlyTwoSeconds", 2'000'000us, true},
                                           GapCase{"oneNineSeconds", 1'900'000us, false},
                                           GapCase{"twoAndAHalf", 2'500'000us, true}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(PopupFixture, ASkippedSoundDoesNotMoveTheTime)
{
    m_popup.push(item(u"a"_s));
    m_clock.advance(1'900ms);
    m_popup.push(item(u"b"_s)); // skipped
    m_clock.advance(600ms);     // 2.5 s after the one that played
    // Had the silent pop-up moved the time, this gap would be only 600 ms and the count would stay
    // 1.
    m_popup.push(item(u"c"_s));
    EXPECT_EQ(m_sounds, 2);
}

TEST_F(PopupFixture, TheShownItemAgainAndAnEmptyIdChangeNothing)
{
    m_popup.push(item(u"a"_s));
    // Five seconds is well past the sound gap, so the silence comes from the repeated id and not
    // from the two-second limit.
    m_clock.advance(5s);
    m_popup.push(item(u"a"_s));
    m_popup.push(item(QString()));
    EXPECT_EQ(m_popup.state()->id, u"a"_s);
    EXPECT_EQ(m_sounds, 1);
}

TEST_F(PopupFixture, DismissingAnotherIdKeepsThePopupButMarksItRead)
{
    m_popup.push(item(u"a"_s));
    test::runTask(m_popup.dismissAndMarkRead(u"z"_s));
    EXPECT_EQ(m_popup.state()->id, u"a"_s);
    test::runTask(m_popup.dismissAndMarkRead(u"a"_s));
    EXPECT_FALSE(m_popup.state().has_value());
    EXPECT_EQ(m_marked, (QStringList{u"z"_s, u"a"_s}));
}

class SoundSettings : public ::testing::Test {
protected:
    void SetUp() override { m_prefs = test::openTempPrefs(m_dir); }
    // Declared before the preferences, so the directory is removed only after they are destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<SharedPrefUtils> m_prefs;
};

TEST_F(SoundSettings, AbsentMeansOnWithLiquidSyncAndChangesAreStored)
{
    EXPECT_EQ(selectedNotificationSound(*m_prefs), NotificationSound::liquidSync);
    NotificationSettingsNotifier settings(m_prefs.get());
    EXPECT_TRUE(settings.state().soundOn);
    settings.selectSound(NotificationSound::wizardsWhisper);
    settings.setSoundOn(false);
    EXPECT_EQ(m_prefs->getString(u"notification_sound_id"_s), u"wizards_whisper"_s);
    EXPECT_EQ(m_prefs->getString(u"notification_sound_on"_s), u"false"_s);
    // Switching the sound off leaves the chosen id stored, so switching it on again brings the
    // same sound back.
    EXPECT_EQ(selectedNotificationSound(*m_prefs), std::nullopt);
    settings.setSoundOn(true);
    EXPECT_EQ(selectedNotificationSound(*m_prefs), NotificationSound::wizardsWhisper);
}

TEST_F(SoundSettings, AnUnknownStoredIdPlaysLiquidSyncAndAnEqualChoiceWritesNothing)
{
    test::runTask(m_prefs->saveString(u"notification_sound_id"_s, u"old_bell"_s));
    NotificationSettingsNotifier settings(m_prefs.get());
    EXPECT_EQ(settings.state().sound, NotificationSound::liquidSync);
    // The choice equals the fallback already in the state, so the unknown id is not overwritten.
    settings.selectSound(NotificationSound::liquidSync);
    EXPECT_EQ(m_prefs->getString(u"notification_sound_id"_s), u"old_bell"_s);
}

} // namespace
} // namespace tavrin
