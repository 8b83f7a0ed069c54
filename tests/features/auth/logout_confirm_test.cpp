/*
 * Tests the question asked before signing out and what follows from the answer. The code under
 * test asks a scripted source what unsaved work exists, then shows a dialog in a wide window or a
 * bottom sheet in a narrow one, and its task stays pending until a control is pressed. The tests
 * therefore hold the task, click inside the modal layer, and only then collect the answer with
 * runTask(). confirmAndLogout() goes on to call the service and tear the session down, while
 * showLogoutConfirm() only asks.
 */
#include "auth_screen_fixture.h"

#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/unsaved_work_source.h"
#include "features/auth/presentation/logout_confirm.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/side_sheet_route.h"
#include "support/case_name.h"

#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QTest>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

/// Scripted unsaved work; may hold its answer until released.
class ScriptedUnsavedWork final : public UnsavedWorkSource {
public:
    // Without a gate the coroutine finishes without suspending, which is why tests can look for
    // the modal right after the call. With a gate it waits for the promise, and it reads the work
    // only afterwards, so changes made meanwhile count.
    QCoro::Task<LogoutUnsavedWork> query() override
    {
        if (gate) {
            // The future is a local and so lives in the coroutine frame for as long as the wait
            // lasts.
            QFuture<void> released = gate->future();
            co_await released;
        }
        co_return work;
    }
    void offerTranscriptDraft() override { ++offers; }

    LogoutUnsavedWork work;
    // Null means that query() answers at once. A test that sets it must call start() on the
    // promise and later finish(), or the query stays suspended.
    std::shared_ptr<QPromise<void>> gate;
    int offers = 0;
};

struct LogoutMessageCase {
    const char *name;
    const char *language;
    LogoutUnsavedWork work;
    QString message;
};

class LogoutMessage : public ::testing::TestWithParam<LogoutMessageCase> {};

TEST_P(LogoutMessage, ListsWhatWouldBeLost)
{
    const LogoutMessageCase &c = GetParam();
    EXPECT_EQ(logoutConfirmMessage(
                  AppLocalizations::forLanguageCode(QString::fromLatin1(c.language)), c.work),
              c.message);
}

// The first flag is the recording: {true, false, false} lists it alone, and {false, true, true}
// lists the other two. With no flag set the text is a plain question with no list.
INSTANTIATE_TEST_SUITE_P(
    LogoutConfirm, LogoutMessage,
    ::testing::Values(
        LogoutMessageCase{"nothing", "en", {}, u"Confirm logout to exit your account."_s},
        LogoutMessageCase{"outbox_and_drafts",
                          "en",
                          {false, true, true},
                          u"Logging out will delete the following from this device:\n"
                          "•  Unsent messages\n•  Unsent drafts"_s},
        LogoutMessageCase{"everything",
                          "en",
                          {true, true, true},
                          u"Logging out will delete the following from this device:\n"
                          "•  Unsaved meeting recording\n•  Unsent messages\n•  Unsent drafts"_s},
        LogoutMessageCase{"recording_burmese",
                          "my",
                          {true, false, false},
                          u"ထွက်လိုက်ပါက ဤစက်မှ အောက်ပါတို့ ပျက်သွားပါမည်:\n"
                          "•  မသိမ်းရသေးသော အစည်းအဝေး အသံဖမ်းချက်"_s}),
    test::CaseName{});

class LogoutConfirmTest : public test::AuthScreenFixture {
protected:
    // The override is queued before the fixture's own SetUp() runs, so that it is in place when
    // the fixture sets itself up. The lambda holds the same object as m_work, so a test can change
    // the answer later and read the counter.
    void SetUp() override
    {
        m_work = std::make_shared<ScriptedUnsavedWork>();
        m_extraOverrides.push_back(unsavedWorkSourceProvider.overrideWith(
            [work = m_work](Ref &) -> std::shared_ptr<UnsavedWorkSource> { return work; }));
        test::AuthScreenFixture::SetUp();
    }

    void TearDown() override
    {
        // The window goes first, and its pending events are handled, while the fixture's state
        // still exists for the widgets that use it.
        m_window.reset();
        flush();
        test::AuthScreenFixture::TearDown();
    }

    /// A window of the given size whose navigator shows one page.
    void openWindow(QSize size)
    {
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(size);
        m_page = new QWidget;
        // The page is not popped in these tests, so this task does not finish; it is kept to stay
        // alive beside the window.
        m_pageShown =
            std::make_unique<QCoro::Task<std::optional<QVariant>>>(m_window->push(m_page));
        m_window->show();
        flush();
    }

    // Null when no modal is open, because value() returns a default instead of failing on an empty
    // list. Tests use that to check that nothing is shown.
    [[nodiscard]] QWidget *modal() const
    {
        return m_window->overlay().items(OverlayLayer::Modal).value(0);
    }

    // Searches only inside the modal, so a control of the same name on the page is not hit. A
    // failed assertion leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    void click(const QString &name)
    {
        QWidget *route = modal();
        ASSERT_NE(route, nullptr);
        auto *button = route->findChild<QWidget *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::shared_ptr<ScriptedUnsavedWork> m_work;
    std::unique_ptr<Navigator> m_window;
    QWidget *m_page = nullptr;
    std::unique_ptr<QCoro::Task<std::optional<QVariant>>> m_pageShown;
};

TEST_F(LogoutConfirmTest, ConfirmingOnTheDesktopSignsOut)
{
    ASSERT_TRUE(signInByEmail(test::kAuthScreenEmail));
    openWindow(QSize(1280, 800));
    // The task is not awaited yet: it cannot finish before the dialog is answered, and the checks
    // below need the dialog open.
    auto signingOut = confirmAndLogout(m_page, *m_container);
    ASSERT_NE(modal(), nullptr);
    const auto *title = modal()->findChild<QLabel *>(u"dialogTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Are you sure you want to logout?"_s);
    EXPECT_EQ(modal()->findChild<QLabel *>(u"dialogMessage"_s)->text(),
              u"Confirm logout to exit your account."_s);
    // The picture is recognised by its size among all pictures in the dialog.
    const auto pictures = modal()->findChildren<CommonSvg *>();
    EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [](const CommonSvg *svg) {
        return svg->size() == QSize(250, 250);
    })) << "the sign-out picture is larger than the default confirmation one";
    EXPECT_TRUE(m_service.requests("POST", u"/logout"_s).isEmpty()) << "nothing before the answer";
    EXPECT_TRUE(m_window->grab().save(test::renderOutputDir(u"auth"_s) + u"/logout_dialog.png"_s));

    click(u"confirmButton"_s);
    EXPECT_TRUE(test::runTask(std::move(signingOut)));
    EXPECT_EQ(m_service.requests("POST", u"/logout"_s).size(), 1);
    EXPECT_TRUE(m_teardown->log->contains(u"pending_messages"_s));
    EXPECT_FALSE(m_prefs.prefs->getString(u"token"_s).has_value());
    // The reset comes a frame after the sign-out, so events are handled before it is counted.
    flush();
    EXPECT_EQ(m_teardown->resets, 1) << "a fresh session after the frame";
}

TEST_F(LogoutConfirmTest, ABlockingProgressStaysWhileTheServiceIsSlow)
{
    ASSERT_TRUE(signInByEmail(test::kAuthScreenEmail));
    test::FakeGate gate;
    // The service takes the request but holds back even the headers, which keeps the sign-out in
    // progress for as long as the test wants.
    m_service.script("POST", u"/logout"_s, test::FakeAnswer::stallBeforeHeaders(&gate));
    openWindow(QSize(1280, 800));
    auto signingOut = confirmAndLogout(m_page, *m_container);
    click(u"confirmButton"_s);
    // A held request proves that the answer was taken and the call has arrived; from here on the
    // modal must be the progress and not the question.
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() == 1; }));
    flush();
    QWidget *progress = modal();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->objectName(), u"logoutProgress"_s);
    // A point close to the corner lies on the barrier, outside the progress box.
    QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(5, 5));
    flush();
    EXPECT_EQ(modal(), progress) << "a tap on the barrier does not dismiss it";

    // The release must come before runTask(), which waits for a task that is itself waiting for
    // this answer.
    gate.release();
    EXPECT_TRUE(test::runTask(std::move(signingOut)));
    flush();
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(m_teardown->resets, 1);
}

TEST_F(LogoutConfirmTest, SavingTheRecordingFirstKeepsTheSession)
{
    ASSERT_TRUE(signInByEmail(test::kAuthScreenEmail));
    m_work->work.transcriptDraft = true;
    openWindow(QSize(1280, 800));
    auto signingOut = confirmAndLogout(m_page, *m_container);
    ASSERT_NE(modal(), nullptr);
    // The lookup by type also checks that the button is the outlined kind. With a recording at
    // stake, pressing it both declines the sign-out and offers the draft.
    const auto *cancel = modal()->findChild<CommonOutlinedButton *>(u"cancelButton"_s);
    ASSERT_NE(cancel, nullptr);
    click(u"cancelButton"_s);
    EXPECT_FALSE(test::runTask(std::move(signingOut)));
    EXPECT_EQ(m_work->offers, 1) << "the transcript draft is offered again";
    EXPECT_TRUE(m_service.requests("POST", u"/logout"_s).isEmpty());
    EXPECT_TRUE(m_container->read(sessionProvider).isAuthenticated());
}

// The ways to leave the sheet. Only logout answers yes; saveRecording answers no and offers the
// draft as well.
enum class SheetPress : quint8 { close, saveRecording, logout, barrier };

struct LogoutSheetCase {
    const char *name;
    LogoutUnsavedWork work;
    SheetPress press;
    bool confirmed;
    int offers;
    // Share of the window height: 0.55 with nothing to lose and 0.7 with a list. For 760 pixels
    // that is 418 and 532.
    qreal heightShare;
};

class LogoutSheet
    : public LogoutConfirmTest
    , public ::testing::WithParamInterface<LogoutSheetCase> {};

TEST_P(LogoutSheet, AnswersByTheControlPressed)
{
    const LogoutSheetCase &c = GetParam();
    m_work->work = c.work;
    const QSize window(390, 760);
    openWindow(window);
    auto asking = showLogoutConfirm(m_page, *m_container);
    auto *route = qobject_cast<SideSheetRoute *>(modal());
    ASSERT_NE(route, nullptr) << "a bottom sheet on a narrow window";
    EXPECT_EQ(route->edge(), SheetEdge::Bottom);
    EXPECT_EQ(route->restingRect().height(), qRound(c.heightShare * window.height()));
    auto *body = route->findChild<QWidget *>(u"logoutConfirmSheet"_s);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->findChild<QLabel *>(u"logoutSheetTitle"_s)->text(),
              u"Are you sure you want to logout?"_s);
    EXPECT_EQ(body->findChild<QWidget *>(u"logoutSheetSaveRecording"_s) != nullptr,
              c.work.transcriptDraft)
        << "\"Save recording first\" only with a recording";

    EXPECT_TRUE(m_window->grab().save(test::renderOutputDir(u"auth"_s) + u"/logout_sheet_"_s +
                                      QString::fromLatin1(c.name) + u".png"_s));

    switch (c.press) {
    case SheetPress::close: click(u"logoutSheetClose"_s); break;
    case SheetPress::saveRecording: click(u"logoutSheetSaveRecording"_s); break;
    case SheetPress::logout: click(u"logoutSheetLogout"_s); break;
    // The tallest sheet leaves 760 - 532 = 228 pixels free above it, so a press at (5, 5) lands on
    // the barrier.
    case SheetPress::barrier: QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5)); break;
    }
    EXPECT_EQ(test::runTask(std::move(asking)), c.confirmed);
    EXPECT_EQ(m_work->offers, c.offers);
    EXPECT_TRUE(m_service.requests("POST", u"/logout"_s).isEmpty()) << "asking signs nobody out";
}

// The last two cases differ only in the control: with the same recording, the cross declines
// without offering it.
INSTANTIATE_TEST_SUITE_P(
    LogoutConfirm, LogoutSheet,
    ::testing::Values(
        LogoutSheetCase{"logout_nothing_unsaved", {}, SheetPress::logout, true, 0, 0.55},
        LogoutSheetCase{"cross_is_no", {false, true, false}, SheetPress::close, false, 0, 0.7},
        LogoutSheetCase{"barrier_is_no", {}, SheetPress::barrier, false, 0, 0.55},
        LogoutSheetCase{
            "save_recording_first", {true, false, false}, SheetPress::saveRecording, false, 1, 0.7},
        LogoutSheetCase{
            "cross_with_recording", {true, false, false}, SheetPress::close, false, 0, 0.7}),
    test::CaseName{});

TEST_F(LogoutConfirmTest, AViewGoneWhileLookingAsksNothing)
{
    m_work->gate = std::make_shared<QPromise<void>>();
    m_work->gate->start();
    openWindow(QSize(1280, 800));
    // A separate child stands in for the asking view, so it can be deleted while the page and the
    // window stay alive.
    auto *context = new QWidget(m_page);
    auto asking = showLogoutConfirm(context, *m_container);
    delete context;
    // The query resumes only now, after the view is gone. The answer must be no, with no modal
    // opened.
    m_work->gate->finish();
    EXPECT_FALSE(test::runTask(std::move(asking)));
    EXPECT_EQ(modal(), nullptr);
}

} // namespace
} // namespace tavrin
