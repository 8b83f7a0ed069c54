/*
 * Tests the per-user folders that hold temporary files: where they are made, with which modes, and
 * when a place is refused. privateTemporaryFolder tries the runtime root first and the cache root
 * second, and answers with an empty string when neither will do. The fixture puts both roots
 * inside a temporary home under a permissive umask, so an owner-only mode must come from the code
 * under test. emptyPrivateFolder is checked last, on a folder that holds links leading out of it.
 */
#include "core/storage/private_temporary_folder.h"
#include "support/file_modes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

void writeTemporaryFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Folders are made under the umask most desktops use, which lets others in.
class PrivateTemporaryFolder : public ::testing::Test {
protected:
    // The runtime base gets its mode explicitly; under this umask a plain mkdir would leave it at
    // 0755, and a base open to others is not accepted as a runtime folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir().mkdir(m_runtimeBase, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner));
    }
    QTemporaryDir m_home;
    const QString m_runtimeBase = QDir(m_home.path()).filePath(u"run"_s);
    // Only the parent of the runtime root exists at first. Both roots, and the cache's own parent,
    // are left for the code under test to create.
    const PrivateTemporaryRoots m_roots{QDir(m_runtimeBase).filePath(u"tavrin"_s),
                                        QDir(m_home.path()).filePath(u"cache/tavrin"_s)};
    ScopedUmask m_mask;
};

TEST_F(PrivateTemporaryFolder, IsMadeOwnerOnlyUnderTheRuntimeFolderThenTheCache)
{
    const QString inRuntime = privateTemporaryFolder(u"composer"_s, m_roots);
    EXPECT_EQ(inRuntime, m_roots.runtime + u"/composer"_s);
    EXPECT_EQ(fileModeOf(m_roots.runtime), 0700);
    EXPECT_EQ(fileModeOf(inRuntime), 0700);

    // An empty runtime root means there is none, so the cache is used straight away.
    const QString inCache = privateTemporaryFolder(u"composer"_s, {QString(), m_roots.cache});
    EXPECT_EQ(inCache, m_roots.cache + u"/composer"_s);
    EXPECT_EQ(fileModeOf(inCache), 0700);

    // A folder an older version left open is the user's: tightened.
    ASSERT_TRUE(QFile::setPermissions(inCache, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther));
    // The same path comes back: the existing folder is tightened from 0705 to 0700 in place, not
    // replaced.
    EXPECT_EQ(privateTemporaryFolder(u"composer"_s, {QString(), m_roots.cache}), inCache);
    EXPECT_EQ(fileModeOf(inCache), 0700);

    // The name must be a single path component. An empty name, a step to the parent and a name
    // with a slash each give an empty path, although both roots are usable.
    for (const QString &bad : {QString(), u".."_s, u"a/b"_s})
        EXPECT_EQ(privateTemporaryFolder(bad, m_roots), QString()) << bad.toStdString();
}

TEST_F(PrivateTemporaryFolder, APlantedLinkIsNeverFollowed)
{
    const QString elsewhere = QDir(m_home.path()).filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(m_roots.runtime));
    ASSERT_TRUE(QFile::link(elsewhere, m_roots.runtime + u"/composer"_s));
    // A link to nowhere in the cache's place too.
    ASSERT_TRUE(QDir().mkpath(m_roots.cache));
    ASSERT_TRUE(
        QFile::link(QDir(m_home.path()).filePath(u"nowhere"_s), m_roots.cache + u"/composer"_s));

    // Both places are taken by links, so there is nowhere left to fall back to.
    EXPECT_EQ(privateTemporaryFolder(u"composer"_s, m_roots), QString());
    // Still the mode mkpath gave it under the umask; a call that followed the link would have
    // tightened it to 0700.
    EXPECT_EQ(fileModeOf(elsewhere), 0755);
    // Creating a folder through the dangling link would have brought its target into being.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_home.path()).filePath(u"nowhere"_s)));

    // With the cache's place free, the cache is used instead.
    ASSERT_TRUE(QFile::remove(m_roots.cache + u"/composer"_s));
    // The link under the runtime root is still there, so this result shows that one refused place
    // does not stop the search.
    EXPECT_EQ(privateTemporaryFolder(u"composer"_s, m_roots), m_roots.cache + u"/composer"_s);
}

TEST_F(PrivateTemporaryFolder, AFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString planted = m_roots.cache + u"/composer"_s;
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    // No runtime root is given and the cache's folder belongs to someone else, so the answer is
    // empty. Root could change that folder's mode, which is why ownership has to decide.
    EXPECT_EQ(privateTemporaryFolder(u"composer"_s, {QString(), m_roots.cache}), QString());
}

TEST_F(PrivateTemporaryFolder, TheRuntimeFolderCountsOnlyWhileItIsTheUsersAlone)
{
    // The variable belongs to the whole process. A null array means it was not set, and then it is
    // left unset at the end.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeBase));
    EXPECT_TRUE(PrivateTemporaryRoots::ofThisUser().runtime.startsWith(m_runtimeBase + u'/'));
    // Adds nothing but the execute bit for others, 0700 to 0701, and that alone rules the folder
    // out.
    ASSERT_TRUE(
        QFile::setPermissions(m_runtimeBase, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ExeOther));
    EXPECT_EQ(PrivateTemporaryRoots::ofThisUser().runtime, QString());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PrivateTemporaryRoots::ofThisUser().runtime, QString());
    if (!saved.isNull())
        qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(PrivateTemporaryFolder, EmptyingRemovesEntriesAndLinksButNothingTheyPointAt)
{
    const QString folder = privateTemporaryFolder(u"composer"_s, m_roots);
    ASSERT_FALSE(folder.isEmpty());
    const QString kept = QDir(m_home.path()).filePath(u"kept.txt"_s);
    writeTemporaryFile(kept);
    writeTemporaryFile(folder + u"/image_1.png"_s);
    writeTemporaryFile(folder + u"/.hidden"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/nested/deeper"_s));
    writeTemporaryFile(folder + u"/nested/deeper/voice.m4a"_s);
    ASSERT_TRUE(QFile::link(kept, folder + u"/link"_s));
    // This link points at a folder that contains the one being emptied, so following it would
    // delete kept.txt and more.
    ASSERT_TRUE(QFile::link(m_home.path(), folder + u"/home_link"_s));

    // Zero comes back although entries were removed, so the result is not a count of removals. An
    // empty path gives zero as well.
    EXPECT_EQ(emptyPrivateFolder(folder), 0);
    EXPECT_TRUE(QDir(folder).isEmpty());
    // The folder itself survives with its mode, ready for further use.
    EXPECT_EQ(fileModeOf(folder), 0700);
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(emptyPrivateFolder(QString()), 0);
}

} // namespace

} // namespace tavrin::test
