/*
 * Tests the voice clip of the composer from the microphone button to the sent message. A fake
 * microphone feeds levels, the stop button turns the recording into a local file and an upload,
 * and the tests then send, remove, play or set aside that clip. The recorder and the attachments
 * live in the provider container under a key made of the input and the conversation, so the tests
 * read their state there while they act through the widgets. Uploads finish asynchronously, which
 * is why results are read after a settle.
 */
#include "composer_fixture.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Levels from -60 to 0 map linearly, so -30 gives 0.5, and values outside that range are clamped
// to 0 or 1.
TEST(VoiceLevels, DbfsMapsOntoZeroToOneAndTheWaveformKeepsPeaks)
{
    EXPECT_DOUBLE_EQ(AudioRecorderNotifier::normalisedLevel(-90), 0.0);
    EXPECT_DOUBLE_EQ(AudioRecorderNotifier::normalisedLevel(-60), 0.0);
    EXPECT_DOUBLE_EQ(AudioRecorderNotifier::normalisedLevel(-30), 0.5);
    EXPECT_DOUBLE_EQ(AudioRecorderNotifier::normalisedLevel(0), 1.0);
    EXPECT_DOUBLE_EQ(AudioRecorderNotifier::normalisedLevel(6), 1.0);

    QList<double> levels(100, 0.1);
    levels[42] = 0.9; // in the ninth of twenty stretches of five
    const QList<double> wave = AudioRecorderNotifier::waveformOf(levels, 20);
    ASSERT_EQ(wave.size(), 20);
    // Level 42 falls into the stretch 40 to 44, which is point 8. Its value is the peak of the
    // stretch; an average would have been 0.26.
    EXPECT_DOUBLE_EQ(wave.at(8), 0.9);
    EXPECT_DOUBLE_EQ(wave.at(9), 0.1);
    // Fewer levels than points come back unchanged, neither stretched nor padded to twenty.
    EXPECT_EQ(AudioRecorderNotifier::waveformOf({0.3, 0.4}, 20), (QList<double>{0.3, 0.4}));
}

class ComposerVoiceTest : public ComposerFixture {
protected:
    // Reads the state anew on each call and returns it by value. The key is fixed to room-a, so it
    // keeps following that conversation even when the composer shows another.
    AudioRecorderState voice()
    {
        return m_container->read(
            audioRecorderNotifierProvider(ComposerKey{u"chat_input"_s, u"room-a"_s}));
    }
    AttachmentUploadState files()
    {
        return m_container->read(
            attachmentUploadNotifierProvider(AttachmentListKey{u"chat_input"_s, u"room-a"_s}));
    }
    // Leaves a finished, uploaded clip in the draft. The composer must exist and be idle before
    // the call. A failed assertion ends just this helper, not the test that called it.
    void recordClip(int levels = 45)
    {
        QTest::mouseClick(child<QAbstractButton>("composerMic"), Qt::LeftButton);
        ASSERT_EQ(voice().phase, RecorderPhase::Recording);
        for (int i = 0; i < levels; ++i)
            m_mic->level(-60.0 + i);
        QTest::mouseClick(child<QAbstractButton>("composerRecordingStop"), Qt::LeftButton);
        ASSERT_TRUE(settle([this] { return voice().upload == ClipUploadStatus::Completed; }));
    }
};

TEST_F(ComposerVoiceTest, AClipAloneGoesOutAsAudioAndIsDeletedOnceSent)
{
    composer();
    QTest::mouseClick(child<QAbstractButton>("composerMic"), Qt::LeftButton);
    EXPECT_TRUE(child<QWidget>("composerRecordingBar")->isVisible());
    for (int i = 0; i < 45; ++i)
        m_mic->level(-60.0 + i);
    // The window keeps the last 40 levels.
    ASSERT_EQ(voice().levels.size(), AudioRecorderNotifier::kLevelWindow);
    // The 45 levels run from -60 to -16. With the first five dropped, the oldest one left is -55.
    EXPECT_DOUBLE_EQ(voice().levels.first(), AudioRecorderNotifier::normalisedLevel(-55));
    // Enter while recording sends nothing.
    QTest::keyClick(child<MentionTextField>("composerField"), Qt::Key_Return);
    EXPECT_TRUE(m_host.submitted.isEmpty());

    QTest::mouseClick(child<QAbstractButton>("composerRecordingStop"), Qt::LeftButton);
    ASSERT_TRUE(settle([this] { return voice().upload == ClipUploadStatus::Completed; }));
    EXPECT_EQ(voice().waveform.size(), AudioRecorderNotifier::kWaveformPoints);
    EXPECT_TRUE(child<QWidget>("composerClipPanel")->isVisible());
    // Path and id are copied out now, because sending resets the recorder and the state no longer
    // gives them afterwards.
    const QString clipPath = *voice().clipPath;
    const QString clipId = voice().uploadId.value_or(QString());
    EXPECT_TRUE(QFileInfo::exists(clipPath));
    EXPECT_FALSE(clipId.isEmpty());

    QTest::mouseClick(child<QAbstractButton>("composerSend"), Qt::LeftButton);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    // With no attachment beside it the clip makes the message an audio one; with a file beside it
    // the next test expects a file message.
    EXPECT_EQ(m_host.submitted.first().type, MessageType::Audio);
    EXPECT_EQ(m_host.submitted.first().uploadIds, QStringList{clipId});
    EXPECT_EQ(voice().phase, RecorderPhase::Idle);
    EXPECT_FALSE(QFileInfo::exists(clipPath));
}

TEST_F(ComposerVoiceTest, AClipWithAFileGoesLastAndTheMessageIsAFile)
{
    composer();
    composer().handleDroppedFiles({writeFile(u"plan.pdf"_s, "%PDF-1.4 plan")});
    ASSERT_TRUE(
        settle([this] { return !files().files.isEmpty() && files().pendingFiles().isEmpty(); }));
    // The microphone is offered only while nothing else is held.
    EXPECT_FALSE(child<QWidget>("composerMic")->isVisible());
    // With the microphone button hidden there is nothing to click, so the recorder is started and
    // stopped through its notifier.
    m_container
        ->read(audioRecorderNotifierProvider(ComposerKey{u"chat_input"_s, u"room-a"_s}).notifier())
        .start();
    m_mic->level(-20);
    // Starts the task without waiting for it. The callback is empty because the settle below
    // watches the upload state instead, which also keeps the event loop turning.
    QCoro::connect(
        m_container
            ->read(
                audioRecorderNotifierProvider(ComposerKey{u"chat_input"_s, u"room-a"_s}).notifier())
            .stopAndUpload(FileUploadType::conversation, std::nullopt),
        m_window.get(), [] {});
    ASSERT_TRUE(settle([this] { return voice().upload == ClipUploadStatus::Completed; }));
    // Both ids are read before sending, so the order in the sent message can be compared: the file
    // first, the clip behind it.
    const QString fileId = files().completedUploadIds().value(0);
    const QString clipId = voice().uploadId.value_or(QString());
    QTest::keyClick(child<MentionTextField>("composerField"), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    const ComposerOutgoingMessage &sent = m_host.submitted.first();
    EXPECT_EQ(sent.type, MessageType::File);
    EXPECT_EQ(sent.uploadIds, (QStringList{fileId, clipId}));
}

// Loading an edit puts the draft's text, files and clip aside, and cancelling the edit brings all
// of them back.
TEST_F(ComposerVoiceTest, AnEditGivesBackTheDraftsFilesAndClip)
{
    composer();
    composer().handleDroppedFiles(
        {writeFile(u"one.pdf"_s, "%PDF-1.4 one"), writeFile(u"two.txt"_s, "two")});
    ASSERT_TRUE(
        settle([this] { return files().files.size() == 2 && files().pendingFiles().isEmpty(); }));
    recordClip();
    const QString clipId = *voice().uploadId;
    QTest::keyClicks(child<MentionTextField>("composerField"), u"draft"_s);

    ChatMessage message;
    message.id = u"m1"_s;
    message.message = u"sent"_s;
    m_host.edit = message;
    composer().loadContentForEdit(message);
    EXPECT_FALSE(child<QWidget>("composerClipPanel")->isVisible());
    // isHidden asks about the strip's own flag, while isVisible would also be false if a parent
    // were hidden.
    EXPECT_TRUE(child<QWidget>("composerImageStrip")->isHidden());

    QTest::mouseClick(child<QAbstractButton>("composerEditCancel"), Qt::LeftButton);
    EXPECT_EQ(child<MentionTextField>("composerField")->toPlainText(), u"draft"_s);
    EXPECT_EQ(files().files.size(), 2);
    EXPECT_EQ(voice().phase, RecorderPhase::Recorded);
    // The same id as before the edit means the clip kept its finished upload and was not sent up a
    // second time.
    EXPECT_EQ(voice().uploadId, clipId);
    EXPECT_TRUE(QFileInfo::exists(*voice().clipPath));
}

TEST_F(ComposerVoiceTest, ARemovedClipLeavesNothingBehind)
{
    composer();
    recordClip();
    // The path has to be taken before the removal, since the check afterwards needs it to look for
    // the file on disk.
    const QString clipPath = *voice().clipPath;
    QTest::mouseClick(child<QAbstractButton>("composerClipRemove"), Qt::LeftButton);
    EXPECT_EQ(voice().phase, RecorderPhase::Idle);
    EXPECT_FALSE(QFileInfo::exists(clipPath));
}

TEST_F(ComposerVoiceTest, LeavingWhileRecordingUploadsTheClipForThatConversation)
{
    composer();
    QTest::mouseClick(child<QAbstractButton>("composerMic"), Qt::LeftButton);
    m_mic->level(-10);
    // Changing the slug and refreshing is how the composer learns of another conversation. No stop
    // button is pressed, so the upload that follows comes from leaving.
    m_host.config.slug = u"room-b"_s;
    composer().refreshFromHost();
    // The old conversation's recorder lives on in the draft store and finishes.
    ASSERT_TRUE(settle([this] { return voice().upload == ClipUploadStatus::Completed; }));
    // Going back to the first conversation must show the finished clip in its draft again.
    m_host.config.slug = u"room-a"_s;
    composer().refreshFromHost();
    EXPECT_TRUE(child<QWidget>("composerClipPanel")->isVisible());
}

TEST_F(ComposerVoiceTest, AMicrophoneThatCannotStartSaysWhy)
{
    // The error is set before the microphone is clicked, so the very first start fails. The
    // recorder must fall back to idle, and the toast must carry the device's own message.
    m_mic->startError = u"no input device"_s;
    composer();
    QTest::mouseClick(child<QAbstractButton>("composerMic"), Qt::LeftButton);
    EXPECT_EQ(voice().phase, RecorderPhase::Idle);
    EXPECT_EQ(AppToast::liveMessage(), u"no input device"_s);
}

/// A player that records what it was told and plays at once.
class FakeClipPlayer final : public ChatAudioGateway {
public:
    QStringList files;
    int resumes = 0;
    int pauses = 0;
    int stops = 0;
    // The events are dropped, so this player never reports progress or the end of a clip. What the
    // test sees of playing and pausing follows from the calls alone.
    void setEvents(Events) override {}
    // Does not touch the list of files, so a clip played through an address instead of its local
    // path would fail the check on that list.
    QCoro::Task<VoidResult> setUrl(QString) override { co_return VoidResult::success(); }
    QCoro::Task<VoidResult> setFile(QString path) override
    {
        files.append(path);
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> resume() override
    {
        ++resumes;
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> pause() override
    {
        ++pauses;
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> stop() override
    {
        ++stops;
        co_return VoidResult::success();
    }
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration() override
    {
        co_return std::chrono::milliseconds(3000);
    }
};

TEST_F(ComposerVoiceTest, TheRecordedClipPlaysAndPausesBeforeItIsSentAndStopsWhenRemoved)
{
    auto player = std::make_shared<FakeClipPlayer>();
    // The gateway is replaced before the composer is requested, so the player notifier gets the
    // fake from its first use. The pointer is cast to the interface type the provider holds, while
    // the test keeps its own for the counters.
    m_extraOverrides.push_back(
        chatAudioGatewayProvider.overrideWithValue(std::shared_ptr<ChatAudioGateway>(player)));
    composer();
    recordClip();
    const QString clipPath = *voice().clipPath;
    // The player knows the clip by a key made of a prefix and its path. The path is dereferenced
    // on each call, so this may be asked only while a clip exists.
    const auto playing = [this] {
        return m_container->read(chatAudioPlayerProvider)
            .viewFor(u"composer-clip:"_s + *voice().clipPath)
            .isPlaying;
    };

    QTest::mouseClick(child<QAbstractButton>("composerClipPlay"), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return playing(); }));
    EXPECT_EQ(player->files, QStringList{clipPath}) << "the local file, nothing fetched";
    EXPECT_EQ(player->resumes, 1);
    QTest::mouseClick(child<QAbstractButton>("composerClipPlay"), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return !playing(); }));
    EXPECT_EQ(player->pauses, 1);
    QTest::mouseClick(child<QAbstractButton>("composerClipPlay"), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return playing(); }));

    // Starting or pausing may have stopped the player before, so the count is compared with its
    // value just before the removal.
    const int stopsBefore = player->stops;
    QTest::mouseClick(child<QAbstractButton>("composerClipRemove"), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return player->stops == stopsBefore + 1; }));
    EXPECT_EQ(voice().phase, RecorderPhase::Idle);
    EXPECT_FALSE(QFileInfo::exists(clipPath));
    EXPECT_TRUE(m_host.submitted.isEmpty());
}

} // namespace
} // namespace tavrin::test
