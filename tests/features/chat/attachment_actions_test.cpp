/*
 * Tests saving and copying a chat attachment against a fake download service, and the memo of
 * image preview sizes. The fixture serves one real PNG and one file that merely claims to be one.
 * A notifier built for a file's address downloads it and hands it to a saver that writes to disk,
 * or to the clipboard. Results are read from the returned path and from the notifier's state,
 * where a failure can be acknowledged to clear it.
 */
#include "core/network/http_test_fixture.h"
#include "fake_service/download_routes.h"
#include "features/chat/data/attachment_remote_data_source.h"
#include "features/chat/domain/attachment_actions.h"
#include "support/run_task.h"
#include "utils/files/clipboard_image_util.h"
#include "utils/files/save_file_util.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Encodes a 4 by 3 image in memory. The clipboard test looks for that size, and the save test
// compares the saved file with a second call, so each call has to give the same bytes.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(0x336699);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AttachmentActions : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        installDownloadRoutes(service, files);
        files->put(u"cup.png"_s, FakeFile{pngBytes(), "image/png", std::nullopt, std::nullopt});
        // The type says PNG but the bytes cannot be decoded, so the download succeeds and the copy
        // fails afterwards.
        files->put(u"broken.png"_s,
                   FakeFile{"not an image", "image/png", std::nullopt, std::nullopt});
        attachments = std::make_shared<AttachmentRemoteDataSource>(*api, clock);
    }

    // The name is not checked against the served files; a name that was never put there is how the
    // missing-file case is made.
    std::unique_ptr<AttachmentActionNotifier> actionsFor(const QString &name)
    {
        return std::make_unique<AttachmentActionNotifier>(
            attachments, nullptr, std::make_shared<const ClipboardImageUtil>(),
            serviceFileUrl(service, name).toString(), QString());
    }

    std::shared_ptr<FakeAttachmentFiles> files = std::make_shared<FakeAttachmentFiles>();
    std::shared_ptr<AttachmentRemoteDataSource> attachments;
    QTemporaryDir m_folder;
};

TEST_F(AttachmentActions, OneSaveAtATimeIntoTheDownloadsFolder)
{
    auto actions = actionsFor(u"cup.png"_s);
    auto saver = std::make_shared<const SaveFileUtil>(m_folder.path(), clock);
    // The task is kept instead of awaited, so this save is still running when the second one is
    // asked for and gets no path.
    auto first = actions->saveToDisk(saveAttachmentWith(saver, u"png"_s, u"cup"_s));
    EXPECT_TRUE(actions->state().isSaving);
    const std::optional<QString> second =
        runTask(actions->saveToDisk(saveAttachmentWith(saver, u"png"_s, u"cup"_s)));
    EXPECT_EQ(second, std::nullopt);
    const std::optional<QString> path = runTask(std::move(first));
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->startsWith(m_folder.path() + u"/myMiravelDownloads/Images/"_s))
        << path->toStdString();
    QFile saved(*path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), pngBytes());
    EXPECT_FALSE(actions->state().isSaving);
    // One file in the folder shows that the refused save wrote nothing, not even a copy under
    // another name.
    EXPECT_EQ(QDir(m_folder.path() + u"/myMiravelDownloads/Images"_s).entryList(QDir::Files).size(),
              1);
}

TEST_F(AttachmentActions, AFolderWithoutPermissionAndAMissingFileAreTold)
{
    // A folder nobody may create (also refused to root).
    const QString locked = u"/sys/tavrin-chat-media-test"_s;
    auto actions = actionsFor(u"cup.png"_s);
    auto saver = std::make_shared<const SaveFileUtil>(locked, clock);
    EXPECT_EQ(runTask(actions->saveToDisk(saveAttachmentWith(saver, u"png"_s, u"cup"_s))),
              std::nullopt);
    // The download itself works here and just the writing fails, so the failure shows in
    // saveFailure while downloadError stays empty.
    EXPECT_EQ(actions->state().saveFailure, SaveFileFailure::PermissionDenied);
    EXPECT_EQ(actions->state().downloadError, std::nullopt);

    auto missing = actionsFor(u"gone.png"_s);
    EXPECT_EQ(runTask(missing->saveToDisk(saveAttachmentWith(saver, u"png"_s, u"gone"_s))),
              std::nullopt);
    EXPECT_TRUE(missing->state().downloadError.has_value());
    missing->acknowledgeDownloadFailure();
    // Compared with a default state as a whole, so no other field may keep a trace of the failure.
    EXPECT_EQ(missing->state(), AttachmentActionState{});
}

TEST_F(AttachmentActions, CopyPutsTheImageOnTheClipboardOrTellsWhyNot)
{
    auto actions = actionsFor(u"cup.png"_s);
    runTask(actions->copyImageToClipboard());
    EXPECT_TRUE(actions->state().copySucceeded);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 3));

    auto broken = actionsFor(u"broken.png"_s);
    runTask(broken->copyImageToClipboard());
    EXPECT_FALSE(broken->state().copySucceeded);
    EXPECT_TRUE(broken->state().copyError.has_value());
    broken->acknowledgeCopyResult();
    EXPECT_FALSE(broken->state().copySucceeded);
    EXPECT_EQ(broken->state().copyError, std::nullopt);
}

// A size with a zero or infinite side is not kept. The key leaves out query and fragment, so the
// size recorded under token=1 is found for token=2#x. A later usable size replaces the earlier
// one: 120 by 80 becomes 60 by 40.
TEST(ImagePreviewSizeMemoTest, KeepsUsableSizesByAddressWithoutQuery)
{
    ImagePreviewSizeMemo memo;
    memo.record(QSizeF(0, 300), u"https://cdn.example/a.png"_s);
    memo.record(QSizeF(std::numeric_limits<double>::infinity(), 30),
                u"https://cdn.example/a.png"_s);
    EXPECT_EQ(memo.sizeFor(u"https://cdn.example/a.png"_s), std::nullopt);
    memo.record(QSizeF(120, 80), u"https://cdn.example/a.png?token=1"_s);
    EXPECT_EQ(memo.sizeFor(u"https://cdn.example/a.png?token=2#x"_s), QSizeF(120, 80));
    memo.record(QSizeF(60, 40), u"https://cdn.example/a.png"_s);
    EXPECT_EQ(memo.sizeFor(u"https://cdn.example/a.png"_s), QSizeF(60, 40));
}

} // namespace
} // namespace tavrin::test
