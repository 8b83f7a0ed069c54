/*
 * Checks that a picked picture comes back as its own path when it may stay as it is, and as a
 * smaller copy in another folder when it is a JPEG with a side over 1024 pixels. The parameterised
 * cases draw a picture in one temporary folder, fit it against a second one and compare path,
 * suffix, byte size and pixel size. The dialog test starts the pick, lets the event loop open the
 * dialog, answers it, and only then waits for the result.
 */
#include "shared/files/image_pick_util.h"

#include "support/case_name.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class ImagePickTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs without both folders. They are
    // separate so that a copy can be told from its source by folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid() && m_copies.isValid()); }

    // A photo-like picture (a smooth gradient) written at the best quality.
    QString picture(const QString &name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), gradient);
        // Painting ends before the save, so the file is written from a finished image with no
        // painter still open on it.
        painter.end();
        const QString path = m_dir.filePath(name);
        // The null format lets Qt choose the encoder from the suffix, so the file name in each
        // case decides between JPEG, PNG and BMP.
        EXPECT_TRUE(image.save(path, nullptr, 100));
        return path;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_copies;
};

struct FitCase {
    const char *name;
    QString file;
    QSize size;
    bool copied;
    QSize expected;
};

class FitPicked
    : public ImagePickTest
    , public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitPicked, KeepsPicturesWithin1024)
{
    const auto &row = GetParam();
    const QString source = picture(row.file, row.size);
    // The temporary util lives until the end of this statement, and the task is run to completion
    // within it.
    const auto fitted = test::runTask(ImagePickUtil(m_copies.path()).fitPicked(source));
    ASSERT_TRUE(fitted.has_value());
    EXPECT_EQ(*fitted != source, row.copied);
    if (row.copied) {
        EXPECT_EQ(QFileInfo(*fitted).absolutePath(), QFileInfo(m_copies.path()).absoluteFilePath());
        // A copy made from "wide.jpeg" has to end in "jpg", so the suffix is normalised and not
        // carried over.
        EXPECT_EQ(QFileInfo(*fitted).suffix(),
                  QFileInfo(source).suffix() == u"png"_s ? u"png"_s : u"jpg"_s);
        EXPECT_LT(QFileInfo(*fitted).size(), QFileInfo(source).size());
    }
    // The reader takes the size from the file itself, so a copy with the right name but the wrong
    // pixels still fails.
    EXPECT_EQ(QImageReader(*fitted).size(), row.expected);
}

// The longer side is brought to 1024 and the other follows: 2400x1200 shrinks by 1024/2400 to
// 1024x512. Exactly 1024 still counts as fitting, and a BMP keeps its path even at 1600x1200.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FitPicked,
    ::testing::Values(
        FitCase{"wide_jpeg_scaled", u"wide.jpeg"_s, QSize(2400, 1200), true, QSize(1024, 512)},
        FitCase{"tall_jpg_scaled", u"tall.jpg"_s, QSize(900, 1800), true, QSize(512, 1024)},
        FitCase{"exactly_1024_kept", u"square.jpg"_s, QSize(1024, 1024), false, QSize(1024, 1024)},
        FitCase{"small_png_kept", u"small.png"_s, QSize(300, 200), false, QSize(300, 200)},
        FitCase{"bmp_passes_as_picked", u"big.bmp"_s, QSize(1600, 1200), false, QSize(1600, 1200)}),
    tavrin::test::CaseName{});

TEST_F(ImagePickTest, UnreadableFileGivesNone)
{
    EXPECT_FALSE(
        test::runTask(ImagePickUtil(m_copies.path()).fitPicked(m_dir.filePath(u"gone.jpg"_s)))
            .has_value());
}

TEST_F(ImagePickTest, DialogAnswersThePickedFileOrNoneWhenCancelled)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    const QString small = picture(u"face.png"_s, QSize(200, 200));
    ImagePickUtil picker(m_copies.path());

    // The task is kept instead of run at once, because it can't finish until the dialog that it
    // opens has been answered further down.
    QCoro::Task<std::optional<QString>> picking = picker.pickSingleImage(&window);
    QCoreApplication::processEvents();
    QFileDialog *dialog = ImagePickUtil::openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // As a user would: type the file's path into the name field and press Open.
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(small);
    // QFileDialog redeclares accept() as protected, so the call goes through QDialog, where it is
    // public. It is virtual, so the file dialog's own handling of the typed name still runs.
    static_cast<QDialog *>(dialog)->accept();
    EXPECT_EQ(test::runTask(std::move(picking)), small);

    QCoro::Task<std::optional<QString>> cancelled = picker.pickSingleImage(&window);
    QCoreApplication::processEvents();
    ASSERT_NE(ImagePickUtil::openDialog(), nullptr);
    ImagePickUtil::openDialog()->reject();
    EXPECT_EQ(test::runTask(std::move(cancelled)), std::nullopt);
}

} // namespace
} // namespace tavrin
