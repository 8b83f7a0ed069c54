/*
 * Checks that the program's data folder and its contents are open to the owner alone, both when
 * the stores create them and when they already exist with wider modes. Each test runs in a
 * temporary home under a permissive umask, calls restrictDataFolderToOwner, and then has
 * looseEntries walk the folder and list whatever is still too open. An empty list is the pass, so
 * the tests also make sure that the files they care about exist.
 */
#include "app/start_up.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/http_file_downloader.h"
#include "core/network/http_client.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "support/file_modes.h"
#include "support/run_task.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
        // The mode read through a link would be its target's, and the target may lie outside the
        // folder.
        if (entry.isSymLink())
            return;
        const int wanted = entry.isDir() ? 0700 : 0600;
        const int mode = fileModeOf(entry.absoluteFilePath());
        // The mode is printed in base 8, so a file left at 0644 shows up as its path followed by
        // 644.
        if (mode != wanted)
            loose.append(u"%1 %2"_s.arg(entry.absoluteFilePath()).arg(mode, 0, 8));
    };
    // The iterator yields only what lies inside the folder, so the folder itself is checked
    // separately.
    check(QFileInfo(folder));
    // Hidden and System bring in dot files and special entries that a plain listing leaves out.
    // Without FollowSymlinks the walk does not enter linked folders.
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
    // Built from home, so it must be declared after it. Neither this folder nor its parent exists
    // when a test begins.
    const QString data = QDir(home.path()).filePath(u"share/tavrin"_s);

private:
    // A member, so the umask holds for the whole test body and not just for SetUp.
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
    // With a null credential store in the options, the token lands in the file secret_token, which
    // is looked for below.
    EXPECT_TRUE(runTask(prefs.saveString(u"token"_s, u"tok-1"_s))); // no credential store here

    AppDatabase database(AppDatabase::Options{[this] { return data; }, {}});
    FakeClock clock;
    CacheLocalDataSource cache(database.cacheEntriesDao(), QDir(data).filePath(u"file_cache"_s),
                               clock);
    const QString url = service.contentUrl().toString() + u"/avatar.png"_s;
    // A cache entry takes three steps: reserve a pair of paths, download to the part path, then
    // commit under the final path. The last step also writes the database row.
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

    // looseEntries cannot report a file that was never made, so existence is checked first. The
    // loop covers the token file and the database's side files.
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
    // These modes confirm the starting point: a umask of 022 turns 0777 into 0755 for folders and
    // 0666 into 0644 for files. Without them the test could pass with nothing to tighten.
    ASSERT_EQ(fileModeOf(data), 0755);
    ASSERT_EQ(fileModeOf(outside), 0644);

    restrictDataFolderToOwner(data);

    EXPECT_EQ(looseEntries(data), QStringList());
    // looseEntries skips links, so the target's mode needs this check of its own.
    EXPECT_EQ(fileModeOf(outside), 0644) << "a link led the tightening out of the data folder";
}

} // namespace

} // namespace tavrin::test
