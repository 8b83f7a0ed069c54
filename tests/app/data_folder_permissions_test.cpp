#include "app/start_up.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/http_file_downloader.h"
#include "core/network/http_client.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/storage/private_files.h"
#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/document_viewer/domain/video_poster_cache.h"
#include "features/document_viewer/presentation/video_poster_capture.h"
#include "shared/files/image_pick_util.h"
#include "support/case_name.h"
#include "support/file_modes.h"
#include "support/run_task.h"
#include "utils/files/sticker_asset_util.h"
#include "utils/images/image_downscale_util.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Every entry under `folder` (itself included) whose mode is not 0700 for a
// folder or 0600 for a file, as "path mode".
QStringList looseEntries(const QString &folder)
{
    QStringList loose;
    const auto check = [&](const QFileInfo &entry) {
        if (entry.isSymLink())
            return;
        const int wanted = entry.isDir() ? 0700 : 0600;
        const int mode = fileModeOf(entry.absoluteFilePath());
        if (mode != wanted)
            loose.append(u"%1 %2"_s.arg(entry.absoluteFilePath()).arg(mode, 0, 8));
    };
    check(QFileInfo(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        check(it.fileInfo());
    }
    return loose;
}

// Files are made under the umask most desktops use, which lets others read.
class DataFolderPermissions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QTemporaryDir home;
    const QString data = QDir(home.path()).filePath(u"share/tavrin"_s);

private:
    ScopedUmask m_umask;
};

TEST_F(DataFolderPermissions, FreshDataFolderAndEveryFileInItAreTheOwnersAlone)
{
    FakeService service;
    ASSERT_TRUE(service.start());
    service.content().route("GET", u"/avatar.png"_s, [](const FakeRequest &) {
        return FakeResponse::raw(200, "not really a png", "image/png");
    });

    // The start-up steps, then one write of each store.
    restrictDataFolderToOwner(data);
    const QString ini = QDir(data).filePath(u"preferences.ini"_s);
    ASSERT_EQ(preferencesStoreProblem(ini), std::nullopt);
    SharedPrefUtils prefs(SharedPrefUtils::Options{ini, nullptr, data, {}});
    runTask(prefs.init());
    EXPECT_TRUE(runTask(prefs.saveString(u"app_language"_s, u"my"_s)));
    EXPECT_TRUE(runTask(prefs.saveString(u"token"_s, u"tok-1"_s))); // no credential store here

    AppDatabase database(AppDatabase::Options{[this] { return data; }, {}});
    FakeClock clock;
    CacheLocalDataSource cache(database.cacheEntriesDao(), QDir(data).filePath(u"file_cache"_s),
                               clock);
    const QString url = service.contentUrl().toString() + u"/avatar.png"_s;
    const Result<CacheTarget> target = cache.reserveTarget(url);
    ASSERT_TRUE(target.isSuccess());
    QNetworkAccessManager network;
    HttpClientOptions options;
    options.defaultHeaders.clear();
    HttpFileDownloader downloader(std::make_shared<HttpClient>(options, network, clock));
    ASSERT_TRUE(runTask(downloader.downloadTo(target.data()->partPath, QUrl(url))).isSuccess());
    // The row goes into the database, whose log and shared-memory files now exist.
    ASSERT_TRUE(
        runTask(cache.commit(target.data()->finalPath, target.data()->partPath, url)).isSuccess());

    for (const QString &name : {u"preferences.ini"_s, u"secret_token"_s, u"app_database.sqlite"_s,
                                u"app_database.sqlite-wal"_s, u"app_database.sqlite-shm"_s})
        EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target.data()->finalPath));
    EXPECT_EQ(looseEntries(data), QStringList());
}

TEST_F(DataFolderPermissions, LooseFolderOfAnOlderVersionIsTightenedAtStartWithoutFollowingLinks)
{
    const QString cacheFolder = QDir(data).filePath(u"file_cache"_s);
    ASSERT_TRUE(QDir().mkpath(cacheFolder));
    const QString outside = QDir(home.path()).filePath(u"users_own.txt"_s);
    for (const QString &path :
         {QDir(data).filePath(u"preferences.ini"_s), QDir(data).filePath(u"app_database.sqlite"_s),
          QDir(data).filePath(u"app_database.sqlite-wal"_s),
          QDir(data).filePath(u"preferences.ini.lock"_s),
          QDir(cacheFolder).filePath(u"0123456789abcdef0123456789abcdef.png"_s), outside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(QFile::link(outside, QDir(data).filePath(u"link_to_users_file"_s)));
    ASSERT_EQ(fileModeOf(data), 0755);
    ASSERT_EQ(fileModeOf(outside), 0644);

    restrictDataFolderToOwner(data);

    EXPECT_EQ(looseEntries(data), QStringList());
    EXPECT_EQ(fileModeOf(outside), 0644) << "a link led the tightening out of the data folder";
}

// Where the cache writers put their files: each row writes through the
// program's own default and gives what it wrote.
struct CacheWriterCase {
    const char *name;
    std::function<QStringList(const QString &picture)> write;
};

class CacheFilesAreTheOwnersAlone
    : public DataFolderPermissions
    , public ::testing::WithParamInterface<CacheWriterCase> {
protected:
    void SetUp() override
    {
        DataFolderPermissions::SetUp();
        m_cacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir(home.path()).filePath(u"cache"_s)));
        // A photo larger than the pickers and the upload keep.
        QImage image(2400, 1800, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture, "JPEG", 95));
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", m_cacheHome);
        DataFolderPermissions::TearDown();
    }

    const QString picture = QDir(home.path()).filePath(u"photo.jpg"_s);

private:
    QByteArray m_cacheHome;
};

TEST_P(CacheFilesAreTheOwnersAlone, FromTheFolderDownToEachFile)
{
    const QString cacheRoot = privateCacheFolder();
    ASSERT_TRUE(cacheRoot.startsWith(home.path())) << cacheRoot.toStdString();
    const QStringList written = GetParam().write(picture);
    ASSERT_FALSE(written.isEmpty());
    const QString sharedTemp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    for (const QString &path : written) {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // Owner-only from the file up to the cache folder or the process's own
        // temporary folder; never a name of its own in the shared folder.
        const QString root = path.startsWith(cacheRoot) ? cacheRoot : privateTemporaryFolder();
        ASSERT_TRUE(path.startsWith(root + u'/')) << path.toStdString();
        EXPECT_NE(QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath(), sharedTemp)
            << path.toStdString();
        for (QString at = path; at.size() >= root.size(); at = QFileInfo(at).absolutePath()) {
            EXPECT_EQ(fileModeOf(at), QFileInfo(at).isDir() ? 0700 : 0600) << at.toStdString();
            if (at == root)
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CacheFilesAreTheOwnersAlone,
    ::testing::Values(
        CacheWriterCase{"attachment_downloads",
                        [](const QString &) {
                            ProviderContainer container;
                            return QStringList{container.read(attachmentDownloadFolderProvider)};
                        }},
        CacheWriterCase{"video_posters",
                        [](const QString &) {
                            ProviderContainer container;
                            const QString folder = container.read(videoPosterFolderProvider);
                            VideoPosterCache cache(
                                [](QString) -> QCoro::Task<VideoPosterFrame> {
                                    co_return VideoPosterFrame{};
                                },
                                folder);
                            cache.write(u"https://cdn.example.test/v/clip.mp4"_s,
                                        VideoPosterFrame{QByteArray("poster"), std::nullopt});
                            QStringList files{folder};
                            for (const QString &name : QDir(folder).entryList(QDir::Files))
                                files.append(QDir(folder).filePath(name));
                            return files;
                        }},
        CacheWriterCase{"sticker_copy",
                        [](const QString &) {
                            const StickerAssetUtil stickers;
                            const Result<StickerFile> copy = runTask(stickers.materializeToTempFile(
                                u"assets/dictionaries/en_words.txt"_s, u"wave"_s));
                            return copy.data() ? QStringList{copy.data()->path} : QStringList();
                        }},
        CacheWriterCase{"upload_downscale",
                        [](const QString &photo) {
                            ImageDownscaleUtil downscale;
                            const DownscaledImage copy =
                                runTask(downscale.forUpload(photo, QFileInfo(photo).size()));
                            return copy.resized ? QStringList{copy.path} : QStringList();
                        }},
        CacheWriterCase{"picked_picture_copy",
                        [](const QString &photo) {
                            const ImagePickUtil picker;
                            const std::optional<QString> copy = runTask(picker.fitPicked(photo));
                            return copy && *copy != photo ? QStringList{*copy} : QStringList();
                        }}),
    CaseName{});

TEST_F(DataFolderPermissions, CacheFolderOfAnOlderVersionIsTightenedAtStart)
{
    const QString cache = QDir(home.path()).filePath(u"cache/tavrin"_s);
    const QString posters = QDir(cache).filePath(u"video_posters"_s);
    ASSERT_TRUE(QDir().mkpath(posters));
    QFile poster(QDir(posters).filePath(u"0123abcd.poster"_s));
    ASSERT_TRUE(poster.open(QIODevice::WriteOnly));
    poster.write("x");
    poster.close();
    ASSERT_EQ(fileModeOf(posters), 0755);

    restrictCacheFolderToOwner(cache);

    EXPECT_EQ(looseEntries(cache), QStringList());
}

// A cleaner of the shared temporary folder removes what stood there for days;
// the next copy still goes to a folder of the process's own, not into nothing.
TEST_F(DataFolderPermissions, TemporaryFolderRemovedByACleanerIsMadeAgain)
{
    const QString first = privateTemporaryFolder();
    ASSERT_TRUE(QDir(first).removeRecursively());

    const QString again = privateTemporaryFolder();
    ASSERT_TRUE(QFileInfo(again).isDir()) << again.toStdString();
    EXPECT_NE(again, first);
    EXPECT_EQ(fileModeOf(again), 0700);
    const StickerAssetUtil stickers;
    const Result<StickerFile> copy =
        runTask(stickers.materializeToTempFile(u"assets/dictionaries/en_words.txt"_s, u"wave"_s));
    ASSERT_TRUE(copy.data()) << copy.error().value_or(QString()).toStdString();
    EXPECT_TRUE(copy.data()->path.startsWith(again + u'/')) << copy.data()->path.toStdString();
}

} // namespace

} // namespace tavrin::test
