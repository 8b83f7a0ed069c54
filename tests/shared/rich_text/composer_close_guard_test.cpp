/*
 * Checks what a composer's close guard does with a close request, by clicking, pressing keys and
 * closing the window of a live UI fixture. A test fills in a Form, then openSheet() turns it into
 * the guard's hooks, puts the sheet on a route and attaches the guard. A request runs as a
 * coroutine, so the tests that click call flush() before they look at the result, and answer()
 * presses a button of the prompt. The hooks count saves, drafts and declines in the same Form,
 * while the route's outcome tells whether the sheet has closed.
 */
#include "core/async/detached_task.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

/// A form's state as the hooks read it, and what the guard did to it.
struct Form {
    bool mutating = false;
    bool canSave = true;
    bool hasChanges = true;
    // Unset leaves the canCommit hook out altogether, so the guard is also tried without one.
    std::optional<bool> canCommit;
    bool blockedPrompt = false;
    // True leaves onCloseDeclined unset, and declining then stores a draft; false installs it, and
    // the decline is counted there with no draft.
    bool declineKeepsDraft = true;
    bool saveCloses = false; ///< a save that succeeds closes the sheet, as hosts do
    int saves = 0;
    int drafts = 0;
    int declines = 0;
};

class CloseGuardTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        page = new QLabel(u"page"_s);
        test::watch(window->push(page));
        flush();
    }

    // An editing sheet on a side-sheet route, its close button routed to the guard.
    void openSheet()
    {
        sheet = new QWidget;
        auto *layout = new QVBoxLayout(sheet);
        closeButton = new QPushButton(u"x"_s);
        editor = new QTextEdit;
        editor->setPlainText(u"draft text"_s);
        layout->addWidget(closeButton);
        layout->addWidget(editor);
        ComposerCloseGuard::Hooks hooks;
        // The hooks read the form through this at call time, so a test may change mutating,
        // canSave or hasChanges with the sheet open. Which optional hooks exist is settled once,
        // here, so canCommit, blockedPrompt and declineKeepsDraft must be set before openSheet().
        hooks.isMutating = [this] { return form.mutating; };
        hooks.canSave = [this] { return form.canSave; };
        hooks.hasChanges = [this] { return form.hasChanges; };
        // The hook dereferences the optional, so it is installed only when there is a value.
        if (form.canCommit)
            hooks.canCommit = [this] { return *form.canCommit; };
        hooks.closePrompt = [] {
            return ComposerCloseGuard::ClosePrompt{u"Save?"_s, u"Save first?"_s, u"Save"_s,
                                                   u"Discard"_s};
        };
        if (form.blockedPrompt) {
            hooks.blockedClosePrompt = []() -> std::optional<ComposerCloseGuard::ClosePrompt> {
                return ComposerCloseGuard::ClosePrompt{u"Uploading"_s, u"Close anyway?"_s,
                                                       u"Close"_s, u"Stay"_s};
            };
        }
        hooks.onSave = [this]() -> QCoro::Task<> {
            ++form.saves;
            // The pop comes before the coroutine returns, so whoever awaits the save finds the
            // sheet's route already popped.
            if (form.saveCloses)
                window->pop();
            co_return;
        };
        hooks.persistDraftBeforeClose = [this] { ++form.drafts; };
        if (!form.declineKeepsDraft)
            hooks.onCloseDeclined = [this] { ++form.declines; };
        guard = new ComposerCloseGuard(sheet, std::move(hooks));
        // A slot cannot await, so the request is started detached. The guard is the connection's
        // context object, which makes Qt drop the connection when the guard is destroyed.
        QObject::connect(closeButton, &QPushButton::clicked, guard,
                         [g = guard] { startDetached(g->handleClose(), g, [] {}); });
        // The route is pushed and the events are flushed before attach(), so the guard attaches to
        // a sheet that is already in place.
        route = test::watch(AppSideSheet::right(sheet, page, 420));
        flush();
        guard->attach();
    }

    [[nodiscard]] int modalCount() const
    {
        return int(window->overlay().items(OverlayLayer::Modal).size());
    }
    // The sheet is itself an item of the modal layer, so one item means no prompt; with two or
    // more the last one is taken as the prompt.
    [[nodiscard]] QWidget *prompt() const
    {
        const auto items = window->overlay().items(OverlayLayer::Modal);
        return items.size() > 1 ? items.last() : nullptr;
    }
    // An ASSERT leaves only this function, not the test that called it. Callers that must stop
    // without a prompt therefore check prompt() themselves first.
    void answer(const char *button)
    {
        QWidget *dialog = prompt();
        ASSERT_NE(dialog, nullptr);
        // The lookup is by object name inside the dialog: "closeButton" here is the prompt's own
        // cross, not the sheet's button that the fixture keeps in closeButton.
        auto *target = dialog->findChild<QWidget *>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::mouseClick(target, Qt::LeftButton);
        flush();
    }
    // Needs openSheet() first, since route is null until then. The outcome is shared, so it can
    // still be read once the sheet is gone.
    [[nodiscard]] bool sheetOpen() const { return !route->done; }

    Form form;
    QLabel *page = nullptr;
    QWidget *sheet = nullptr;
    QPushButton *closeButton = nullptr;
    QTextEdit *editor = nullptr;
    ComposerCloseGuard *guard = nullptr;
    std::shared_ptr<test::RouteOutcome> route;
};

// -- The paths of a close request, each through the sheet's close button.

struct CloseCase {
    // Goes to the suite's name generator; gtest wants such names unique and made of letters,
    // digits and underscores.
    const char *name;
    Form form;
    const char *button; ///< the prompt's button pressed, none when no prompt is expected
    bool closed;
    int saves;
    int drafts;
    int declines;
};

class CloseRequests
    : public CloseGuardTest
    , public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequests, FollowTheFormsState)
{
    const CloseCase &row = GetParam();
    // Copied before openSheet(), which chooses the hooks from it; the counters start at zero with
    // each row's form.
    form = row.form;
    openSheet();
    QTest::mouseClick(closeButton, Qt::LeftButton);
    flush();
    if (row.button) {
        // Stops the row here when there is no prompt, as the check inside answer() could not.
        ASSERT_NE(prompt(), nullptr) << "a prompt was expected";
        answer(row.button);
    } else {
        EXPECT_EQ(prompt(), nullptr);
    }
    // Moves the fixture's clock on and drains the events, so the row is judged by where the
    // request ends and not by a step midway.
    clock.advance(std::chrono::seconds(1));
    flush();
    EXPECT_EQ(!sheetOpen(), row.closed);
    EXPECT_EQ(form.saves, row.saves);
    EXPECT_EQ(form.drafts, row.drafts);
    EXPECT_EQ(form.declines, row.declines);
    // sheetOpen() is asked before the guard is touched, because a closed sheet may have taken its
    // guard with it.
    EXPECT_FALSE(guard && sheetOpen() && guard->isPromptOpen());
}

// Lets a row of a table change single fields of a default Form within one expression. The default
// form can save, has changes and has no canCommit hook, which is the state that leads to the save
// prompt.
Form formWith(std::function<void(Form &)> set)
{
    Form form;
    set(form);
    return form;
}

// The numbers are saves, drafts and declines. Leaving without a save stores one draft, also when
// nothing changed, unless the host has its own decline hook. Confirming counts one save and no
// draft, and the sheet stays, as this form's onSave does not pop it.
INSTANTIATE_TEST_SUITE_P(
    Paths, CloseRequests,
    ::testing::Values(
        CloseCase{"while_saving_nothing_happens", formWith([](Form &f) { f.mutating = true; }),
                  nullptr, false, 0, 0, 0},
        CloseCase{"empty_form_closes_with_a_draft", formWith([](Form &f) { f.canSave = false; }),
                  nullptr, true, 0, 1, 0},
        CloseCase{"unchanged_form_closes", formWith([](Form &f) { f.hasChanges = false; }), nullptr,
                  true, 0, 1, 0},
        CloseCase{"confirm_saves_and_stays_for_the_host", Form{}, "confirmButton", false, 1, 0, 0},
        CloseCase{"cancel_keeps_a_draft_and_closes", Form{}, "cancelButton", true, 0, 1, 0},
        CloseCase{"dismissing_keeps_the_sheet", Form{}, "closeButton", false, 0, 0, 0},
        CloseCase{"blocked_without_prompt_closes", formWith([](Form &f) { f.canCommit = false; }),
                  nullptr, true, 0, 1, 0},
        CloseCase{"blocked_confirm_closes_with_a_draft", formWith([](Form &f) {
                      // In the blocked prompt confirm reads "Close" and cancel reads "Stay", so
                      // the buttons work the other way round than in the save prompt, where cancel
                      // is the one that closes.
                      f.canCommit = false;
                      f.blockedPrompt = true;
                  }),
                  "confirmButton", true, 0, 1, 0},
        CloseCase{"blocked_cancel_stays", formWith([](Form &f) {
                      // Staying leaves no trace: neither a save nor a draft is counted.
                      f.canCommit = false;
                      f.blockedPrompt = true;
                  }),
                  "cancelButton", false, 0, 0, 0},
        CloseCase{"own_decline_keeps_no_draft",
                  formWith([](Form &f) { f.declineKeepsDraft = false; }), "cancelButton", true, 0,
                  0, 1}),
    tavrin::test::CaseName{});

TEST_F(CloseGuardTest, ADoubleClickOnCloseGivesOnePrompt)
{
    openSheet();
    // No flush between the gestures, so the later ones arrive while the first request is still
    // under way.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QTest::mouseDClick(closeButton, Qt::LeftButton);
    flush();
    EXPECT_EQ(modalCount(), 2) << "the sheet and one prompt";
    EXPECT_TRUE(guard->isPromptOpen());
    answer("closeButton");
    EXPECT_FALSE(guard->isPromptOpen());
    // Shows that the dismissal also ended the first request: a flag left set would swallow this
    // click.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    flush();
    EXPECT_EQ(modalCount(), 2) << "after the answer a close request asks again";
}

TEST_F(CloseGuardTest, EscapeTheBarrierAndTheWindowAskAsTheButtonDoes)
{
    openSheet();
    // Taken before any prompt exists, so the first item is the sheet's. value(0) gives null for an
    // empty list, which the next line catches.
    auto *modal = window->overlay().items(OverlayLayer::Modal).value(0);
    ASSERT_NE(modal, nullptr);

    // Sent to the text editor, not to the sheet, so the key has to get from the focused child to
    // the guard.
    QTest::keyClick(editor, Qt::Key_Escape);
    flush();
    EXPECT_NE(prompt(), nullptr) << "Escape";
    // Each way ends with the prompt dismissed; one left open would make the next check pass
    // without a new request.
    answer("closeButton");
    EXPECT_TRUE(sheetOpen());

    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(5, 5)); // the barrier, left of the sheet
    flush();
    EXPECT_NE(prompt(), nullptr) << "barrier";
    answer("closeButton");
    EXPECT_TRUE(sheetOpen());

    // close() returns false when the close event is refused, and the window stays up behind the
    // prompt.
    EXPECT_FALSE(window->close());
    flush();
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(prompt(), nullptr) << "window close";
    answer("closeButton");
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(editor->toPlainText(), u"draft text"_s) << "dismissing keeps the content";
    // Neither counter can go below zero, so a sum of 0 means that no save and no draft happened.
    EXPECT_EQ(form.saves + form.drafts, 0);
}

// -- A close that begins at the window.

struct WindowCloseCase {
    const char *name;
    Form form;
    const char *button; ///< none when no prompt is expected
    bool windowClosed;
    bool sheetClosed;
};

class WindowClose
    : public CloseGuardTest
    , public ::testing::WithParamInterface<WindowCloseCase> {};

TEST_P(WindowClose, EndsAsTheSheetDoes)
{
    const WindowCloseCase &row = GetParam();
    form = row.form;
    openSheet();
    // A close event must be answered at once, but the prompt is answered later. The first close is
    // therefore refused even in the rows that end with the window closed.
    EXPECT_FALSE(window->close()) << "the guard decides first";
    flush();
    if (row.button) {
        ASSERT_NE(prompt(), nullptr) << "a prompt was expected";
        answer(row.button);
    } else {
        EXPECT_EQ(prompt(), nullptr);
    }
    clock.advance(std::chrono::seconds(1));
    flush();
    EXPECT_EQ(!window->isVisible(), row.windowClosed);
    EXPECT_EQ(!sheetOpen(), row.sheetClosed);
    if (!row.windowClosed) {
        // A later close of the sheet alone leaves the window open.
        form.hasChanges = false;
        // Would close the window too if the guard still remembered the earlier window close. In
        // the while-saving row mutating is still set, so this click is ignored and the sheet
        // simply stays.
        QTest::mouseClick(closeButton, Qt::LeftButton);
        flush();
        EXPECT_TRUE(window->isVisible());
    }
}

// The two confirm rows differ only in saveCloses: the window follows when the save has closed the
// sheet and stays when it has not.
INSTANTIATE_TEST_SUITE_P(
    Paths, WindowClose,
    ::testing::Values(
        WindowCloseCase{"nothing_to_save_closes_both", formWith([](Form &f) { f.canSave = false; }),
                        nullptr, true, true},
        WindowCloseCase{"close_without_saving_closes_both", Form{}, "cancelButton", true, true},
        WindowCloseCase{"keep_editing_keeps_both", Form{}, "closeButton", false, false},
        WindowCloseCase{"a_save_that_keeps_the_sheet_keeps_the_window", Form{}, "confirmButton",
                        false, false},
        WindowCloseCase{"a_save_that_closes_the_sheet_closes_the_window",
                        formWith([](Form &f) { f.saveCloses = true; }), "confirmButton", true,
                        true},
        WindowCloseCase{"close_anyway_closes_both", formWith([](Form &f) {
                            // Closing anyway from the blocked prompt carries the window along,
                            // although nothing is saved.
                            f.canCommit = false;
                            f.blockedPrompt = true;
                        }),
                        "confirmButton", true, true},
        WindowCloseCase{"while_saving_nothing_closes", formWith([](Form &f) { f.mutating = true; }),
                        nullptr, false, false}),
    tavrin::test::CaseName{});

// A free function taking the counter by value: the coroutine frame holds its own copy, whereas the
// captures of a lambda coroutine live only as long as the lambda.
QCoro::Task<std::optional<bool>> failFirstPrompt(std::shared_ptr<int> shown)
{
    // Counted before the throw, so the failed prompt is included.
    ++*shown;
    if (*shown == 1)
        throw std::runtime_error("prompt failed");
    co_return std::nullopt;
}

TEST_F(CloseGuardTest, AFailedPromptClearsTheFlag)
{
    openSheet();
    auto shown = std::make_shared<int>(0);
    guard->setPromptRunner(
        [shown](QWidget *, ComposerCloseGuard::ClosePrompt) { return failFirstPrompt(shown); });
    // The exception is stored in the task and thrown again where it is awaited, so it comes out of
    // handleClose() to the caller.
    EXPECT_THROW(test::runTask(guard->handleClose()), std::runtime_error);
    EXPECT_FALSE(guard->isPromptOpen());
    // With the flag still set this request would never reach the runner, and the count would stay
    // at 1.
    test::runTask(guard->handleClose());
    EXPECT_EQ(*shown, 2);
}

} // namespace
} // namespace tavrin
