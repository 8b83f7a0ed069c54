/*
 * Drives the file cache end to end: a lookup turns a URL into a canonical key, looks for its row
 * in the database and downloads through the remote source when no usable file is found. The
 * fixture wires the real repository, local source, deletion worker and HTTP downloader to a
 * temporary database, a loopback server and a fake clock. Ages, idle expiry and batch pauses
 * therefore move when a test advances the clock, while database answers arrive through the event
 * loop. Tests check outcomes in files on disk, rows in the database and the server's request
 * count.
 */
#include "base_repositories/local_persistence/cache_entries_dao.h"
#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/file_cache_repository_impl.h"
#include "base_repositories/local_persistence/http_file_downloader.h"
#include "base_repositories/local_persistence/sql_connection.h"
#include "core/network/http_client.h"
#include "core/time/fake_clock.h"
#include "database_test_support.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A loopback HTTP server: "/missing" answers 404, every other path 200 with a body naming it.
class TinyFileServer final {
public:
    TinyFileServer()
    {
        // Port 0 lets the system pick a free port, which url() reads back, so test runs side by
        // side do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several queued connections, so the loop takes
            // them until none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }
    int requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // Counted before the path is looked at, so a 404 counts as a request too. The tests use
        // this number to tell a cache hit or a shared download from a second fetch.
        ++m_requests;
        // The request line is split at its spaces: "GET /doc.pdf HTTP/1.1" gives "/doc.pdf" at
        // index 1. A query stays part of the path, so the body shows which link was really sent.
        const QByteArray path = request.split(' ').value(1);
        const bool missing = path.startsWith("/missing");
        const QByteArray body = missing ? QByteArray("no") : QByteArray("file at ") + path;
        socket->write((missing ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                               : QByteArray("HTTP/1.1 200 OK\r\n")) +
                      "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes are written; the disconnected signal then deletes
        // the socket.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_requests = 0;
};

// Lets the database worker answer (it runs on its own thread); fails after 5 s.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more instead of returning a flag from the loop, so a condition met during the last
    // round of events still counts.
    return done();
}

// One URL with the key and the extension expected from it. An extension carries its dot and is in
// lower case; an empty string means the URL has none.
struct CacheKeyCase {
    const char *name;
    QString url;
    QString key;
    QString extension;
};

class CanonicalCacheKeys : public ::testing::TestWithParam<CacheKeyCase> {};

TEST_P(CanonicalCacheKeys, KeyAndExtension)
{
    EXPECT_EQ(canonicalCacheUrl(GetParam().url), GetParam().key);
    EXPECT_EQ(extensionFromUrl(GetParam().url), GetParam().extension);
}

// Scheme and host are lowered and user, query and fragment are dropped, but the path keeps its
// case: "/a/b.PNG" stays in the key while the extension becomes ".png". Port 443 goes because it
// is the default of https, whereas 8080 on http stays. Only the last dot counts, so
// "archive.tar.GZ" gives ".gz", and a name ending in a dot gives no extension.
INSTANTIATE_TEST_SUITE_P(
    Urls, CanonicalCacheKeys,
    ::testing::Values(
        CacheKeyCase{"query_and_user_dropped", u"https://me:pw@CDN.Example.com/a/b.PNG?sig=1#top"_s,
                     u"https://cdn.example.com/a/b.PNG"_s, u".png"_s},
        CacheKeyCase{"default_port_dropped", u"HTTPS://cdn.example.com:443/x.jpg"_s,
                     u"https://cdn.example.com/x.jpg"_s, u".jpg"_s},
        CacheKeyCase{"other_port_kept", u"http://cdn.example.com:8080/x"_s,
                     u"http://cdn.example.com:8080/x"_s, QString()},
        CacheKeyCase{"two_dots", u"https://h/archive.tar.GZ"_s, u"https://h/archive.tar.GZ"_s,
                     u".gz"_s},
        CacheKeyCase{"trailing_dot", u"https://h/name."_s, u"https://h/name."_s, QString()},
        CacheKeyCase{"no_path", u"https://h"_s, u"https://h"_s, QString()}),
    test::CaseName{});

HttpClientOptions fileCacheClientOptions()
{
    HttpClientOptions options;
    options.defaultHeaders.clear();
    return options;
}

// Gives each test a complete cache of its own. All parts share one clock and one temporary
// database, so an entry added directly through the dao is seen by the repository as if a lookup
// had stored it.
class FileCacheFixture : public ::testing::Test {
protected:
    FileCacheFixture()
        : m_cacheFolder(QDir(m_temp.folder()).filePath(u"file_cache"_s))
        , m_local(m_temp.db().cacheEntriesDao(), m_cacheFolder, m_clock)
        , m_client(std::make_shared<HttpClient>(fileCacheClientOptions(), m_network, m_clock))
        , m_remote(std::make_shared<HttpFileDownloader>(m_client))
        , m_worker(m_local, m_clock)
        , m_repository(m_local, m_remote, m_worker)
    {
    }

    CacheEntriesDao &dao() { return m_temp.db().cacheEntriesDao(); }

    // A file of the cache with its row, last used at `lastUsed`.
    QString addEntry(const QString &key, qint64 sizeBytes, Instant lastUsed)
    {
        QDir().mkpath(m_cacheFolder);
        const QString path = QDir(m_cacheFolder).filePath(cacheFileName(key));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        EXPECT_TRUE(test::runTask(dao().insertRow(CacheEntriesCompanion::insert(
                                      key, path, sizeBytes, lastUsed, lastUsed)))
                        .isSuccess());
        return path;
    }

    // Members are built in this order and destroyed in reverse. The folder path and the local
    // source need the database, the client needs the network manager and the clock, and the
    // repository comes last because it uses the local source, the remote source and the worker.
    // Reordering them would hand a constructor something not yet built.
    TinyFileServer m_server;
    test::TempDatabase m_temp;
    FakeClock m_clock{Instant::fromSecs(1800000000)};
    QString m_cacheFolder;
    CacheLocalDataSource m_local;
    QNetworkAccessManager m_network;
    std::shared_ptr<HttpClient> m_client;
    FileCacheRemoteDataSource m_remote;
    CacheDeletionWorker m_worker;
    FileCacheRepositoryImpl m_repository;
};

TEST_F(FileCacheFixture, ConcurrentLookupsOfOneFileShareOneDownload)
{
    // The second link differs in the letter case of its scheme, in its query and in
    // its user information: the same key, so it waits for the first one's download.
    const QString firstUrl = m_server.url(u"/media/Photo.JPG?sig=a"_s);
    const QString secondUrl =
        m_server.url(u"/media/Photo.JPG?sig=b"_s).replace(u"http://"_s, u"HTTP://reader@"_s);
    // Makes sure the replacement took effect. Without it the two links could differ in their query
    // alone, and the test would still pass without covering scheme and user.
    ASSERT_NE(firstUrl.left(20), secondUrl.left(20));
    // A task runs as far as its first wait when it is called, so both lookups are under way before
    // either is awaited. Awaiting the first before starting the second would test a plain cache
    // hit instead.
    auto first = m_repository.getFile(firstUrl);
    auto second = m_repository.getFile(secondUrl);
    const Result<QString> a = test::runTask(std::move(first));
    const Result<QString> b = test::runTask(std::move(second));
    ASSERT_TRUE(a.isSuccess()) << a.error()->toStdString();
    ASSERT_TRUE(b.isSuccess());
    EXPECT_EQ(*a.data(), *b.data());
    EXPECT_EQ(m_server.requests(), 1);
    EXPECT_TRUE(a.data()->endsWith(u".jpg"_s));
    QFile file(*a.data());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The body names "sig=a": the download goes to the link as it was given, query included, and
    // only the key is stripped.
    EXPECT_EQ(file.readAll(), QByteArray("file at /media/Photo.JPG?sig=a"));

    // A hit: no second download.
    EXPECT_EQ(*test::runTask(m_repository.getFile(m_server.url(u"/media/Photo.JPG"_s))).data(),
              *a.data());
    EXPECT_EQ(m_server.requests(), 1);
}

// The repository goes (its session ends) while a lookup waits on the database:
// the lookup ends as cancelled and reaches neither the network nor the cache.
TEST_F(FileCacheFixture, LookupOutlivingItsRepositoryStopsAfterTheWait)
{
    // A repository of the test's own, over the fixture's sources and worker, so that it can be
    // destroyed while everything it refers to lives on.
    auto repository = std::make_unique<FileCacheRepositoryImpl>(m_local, m_remote, m_worker);
    auto lookup = repository->getFile(m_server.url(u"/media/late.png"_s));
    repository.reset();
    const Result<QString> result = test::runTask(std::move(lookup));
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.failure()->isCancelled());
    EXPECT_EQ(m_server.requests(), 0);
    EXPECT_EQ(*test::runTask(dao().totalSizeBytes()).data(), 0);
    // The folder may or may not have been created by then; what matters is that it holds no file,
    // not even a partial one.
    EXPECT_FALSE(QDir(m_cacheFolder).exists() &&
                 !QDir(m_cacheFolder).entryList(QDir::Files).isEmpty());
}

// The download source goes while one download waits for a free slot: the
// waiter stops instead of downloading through the destroyed source.
TEST_F(FileCacheFixture, DownloadWaitingForASlotStopsWhenItsSourceGoes)
{
    QDir().mkpath(m_cacheFolder);
    auto remote =
        std::make_unique<FileCacheRemoteDataSource>(std::make_shared<HttpFileDownloader>(m_client));
    std::vector<QCoro::Task<VoidResult>> downloads;
    // The bound is inclusive, so one download more than the limit is started. With a limit of 6
    // the indices run from 0 to 6, and number 6 is the one left waiting.
    for (int i = 0; i <= FileCacheRemoteDataSource::kMaxConcurrentDownloads; ++i)
        downloads.push_back(remote->downloadTo(QDir(m_cacheFolder).filePath(u"%1.part"_s.arg(i)),
                                               m_server.url(u"/slot/%1"_s.arg(i))));
    // No event has been processed since the loop, so the first downloads are still in flight and
    // the last still waits for its slot when the source goes.
    remote.reset();
    std::vector<VoidResult> results;
    for (auto &download : downloads)
        results.push_back(test::runTask(std::move(download)));
    EXPECT_TRUE(results.back().isFailure() && results.back().failure()->isCancelled());
    // Downloads that already had a slot go on to reach the server after the source is gone; only
    // the waiter sends nothing.
    EXPECT_EQ(m_server.requests(), FileCacheRemoteDataSource::kMaxConcurrentDownloads);
}

TEST_F(FileCacheFixture, MissingFileIsHealedAndIdleEntryIsFetchedAgain)
{
    const QString url = m_server.url(u"/doc.pdf"_s);
    const QString path = *test::runTask(m_repository.getFile(url)).data();
    // Dereferenced twice: the first star gives the Result's value, which is itself an optional
    // row, empty when the key is unknown.
    const auto firstRow = *test::runTask(dao().findByKey(*canonicalCacheUrl(url))).data();
    QFile::remove(path);
    ASSERT_TRUE(test::runTask(m_repository.getFile(url)).isSuccess());
    EXPECT_EQ(m_server.requests(), 2);
    const auto healed = *test::runTask(dao().findByKey(*canonicalCacheUrl(url))).data();
    ASSERT_TRUE(healed.has_value());
    // A new id shows that the row of the vanished file was replaced, not kept and pointed at the
    // new download.
    EXPECT_NE(healed->id, firstRow->id);

    // The boundary is inclusive: an entry whose age equals the limit is already idle and is
    // fetched again, although its file is still there.
    m_clock.advance(CacheLocalDataSource::kIdleExpiry); // last used exactly 90 days ago
    ASSERT_TRUE(test::runTask(m_repository.getFile(url)).isSuccess());
    EXPECT_EQ(m_server.requests(), 3);
}

TEST_F(FileCacheFixture, FailedDownloadLeavesNoFileAndNoRow)
{
    const Result<QString> missing =
        test::runTask(m_repository.getFile(m_server.url(u"/missing.png"_s)));
    ASSERT_TRUE(missing.isFailure());
    // The text callers show comes from the shared failure texts; the fault is kept.
    EXPECT_EQ(missing.error()->toStdString(), "We couldn't find what you're looking for.");
    // Lists every regular file, so a leftover ".part" file would fail the test as well.
    EXPECT_TRUE(QDir(m_cacheFolder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(*test::runTask(dao().totalSizeBytes()).data(), 0);
}

// Three entries of 200 MiB make 600 MiB, which is over the cap. Dropping the one used three hours
// ago leaves 400 MiB, which fits, so the run must stop there and spare the other two.
TEST_F(FileCacheFixture, SizeCapPrunesLeastRecentlyUsedFirstAndStopsAtTheCap)
{
    constexpr qint64 kTwoHundredMiB = 200 * 1024 * 1024;
    const QString oldest =
        addEntry(u"https://h/a"_s, kTwoHundredMiB, m_clock.now() - std::chrono::hours(3));
    const QString middle =
        addEntry(u"https://h/b"_s, kTwoHundredMiB, m_clock.now() - std::chrono::hours(2));
    const QString newest =
        addEntry(u"https://h/c"_s, kTwoHundredMiB, m_clock.now() - std::chrono::hours(1));
    EXPECT_TRUE(test::runTask(m_repository.enforceSizeCap()).isSuccess());
    EXPECT_FALSE(QFile::exists(oldest));
    EXPECT_TRUE(QFile::exists(middle));
    EXPECT_TRUE(QFile::exists(newest));
    EXPECT_EQ(*test::runTask(dao().totalSizeBytes()).data(), 2 * kTwoHundredMiB);
}

// Pins the comparison as strictly greater: a total equal to the cap is allowed, and only a byte
// more would start a deletion.
TEST_F(FileCacheFixture, CacheAtExactlyTheCapIsNotPruned)
{
    const QString only =
        addEntry(u"https://h/full"_s, CacheDeletionWorker::kSizeCapBytes, m_clock.now());
    EXPECT_TRUE(test::runTask(m_repository.enforceSizeCap()).isSuccess());
    EXPECT_TRUE(QFile::exists(only));
}

TEST_F(FileCacheFixture, IdleSweepDrainsInBatchesWithPausesOnTheClock)
{
    std::vector<QString> stale;
    // The age is 24 * 91 = 2184 hours, one day past the idle limit of 90 days. With 25 entries the
    // first batch takes indices 0 to 19 and leaves 20 to 24 for the second.
    for (int i = 0; i < 25; ++i)
        stale.push_back(
            addEntry(u"https://h/old%1"_s.arg(i), 10, m_clock.now() - std::chrono::hours(24 * 91)));
    const QString fresh = addEntry(u"https://h/fresh"_s, 10, m_clock.now());
    auto sweep = m_repository.sweepStale();
    // The first batch of 20 goes at once; the rest only after the 100 ms pause.
    EXPECT_TRUE(spinUntil([&] { return !QFile::exists(stale[19]); }));
    // The clock has not moved yet, so the sweep cannot have passed its pause. A file of the second
    // batch missing here would mean that the batches run without one.
    EXPECT_TRUE(QFile::exists(stale[24]));
    m_clock.advance(CacheDeletionWorker::kBatchPause);
    EXPECT_TRUE(spinUntil([&] { return !QFile::exists(stale[24]); }));
    // The fake clock moves only when told to. Should the sweep pause once more after its second
    // batch, it would otherwise never end and the task below could not finish.
    m_clock.advance(CacheDeletionWorker::kBatchPause);
    EXPECT_TRUE(test::runTask(std::move(sweep)).isSuccess());
    for (const QString &path : stale)
        EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(FileCacheFixture, LeftoverPartFilesOlderThanAnHourAreSwept)
{
    QDir().mkpath(m_cacheFolder);
    // Ages are counted back from the fake clock, which is the time the local source goes by; the
    // real time of writing would make the ages meaningless.
    const auto makePart = [this](const QString &name, std::chrono::minutes age) {
        const QString path = QDir(m_cacheFolder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
        // The bytes must be on disk before the time is set, since a later write of the buffer
        // would move the modification time again. The file also has to be open for setFileTime to
        // work.
        file.flush();
        file.setFileTime((m_clock.now() - age).toDateTime(), QFileDevice::FileModificationTime);
        return path;
    };
    const QString recent =
        makePart(u"0123456789abcdef0123456789abcdef.png.part"_s, std::chrono::minutes(59));
    const QString old =
        makePart(u"fedcba9876543210fedcba9876543210.png.part"_s, std::chrono::minutes(61));
    m_local.sweepOrphanPartFiles();
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_FALSE(QFile::exists(old));
}

// The folder holds one recorded file and one that no row names. Clearing must go by the rows, so
// emptying the whole folder would fail this test.
TEST_F(FileCacheFixture, ClearingDeletesCachedFilesAndRowsOnly)
{
    const QString cached = addEntry(u"https://h/x.png"_s, 10, m_clock.now());
    const QString stranger = QDir(m_cacheFolder).filePath(u"not-ours.txt"_s);
    QFile file(stranger);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(test::runTask(m_repository.clearAll()).isSuccess());
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_TRUE(QFile::exists(stranger));
    EXPECT_TRUE(test::runTask(dao().findAll()).data()->empty());
}

// The two links differ only in their query, so they share a key and one request. The second caller
// gets the failure of the first and does not try again by itself.
TEST_F(FileCacheFixture, ConcurrentLookupsShareAFailureToo)
{
    auto first = m_repository.getFile(m_server.url(u"/missing.png?sig=1"_s));
    auto second = m_repository.getFile(m_server.url(u"/missing.png?sig=2"_s));
    EXPECT_TRUE(test::runTask(std::move(first)).isFailure());
    EXPECT_TRUE(test::runTask(std::move(second)).isFailure());
    EXPECT_EQ(m_server.requests(), 1);
}

// Holds every download until the test lets it finish; "/fail" paths fail.
class GatedDownloader final : public FileDownloader {
public:
    QCoro::Task<VoidResult> downloadTo(QString path, QUrl url) override
    {
        // Recorded on entry, before the wait, so the list shows the order in which downloads were
        // let through and not the order in which they end.
        started.append(url.path());
        peak = std::max(peak, ++running);
        // Shared between the queue and this coroutine's frame. finishOldest() takes it off the
        // queue, and a promise destroyed before it finished would cancel its future.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        gates.push_back(gate);
        QFuture<void> open = gate->future();
        co_await open;
        // Lowered before the coroutine returns, and so before the caller can give the slot to the
        // next download. Otherwise the peak could read 7 with only 6 slots in use.
        --running;
        if (url.path().startsWith(u"/fail"_s))
            co_return VoidResult(Failure{u"refused"_s, {}});
        // Opening for writing creates an empty file, which is enough to stand for a finished
        // download.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            co_return VoidResult(Failure{u"cannot write"_s, {}});
        co_return VoidResult::success();
    }
    void finishOldest()
    {
        std::shared_ptr<QPromise<void>> gate = gates.front();
        // Removed before it is finished, so the front of the queue is again the oldest download
        // still held.
        gates.pop_front();
        gate->finish();
    }

    QStringList started;
    int running = 0;
    int peak = 0;
    std::deque<std::shared_ptr<QPromise<void>>> gates;
};

TEST_F(FileCacheFixture, AtMostSixDownloadsRunAndWaitersGoInArrivalOrder)
{
    auto downloader = std::make_shared<GatedDownloader>();
    FileCacheRemoteDataSource remote(downloader);
    QTemporaryDir parts;
    const QStringList paths{u"/fail0"_s, u"/a1"_s, u"/a2"_s, u"/a3"_s, u"/a4"_s,
                            u"/a5"_s,    u"/a6"_s, u"/a7"_s, u"/a8"_s};
    std::vector<QCoro::Task<VoidResult>> downloads;
    // The leading slash is cut from the file name because QDir::filePath returns an absolute path
    // unchanged: "/a1" would end up outside the temporary folder.
    for (const QString &path : paths)
        downloads.push_back(
            remote.downloadTo(QDir(parts.path()).filePath(path.mid(1)), u"https://h"_s + path));
    ASSERT_TRUE(spinUntil([&] { return downloader->started.size() == 6; }));
    // One more round of events gives a seventh download the chance to start, so that a limit set
    // too high shows in the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(downloader->started, paths.mid(0, 6));

    // A failed download gives its permit back like any other.
    downloader->finishOldest();
    ASSERT_TRUE(spinUntil([&] { return downloader->started.size() == 7; }));
    EXPECT_EQ(downloader->started.last(), u"/a6"_s);
    downloader->finishOldest();
    ASSERT_TRUE(spinUntil([&] { return downloader->started.size() == 8; }));
    EXPECT_EQ(downloader->started.last(), u"/a7"_s);
    downloader->finishOldest();
    ASSERT_TRUE(spinUntil([&] { return downloader->started.size() == 9; }));
    // All nine have started by now and three are finished, so six gates remain and no new one can
    // appear while the loop empties the queue.
    while (!downloader->gates.empty())
        downloader->finishOldest();
    EXPECT_TRUE(test::runTask(std::move(downloads.front())).isFailure());
    for (size_t i = 1; i < downloads.size(); ++i)
        EXPECT_TRUE(test::runTask(std::move(downloads[i])).isSuccess()) << i;
    EXPECT_EQ(downloader->started, paths);
    // Equality checks both sides: the limit was never passed, and the slots were really used in
    // full.
    EXPECT_EQ(downloader->peak, FileCacheRemoteDataSource::kMaxConcurrentDownloads);
}

TEST_F(FileCacheFixture, CapRunGivesUpWhenNoCandidateCanBeDeleted)
{
    constexpr qint64 kThreeHundredMiB = 300 * 1024 * 1024;
    const QString a = addEntry(u"https://h/a"_s, kThreeHundredMiB, m_clock.now());
    const QString b = addEntry(u"https://h/b"_s, kThreeHundredMiB, m_clock.now());
    // Every deletion of a row comes to nothing, as when each row is used again
    // between the read of the batch and its deletion.
    auto installing = m_temp.db().run<bool>([](SqlConnection &db) -> Result<bool> {
        // RAISE(IGNORE) in a BEFORE DELETE trigger skips the row without an error, so the
        // statement succeeds and removes nothing. The two entries total 600 MiB, over the cap, so
        // the run does try to delete them.
        VoidResult made = db.exec(u"CREATE TRIGGER keep_rows BEFORE DELETE ON cache_entries "
                                  "BEGIN SELECT RAISE(IGNORE); END;"_s);
        if (const Failure *f = made.failure())
            return *f;
        return Success{true};
    });
    ASSERT_TRUE(test::runTask(std::move(installing)).isSuccess());
    EXPECT_TRUE(test::runTask(m_repository.enforceSizeCap()).isSuccess())
        << "the run ends instead of reading the same batch for ever";
    EXPECT_TRUE(QFile::exists(a)) << "a file goes only with its row";
    EXPECT_TRUE(QFile::exists(b));
    // Both rows still count, so the total stays above the cap and yet the run reports success.
    EXPECT_EQ(*test::runTask(dao().totalSizeBytes()).data(), 2 * kThreeHundredMiB);
}

// The folder earlier versions used is the user's documents folder: only what the
// cache recorded there, under the names it gives, is its own.
TEST_F(FileCacheFixture, LegacyClearingTakesOnlyTheFilesTheCacheRecorded)
{
    QTemporaryDir documents;
    const QString legacyCache = QDir(documents.path()).filePath(u"file_cache"_s);
    QDir().mkpath(legacyCache);
    // Puts a file into the legacy folder and gives its path. The file is closed when the lambda
    // returns, so nothing holds it open during the clearing.
    const auto place = [&](const QString &name) {
        const QString path = QDir(legacyCache).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        return path;
    };
    const QString recorded = place(cacheFileName(u"https://h/old.png"_s));
    ASSERT_TRUE(
        test::runTask(dao().insertRow(CacheEntriesCompanion::insert(
                          u"https://h/old.png"_s, recorded, 5, m_clock.now(), m_clock.now())))
            .isSuccess());
    // Shaped like a cache file, but no row names it.
    const QString lookalike = place(u"0123456789abcdef0123456789abcdef.pdf"_s);
    // A row naming a file under a name the cache would not give that key.
    const QString misnamed = place(u"fedcba9876543210fedcba9876543210.png"_s);
    ASSERT_TRUE(
        test::runTask(dao().insertRow(CacheEntriesCompanion::insert(
                          u"https://h/other.png"_s, misnamed, 5, m_clock.now(), m_clock.now())))
            .isSuccess());
    const QString own = place(u"holiday.jpg"_s);

    // A second local source over the same rows, with the temporary documents folder as its last
    // argument. Its legacy folder is "file_cache" inside that, apart from the fixture's own cache
    // folder.
    CacheLocalDataSource local(dao(), m_cacheFolder, m_clock, documents.path());
    const Result<int> cleared = test::runTask(local.clearLegacyCacheFolder());
    ASSERT_TRUE(cleared.isSuccess());
    // Of the four files only one passes both conditions, a row that names it and the name
    // cacheFileName gives for that row's key.
    EXPECT_EQ(*cleared.data(), 1);
    EXPECT_FALSE(QFile::exists(recorded));
    EXPECT_TRUE(QFile::exists(lookalike));
    EXPECT_TRUE(QFile::exists(misnamed));
    EXPECT_TRUE(QFile::exists(own));
    EXPECT_EQ(*test::runTask(dao().findByKey(u"https://h/old.png"_s)).data(), std::nullopt);
}

TEST_F(FileCacheFixture, ARowPointingOutsideTheCacheNeverTakesAnotherFileWithIt)
{
    QTemporaryDir elsewhere;
    const QString stranger = QDir(elsewhere.path()).filePath(u"thesis.docx"_s);
    QFile file(stranger);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The row planted below has the very key this lookup computes, so the lookup does find an
    // entry, and its file exists. Only the location of that file keeps it from being a hit.
    const QString url = m_server.url(u"/thesis.docx"_s);
    ASSERT_TRUE(
        test::runTask(dao().insertRow(CacheEntriesCompanion::insert(
                          *canonicalCacheUrl(url), stranger, 1, m_clock.now(), m_clock.now())))
            .isSuccess());
    const Result<QString> fetched = test::runTask(m_repository.getFile(url));
    ASSERT_TRUE(fetched.isSuccess());
    EXPECT_TRUE(fetched.data()->startsWith(m_cacheFolder)) << "downloaded into the cache";
    // Replacing the row must not delete the file it used to name.
    EXPECT_TRUE(QFile::exists(stranger));
}

} // namespace
} // namespace tavrin
