/*
 * Tests the attachment download queue end to end, from HTTP transfers into partial files through
 * to the saved file, its database record and the published state. A session container builds the
 * queue over folders and a database that outlive it, so replacing the container plays a sign-out
 * and sign-in. Tests put files into the fake service, script answers that stall, break or refuse,
 * enqueue jobs, and then compare the requests sent, the files on disk and the queue's state. A
 * transfer held at a gate ends when the gate is released or the job is paused or abandoned.
 */
#include "../../base_repositories/local_persistence/database_test_support.h"
#include "core/network/http_test_fixture.h"
#include "core/state/provider_container.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_gate.h"
#include "features/chat/data/attachment_remote_data_source.h"
#include "features/chat/data/downloaded_attachment_repository_impl.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/downloaded_attachment_repository.h"
#include "utils/files/save_file_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHashSeed>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Each byte follows from its position alone: index 1 gives 31, and index 251 gives 7781 + 1 =
// 7782, of which the low byte is 102. The division keeps the pattern from repeating every 256
// bytes, so a part appended at a wrong offset shows up in a comparison. A shorter pattern equals
// the start of a longer one, which the resume cases use to build partials.
QByteArray patternBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251) & 0xff);
    return bytes;
}

// A file that cannot be opened gives empty bytes, so a missing file fails the caller's comparison
// instead of ending the test.
QByteArray readAllOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must exist already, since QFile does not create it. A failed open ends this helper
// and marks the test as failed, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Gives sorted paths relative to the folder, with hidden files and subfolders included, so that a
// stray file cannot go unseen. A folder that does not exist gives an empty list too.
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

/// Fixes the process's hash seed while alive, so that a table's order is the
/// same on every run.
struct AttachmentDownloadsFixedHashSeed {
    AttachmentDownloadsFixedHashSeed() { QHashSeed::setDeterministicGlobalSeed(); }
    ~AttachmentDownloadsFixedHashSeed() { QHashSeed::resetRandomGlobalSeed(); }
    // The seed belongs to the whole process; a copy's destructor would put the random seed back
    // while the first guard is still in use.
    AttachmentDownloadsFixedHashSeed(const AttachmentDownloadsFixedHashSeed &) = delete;
    AttachmentDownloadsFixedHashSeed &operator=(const AttachmentDownloadsFixedHashSeed &) = delete;
};

/// The session's download queue as the session container builds it, over the
/// real transfers to the fake service, a real database and real folders.
class AttachmentDownloads : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        installDownloadRoutes(service, files);
        partials = root.path() + u"/tmp/attachment_downloads"_s;
        saves = root.path() + u"/Downloads"_s;
        remote = std::make_shared<AttachmentRemoteDataSource>(*api, clock);
        // Made once per test and handed to each new container, so the records of finished
        // downloads outlive a session.
        downloaded = std::make_shared<DownloadedAttachmentRepositoryImpl>(
            database.db().downloadedAttachmentsDao());
        newSession();
    }

    void TearDown() override
    {
        // The container's overrides work with the client and clock of the base fixture, so it is
        // destroyed before them.
        session.reset();
        HttpFixture::TearDown();
    }

    /// A new session container: a new queue over the same folders.
    void newSession()
    {
        // The old container goes before the new one is built, so two queues do not work on the
        // same partials at once.
        session.reset();
        session = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                attachmentRepositoryProvider.overrideWithValue(
                    std::shared_ptr<AttachmentRepository>(remote)),
                downloadedAttachmentRepositoryProvider.overrideWithValue(
                    std::shared_ptr<DownloadedAttachmentRepository>(downloaded)),
                attachmentDownloadFolderProvider.overrideWithValue(partials),
                attachmentSaverProvider.overrideWithValue(std::shared_ptr<const SaveFileUtil>(
                    std::make_shared<const SaveFileUtil>(saves, clock)))},
            clock);
        // The queue reads kept partials back asynchronously; without this wait a test could look
        // at the state before they are listed.
        runTask(queue().restored());
    }

    // Looked up on each call, so it reaches the queue of the current session. Do not keep the
    // reference across newSession, which destroys the container it came from.
    AttachmentDownloadQueue &queue()
    {
        return session->read(attachmentDownloadQueueProvider.notifier());
    }
    const AttachmentDownloadQueueState &state()
    {
        return session->read(attachmentDownloadQueueProvider);
    }

    // The name is report and the type pdf whatever the id, so tests that save several files rely
    // on the saver to keep them apart.
    static AttachmentDownloadJob job(const QString &id, const QUrl &url,
                                     AttachmentDownloadKind kind = AttachmentDownloadKind::Manual)
    {
        return AttachmentDownloadJob{id, url.toString(), u"report"_s, u"pdf"_s, kind};
    }

    /// The one file saved under the downloads folder.
    QString savedFile() const
    {
        // No file and several files both give an empty path, which then fails the caller's check
        // of the content.
        const QStringList saved = filesUnder(saves);
        return saved.size() == 1 ? saves + u"/"_s + saved.first() : QString();
    }

    QList<FakeRequest> fileRequests(const QString &name) const
    {
        return service.requests("GET", u"/files/"_s + name);
    }

    /// The requests of the file the client's chain sent, replays included.
    qsizetype fileAttempts(const QString &name) const
    {
        return std::count_if(recorder->urls.cbegin(), recorder->urls.cend(), [&](const QUrl &url) {
            return url.path().endsWith(u"/files/"_s + name);
        });
    }

    // Declared first among these members, so the folder is removed after the database and the
    // repositories are gone.
    QTemporaryDir root;
    QString partials;
    QString saves;
    TempDatabase database;
    std::shared_ptr<FakeAttachmentFiles> files = std::make_shared<FakeAttachmentFiles>();
    std::shared_ptr<AttachmentRemoteDataSource> remote;
    std::shared_ptr<DownloadedAttachmentRepositoryImpl> downloaded;
    std::unique_ptr<ProviderContainer> session;
};

TEST_F(AttachmentDownloads, PausedAtFortyPercentResumesInTheNextSessionWithRangeAndIfRange)
{
    const QByteArray content = patternBytes(100'000);
    files->put(u"report.pdf"_s, FakeFile{content, "application/pdf", "\"v1\"", std::nullopt});
    FakeGate stall;
    // With 40,000 of 100,000 bytes sent and the rest held at the gate, the progress comes to rest
    // at exactly 0.4.
    service.script("GET", u"/files/report.pdf"_s,
                   FakeAnswer::stallMidBody(
                       &stall, FakeResponse::download(*files->file(u"report.pdf"_s)), 40'000));

    auto first = queue().enqueue(job(u"att-1"_s, serviceFileUrl(service, u"report.pdf"_s)));
    ASSERT_TRUE(waitUntil([&] {
        const auto progress = state().progressOf(u"att-1"_s);
        return progress && progress->fraction >= 0.4;
    }));
    queue().pause(u"att-1"_s);
    EXPECT_FALSE(runTask(std::move(first)));
    ASSERT_EQ(state().progressOf(u"att-1"_s), (AttachmentDownloadProgress{0.4, true}));
    EXPECT_TRUE(state().pendingOutcomes.isEmpty()) << "a pause is not an outcome";

    // Sign out and in again (the folders stay): the partial shows paused at 40 %.
    newSession();
    ASSERT_EQ(state().progressOf(u"att-1"_s), (AttachmentDownloadProgress{0.4, true}));
    // The script was used up by the first request, so the resumed one is answered by the installed
    // download route.
    stall.release();
    EXPECT_TRUE(
        runTask(queue().enqueue(job(u"att-1"_s, serviceFileUrl(service, u"report.pdf"_s)))));

    const QList<FakeRequest> sent = fileRequests(u"report.pdf"_s);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent.first().hasHeader("Range"));
    // The second request starts at the first byte not yet on disk. If-Range carries the tag kept
    // beside the partial, so a file changed in between would come back whole instead of as a rest
    // that does not fit.
    EXPECT_EQ(sent.last().header("Range"), "bytes=40000-");
    EXPECT_EQ(sent.last().header("If-Range"), "\"v1\"");
    EXPECT_EQ(readAllOf(savedFile()), content);
    EXPECT_EQ(runTask(downloaded->findExistingDownloadPath(u"att-1"_s)),
              std::optional<QString>(savedFile()));
    EXPECT_EQ(filesUnder(partials), QStringList()) << "the partial and its validator are gone";
    EXPECT_TRUE(state().active.empty());
    // One outcome for two enqueues: the paused run added none, and the finished one reports
    // neither a download nor a save failure.
    ASSERT_EQ(state().pendingOutcomes.size(), 1);
    EXPECT_EQ(state().pendingOutcomes.first().downloadError, std::nullopt);
    EXPECT_EQ(state().pendingOutcomes.first().saveFailure, std::nullopt);
}

// One row of the resume table: what lies on disk beforehand and which traffic should follow. The
// validator file holds the entity tag, a line break and the size of the whole file, as in "v1" and
// 5000.
struct ResumeCase {
    // Also becomes part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char *name;
    /// What the partial file holds before the download, none: no partial file.
    std::optional<QByteArray> partial;
    /// The validator file's text, none: no validator file.
    std::optional<QByteArray> validator;
    /// Expected: the statuses the service answered, in order.
    QList<int> statuses;
    /// Expected: the first request carried a range.
    bool ranged;
};

class AttachmentResume
    : public AttachmentDownloads
    , public ::testing::WithParamInterface<ResumeCase> {
protected:
    // The same bytes the rows below cut their valid partials from, so a matching partial is a true
    // beginning of this file.
    static inline const QByteArray kContent = patternBytes(5'000);
};

TEST_P(AttachmentResume, EndsWithTheServersExactFile)
{
    const ResumeCase &row = GetParam();
    files->put(u"f.bin"_s, FakeFile{kContent, "application/octet-stream", "\"v1\"", std::nullopt});
    // The files are planted after the queue has restored its partials, so its state does not list
    // them and the transfer has to pick them up from disk.
    const QString part = *queue().partialPathOf(u"att-r"_s);
    if (row.partial)
        writeFile(part, *row.partial);
    if (row.validator)
        writeFile(AttachmentRemoteDataSource::validatorPathOf(part), *row.validator);

    EXPECT_TRUE(runTask(queue().enqueue(job(u"att-r"_s, serviceFileUrl(service, u"f.bin"_s)))));
    EXPECT_EQ(readAllOf(savedFile()), kContent);
    // The whole list is compared, so one request too many fails the row as surely as a wrong
    // status.
    EXPECT_EQ(recorder->statuses, row.statuses);
    const QList<FakeRequest> sent = fileRequests(u"f.bin"_s);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().hasHeader("Range"), row.ranged);
    // Each ranged row has a partial, which is why it can be dereferenced here. A partial of 1,000
    // bytes has to ask for bytes=1000-.
    if (row.ranged) {
        EXPECT_EQ(sent.first().header("Range"),
                  "bytes=" + QByteArray::number(row.partial->size()) + '-');
    }
    for (qsizetype i = 1; i < sent.size(); ++i)
        EXPECT_FALSE(sent[i].hasHeader("Range")) << "a restart asks for the whole file";
    EXPECT_EQ(filesUnder(partials), QStringList());
}

// A 206 keeps the 1,000 bytes and adds the other 4,000. A 200 to a ranged request means that the
// tag no longer matches, so the x bytes must be replaced, not extended. A 416 ends the download
// when the partial already holds 5,000 bytes, but with 5,004 a second request for the whole file
// has to follow. The last two rows have no tag to check against, so no range is sent although
// 1,000 bytes are there.
INSTANTIATE_TEST_SUITE_P(
    Answers, AttachmentResume,
    ::testing::Values(
        ResumeCase{"no_partial_fetches_the_whole_file", std::nullopt, std::nullopt, {200}, false},
        ResumeCase{"matching_tag_appends_the_rest",
                   QByteArray(patternBytes(5'000).left(1'000)),
                   QByteArray("\"v1\"\n5000"),
                   {206},
                   true},
        ResumeCase{"new_entity_tag_restarts_cleanly",
                   QByteArray(1'000, 'x'),
                   QByteArray("\"v0\"\n5000"),
                   {200},
                   true},
        ResumeCase{"range_not_satisfiable_on_a_complete_partial_finishes",
                   QByteArray(patternBytes(5'000)),
                   QByteArray("\"v1\"\n5000"),
                   {416},
                   true},
        ResumeCase{"range_not_satisfiable_on_a_longer_partial_restarts",
                   QByteArray(patternBytes(5'000) + "tail"),
                   QByteArray("\"v1\"\n5004"),
                   {416, 200},
                   true},
        ResumeCase{"partial_without_validator_starts_over",
                   QByteArray(1'000, 'x'),
                   std::nullopt,
                   {200},
                   false},
        ResumeCase{"validator_with_empty_tag_starts_over",
                   QByteArray(1'000, 'x'),
                   QByteArray("\n5000"),
                   {200},
                   false}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AttachmentDownloads, AnIdThatClimbsOutOfTheFolderStaysInsideIt)
{
    // Where a partial named after the raw id would land, and its validator.
    const QString outside = QDir::cleanPath(partials + u"/../../x.part"_s);
    // The partials folder lies two levels below the root, so these two files land directly in the
    // root, where the final checks expect them unchanged.
    writeFile(outside, "not the queue's");
    writeFile(outside + u".etag"_s, "\"mine\"");
    const QString hostile = u"../../x"_s;
    ASSERT_TRUE(queue().partialPathOf(hostile).has_value());
    // Just the folder is compared; how the id is turned into a file name is left open.
    EXPECT_EQ(QFileInfo(*queue().partialPathOf(hostile)).absolutePath(),
              QFileInfo(partials).absoluteFilePath());

    files->put(u"x.bin"_s,
               FakeFile{patternBytes(10'000), "application/octet-stream", "\"x1\"", std::nullopt});
    FakeGate stall;
    service.script(
        "GET", u"/files/x.bin"_s,
        FakeAnswer::stallMidBody(&stall, FakeResponse::download(*files->file(u"x.bin"_s)), 5'000));
    auto running = queue().enqueue(job(hostile, serviceFileUrl(service, u"x.bin"_s)));
    ASSERT_TRUE(waitUntil([&] {
        const auto progress = state().progressOf(hostile);
        return progress && progress->fraction >= 0.5;
    }));
    queue().pause(hostile);
    EXPECT_FALSE(runTask(std::move(running)));
    const QStringList kept = filesUnder(partials);
    // The partial and its validator, for the one paused transfer.
    ASSERT_EQ(kept.size(), 2) << kept.join(u", "_s).toStdString();
    for (const QString &name : kept)
        EXPECT_FALSE(name.contains(u'/') || name.startsWith(u'.')) << name.toStdString();

    // The next session restores it under the same id; abandoning clears only the folder.
    newSession();
    // The raw id has to come back unchanged, or the paused download could no longer be matched
    // with its attachment. 5,000 of 10,000 bytes give 0.5.
    EXPECT_EQ(state().progressOf(hostile), (AttachmentDownloadProgress{0.5, true}));
    runTask(queue().abandonAll());
    EXPECT_EQ(filesUnder(partials), QStringList());
    EXPECT_EQ(readAllOf(outside), "not the queue's");
    EXPECT_EQ(readAllOf(outside + u".etag"_s), "\"mine\"");
    stall.release();
}

TEST_F(AttachmentDownloads, CredentialsReachOnlyTheServicesOwnOrigin)
{
    files->put(u"a.png"_s, FakeFile{patternBytes(2'000), "image/png", "\"p1\"", std::nullopt});
    files->put(u"b.png"_s, FakeFile{patternBytes(2'000), "image/png", "\"p1\"", std::nullopt});
    EXPECT_TRUE(runTask(queue().enqueue(job(u"own"_s, serviceFileUrl(service, u"a.png"_s)))));
    // The same kind of job, but its address is on the content server, which is a different origin.
    EXPECT_TRUE(runTask(queue().enqueue(job(u"other"_s, contentFileUrl(service, u"b.png"_s)))));
    // Downloading into memory bypasses the queue, so it is checked as well; with the job above it
    // makes two requests to the content server.
    const auto bytes =
        runTask(remote->downloadFileBytes(contentFileUrl(service, u"b.png"_s).toString()));
    ASSERT_TRUE(bytes.isSuccess());
    EXPECT_EQ(*bytes.data(), patternBytes(2'000));

    const QList<FakeRequest> own = fileRequests(u"a.png"_s);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.first().bearerToken(), std::optional<QString>(kToken));
    EXPECT_TRUE(own.first().hasHeader("X-API-KEY"));

    const QList<FakeRequest> other = service.content().requests("GET", u"/files/b.png"_s);
    ASSERT_EQ(other.size(), 2);
    for (const FakeRequest &request : other) {
        EXPECT_FALSE(request.hasHeader("Authorization"));
        EXPECT_FALSE(request.hasHeader("X-API-KEY"));
        EXPECT_FALSE(request.hasHeader("X-DEVICE-ID"));
        // Each header value is searched too, so the token cannot slip through under a name not
        // listed above.
        for (const auto &[name, value] : request.headers)
            EXPECT_FALSE(value.contains(kToken.toUtf8())) << name.toStdString();
    }
}

TEST_F(AttachmentDownloads, AFailedDownloadKeepsItsPartialAndOffersARetry)
{
    const QByteArray content = patternBytes(10'000);
    files->put(u"doc.pdf"_s, FakeFile{content, "application/pdf", "\"d1\"", std::nullopt});
    // The body breaks after 4,000 bytes, then the service refuses: no more retries.
    service.script(
        "GET", u"/files/doc.pdf"_s,
        FakeAnswer::resetMidBody(FakeResponse::download(*files->file(u"doc.pdf"_s)), 4'000));
    // Scripts are answered in the order they were added, so the retry after the break meets this
    // refusal.
    service.script("GET", u"/files/doc.pdf"_s, FakeResponse::message(403, u"nope"_s));
    // Not awaited yet: the retry waits on the test clock, which stands still until the test moves
    // it.
    auto failing = queue().enqueue(job(u"att-f"_s, serviceFileUrl(service, u"doc.pdf"_s)));
    // The break is retried after 2 s on the test clock.
    advanceWhen([&] { return clock.nextDueIn() == std::optional<std::chrono::microseconds>(2s); },
                2s);
    EXPECT_FALSE(runTask(std::move(failing)));
    // 4,000 of 10,000 bytes give 0.4. A failed job stays listed as paused, and unlike a pause by
    // the user it also publishes an outcome.
    EXPECT_EQ(state().progressOf(u"att-f"_s), (AttachmentDownloadProgress{0.4, true}));
    ASSERT_EQ(state().pendingOutcomes.size(), 1);
    EXPECT_EQ(state().pendingOutcomes.first().downloadError, std::optional<QString>(u"nope"_s));
    EXPECT_EQ(filesUnder(partials).size(), 2) << "the partial and its validator stay";

    // Download again: it goes on from the kept bytes.
    EXPECT_TRUE(runTask(queue().enqueue(job(u"att-f"_s, serviceFileUrl(service, u"doc.pdf"_s)))));
    // Both scripts are used up by now, so the installed route answers and can serve the range.
    EXPECT_EQ(fileRequests(u"doc.pdf"_s).last().header("Range"), "bytes=4000-");
    EXPECT_EQ(readAllOf(savedFile()), content);
}

TEST_F(AttachmentDownloads, BreaksAreRetriedAfterTwoFourAndSixSecondsUnlessBytesArrive)
{
    files->put(u"s.bin"_s,
               FakeFile{patternBytes(5'000), "application/octet-stream", "\"s1\"", std::nullopt});
    // Headers then nothing: a break without progress, every time.
    service.script("GET", u"/files/s.bin"_s,
                   FakeAnswer::resetMidBody(FakeResponse::download(*files->file(u"s.bin"_s)), 0),
                   FakeHttpServer::kAlways);
    // This test calls the data source directly with a path of its own, so the queue's lanes and
    // state play no part.
    const QString part = root.path() + u"/s.part"_s;
    auto downloading =
        remote->downloadFileTo({}, serviceFileUrl(service, u"s.bin"_s).toString(), {}, 20s, part);
    // The clock moves when the next timer is due in exactly the expected time, so a wrong delay
    // fails here. The first attempt and the three retries after 2, 4 and 6 seconds make the four
    // attempts counted below.
    for (const auto wait : {2s, 4s, 6s})
        advanceWhen(
            [&] { return clock.nextDueIn() == std::optional<std::chrono::microseconds>(wait); },
            wait);
    const VoidResult failed = runTask(std::move(downloading));
    EXPECT_TRUE(failed.isFailure());
    // Counted where the client sends them: when Qt takes a reset for the end
    // of an answer, it sends the next request of that connection twice, so
    // the service may see one more than the schedule made.
    EXPECT_EQ(fileAttempts(u"s.bin"_s), 4);
    EXPECT_GE(fileRequests(u"s.bin"_s).size(), 4);

    // Each break after new bytes starts the count again: six breaks still finish.
    service.api().clearScripts();
    for (int i = 0; i < 6; ++i)
        service.script(
            "GET", u"/files/s.bin"_s,
            FakeAnswer::resetMidBody(FakeResponse::download(*files->file(u"s.bin"_s)), 500));
    std::optional<VoidResult> resumed;
    QObject context;
    // Connected instead of awaited, because the loop below has to keep moving the clock while the
    // download runs. The callback sets resumed, which ends the loop.
    QCoro::connect(
        remote->downloadFileTo({}, serviceFileUrl(service, u"s.bin"_s).toString(), {}, 20s, part),
        &context, [&](VoidResult result) { resumed = std::move(result); });
    int waits = 0;
    while (!resumed) {
        // Never 4 s: every break came after new bytes.
        ASSERT_TRUE(waitUntil([&] {
            return resumed || clock.nextDueIn() == std::optional<std::chrono::microseconds>(2s);
        }));
        // The wait also ends when the download finishes, and then there is no timer left to move
        // to.
        if (!resumed) {
            clock.advance(2s);
            ++waits;
        }
    }
    // More than three waits show that the count starts again, since without progress the download
    // gives up after three. The exact number stays open, because a request sent twice can use up a
    // script.
    EXPECT_GT(waits, 3);
    EXPECT_TRUE(resumed->isSuccess());
    EXPECT_EQ(readAllOf(part), patternBytes(5'000));
}

TEST_F(AttachmentDownloads, ThreeTransfersAtOnceAndManualJobsFirst)
{
    // Held by pointer, so that the addresses given to the scripts stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<FakeGate>> gates;
    for (const QString &name : {u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"m1"_s}) {
        files->put(name,
                   FakeFile{patternBytes(100), "application/octet-stream", "\"g\"", std::nullopt});
        gates.push_back(std::make_unique<FakeGate>());
        service.script("GET", u"/files/"_s + name,
                       FakeAnswer::stallBeforeHeaders(gates.back().get(),
                                                      FakeResponse::download(*files->file(name))));
    }
    std::vector<QCoro::Task<bool>> autos;
    for (const QString &name : {u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s})
        autos.push_back(queue().enqueue(
            job(name, serviceFileUrl(service, name), AttachmentDownloadKind::Auto)));
    // By now a1 to a3 have taken the three places and a4 is waiting, so this job joins the queue
    // last.
    auto manual = queue().enqueue(job(u"m1"_s, serviceFileUrl(service, u"m1"_s)));
    // A second ask for a waiting attachment shares its one transfer.
    auto again = queue().enqueue(job(u"m1"_s, serviceFileUrl(service, u"m1"_s)));
    ASSERT_TRUE(waitUntil([&] {
        return gates[0]->heldCount() + gates[1]->heldCount() + gates[2]->heldCount() == 3;
    }));
    // Six enqueues but five entries, because the second ask for m1 joins the first.
    EXPECT_EQ(state().active.size(), 5u);
    EXPECT_TRUE(fileRequests(u"m1"_s).isEmpty());

    gates[0]->release();
    // Gate 4 belongs to m1, the fifth name in the list. One freed place is enough to show which
    // waiting job is taken next.
    ASSERT_TRUE(waitUntil([&] { return gates[4]->heldCount() == 1; }));
    EXPECT_TRUE(fileRequests(u"a4"_s).isEmpty()) << "the manual job goes before the fourth auto";
    for (auto &gate : gates)
        gate->release();
    EXPECT_TRUE(runTask(std::move(manual)));
    EXPECT_TRUE(runTask(std::move(again)));
    for (auto &task : autos)
        EXPECT_TRUE(runTask(std::move(task)));
    EXPECT_EQ(fileRequests(u"m1"_s).size(), 1);
    EXPECT_EQ(state().pendingOutcomes.size(), 1) << "automatic downloads publish no outcome";
    EXPECT_EQ(filesUnder(saves).size(), 5);
}

TEST_F(AttachmentDownloads, AManualAskForAWaitingAutomaticJobMovesItAheadAndReportsItsOutcome)
{
    // One gate holds the three b transfers, which fill all places, so p and q have to wait until
    // it is released.
    FakeGate gate;
    std::vector<QCoro::Task<bool>> busy;
    for (const QString &name : {u"b1"_s, u"b2"_s, u"b3"_s, u"p"_s, u"q"_s}) {
        files->put(name,
                   FakeFile{patternBytes(100), "application/octet-stream", "\"g\"", std::nullopt});
        if (name.startsWith(u'b')) {
            service.script(
                "GET", u"/files/"_s + name,
                FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::download(*files->file(name))));
            busy.push_back(queue().enqueue(job(name, serviceFileUrl(service, name))));
        }
    }
    auto first =
        queue().enqueue(job(u"p"_s, serviceFileUrl(service, u"p"_s), AttachmentDownloadKind::Auto));
    auto second =
        queue().enqueue(job(u"q"_s, serviceFileUrl(service, u"q"_s), AttachmentDownloadKind::Auto));
    // The user asks for q while it waits: one transfer, now in the manual lane.
    auto asked = queue().enqueue(job(u"q"_s, serviceFileUrl(service, u"q"_s)));
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 3; }));
    gate.release();
    for (auto &task : busy)
        EXPECT_TRUE(runTask(std::move(task)));
    // Both callers waiting for q get their answer from the single transfer.
    EXPECT_TRUE(runTask(std::move(asked)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_TRUE(runTask(std::move(first)));

    QStringList order;
    // The requests come in the order they arrived, so a position in this list tells which download
    // started first.
    for (const FakeRequest &request : service.requests("GET", u"/files/{name}"_s))
        order.append(request.params.value(u"name"_s));
    // p was enqueued before q and both were automatic, so q can be ahead only because of the
    // manual ask.
    EXPECT_LT(order.indexOf(u"q"_s), order.indexOf(u"p"_s));
    EXPECT_EQ(order.count(u"q"_s), 1);
    EXPECT_EQ(state().pendingOutcomes.size(), 4) << "b1..b3 and the promoted q, not p";
}

TEST_F(AttachmentDownloads, AnAutomaticJobForAPausedAttachmentIsRefusedButAManualOneRuns)
{
    files->put(u"v.mp4"_s, FakeFile{patternBytes(100), "video/mp4", "\"v\"", std::nullopt});
    FakeGate gate;
    service.script(
        "GET", u"/files/v.mp4"_s,
        FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::download(*files->file(u"v.mp4"_s))));
    files->put(u"w.mp4"_s, FakeFile{patternBytes(100), "video/mp4", "\"v\"", std::nullopt});
    for (const QString &name : {u"b1"_s, u"b2"_s, u"b3"_s}) {
        files->put(name,
                   FakeFile{patternBytes(100), "application/octet-stream", "\"g\"", std::nullopt});
        service.script(
            "GET", u"/files/"_s + name,
            FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::download(*files->file(name))));
    }
    // Three transfers fill the workers; the fourth waits and is paused there.
    std::vector<QCoro::Task<bool>> busy;
    for (const QString &name : {u"b1"_s, u"b2"_s, u"b3"_s})
        busy.push_back(queue().enqueue(job(name, serviceFileUrl(service, name))));
    auto waiting = queue().enqueue(
        job(u"vid"_s, serviceFileUrl(service, u"w.mp4"_s), AttachmentDownloadKind::Auto));
    // The job has not started, so the pause ends its task at once with false and leaves an entry
    // at 0.0.
    queue().pause(u"vid"_s);
    EXPECT_FALSE(runTask(std::move(waiting)));
    EXPECT_EQ(state().progressOf(u"vid"_s), (AttachmentDownloadProgress{0.0, true}));

    // Taken as a copy, because state() returns a reference and the comparison needs the value from
    // before the refused job.
    const AttachmentDownloadQueueState before = state();
    EXPECT_FALSE(runTask(queue().enqueue(
        job(u"vid"_s, serviceFileUrl(service, u"w.mp4"_s), AttachmentDownloadKind::Auto))));
    EXPECT_EQ(state(), before);
    // Opened before the manual ask, which could not start while the three held transfers fill all
    // places.
    gate.release();
    EXPECT_TRUE(runTask(queue().enqueue(job(u"vid"_s, serviceFileUrl(service, u"w.mp4"_s)))));
    for (auto &task : busy)
        EXPECT_TRUE(runTask(std::move(task)));

    // Acknowledging outcomes that are not pending leaves the state as it is.
    const AttachmentDownloadQueueState settled = state();
    queue().acknowledgeOutcomes({AttachmentDownloadOutcome{999, {}, {}, true}});
    EXPECT_EQ(state(), settled);
    // The list comes from a copy of the state, so it does not change while the queue removes its
    // own entries.
    queue().acknowledgeOutcomes(settled.pendingOutcomes);
    EXPECT_TRUE(state().pendingOutcomes.isEmpty());
}

TEST_F(AttachmentDownloads, AbandonAllCancelsEverythingAndEmptiesTheFolder)
{
    // A cancelled transfer ends inside the cancel and its job leaves the queue's
    // table there and then. With the hash seed fixed, these ids sit so that the
    // first one leaving moves another into a place already passed: cancelling
    // while walking the table itself missed that transfer.
    const AttachmentDownloadsFixedHashSeed fixedSeed;
    // The queue made in SetUp was built before the seed was fixed, so a new one is built under it.
    newSession();
    FakeGate gate;
    std::vector<QCoro::Task<bool>> tasks;
    const QStringList ids{u"c245"_s, u"c246"_s, u"c247"_s, u"c248"_s};
    for (const QString &id : ids) {
        files->put(
            id, FakeFile{patternBytes(20'000), "application/octet-stream", "\"c\"", std::nullopt});
        service.script(
            "GET", u"/files/"_s + id,
            FakeAnswer::stallMidBody(&gate, FakeResponse::download(*files->file(id)), 10'000));
        tasks.push_back(queue().enqueue(job(id, serviceFileUrl(service, id))));
    }
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 3; }));
    // Three running transfers have a partial and a validator each, which makes six files; the
    // fourth job is still waiting and has none.
    ASSERT_TRUE(waitUntil([&] { return filesUnder(partials).size() == 6; }));
    runTask(queue().abandonAll());
    // Checked before any task is awaited: a missed transfer is still held at the gate, so waiting
    // for it would not end, and this check names its id instead.
    for (qsizetype i = 0; i < ids.size(); ++i)
        ASSERT_TRUE(tasks[i].isReady()) << ids[i].toStdString() << " still runs";
    for (auto &task : tasks)
        EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_EQ(state(), AttachmentDownloadQueueState{});
    EXPECT_EQ(filesUnder(partials), QStringList());
    EXPECT_EQ(filesUnder(saves), QStringList());
    // Released after the checks, because an open gate would let a missed transfer finish by itself
    // and hide the miss.
    gate.release();

    // The queue stays usable.
    EXPECT_TRUE(runTask(queue().enqueue(job(ids.first(), serviceFileUrl(service, ids.first())))));
}

TEST_F(AttachmentDownloads, StartUpDropsPartialsOlderThanSevenDays)
{
    // Without a running queue the files below can be laid out first and are then met by a fresh
    // start.
    session.reset();
    // File times follow the real calendar, so the test clock is set to it; otherwise the age of a
    // partial would mean nothing.
    clock.setNow(*Instant::fromDateTime(QDateTime::currentDateTimeUtc()));
    QDir().mkpath(partials);
    const QString old = *attachment_partial::pathFor(partials, u"old"_s);
    const QString fresh = *attachment_partial::pathFor(partials, u"fresh"_s);
    for (const QString &path : {old, fresh}) {
        writeFile(path, QByteArray(100, 'p'));
        // 100 bytes on disk and a noted size of 400 give the 0.25 expected for the fresh partial.
        writeFile(AttachmentRemoteDataSource::validatorPathOf(path), "\"t\"\n400");
    }
    QFile aged(old);
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
    // Eight days is just past the limit. Only the partial is aged, while its validator keeps a new
    // time, yet both have to be gone in the end.
    ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addDays(-8),
                                 QFileDevice::FileModificationTime));
    aged.close();

    newSession();
    EXPECT_EQ(state().active, (std::vector<std::pair<QString, AttachmentDownloadProgress>>{
                                  {u"fresh"_s, AttachmentDownloadProgress{0.25, true}}}));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(AttachmentRemoteDataSource::validatorPathOf(old)));
}

} // namespace
} // namespace tavrin::test
