/*
 * Runs saves against real folders and checks both the file on disk and the toast that tells the
 * user how it went. A test passes a screen as context, waits for the save task, flushes, and reads
 * the live toast, whose language comes from a scope placed on the window. With no screen, or with
 * one deleted while the save is under way, no toast may appear, yet the file must still be
 * written. Blocking the global thread pool makes that last order of events certain.
 */
#include "shared/files/save_file.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A screen inside the window that asks for the save, over a real temporary
// downloads folder.
class SaveFileTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        test::UiKitTest::SetUp();
        ASSERT_TRUE(m_downloads.isValid());
        m_screen = new QWidget(window.get());
        m_screen->show();
    }

    // The base folder is the only thing that varies. The fixture's clock and a fixed UTC zone keep
    // whatever the saver derives from the time independent of the machine.
    SaveFileUtil saver(const QString &base) { return SaveFileUtil(base, clock, QTimeZone::utc()); }

    // Gives an empty string when there is no card or no title label, so a missing toast fails the
    // comparison instead of crashing the test.
    static QString toastTitle()
    {
        QWidget *card = AppToast::liveCard();
        auto *title = card ? card->findChild<QLabel *>(u"toastTitle"_s) : nullptr;
        return title ? title->text() : QString();
    }

    // A base "folder" that is a plain file: nothing can be created below it.
    QString brokenBase() const
    {
        const QString path = m_downloads.filePath(u"not-a-folder"_s);
        QFile file(path);
        // Opening for writing is enough to create the file, which stays empty and is closed when
        // the function returns.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir m_downloads;
    // The window owns the screen as its parent. A test that deletes it early has to set this back
    // to null.
    QWidget *m_screen = nullptr;
};

TEST_F(SaveFileTest, SuccessKeepsTheBytesAndShowsTheSuccessToast)
{
    // The type word picks the subfolder: "PDF" in capitals lands in Files, while the "png" save in
    // the closed-screen test lands in Images.
    const auto path = test::runTask(
        saveFile(m_screen, "%PDF-1.4", u"PDF"_s, u"Q3 report"_s, saver(m_downloads.path())));
    flush();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).absolutePath(),
              QDir(m_downloads.path()).filePath(u"myMiravelDownloads/Files"_s));
    QFile saved(*path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF-1.4"));

    EXPECT_EQ(AppToast::liveMessage(), u"File saved successfully"_s);
    EXPECT_EQ(toastTitle(), u"File saved successfully"_s);
}

struct FailureToastCase {
    const char *name;
    // When false, no scope is placed and the text is expected in English.
    bool burmese;
    QString expected;
};

class SaveFileFailureToast
    : public SaveFileTest
    , public ::testing::WithParamInterface<FailureToastCase> {};

TEST_P(SaveFileFailureToast, ShowsTheFailureAsAnErrorInTheScreensLanguage)
{
    const auto &row = GetParam();
    // The scope sits on the window, not on the screen handed to saveFile, so the language has to
    // be found from above the screen. It must be in place before the save starts.
    if (row.burmese)
        new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(u"my"));
    const auto path = test::runTask(saveFile(m_screen, "x", u"txt"_s, u"a"_s, saver(brokenBase())));
    flush();
    EXPECT_FALSE(path.has_value());
    EXPECT_EQ(AppToast::liveMessage(), row.expected);
    // Errors live two seconds; a success toast would be gone after 1.5 s.
    clock.advance(std::chrono::milliseconds(1900));
    EXPECT_EQ(AppToast::liveMessage(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SaveFileFailureToast,
    ::testing::Values(FailureToastCase{"english", false, u"Error saving file to device"_s},
                      FailureToastCase{"burmese", true, u"ဖိုင်ကို စက်ပစ္စည်းသို့ သိမ်းဆည်းရာတွင် အမှားဖြစ်နေသည်"_s}),
    tavrin::test::CaseName{});

// Like the plain-file base, this one can't hold new folders, but the cause differs: a refusal by
// the system must be reported as a missing permission and not with the general error text.
TEST_F(SaveFileTest, PermissionFailureNamesTheMissingPermission)
{
    // A folder nobody may create, root included.
    const auto path = test::runTask(
        saveFile(m_screen, "x", u"txt"_s, u"a"_s, saver(u"/sys/tavrin-shared-files-test"_s)));
    flush();
    EXPECT_FALSE(path.has_value());
    EXPECT_EQ(AppToast::liveMessage(), u"Storage permission is required to save this file"_s);
}

TEST_F(SaveFileTest, BurmeseScreenGetsTheBurmeseSuccessText)
{
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(u"my"));
    const auto path =
        test::runTask(saveFile(m_screen, "x", u"txt"_s, u"a"_s, saver(m_downloads.path())));
    flush();
    EXPECT_TRUE(path.has_value());
    EXPECT_EQ(AppToast::liveMessage(), u"ဖိုင်ကို အောင်မြင်စွာ သိမ်းဆည်းပြီးပါပြီ"_s);
}

// Holds every worker of the global pool until released, so a save started
// meanwhile is certain to be still running. Release joins the held workers:
// each has left the gate before the object goes, and their semaphores are
// shared with them, so a late worker never touches freed memory.
class HeldWorkers final {
public:
    // One blocking job is queued for each thread the pool may run, so with eight threads eight
    // jobs fill it and later work has to queue behind them.
    HeldWorkers()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            // The job captures its own copy of the shared pointer and not this object, which is
            // what lets it outlive the object.
            QThreadPool::globalInstance()->start([gates = m_gates] {
                gates->started.release();
                gates->open.acquire();
                gates->left.release();
            });
        }
        // Waiting for every job to report in closes a gap: until then a worker might still be free
        // to pick up a save.
        if (!m_gates->started.tryAcquire(m_count, kDeadline))
            ADD_FAILURE() << "the pool's workers did not all start";
    }
    // Covers a test that returns early on a failed assertion, which would otherwise leave the pool
    // blocked for the tests after it.
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

    // May be called twice, as when a test releases and the destructor follows: the count is zero
    // by then, so the second call hands out no permits and waits for none.
    void release()
    {
        m_gates->open.release(m_count);
        if (!m_gates->left.tryAcquire(m_count, kDeadline))
            ADD_FAILURE() << "held workers did not finish";
        m_count = 0;
    }

private:
    static constexpr int kDeadline = 60000; // ms; only a stuck pool reaches it
    // All three start without permits. A worker signals started, blocks on open, and signals left
    // once it is past the gate.
    struct Gates {
        QSemaphore started;
        QSemaphore open;
        QSemaphore left;
    };
    // Number of workers still held, zero after the release.
    int m_count;
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
};

TEST_F(SaveFileTest, ScreenClosedDuringTheSaveShowsNothingButKeepsTheFile)
{
    // The pool has to be blocked before either save starts. Both screens are then deleted while
    // the saves wait, and only after that may the workers go on.
    HeldWorkers held;
    QCoro::Task<std::optional<QString>> saved =
        saveFile(m_screen, "kept", u"png"_s, u"photo"_s, saver(m_downloads.path()));
    // The failing save gets a screen of its own, so the error toast is checked for a closed screen
    // as well as the success toast.
    auto *closing = new QWidget(window.get());
    QCoro::Task<std::optional<QString>> failed =
        saveFile(closing, "x", u"txt"_s, u"a"_s, saver(brokenBase()));
    delete m_screen;
    m_screen = nullptr;
    delete closing;
    held.release();

    const auto path = test::runTask(std::move(saved));
    EXPECT_FALSE(test::runTask(std::move(failed)).has_value());
    flush();
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(QFileInfo(*path).isFile());
    EXPECT_TRUE(path->contains(u"/myMiravelDownloads/Images/"_s));
    // By now both tasks have finished and the flush has run, so a toast from either save would be
    // visible here.
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    EXPECT_EQ(AppToast::visibleCardCount(), 0);
}

TEST_F(SaveFileTest, NoContextSavesSilently)
{
    const auto path =
        test::runTask(saveFile(nullptr, "x", u"txt"_s, u"a"_s, saver(m_downloads.path())));
    flush();
    EXPECT_TRUE(path.has_value());
    EXPECT_EQ(AppToast::visibleCardCount(), 0);
}

} // namespace
} // namespace tavrin
