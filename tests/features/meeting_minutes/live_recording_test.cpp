/*
 * Drives the live recorder with a fake microphone on the test clock and checks the draft row, the
 * WAV file, the reported state and the panel against each other. Advancing the clock brings in
 * audio, a flush writes it to the file and the draft row, and the tests wait for the row before
 * they look at anything else. The microphone is shared between the test and the recorder, so a
 * test can refuse a start, lose the device or compare the file with the source. The last part
 * covers the waveform, the elapsed text and the panel's path to the record sheet.
 */
#include "fake_live_recorder.h"
#include "fake_service/wait_until.h"
#include "features/meeting_minutes/domain/live_recording_ports.h"
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"
#include "features/meeting_minutes/presentation/recording/live_recording_overlay_host.h"
#include "features/meeting_minutes/presentation/recording/live_recording_panel.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "recording_audio.h"
#include "recording_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/navigation/navigator.h"
#include "shared/states/live_recording_waveform.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/render_output.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

// 16000 frames a second of two bytes each, so a byte count divided by this gives seconds of audio.
constexpr qint64 kBytesPerSecond = 32000;

/// The live recording over the fake microphone, which plays a sox tone in on
/// the test clock.
class LiveRecording : public test::RecordingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_toneDir.isValid());
        const QString tone = m_toneDir.filePath(u"tone.wav"_s);
        ASSERT_TRUE(test::makeCanonicalTone(tone, 10.0)) << "sox installed?";
        // The 44-byte WAV header is cut off, so offsets into the source match offsets into a
        // recording's samples.
        m_microphone->source = test::fileBytes(tone).mid(44);
        // Ten seconds are 320000 bytes; a tone of another rate or sample size would upset every
        // later byte comparison.
        ASSERT_EQ(m_microphone->source.size(), 10 * kBytesPerSecond);
        test::RecordingFixture::SetUp();
        signIn(u"user-a"_s);
    }

    // Each recorder the factory makes gets the same microphone and the fixture's clock, so audio
    // comes at the pace the test sets and the test keeps a hand on the device.
    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides;
        overrides.push_back(liveRecorderGatewayProvider.overrideWithValue(
            LiveRecorderGatewayFactory([this]() -> std::unique_ptr<PcmCapture> {
                return std::make_unique<test::FakeLiveRecorder>(m_clock, m_microphone);
            })));
        return overrides;
    }

    // Nothing comes back both when there is no draft and when the read fails, so a test expecting
    // no row can't tell the two apart.
    std::optional<TranscriptDraftRow> row()
    {
        const auto read = runTask(drafts().latestRestorable({u"user-a"_s, false}));
        return read.isSuccess() ? *read.data() : std::nullopt;
    }

    /// Advances the clock a second at a time and waits for each flush to
    /// reach the draft.
    void record(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // The count carries over between calls: after `record(2)`, a `record(1)` waits until
            // the row says more than 2.
            const qint64 before = m_recordedSeconds;
            m_clock.advance(1s);
            // The draft is written asynchronously, so the clock having moved does not yet mean
            // that the row has. A timeout ends only this helper, not the calling test.
            ASSERT_TRUE(waitUntil([&] {
                const auto current = row();
                return current && current->recordingSeconds > before;
            }));
            m_recordedSeconds = row()->recordingSeconds;
        }
    }

    QTemporaryDir m_toneDir;
    std::shared_ptr<test::FakeMicrophone> m_microphone = std::make_shared<test::FakeMicrophone>();
    // Seconds the row had at the last wait. It starts at 0 with each test's own fixture and
    // assumes one recording per test.
    qint64 m_recordedSeconds = 0;
};

// Pins the order at the start, row first and samples after, and then reads the file while the
// recorder still has it in use.
TEST_F(LiveRecording, TheDraftIsDurableBeforeTheFirstSampleAndTheFileValidAfterEveryFlush)
{
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    const LiveRecordingState started = recorder().state();
    EXPECT_EQ(started.phase, LiveRecordingPhase::recording);
    std::optional<TranscriptDraftRow> first = row();
    ASSERT_TRUE(first.has_value()) << "the row exists before any sample came";
    EXPECT_EQ(first->id, started.draftId);
    EXPECT_EQ(first->eventId, u"event-1"_s);
    EXPECT_EQ(first->meetingMinuteId, u"minute-1"_s);
    EXPECT_EQ(first->recordingSeconds, 0);
    EXPECT_EQ(first->userId, std::optional<QString>(u"user-a"_s));
    EXPECT_EQ(QFileInfo(first->audioPath).absolutePath(), recordingsDirectory());
    // The clock hasn't moved since the start, so the row found above can't owe its existence to a
    // chunk of audio.
    EXPECT_EQ(m_microphone->offset, 0);

    for (int second = 1; second <= 3; ++second) {
        record(1);
        // Opened in the middle of the recording: the header must describe the samples after each
        // flush, not just after the stop.
        const auto opened = test::openWithSndFile(first->audioPath);
        ASSERT_TRUE(opened.has_value()) << second;
        EXPECT_EQ(opened->frames, second * 16000) << second;
        EXPECT_EQ(row()->recordingSeconds, second);
        // The samples are the microphone's, in order.
        EXPECT_EQ(test::fileBytes(first->audioPath).mid(44),
                  m_microphone->source.left(second * kBytesPerSecond));
    }
    EXPECT_EQ(recorder().state().elapsed, 3000ms);
    EXPECT_FALSE(recorder().state().levels.isEmpty());

    runTask(recorder().stop());
    const LiveRecordingState stopped = recorder().state();
    EXPECT_EQ(stopped.phase, LiveRecordingPhase::idle);
    ASSERT_TRUE(stopped.finished.has_value());
    EXPECT_EQ(stopped.finished->id, started.draftId);
    EXPECT_EQ(stopped.finished->recordingSeconds, 3);
    // A second reader agrees on the length: 3 seconds * 16000 = 48000 samples.
    EXPECT_EQ(test::soxiSamples(first->audioPath), std::optional<qint64>(48000));
    EXPECT_TRUE(QFileInfo::exists(first->audioPath)) << "a recording file is never deleted";
}

TEST_F(LiveRecording, PausedTimeIsNotRecordedAndResumeGoesOn)
{
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    record(1);
    recorder().pause();
    EXPECT_EQ(recorder().state().phase, LiveRecordingPhase::paused);
    // Three seconds pass on the clock while paused. Were they recorded, the draft would end at 5
    // seconds instead of 2.
    m_clock.advance(3s);
    recorder().resume();
    record(1);
    runTask(recorder().stop());
    ASSERT_TRUE(recorder().state().finished.has_value());
    EXPECT_EQ(recorder().state().finished->recordingSeconds, 2);
    // The file equals the first 64000 bytes of the source without a gap, so the pause neither
    // wrote audio nor used any up.
    EXPECT_EQ(test::fileBytes(recorder().state().finished->audioPath).mid(44),
              m_microphone->source.left(2 * kBytesPerSecond));
}

// After the halt each way of writing is tried in turn: time passing, the awaited flush, the
// immediate flush and a new start. File size and row must stay as they were.
TEST_F(LiveRecording, AfterTheHaltNothingMoreIsWritten)
{
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    record(2);
    // A copy of the whole row, so a change to any field it compares would show, not just one to
    // the seconds.
    const TranscriptDraftRow before = *row();
    const qint64 size = QFileInfo(before.audioPath).size();
    recorder().haltDraftPersistence();
    m_clock.advance(3s);
    runTask(recorder().flushDraft());
    recorder().flushDraftNow();
    EXPECT_EQ(QFileInfo(before.audioPath).size(), size);
    EXPECT_EQ(row(), std::optional<TranscriptDraftRow>(before));
    EXPECT_FALSE(recorder().state().isActive());
    // The halt outlasts the recording it stopped: a new start is refused as well.
    EXPECT_FALSE(runTask(recorder().start(u"event-2"_s, u"minute-2"_s)));
    EXPECT_EQ(row(), std::optional<TranscriptDraftRow>(before)) << "no new draft either";
}

TEST_F(LiveRecording, ALostDeviceIsAFailureAndKeepsTheAudioSoFar)
{
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    record(2);
    // Half a second past the last flush, so there is audio the row doesn't count yet. `record`
    // can't be used here, as it moves in whole seconds.
    m_clock.advance(500ms);
    m_microphone->lose(u"input device not found"_s);
    // The recorder winds up asynchronously after the loss; `finished` appearing is the sign that
    // the file can be checked.
    ASSERT_TRUE(waitUntil([&] { return recorder().state().finished.has_value(); }));
    const LiveRecordingState ended = recorder().state();
    ASSERT_TRUE(ended.recorderFailure.has_value());
    EXPECT_EQ(ended.recorderFailure->error, AudioRecorderError::noMicrophone);
    EXPECT_EQ(ended.recorderFailure->seq, 1);
    // Two and a half seconds came; all of them are in the file.
    EXPECT_EQ(test::fileBytes(ended.finished->audioPath).mid(44),
              m_microphone->source.left(2 * kBytesPerSecond + kBytesPerSecond / 2));
    ASSERT_TRUE(test::openWithSndFile(ended.finished->audioPath).has_value());
    EXPECT_EQ(row()->id, ended.finished->id) << "the draft stays";
}

// One refusal by the device and the error it must become. The text is all that differs between the
// cases, so the error has to be chosen from it.
struct StartFailureCase {
    const char *name;
    QString refusal;
    AudioRecorderError error;
};

class LiveRecordingStartFailure
    : public LiveRecording
    , public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(LiveRecordingStartFailure, LeavesNoDraftAndNumbersEachFailure)
{
    m_microphone->refuseWith = GetParam().refusal;
    // Two identical refusals in a row get the numbers 1 and 2, which lets a listener notice the
    // second although its error is the same.
    for (qint64 attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
        const LiveRecordingState state = recorder().state();
        EXPECT_EQ(state.phase, LiveRecordingPhase::idle);
        ASSERT_TRUE(state.recorderFailure.has_value());
        EXPECT_EQ(state.recorderFailure->error, GetParam().error);
        EXPECT_EQ(state.recorderFailure->seq, attempt) << "equal failures still differ";
    }
    EXPECT_EQ(row(), std::nullopt);
    // A refused start must not leave an empty recording behind either.
    EXPECT_TRUE(QDir(recordingsDirectory()).entryList(QDir::Files).isEmpty());
}

// The last text mentions the input device too but maps to `notSupported`, so naming the device is
// not enough to count as a missing microphone.
INSTANTIATE_TEST_SUITE_P(
    Refusals, LiveRecordingStartFailure,
    ::testing::Values(StartFailureCase{"no_input_device", u"no input device"_s,
                                       AudioRecorderError::noMicrophone},
                      StartFailureCase{"permission", u"Permission denied by the system"_s,
                                       AudioRecorderError::permissionDenied},
                      StartFailureCase{"other", u"the input device did not start"_s,
                                       AudioRecorderError::notSupported}),
    test::CaseName{});

TEST_F(LiveRecording, CaptionsAreUnavailableAndTheRecordingGoesOn)
{
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    // The optional being set is what marks captions as unavailable; the recording itself carries
    // on and still reaches its first flush.
    EXPECT_EQ(recorder().state().liveCaptionsError, std::optional<QString>(QString()));
    record(1);
    EXPECT_EQ(recorder().state().phase, LiveRecordingPhase::recording);
}

TEST_F(LiveRecording, ARecordingInProgressIsOfferedAtTheNextRunWithItsFileRepaired)
{
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    record(2);
    // Taken now, because the recorder and its state go away with the container.
    const QString path = recorder().state().audioPath;
    // A run that ended without stopping: the next one sees the draft.
    m_container.reset();
    // Only the container is renewed; the database stays open, unlike in the kill test, where a
    // whole process ends.
    openContainer();
    signIn(u"user-a"_s);
    const std::optional<TranscriptDraft> draft = offeredInANewRun();
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->audioPath, path);
    EXPECT_EQ(draft->recordingSeconds, 2);
    // These are samples, not bytes: 2 seconds * 16000.
    EXPECT_EQ(test::soxiSamples(path), std::optional<qint64>(32000));
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

TEST(LiveRecordingWaveformBars, FillTheWidthBetweenAFifthAndTheWholeHeight)
{
    for (const qreal t : {0.0, 0.25, 0.5, 0.99}) {
        // Each bar takes 3 for itself and 3 for the gap, so a width of 100 holds 100 / 6 = 16
        // whole steps.
        const QList<QRectF> bars = LiveRecordingWaveform::bars(100, 30, 3, 3, t);
        ASSERT_EQ(bars.size(), 16) << t;
        for (int i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(bars.at(i).left(), i * 6) << t;
            EXPECT_EQ(bars.at(i).width(), 3);
            // A fifth of 30 is 6. The small tolerance absorbs floating-point error at both limits.
            EXPECT_GE(bars.at(i).height(), 6.0 - 1e-9);
            EXPECT_LE(bars.at(i).height(), 30.0 + 1e-9);
            EXPECT_NEAR(bars.at(i).center().y(), 15.0, 1e-9) << "centred";
        }
    }
    // Bar 0 at phase 0: s = 0, so three fifths of the height.
    EXPECT_NEAR(LiveRecordingWaveform::bars(100, 30, 3, 3, 0).at(0).height(), 18.0, 1e-9);
    // A bar of 3 would fit into 5, but a full step of 6 does not, so there are none.
    EXPECT_TRUE(LiveRecordingWaveform::bars(5, 30, 3, 3, 0).isEmpty());
}

TEST(LiveRecordingElapsed, ReadsHoursMinutesAndSeconds)
{
    EXPECT_EQ(recordingElapsedText(0ms), u"0:00:00"_s);
    // Cut down, not rounded: one millisecond short of a minute still reads 59 seconds.
    EXPECT_EQ(recordingElapsedText(59999ms), u"0:00:59"_s);
    // 3662 seconds are 1 hour, 1 minute and 2 seconds; minutes and seconds are padded to two
    // digits, hours are not.
    EXPECT_EQ(recordingElapsedText(std::chrono::milliseconds((3600 + 62) * 1000)), u"1:01:02"_s);
}

// One appearance of the panel. The name also becomes part of the picture's file name, so two looks
// with the same name would overwrite each other.
struct PanelLook {
    const char *name;
    ThemeMode mode;
    const char *language;
    int width;
};

class LiveRecordingPanelLooks
    : public LiveRecording
    , public ::testing::WithParamInterface<PanelLook> {
protected:
    void SetUp() override
    {
        // Theme, motion and language are set before the base sets up the session, so nothing is
        // built with the previous look.
        themeController().setMotionEnabled(false);
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
        LiveRecording::SetUp();
    }
    void TearDown() override
    {
        // The overlay host inside the window was given the container by reference, so the window
        // has to go before the base takes the fixture down.
        m_window.reset();
        LiveRecording::TearDown();
        // The theme controller outlives the test, so the light mode is put back for the tests that
        // follow.
        themeController().setMode(ThemeMode::Light);
    }

    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<Navigator> m_window;
};

// Follows one recording through the panel from start to stop, with a picture of the running and
// the paused state for each look.
TEST_P(LiveRecordingPanelLooks, ShowsTheTimeAndLevelsPausesAndStopsIntoTheRecordSheet)
{
    // The application view as MyApp has it: a navigator with a page.
    m_window = std::make_unique<Navigator>();
    auto *page = new QWidget();
    page->setAutoFillBackground(true);
    (void)m_window->push(page);
    m_window->resize(GetParam().width, 700);
    auto *host = new LiveRecordingOverlayHost(*m_container, m_window.get());
    m_window->show();
    ASSERT_TRUE(runTask(recorder().start(u"event-1"_s, u"minute-1"_s)));
    LiveRecordingPanel *panel = host->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    EXPECT_NE(panel->findChild<QWidget *>(u"liveRecordingWaveform"_s)->isHidden(), true)
        << "the moving waveform until the first levels";
    record(2);
    EXPECT_EQ(panel->elapsedLabel()->text(), u"0:00:02"_s);
    EXPECT_TRUE(panel->findChild<QWidget *>(u"liveRecordingLevels"_s)->isVisible());
    // Matters most at a width of 420, where a panel laid out for the desktop would stick out.
    EXPECT_TRUE(m_window->rect().contains(panel->geometry())) << "inside the window";
    const QString look = QString::fromLatin1(GetParam().name);
    // Lets queued layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    const QString dir = test::renderOutputDir(u"meeting_minutes"_s);
    EXPECT_TRUE(m_window->grab().save(dir + u"/recording_panel_"_s + look + u".png"_s));

    QTest::mouseClick(panel->pauseButton(), Qt::LeftButton);
    EXPECT_EQ(recorder().state().phase, LiveRecordingPhase::paused);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(dir + u"/recording_panel_paused_"_s + look + u".png"_s));
    // The same button pauses and resumes, so the second click brings the recording back.
    QTest::mouseClick(panel->pauseButton(), Qt::LeftButton);
    EXPECT_EQ(recorder().state().phase, LiveRecordingPhase::recording);

    QTest::mouseClick(panel->stopButton(), Qt::LeftButton);
    // The stopped recording's sheet opens, wherever the side-sheet route puts it.
    ASSERT_TRUE(waitUntil([&] {
        // Every widget of the application is searched, as the sheet need not be a child of this
        // window. It must be visible too, since merely existing isn't being open.
        const QWidgetList widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *widget) {
            return qobject_cast<const RecordMeetingMinuteSideSheet *>(widget) &&
                   widget->isVisible();
        });
    }));
    EXPECT_FALSE(panel->isVisible());
}

// Four looks instead of eight, yet each pair of theme and language, theme and width, and language
// and width occurs once.
INSTANTIATE_TEST_SUITE_P(
    Looks, LiveRecordingPanelLooks,
    ::testing::Values(PanelLook{"light_en_desktop", ThemeMode::Light, "en", 1280},
                      PanelLook{"dark_my_desktop", ThemeMode::Dark, "my", 1280},
                      PanelLook{"light_my_narrow", ThemeMode::Light, "my", 420},
                      PanelLook{"dark_en_narrow", ThemeMode::Dark, "en", 420}),
    test::CaseName{});

} // namespace
} // namespace tavrin
