/*
 * Drives the attachment list with uploads that the test ends by hand, then checks the pickers and
 * the upload probe against scripted fakes. The list starts an upload by calling the function it
 * was given; ScriptedUploads records the request and returns a task that stays suspended until
 * finish() is called with that upload's index. The answer travels over a zero timer, so the event
 * loop has to run, here through runTask, before the list's state can change. Time is a FakeClock
 * that moves when a test advances it, and the picker and repository fakes answer at once from
 * fields set before the call.
 */
#include "core/async/wake_once.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "features/uploads/domain/pick_media_use_cases.h"
#include "features/uploads/domain/qx_upload_probe.h"
#include "features/uploads/domain/upload_providers.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Uploads that end when the test says so, in the order they began.
class ScriptedUploads {
public:
    // One started upload. The answer slot is shared with the coroutine that waits for it, so
    // finish() can fill it from outside while the coroutine keeps it alive.
    struct Pending {
        UploadFileRequest request;
        std::shared_ptr<std::optional<Result<UploadedFile>>> answer;
        std::shared_ptr<QTimer> signal;
    };

    // The returned function holds a plain pointer to this object, which therefore has to outlive
    // every start the list may still make.
    AttachmentUploadNotifier::UploadFunction function()
    {
        return [this](UploadFileRequest request) { return start(std::move(request)); };
    }

    // The index counts starts from 0 across the whole test, retries included. deque::at throws for
    // an upload that never began, which ends the test instead of waiting for nothing.
    void finish(int index, Result<UploadedFile> result)
    {
        Pending &p = m_pending.at(index);
        *p.answer = std::move(result);
        // The answer is stored before the timer starts, because the woken coroutine reads the slot
        // without checking it again.
        p.signal->start(0);
    }

    [[nodiscard]] const Pending &at(int index) const { return m_pending.at(index); }
    [[nodiscard]] int started() const { return int(m_pending.size()); }

private:
    // Static, with its arguments by value: the suspended coroutine owns what it needs and does not
    // touch the ScriptedUploads object when it resumes.
    static QCoro::Task<Result<UploadedFile>>
    waitFor(std::shared_ptr<std::optional<Result<UploadedFile>>> answer,
            std::shared_ptr<WakeOnce> answered)
    {
        // An answer that is already there is returned without waiting for a wake.
        if (!*answer)
            co_await *answered;
        co_return std::move(**answer);
    }

    // A plain function rather than a coroutine: it sets up the shared pieces, records the upload
    // and leaves the waiting to waitFor().
    QCoro::Task<Result<UploadedFile>> start(UploadFileRequest request)
    {
        auto answer = std::make_shared<std::optional<Result<UploadedFile>>>();
        auto signal = std::make_shared<QTimer>();
        signal->setSingleShot(true);
        // The timer puts the answer on a later turn of the loop. Not awaited
        // through QCoro's signal awaiter: QCoro 0.8 hands timeout()'s private
        // argument on as a reference that Qt 6.4's queued call leaves null.
        auto answered = std::make_shared<WakeOnce>();
        // The lambda holds its own share of the WakeOnce, so the timer can fire whatever has
        // become of the other holders.
        answered->addConnection(QObject::connect(signal.get(), &QTimer::timeout, signal.get(),
                                                 [answered] { answered->wake(); }));
        // Recorded before the wait begins, so started() already counts this upload when the list
        // gets its task back. The answer is copied here because waitFor() needs it too.
        m_pending.push_back(Pending{std::move(request), answer, signal});
        return waitFor(answer, answered);
    }

    // A deque keeps references to its elements valid when more are pushed at the end, so what at()
    // returned survives later uploads.
    std::deque<Pending> m_pending;
};

// Two calls with the same id give equal values, which lets a test compare a whole result with a
// freshly built one.
UploadedFile uploadedAs(const QString &uploadId)
{
    UploadedFile file;
    file.id = uploadId;
    file.uploadStatus = UploadStatus::Completed;
    file.uploadUrl = u"https://content.test/"_s + uploadId;
    return file;
}

class AttachmentList : public ::testing::Test {
protected:
    FakeClock m_clock;
    ScriptedUploads m_uploads;
    // Declared last and so destroyed first: its upload function points into m_uploads.
    AttachmentUploadNotifier m_list{m_uploads.function(), m_clock};
};

TEST_F(AttachmentList, IdsOrderAndRemovalWhileUploading)
{
    auto first = m_list.addFileAndUpload(u"a.pdf"_s, u"/t/a.pdf"_s, 10, FileSource::File,
                                         FileUploadType::conversation);
    auto second = m_list.addFileAndUpload(u"b.png"_s, u"/t/b.png"_s, 20, FileSource::Gallery,
                                          FileUploadType::conversation);
    auto third = m_list.addFileAndUpload(u"c.png"_s, u"/t/c.png"_s, 30, FileSource::Gallery,
                                         FileUploadType::conversation);
    // All three uploads run side by side, and each had begun by the time its add call returned.
    ASSERT_EQ(m_uploads.started(), 3);
    // A copy of the list, so files[2].id can still be read after that file has been removed.
    const QList<UploadedFile> files = m_list.state().files;
    // Added in the same millisecond, still told apart by the counter.
    EXPECT_TRUE(files[0].id.endsWith(u"_0"_s));
    EXPECT_TRUE(files[1].id.endsWith(u"_1"_s));
    EXPECT_EQ(files[1].fileType, FileType::Image);
    EXPECT_EQ(files[0].uploadStatus, UploadStatus::Uploading);

    m_list.removeFile(files[2].id);
    // Uploads end in the order 1, 0, 2, unlike the order of adding. The last answer belongs to the
    // removed file and must not bring it back.
    m_uploads.finish(1, Success{uploadedAs(u"up-b"_s)});
    m_uploads.finish(0, Success{uploadedAs(u"up-a"_s)});
    m_uploads.finish(2, Success{uploadedAs(u"up-c"_s)});
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    test::runTask(std::move(third));

    EXPECT_EQ(m_list.state().files.size(), 2);
    // The order of adding, not of completion; the removed file left no trace.
    EXPECT_EQ(m_list.state().completedUploadIds(), (QStringList{u"up-a"_s, u"up-b"_s}));
    EXPECT_EQ(m_list.state().lastFailure, std::nullopt);
    // Two files against an argument of 1 give 0 slots, not -1.
    EXPECT_EQ(m_list.state().remainingSlotsFor(1), 0);
}

TEST_F(AttachmentList, AFailureIsRecordedEachTimeAndARetryClearsIt)
{
    auto adding = m_list.addFileAndUpload(u"a.pdf"_s, u"/t/a.pdf"_s, 10, FileSource::File,
                                          FileUploadType::conversation);
    m_uploads.finish(0, Failure{u"upload_connection_error"_s});
    test::runTask(std::move(adding));
    const QString id = m_list.state().files[0].id;
    EXPECT_EQ(m_list.state().files[0].uploadStatus, UploadStatus::Failed);
    // The first failure has seq 1. When the same message comes again, seq is what tells the two
    // failures apart.
    EXPECT_EQ(m_list.state().lastFailure,
              (AttachmentUploadFailure{u"upload_connection_error"_s, 1}));

    auto retrying = m_list.retryUpload(id, FileUploadType::conversation);
    ASSERT_EQ(m_uploads.started(), 2);
    // The retry takes the path from the listed entry; the caller passes only the id and the type.
    EXPECT_EQ(m_uploads.at(1).request.filePath, u"/t/a.pdf"_s);
    m_uploads.finish(1, Failure{u"upload_connection_error"_s});
    test::runTask(std::move(retrying));
    EXPECT_EQ(m_list.state().lastFailure->seq, 2);

    // Clearing empties the list but does not restart the failure count: the next failure is seq 3,
    // not 1.
    m_list.clear();
    auto again = m_list.addFileAndUpload(u"a.pdf"_s, u"/t/a.pdf"_s, 10, FileSource::File,
                                         FileUploadType::conversation);
    const QString newId = m_list.state().files[0].id;
    m_uploads.finish(2, Failure{u"upload_connection_error"_s});
    test::runTask(std::move(again));
    EXPECT_EQ(m_list.state().lastFailure->seq, 3);
    // The new entry is retried under its new id, as upload index 3. Success must also wipe the
    // error text left by the failed attempt.
    auto retry = m_list.retryUpload(newId, FileUploadType::conversation);
    m_uploads.finish(3, Success{uploadedAs(u"up-ok"_s)});
    test::runTask(std::move(retry));
    EXPECT_EQ(m_list.state().files[0].uploadStatus, UploadStatus::Completed);
    EXPECT_EQ(m_list.state().files[0].errorMessage, std::nullopt);
}

TEST_F(AttachmentList, SpotlightLocksOnlyListedFiles)
{
    auto adding = m_list.addFileAndUpload(u"a.png"_s, u"/t/a.png"_s, 10, FileSource::File,
                                          FileUploadType::conversation);
    const QString id = m_list.state().files[0].id;
    // Locked while the upload still runs, under the list's own id. Once the upload completes,
    // spotlightUploadIds() reports the same file by the id the upload answered with, up-a.
    m_list.toggleSpotlightLock(id);
    m_uploads.finish(0, Success{uploadedAs(u"up-a"_s)});
    test::runTask(std::move(adding));
    EXPECT_EQ(m_list.state().spotlightUploadIds(), QStringList{u"up-a"_s});
    m_list.toggleSpotlightLock(id);
    EXPECT_FALSE(m_list.state().isLocked(id));
    // An id that is not in the list must leave the set of locks empty instead of adding a stray
    // entry.
    m_list.toggleSpotlightLock(u"not-listed"_s);
    EXPECT_TRUE(m_list.state().lockedFileIds.isEmpty());
}

// A read of the freed list fails here under the sanitizers (CI runs this
// program under them); the plain build sees the task end and nothing start.
TEST(AttachmentListLifetime, AnUploadEndingAfterTheListIsGoneEndsItsTaskAndStartsNothing)
{
    FakeClock clock;
    ScriptedUploads uploads;
    auto list = std::make_unique<AttachmentUploadNotifier>(uploads.function(), clock);
    auto adding = list->addFileAndUpload(u"a.pdf"_s, u"/t/a.pdf"_s, 10, FileSource::File,
                                         FileUploadType::conversation);
    ASSERT_EQ(uploads.started(), 1);
    // Frees the list while its upload is still pending. The scripted uploads live on and keep the
    // request with its progress callback.
    list.reset();
    // Progress, then a failure that would ask for a retry, reach a list that is gone.
    uploads.at(0).request.onProgress(0.5);
    EXPECT_FALSE(adding.isReady()) << "the task waits for its upload's answer";
    uploads.finish(0, Failure{u"upload_connection_error"_s});
    test::runTask(std::move(adding));
    // A retry scheduled within the next minute would start here and raise the count to 2.
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(uploads.started(), 1);
}

// The system's choosers, scripted.
class ScriptedPicker final : public MediaPicker {
public:
    // By default both choosers act as if the user cancelled, which is a success with an empty
    // list; capturePhoto() expresses the same with an empty optional.
    Result<QStringList> images = Success{QStringList()};
    Result<QList<PickerEntry>> files = Success{QList<PickerEntry>()};

    QCoro::Task<Result<QStringList>> pickImages(bool) override { co_return images; }
    QCoro::Task<Result<std::optional<QString>>> capturePhoto() override
    {
        co_return Success{std::optional<QString>()};
    }
    QCoro::Task<Result<QList<PickerEntry>>> pickFiles() override { co_return files; }
};

TEST(Pickers, CancelsAreNotFailuresAndNamesAreTheFilesOwn)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"holiday.jpg"_s);
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg!");
    // Closing flushes the five bytes, so the size read from disk is 5.
    file.close();
    auto picker = std::make_shared<ScriptedPicker>();

    // The use case is a temporary that lives to the end of the full expression, so the task has to
    // be run within the same statement.
    const auto cancelled = test::runTask(PickSingleGalleryImageUseCase(picker).call());
    ASSERT_TRUE(cancelled.isSuccess());
    EXPECT_EQ(*cancelled.data(), std::nullopt);
    EXPECT_EQ(*test::runTask(PickCameraImageUseCase(picker).call()).data(), std::nullopt);

    picker->images = Success{QStringList{picture}};
    const auto one = test::runTask(PickSingleGalleryImageUseCase(picker).call());
    // The file's own name, never the folders before it.
    EXPECT_EQ(**one.data(), (PickedFile{picture, u"holiday.jpg"_s, 5}));

    // Three entries go in and two come out: the one without a local path is dropped, and the
    // others keep their order, so b.txt moves to index 1.
    picker->files = Success{QList<PickerEntry>{{picture, u"holiday.jpg"_s, 5},
                                               {std::nullopt, u"cloud.doc"_s, 7},
                                               {u"/t/b.txt"_s, u"b.txt"_s, 3}}};
    const auto files = test::runTask(PickFilesUseCase(picker).call());
    ASSERT_EQ(files.data()->size(), 2);
    EXPECT_EQ(files.data()->at(1).name, u"b.txt"_s);

    picker->images = Failure{u"dialog crashed"_s};
    const auto failed = test::runTask(PickGalleryImagesUseCase(picker).call());
    ASSERT_TRUE(failed.isFailure());
    // The chooser's own message is replaced by a general text for the user.
    EXPECT_EQ(failed.failure()->message, u"Something went wrong. Please try again."_s);
}

// A repository that answers what it is told and remembers what it was asked.
class RecordingRepository final : public FileUploadRepository {
public:
    Result<UploadedFile> answer = Failure{u"size_mismatch"_s};
    std::optional<QString> askedName;
    std::optional<FileUploadType> askedType;

    // Accepts any path, so the probe's runs need no real file on disk.
    QCoro::Task<Result<bool>> validateFile(QString) override { co_return Success{true}; }
    QCoro::Task<Result<QJsonObject>> getFileMetadata(QString) override
    {
        co_return Success{QJsonObject()};
    }
    QCoro::Task<Result<UploadedFile>> uploadFile(QString name, QString, UploadProgressCallback,
                                                 std::optional<QJsonObject>,
                                                 std::optional<FileUploadType> type) override
    {
        askedName = name;
        askedType = type;
        co_return answer;
    }
};

TEST(UploadProbe, AnnouncesTheFileNameAndHandsBackTheResultUnchanged)
{
    auto repository = std::make_shared<RecordingRepository>();
    ProviderContainer container(
        {fileUploadRepositoryProvider.overrideWithValue(
             std::shared_ptr<FileUploadRepository>(repository)),
         mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>())});
    const std::shared_ptr<QxUploadProbe> probe = container.read(qxUploadProbeProvider);

    // A full path goes in, and the repository must be told only its last part, me.png. The failure
    // comes back with its message untouched.
    const auto failed =
        test::runTask(probe->run(u"/home/mya/Pictures/me.png"_s, FileUploadType::userProfile));
    EXPECT_EQ(failed.failure()->message, u"size_mismatch"_s);
    EXPECT_EQ(repository->askedName, u"me.png"_s);
    EXPECT_EQ(repository->askedType, FileUploadType::userProfile);

    repository->answer = Success{uploadedAs(u"up-9"_s)};
    // A bare name without folders is passed on as it is.
    const auto ok = test::runTask(probe->run(u"me.png"_s, FileUploadType::companyProfile));
    EXPECT_EQ(*ok.data(), uploadedAs(u"up-9"_s));
    EXPECT_EQ(repository->askedName, u"me.png"_s);
}

} // namespace
} // namespace tavrin
