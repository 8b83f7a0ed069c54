/*
 * Tests two groups of behaviour: what a device remembers about attachments, and which attachments
 * are offered for automatic download. The storage tests write through a repository or straight
 * through a DAO to a temporary database and read the result back, so they cover both the stored
 * row and what the repository makes of it. The download tests need no database: fixed settings go
 * into the service, and a callback collects the ids that come out. Coroutine tasks are run through
 * runTask, one after another, so each step sees the effects of the one before.
 */
#include "../../base_repositories/local_persistence/database_test_support.h"
#include "base_repositories/local_persistence/audio_waveforms_dao.h"
#include "base_repositories/local_persistence/downloaded_attachments_dao.h"
#include "core/prefs/data_storage_repository.h"
#include "core/time/fake_clock.h"
#include "features/chat/data/audio_waveform_repository.h"
#include "features/chat/data/downloaded_attachment_repository_impl.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/domain/attachment_auto_download_service.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// GoogleTest constructs this fixture anew for each test, so the tests share no members and can
// reuse ids such as up-1.
class DeviceRecords : public ::testing::Test {
protected:
    TempDatabase database;
    FakeClock clock;
    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed.
    QTemporaryDir files;
};

TEST_F(DeviceRecords, ADownloadWhoseFileIsGoneIsForgottenAndClearingKeepsTheFiles)
{
    DownloadedAttachmentRepositoryImpl repository(database.db().downloadedAttachmentsDao());
    const QString first = files.filePath(u"first.pdf"_s);
    const QString second = files.filePath(u"second.pdf"_s);
    // Both files have to exist on disk, because a lookup also depends on whether the recorded file
    // is still there.
    for (const QString &path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
    }
    // Two records for one id, with no clock advance between them: the path recorded last has to
    // win without help from a later time.
    runTask(repository.recordDownload(u"a1"_s, clock.now(), first));
    runTask(repository.recordDownload(u"a1"_s, clock.now(), second));
    EXPECT_EQ(runTask(repository.findExistingDownloadPath(u"a1"_s)),
              std::optional<QString>(second));

    ASSERT_TRUE(QFile::remove(second));
    EXPECT_EQ(runTask(repository.findExistingDownloadPath(u"a1"_s)), std::nullopt);
    // Reads through the DAO after the lookup, since the repository's nullopt alone would not show
    // whether the row was deleted or just ignored. A successful query that holds nullopt means
    // that no row was found.
    const auto row = runTask(database.db().downloadedAttachmentsDao().findByAttachmentId(u"a1"_s));
    ASSERT_TRUE(row.isSuccess());
    EXPECT_EQ(*row.data(), std::nullopt) << "the stale record is deleted";

    // Uses the file that was not removed, so the nullopt after clearAll comes from the cleared
    // record and not from a missing file.
    runTask(repository.recordDownload(u"a2"_s, clock.now(), first));
    runTask(repository.clearAll());
    EXPECT_TRUE(QFile::exists(first)) << "the user's saved file stays";
    EXPECT_EQ(runTask(repository.findExistingDownloadPath(u"a2"_s)), std::nullopt);
}

// The name becomes part of the GoogleTest name, so it must be unique and made of letters, digits
// and underscores. A nullopt in read means that the lookup yields no waveform.
struct WaveformCase {
    const char *name;
    QString stored;
    std::optional<QList<int>> read;
};

class StoredWaveform
    : public DeviceRecords
    , public ::testing::WithParamInterface<WaveformCase> {};

TEST_P(StoredWaveform, ReadsBackClampedOrNotAtAll)
{
    // Goes through the DAO because save takes a list of integers and could not write text such as
    // "3,x,5". A failed write ends the test here, as it would otherwise look like an expected
    // nullopt.
    ASSERT_TRUE(
        runTask(database.db().audioWaveformsDao().upsert(u"up-1"_s, GetParam().stored, clock.now()))
            .isSuccess());
    AudioWaveformRepository repository(database.db().audioWaveformsDao(), clock);
    EXPECT_EQ(runTask(repository.findByAttachmentId(u"up-1"_s)), GetParam().read);
}

// Values are limited to 0 through 100: 3 stays, 150 becomes 100 and -2 becomes 0. An item that is
// not a number rejects the whole text, so "3,x,5" does not come back as 3 and 5.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredWaveform,
    ::testing::Values(WaveformCase{"clamped_into_range", u"3,150,-2"_s, QList<int>{3, 100, 0}},
                      WaveformCase{"one_bad_item_spoils_all", u"3,x,5"_s, std::nullopt},
                      WaveformCase{"empty_text_is_none", QString(), std::nullopt}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(DeviceRecords, AnEmptyWaveformIsNotStoredAndRemoveForgetsOne)
{
    AudioWaveformRepository repository(database.db().audioWaveformsDao(), clock);
    runTask(repository.save({}, u"up-1"_s));
    EXPECT_EQ(runTask(repository.findByAttachmentId(u"up-1"_s)), std::nullopt);
    runTask(repository.save({10, 55}, u"up-2"_s));
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(runTask(repository.findByAttachmentId(u"up-2"_s)), (QList<int>{10, 55}));
    runTask(repository.remove(u"up-2"_s));
    EXPECT_EQ(runTask(repository.findByAttachmentId(u"up-2"_s)), std::nullopt);
}

TEST_F(DeviceRecords, TheFirstStartOfAnExpiryClockWins)
{
    MessageExpiryRepository repository(database.db().messageExpiriesDao());
    const Instant start = clock.now();
    const auto first = runTask(repository.startClock(u"m1"_s, u"room"_s, start, 60));
    ASSERT_TRUE(first.has_value());
    // The second call comes with a start 5 seconds later and a window of 3600, yet gets the first
    // record back with its 60 seconds. Starting again can therefore neither extend nor restart a
    // countdown.
    const auto later =
        runTask(repository.startClock(u"m1"_s, u"room"_s, start + std::chrono::seconds(5), 3600));
    EXPECT_EQ(later, first);
    EXPECT_EQ(later->windowSeconds, 60);

    // Firing an id that has no clock has to be harmless: the room still lists one clock, and m1 is
    // marked fired with its start time unchanged.
    runTask(repository.markFired(u"unknown"_s));
    runTask(repository.markFired(u"m1"_s));
    const QList<ExpiringMessage> clocks = runTask(repository.clocksForConversation(u"room"_s));
    ASSERT_EQ(clocks.size(), 1);
    EXPECT_TRUE(clocks.first().isFired);
    EXPECT_EQ(clocks.first().startedAt, start);
}

/// The data-storage switches as the user left them.
class FixedDataStorage final : public DataStorageRepository {
public:
    explicit FixedDataStorage(AutoDownloadSettings settings)
        : m_settings(settings)
    {
    }
    AutoDownloadSettings loadAutoDownloadSettings() const override { return m_settings; }
    // Reports false and changes nothing, so the settings stay as constructed.
    QCoro::Task<bool> saveAutoDownloadSettings(AutoDownloadSettings) override { co_return false; }
    QCoro::Task<Instant> ensureAutoDownloadCatchUpFrom() override { co_return Instant(); }

private:
    AutoDownloadSettings m_settings;
};

// The default URL has no extension in its last path segment, so a case that keeps it is decided by
// type and file name alone.
Attachment attachmentOf(QString id, AttachmentType type, std::optional<QString> name,
                        QString url = u"https://files.example/x"_s)
{
    Attachment attachment;
    attachment.id = std::move(id);
    attachment.type = type;
    attachment.fileName = std::move(name);
    attachment.fileUrl = std::move(url);
    return attachment;
}

struct AutoCase {
    const char *name;
    AutoDownloadSettings settings;
    Attachment attachment;
    bool queued;
};

class AutoDownloadRules : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoDownloadRules, FollowTheSwitchOfTheAttachmentsKind)
{
    QStringList handed;
    AttachmentAutoDownloadService service(std::make_shared<FixedDataStorage>(GetParam().settings),
                                          [&](AttachmentDownloadJob job) -> QCoro::Task<bool> {
                                              handed.append(job.attachmentId);
                                              EXPECT_EQ(job.kind, AttachmentDownloadKind::Auto);
                                              // The outer lambda is a plain function that records
                                              // the id as soon as it is called. The coroutine is
                                              // an inner lambda without captures, so it does not
                                              // depend on a closure that is gone before the task
                                              // finishes.
                                              return
                                                  []() -> QCoro::Task<bool> { co_return true; }();
                                          });
    runTask(service.downloadEligible({GetParam().attachment}));
    // Comparing whole lists also catches an id that is handed over twice.
    EXPECT_EQ(handed, GetParam().queued ? QStringList{GetParam().attachment.id} : QStringList());
}

// These are filled by position: photos, videos, files, audio. Reordering the fields of
// AutoDownloadSettings would still compile but would turn on other switches.
constexpr AutoDownloadSettings kOnlyPhotos{true, false, false, false};
constexpr AutoDownloadSettings kOnlyAudio{false, false, false, true};
constexpr AutoDownloadSettings kOnlyVideos{false, true, false, false};
constexpr AutoDownloadSettings kOnlyFiles{false, false, true, false};

// Audio and video types count without a matching extension, as "voice" and "x.bin" show. An image
// type does not: "scan.dat" falls under the files switch. With no name and an unknown type, the
// extension comes from the URL with its query left out, so "shot.png?sig=1" is a photo. Case is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AutoDownloadRules,
    ::testing::Values(AutoCase{"photo_upper_case_extension", kOnlyPhotos,
                               attachmentOf(u"a"_s, AttachmentType::Image, u"photo.JPG"_s), true},
                      AutoCase{"video_not_under_photos", kOnlyPhotos,
                               attachmentOf(u"a"_s, AttachmentType::Video, u"clip.mp4"_s), false},
                      AutoCase{"audio_type_without_extension", kOnlyAudio,
                               attachmentOf(u"a"_s, AttachmentType::Audio, u"voice"_s), true},
                      AutoCase{"video_type_with_bin_name", kOnlyVideos,
                               attachmentOf(u"a"_s, AttachmentType::Video, u"x.bin"_s), true},
                      AutoCase{"image_type_without_image_extension_is_a_file", kOnlyFiles,
                               attachmentOf(u"a"_s, AttachmentType::Image, u"scan.dat"_s), true},
                      AutoCase{"extension_from_the_url", kOnlyPhotos,
                               attachmentOf(u"a"_s, AttachmentType::Unknown, std::nullopt,
                                            u"https://files.example/p/shot.png?sig=1"_s),
                               true}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST(AttachmentAutoDownload, OffersEachAttachmentOnceAndNeverAPurgedOneOrOneWithAllSwitchesOff)
{
    auto storage = std::make_shared<FixedDataStorage>(AutoDownloadSettings{});
    QStringList handed;
    // Returns false on purpose: an attachment counts as offered even when the hand-off reports no
    // success.
    auto handOff = [&](AttachmentDownloadJob job) -> QCoro::Task<bool> {
        handed.append(job.attachmentId);
        return []() -> QCoro::Task<bool> { co_return false; }();
    };
    Attachment purged = attachmentOf(u"p"_s, AttachmentType::Image, u"gone.png"_s);
    purged.isPurged = true;
    const Attachment photo = attachmentOf(u"a"_s, AttachmentType::Image, u"a.png"_s);

    AttachmentAutoDownloadService off(storage, handOff);
    runTask(off.downloadEligible({photo}));
    EXPECT_TRUE(handed.isEmpty());

    // A second service with its own memory: the photo that the first one passed over is still
    // offered here.
    AttachmentAutoDownloadService on(std::make_shared<FixedDataStorage>(kOnlyPhotos), handOff);
    // The photo appears twice in one batch and again in a later call, with a purged image between.
    // One entry in the list proves that repeats are dropped both within a batch and across calls.
    runTask(on.downloadEligible({photo, purged, photo}));
    runTask(on.downloadEligible({photo}));
    EXPECT_EQ(handed, QStringList{u"a"_s});
}

} // namespace
} // namespace tavrin::test
