/*
 * Drives modal dialogs and a sheet the way a user would, by clicking child widgets, and checks the
 * result or the button states. The confirm dialogs come back as coroutine tasks: the dialog is
 * already open when the call returns, the test clicks, and only then runs the task to fetch its
 * value. The disconnect sheet and the info dialog are built directly, and both are also destroyed
 * midway to check what happens afterwards.
 */
#include "shared/dialogs/confirm_dialog.h"
#include "shared/overlay/overlay_host.h"
#include "support/run_task.h"
#include "ui_kit_fixture.h"

#include <QAbstractButton>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class ConfirmDialogTest : public test::UiKitTest {
protected:
    // The base set-up goes first because the page is pushed onto the inherited window.
    void SetUp() override
    {
        UiKitTest::SetUp();
        page = new QLabel(u"page"_s);
        test::watch(window->push(page));
    }
    // value(0) yields null when no modal is open, where at(0) would assert on an empty list.
    QWidget *dialog() const { return window->overlay().items(OverlayLayer::Modal).value(0); }
    // Finds the button by object name at any depth inside the open dialog. A failed ASSERT leaves
    // only this helper, so the calling test still goes on to its next line.
    void clickChild(const char *name)
    {
        QWidget *d = dialog();
        ASSERT_NE(d, nullptr);
        auto *button = d->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QWidget *page = nullptr;
};

TEST_F(ConfirmDialogTest, ConfirmAndCancelGiveTrueAndFalse)
{
    auto confirm = showCommonConfirmDialogOrNull(page, u"Delete?"_s, u"Sure"_s, u"Delete"_s);
    clickChild("confirmButton");
    // The task is move-only, so it is handed over with std::move and cannot be read a second time.
    EXPECT_EQ(test::runTask(std::move(confirm)), std::optional<bool>(true));
    auto cancel = showCommonConfirmDialogOrNull(page, u"Delete?"_s, u"Sure"_s, u"Delete"_s);
    clickChild("cancelButton");
    EXPECT_EQ(test::runTask(std::move(cancel)), std::optional<bool>(false));
}

// The OrNull form keeps dismissal apart from refusal: closing gives no value, while Cancel gives
// false. The plain form folds both into false.
TEST_F(ConfirmDialogTest, CloseIconAndBarrierGiveNoValue)
{
    auto closed = showCommonConfirmDialogOrNull(page, u"Delete?"_s, u"Sure"_s, u"Delete"_s);
    clickChild("closeButton");
    EXPECT_EQ(test::runTask(std::move(closed)), std::nullopt);

    auto barrier = showCommonConfirmDialog(page, u"Delete?"_s, u"Sure"_s, u"Delete"_s);
    // The dialog widget also takes in the barrier around the panel, so a click 3 pixels from its
    // corner lands outside the panel.
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(test::runTask(std::move(barrier)));
}

TEST_F(ConfirmDialogTest, WithoutCancelTheConfirmKeepsItsHalf)
{
    ConfirmDialogOptions o;
    o.showCancel = false;
    auto task = showCommonConfirmDialogOrNull(page, u"Done"_s, u"Saved"_s, u"Ok"_s, o);
    // Lets the layout settle before positions are read below.
    flush();
    EXPECT_EQ(dialog()->findChild<QWidget *>(u"cancelButton"_s), nullptr);
    auto *confirm = dialog()->findChild<QWidget *>(u"confirmButton"_s);
    ASSERT_NE(confirm, nullptr);
    auto *panel = dialog()->findChild<QWidget *>(u"confirmDialog"_s);
    // The confirm button must start near or past the middle even with no Cancel beside it. In a
    // panel 400 wide, x has to be above 180.
    EXPECT_GT(confirm->x(), panel->width() / 2 - 20);
    clickChild("confirmButton");
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(true));
}

} // namespace
} // namespace tavrin

#include "core/state/provider_container.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/dialogs/api_disconnect_sheet.h"

namespace tavrin {
namespace {

// The container is built with the fixture's clock, which already exists at that point because base
// classes are constructed before members.
class DisconnectSheetTest : public test::UiKitTest {
protected:
    DisconnectSheetTest()
        : container({}, clock)
    {
    }
    ProviderContainer container;
};

TEST_F(DisconnectSheetTest, ConfirmNeedsTheTickAndIdles)
{
    int confirms = 0;
    // Held by unique_ptr so that the sheet can be destroyed in the middle of the test.
    auto sheet = std::make_unique<ApiDisconnectSheet>(
        container, QList<QWidget *>{new QLabel(u"Keys are removed"_s)}, [&] { ++confirms; });
    sheet->resize(480, 600);
    sheet->show();
    flush();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    QTest::mouseClick(sheet->acknowledgement(), Qt::LeftButton);
    EXPECT_TRUE(sheet->acknowledgement()->isChecked());
    ASSERT_TRUE(sheet->confirmButton()->isEnabled());
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirms, 1);
    // The callback here only counts, so the test itself puts the sheet into the busy state that a
    // running disconnect would need. The tick stays set, yet the button must be disabled.
    sheet->setBusy(true);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_TRUE(sheet->confirmButton()->showsSpinner());

    // A new sheet after this one is gone starts unticked.
    sheet.reset();
    // Advancing by zero keeps the clock at the same moment, so the second sheet has to start
    // unticked without any waiting time having passed.
    clock.advance(std::chrono::milliseconds(0));
    flush();
    ApiDisconnectSheet again(container, {}, [] {});
    EXPECT_FALSE(again.acknowledgement()->isChecked());
    EXPECT_FALSE(again.confirmButton()->isEnabled());
}

} // namespace
} // namespace tavrin

#include "shared/dialogs/common_info_dialog.h"

#include <QCoroSignal>

namespace tavrin {
namespace {

class InfoDialogSignal final : public QObject {
    Q_OBJECT
public:
    void fire() { emit fired(); }
signals:
    void fired();
};

class InfoDialogTest : public test::UiKitTest {};

TEST_F(InfoDialogTest, WithoutCallbacksNoCancelAndDisabledConfirm)
{
    // Only the title and message are set, so onConfirm stays empty and there is nothing for the
    // confirm button to run.
    CommonInfoDialog dialog({.title = u"Invite sent"_s, .message = u"We e-mailed them."_s});
    EXPECT_EQ(dialog.findChild<QWidget *>(u"cancelButton"_s), nullptr);
    EXPECT_FALSE(dialog.confirmButton()->isEnabled());
}

TEST_F(InfoDialogTest, ClosedWhileConfirmRunsIsNotTouchedAfterwards)
{
    // Declared before the dialog so that it outlives it; the confirm callback holds a reference to
    // it.
    InfoDialogSignal done;
    auto dialog = std::make_unique<CommonInfoDialog>(CommonInfoDialog::Options{
        .title = u"t"_s, .message = u"m"_s, .onConfirm = [&done]() -> QCoro::Task<> {
            co_await qCoro(&done, &InfoDialogSignal::fired);
        }});
    dialog->resize(400, 500);
    dialog->show();
    flush();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->confirmButton()->isBusy());
    // Destroys the dialog while its confirm coroutine is still suspended. Firing the signal
    // afterwards resumes the waiting code, which must notice that the dialog is gone.
    dialog.reset();
    done.fire();
    flush();
    // There is no value to compare: getting here without a crash is the result.
    SUCCEED();
}

} // namespace
} // namespace tavrin

#include "dialogs_test.moc"
