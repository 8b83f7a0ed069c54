/*
 * Drives the notification sound screens as a user would, by clicking named widgets in a test
 * window, with a fake preview player in place of audio and preferences kept in a temporary
 * directory. The fixture builds a provider container over these two, so a click travels from
 * widget to provider to player or preferences, and the tests then read the far end. Screens change
 * through queued events and a hand-driven clock, so settle() has to run between an action and a
 * check that depends on it. A separate table checks the bar heights of the preview waveform as
 * plain arithmetic.
 */
#include "features/notification/domain/notification_providers.h"
#include "features/notification/domain/notification_sound_preview.h"
#include "features/notification/presentation/notification_list_page.h"
#include "features/notification/presentation/notification_setting_icon.h"
#include "features/notification/presentation/notification_sound_rows.h"
#include "features/notification/presentation/notification_sound_side_sheet.h"

#include "app/services/temp_prefs.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_environment.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/shown_widgets.h"
#include "utils/notifications/sound_preview_player.h"

#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// One sound at a time, ended when the test says.
class FakePreviewPlayer final : public SoundPreviewPlayer {
public:
    // The asset is recorded before the refusal check, so the list holds attempts as well as
    // previews that started. On success the callback is kept and replaces an earlier one without
    // calling it.
    bool play(const QString &asset, std::function<void()> finished) override
    {
        played.append(asset);
        if (refuse)
            return false;
        m_finished = std::move(finished);
        return true;
    }
    // Drops the callback without running it: a stopped preview does not report itself as finished.
    void stop() override
    {
        ++stops;
        m_finished = {};
    }
    void finishByItself()
    {
        // The slot is emptied before the callback runs, so playing() is already false inside it,
        // and a play() made from the callback would keep its own callback.
        if (auto done = std::exchange(m_finished, {}))
            done();
    }
    // The kept callback doubles as the playing flag, so play() has to be given a non-empty
    // function for this to turn true.
    [[nodiscard]] bool playing() const { return bool(m_finished); }

    QStringList played;
    int stops = 0;
    bool refuse = false;

private:
    std::function<void()> m_finished;
};

class NotificationSoundScreens : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_prefs = test::openTempPrefs(m_dir);
        m_home = test::watch(window->push(m_page = new QWidget));
        // The container gets a bare pointer to the preferences, so m_prefs has to outlive it. The
        // player is shared instead: the test and the screens hold the same fake. The clock is the
        // one settle() advances.
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{sessionPrefsProvider.overrideWithValue(m_prefs.get()),
                                  notificationSoundPreviewPlayerProvider.overrideWithValue(
                                      std::shared_ptr<SoundPreviewPlayer>(m_player))},
            clock);
    }

    void TearDown() override
    {
        // Pending events and deletions run while the container still exists, because the widgets
        // under test were given a reference to it. It then goes before the base fixture's own
        // teardown.
        settle();
        m_container.reset();
        UiKitTest::TearDown();
    }

    // Four rounds, 400 ms of test time in total, because the work of one round can queue more for
    // the next. Deferred deletions are sent by type: Qt holds them back until control returns to
    // an event loop, and a test body does not return to one.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            flush();
            clock.advance(100ms);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Null when no such widget is on show, which the tests also use to prove that a sheet has
    // closed.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        return test::shownChild<W>(window.get(), name);
    }

    // Settles first so that the button is looked up on the finished screen, and again so that the
    // effects of the click are in place. A missing button fails the test but leaves just this
    // helper, and the caller carries on.
    void click(const QString &name)
    {
        settle();
        auto *button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    NotificationSoundRow *row(const QString &name) const
    {
        return shown<NotificationSoundRow>(name);
    }

    // A widget without an opacity effect counts as fully opaque. qobject_cast passes a null
    // through, so one check covers both no effect and an effect of another kind.
    static qreal opacityOf(QWidget *widget)
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }

    NotificationSoundSettingSideSheet *openSheet()
    {
        NotificationSoundSettingSideSheet::show(*m_container, m_page);
        settle();
        return shown<NotificationSoundSettingSideSheet>(u"notificationSoundSheet"_s);
    }

    const NotificationSettingsState &settings() const
    {
        return m_container->read(notificationSettingsProvider);
    }

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so standing between m_dir and m_container closes the
    // preferences after their user and before their directory is removed.
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<FakePreviewPlayer> m_player = std::make_shared<FakePreviewPlayer>();
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    QWidget *m_page = nullptr;
    std::shared_ptr<test::RouteOutcome> m_home;
    std::unique_ptr<ProviderContainer> m_container;
};

TEST_F(NotificationSoundScreens, TheSheetDraftsPreviewsAndSavesOnlyOnConfirm)
{
    NotificationSoundSettingSideSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 428);
    auto *confirm = shown<CommonButton>(u"notificationSoundConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(row(u"notificationSound_liquid_sync"_s)->isSelected()) << "the saved sound";
    // Confirm follows the difference between draft and saved values, not the fact of a click:
    // picking the saved sound again further down disables it once more.
    EXPECT_FALSE(confirm->isEnabled());

    click(u"notificationSound_crystal_chime"_s);
    EXPECT_EQ(m_player->played, QStringList{u"sounds/notification_crystal_chime.wav"_s});
    EXPECT_TRUE(row(u"notificationSound_crystal_chime"_s)->isPreviewing());
    EXPECT_TRUE(confirm->isEnabled());

    // A second tile stops the first sound: one waveform, on the second.
    click(u"notificationSound_wizards_whisper"_s);
    EXPECT_FALSE(row(u"notificationSound_crystal_chime"_s)->isPreviewing());
    EXPECT_TRUE(row(u"notificationSound_wizards_whisper"_s)->isPreviewing());
    m_player->finishByItself();
    settle();
    EXPECT_FALSE(row(u"notificationSound_wizards_whisper"_s)->isPreviewing())
        << "a preview that ends by itself takes its waveform";

    // Back to the saved values: nothing to confirm again.
    click(u"notificationSound_liquid_sync"_s);
    EXPECT_FALSE(confirm->isEnabled());

    // Sound off stops the preview and dims the tiles, which then ignore taps.
    click(u"notificationSound_crystal_chime"_s);
    ASSERT_TRUE(m_player->playing());
    click(u"notificationSoundOff"_s);
    EXPECT_FALSE(m_player->playing());
    EXPECT_FALSE(row(u"notificationSound_crystal_chime"_s)->isPreviewing());
    // Dimming and disabling sit on the parent that holds the tiles, so the opacity is read there
    // and not on a single tile.
    QWidget *tiles = row(u"notificationSound_crystal_chime"_s)->parentWidget();
    EXPECT_DOUBLE_EQ(opacityOf(tiles), 0.4);
    EXPECT_FALSE(tiles->isEnabled());
    const int playedBefore = int(m_player->played.size());
    QTest::mouseClick(row(u"notificationSound_wizards_whisper"_s), Qt::LeftButton);
    EXPECT_EQ(m_player->played.size(), playedBefore);
    EXPECT_TRUE(row(u"notificationSound_crystal_chime"_s)->isSelected())
        << "the chosen sound stays marked";

    // The switch and the sound are written together by this one click. The preferences hold the
    // switch as the text "false", not as a boolean.
    click(u"notificationSoundConfirm"_s);
    EXPECT_EQ(settings(), (NotificationSettingsState{false, NotificationSound::crystalChime}));
    EXPECT_EQ(m_prefs->getString(u"notification_sound_on"_s), u"false"_s);
    EXPECT_EQ(m_prefs->getString(u"notification_sound_id"_s), u"crystal_chime"_s);
    EXPECT_EQ(shown(u"notificationSoundSheet"_s), nullptr);
}

TEST_F(NotificationSoundScreens, ClosingTheSheetOtherwiseKeepsTheSettingsAndStopsThePreview)
{
    ASSERT_NE(openSheet(), nullptr);
    click(u"notificationSound_wizards_whisper"_s);
    click(u"notificationSoundOff"_s);
    click(u"notificationSoundOn"_s);
    // This tile is already the chosen one after the off and on clicks, yet clicking it starts a
    // preview again. The test needs one running at the moment the sheet closes.
    click(u"notificationSound_wizards_whisper"_s);
    ASSERT_TRUE(m_player->playing());
    window->popRoute(window->topRoute());
    settle();
    EXPECT_EQ(shown(u"notificationSoundSheet"_s), nullptr);
    EXPECT_FALSE(m_player->playing()) << "the preview ends with the sheet";
    EXPECT_EQ(settings(), NotificationSettingsState{});
    // No value at all, rather than the default's id: closing without confirm writes nothing.
    EXPECT_EQ(m_prefs->getString(u"notification_sound_id"_s), std::nullopt);
}

TEST_F(NotificationSoundScreens, APreviewThatCannotPlayOnlyClearsItsMark)
{
    m_player->refuse = true;
    ASSERT_NE(openSheet(), nullptr);
    click(u"notificationSound_crystal_chime"_s);
    EXPECT_FALSE(row(u"notificationSound_crystal_chime"_s)->isPreviewing());
    EXPECT_TRUE(row(u"notificationSound_crystal_chime"_s)->isSelected());
    EXPECT_EQ(settings(), NotificationSettingsState{});
}

TEST_F(NotificationSoundScreens, TheDesktopMenuSwitchesAtOnceAndItsSoundRowOpensTheSheet)
{
    auto *icon = new NotificationSettingIcon(*m_container, m_page);
    icon->show();
    settle();
    click(u"notificationSoundButton"_s);
    ASSERT_NE(icon->menu(), nullptr);
    EXPECT_EQ(icon->menu()->width(), 170);
    EXPECT_EQ(row(u"notificationMenuSound"_s)->text(), u"Liquid Sync"_s);

    // Unlike the sheet, the menu has no draft, so state and preferences are checked straight after
    // the click.
    click(u"notificationMenuSoundOff"_s);
    EXPECT_FALSE(settings().soundOn);
    EXPECT_EQ(m_prefs->getString(u"notification_sound_on"_s), u"false"_s);
    ASSERT_NE(icon->menu(), nullptr) << "on and off leave the menu open";
    EXPECT_TRUE(row(u"notificationMenuSoundOff"_s)->isSelected());
    EXPECT_FALSE(row(u"notificationMenuSound"_s)->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(row(u"notificationMenuSound"_s)), 0.5);
    QTest::mouseClick(row(u"notificationMenuSound"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(shown(u"notificationSoundSheet"_s), nullptr) << "dimmed, it opens nothing";

    click(u"notificationMenuSoundOn"_s);
    EXPECT_TRUE(row(u"notificationMenuSound"_s)->isEnabled());
    click(u"notificationMenuSound"_s);
    EXPECT_EQ(icon->menu(), nullptr);
    EXPECT_NE(shown(u"notificationSoundSheet"_s), nullptr);
}

TEST_F(NotificationSoundScreens, ANarrowWindowGetsABottomSheetAndAFullWidthSoundSheet)
{
    window->resize(700, 800);
    auto *icon = new NotificationSettingIcon(*m_container, m_page);
    icon->show();
    settle();
    click(u"notificationSoundButton"_s);
    // At 700 pixels the same button opens a bottom sheet in place of the menu. Its rows carry the
    // menu's names, so the clicks below are the same as on the wide window.
    EXPECT_EQ(icon->menu(), nullptr);
    ASSERT_NE(shown(u"notificationSoundBottomSheet"_s), nullptr);
    click(u"notificationMenuSoundOff"_s);
    EXPECT_FALSE(settings().soundOn);
    click(u"notificationMenuSoundOn"_s);
    click(u"notificationMenuSound"_s);
    EXPECT_EQ(shown(u"notificationSoundBottomSheet"_s), nullptr);
    auto *sheet = shown<NotificationSoundSettingSideSheet>(u"notificationSoundSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 700);
}

// One sample of the waveform: which bar, counted from 0, the point t in its swing, and the
// expected height in pixels.
struct WaveCase {
    const char *name;
    int bar;
    qreal t;
    qreal height;
};

class NotificationWaveform : public ::testing::TestWithParam<WaveCase> {};

TEST_P(NotificationWaveform, BarsSwingBetweenThreePixelsAndTheirOwnHeight)
{
    EXPECT_NEAR(NotificationSoundWaveform::barHeight(GetParam().bar, GetParam().t),
                GetParam().height, 1e-6);
}

// Bar 0 swings between 3 and 4, reaching the top at t = 0.25 and the bottom at 0.75. Bar 3 at the
// same 0.25 shows a different phase. The expected heights are rounded to six decimals, hence the
// tolerance of 1e-6.
INSTANTIATE_TEST_SUITE_P(Bars, NotificationWaveform,
                         ::testing::Values(WaveCase{"first_at_its_top", 0, 0.25, 4.0},
                                           WaveCase{"first_at_its_lowest", 0, 0.75, 3.0},
                                           WaveCase{"fourth_phase_shifted", 3, 0.25, 11.114378},
                                           WaveCase{"twelfth_at_rest", 11, 0.0, 14.148102}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
