/*
 * Opens a guarded rich-text sheet in the running program and tries to close the main window over
 * unsaved text. The fixture signs in against an in-process service, then openSheet() hands the
 * guard hooks that read the live editor and count saves and drafts. The test answers the prompt by
 * clicking its buttons and judges the outcome by window visibility, the editor's text and the two
 * counters. The hooks and prompt() work through m_opened, so openSheet() has to run first.
 */
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "fresh_machine.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A rich-text sheet behind its close guard in the program's own window: what
// closing that window does to unsaved text.
class ComposerSheetEndToEnd : public test::CompositionFixture {
protected:
    // startProgram() parses the service's configuration text, so the service is started and given
    // its account before that. A failed ASSERT_TRUE here makes GoogleTest skip the test body,
    // while TearDown() still runs.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"7"_s}, {u"name"_s, u"Mya"_s}, {u"email"_s, u"mya@example.test"_s}},
                u"token-mya"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"201"_s}, {u"name"_s, u"Mya Studio"_s}}}}});
        startProgram(m_service);
        m_app->window()->show();
        signInWithCode(m_service, u"mya@example.test"_s);
    }

    // This class's members are destroyed before the base's m_app, so the program has to end here,
    // while m_service and m_opened still live.
    void TearDown() override { stopProgram(); }

    void openSheet()
    {
        ComposerSideSheet::Options options;
        options.placeholder = u"Title"_s;
        ComposerCloseGuard::Hooks hooks;
        // The hooks look m_opened up when they are called, because it is assigned only once
        // openGuardedComposerSheet() returns. Text of blanks alone, such as three spaces, trims to
        // nothing and cannot be saved.
        hooks.canSave = [this] {
            return m_opened.sheet && !m_opened.sheet->editor()->toPlainText().trimmed().isEmpty();
        };
        hooks.hasChanges = [this] {
            return m_opened.sheet && m_opened.sheet->editor()->hasChanges();
        };
        hooks.closePrompt = [] {
            return ComposerCloseGuard::ClosePrompt{u"Unsaved changes"_s, u"Save before closing?"_s,
                                                   u"Save"_s, u"Close without saving"_s};
        };
        // The co_return makes the lambda a coroutine, so the guard gets a task that has nothing
        // left to wait for once the save is counted.
        hooks.onSave = [this]() -> QCoro::Task<> {
            ++m_saves;
            co_return;
        };
        hooks.persistDraftBeforeClose = [this] { ++m_drafts; };
        m_opened = openGuardedComposerSheet(*currentSessionContainer(), root(), std::move(options),
                                            std::move(hooks));
        ASSERT_NE(m_opened.sheet, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return m_opened.sheet->isVisible(); }));
    }

    // Finds a visible button by object name anywhere in the window but inside the sheet, since the
    // sheet has a close button of its own. Returns null when no such button shows, which the test
    // reads as no prompt. It dereferences m_opened.sheet, so call it only while the sheet exists.
    QWidget *prompt(const char *button) const
    {
        for (QWidget *widget :
             m_app->window()->findChildren<QWidget *>(QString::fromLatin1(button)))
            if (widget->isVisible() && !m_opened.sheet->isAncestorOf(widget))
                return widget;
        return nullptr;
    }

    test::FakeService m_service;
    OpenedComposerSheet m_opened;
    int m_saves = 0;
    int m_drafts = 0;
};

TEST_F(ComposerSheetEndToEnd, ClosingTheWindowAsksAndCloseWithoutSavingClosesTheWindow)
{
    openSheet();
    QuillTextEdit *editor = m_opened.sheet->editor();
    editor->setFocus();
    QTest::keyClicks(editor, u"Quarterly plan"_s);

    // Keep editing: the prompt's own close; nothing is lost and nothing closes.
    EXPECT_FALSE(m_app->window()->close());
    ASSERT_TRUE(test::waitUntil([&] { return prompt("cancelButton") != nullptr; }));
    QTest::mouseClick(prompt("closeButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return prompt("cancelButton") == nullptr; }));
    EXPECT_TRUE(m_app->window()->isVisible());
    ASSERT_NE(m_opened.sheet, nullptr);
    EXPECT_TRUE(m_opened.sheet->isVisible());
    EXPECT_EQ(editor->toPlainText(), u"Quarterly plan"_s);
    // Neither counter ever goes down, so a sum of zero means that both are zero.
    EXPECT_EQ(m_saves + m_drafts, 0);

    // The sheet's own close button asks the same.
    QTest::mouseClick(m_opened.sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return prompt("cancelButton") != nullptr; }));
    QTest::mouseClick(prompt("closeButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return prompt("cancelButton") == nullptr; }));
    EXPECT_TRUE(m_opened.sheet && m_opened.sheet->isVisible());

    // Close without saving, asked by the window: the window closes.
    EXPECT_FALSE(m_app->window()->close());
    ASSERT_TRUE(test::waitUntil([&] { return prompt("cancelButton") != nullptr; }));
    QTest::mouseClick(prompt("cancelButton"), Qt::LeftButton);
    // The earlier close() was refused and is not called again, so the window can only go away
    // through the prompt's answer.
    EXPECT_TRUE(test::waitUntil([&] { return !m_app->window()->isVisible(); }))
        << "only the sheet closed";
    EXPECT_EQ(m_saves, 0);
    EXPECT_EQ(m_drafts, 1) << "the declined text is kept as the host's draft";
}

} // namespace
} // namespace tavrin
