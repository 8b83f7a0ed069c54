/*
 * Drives the DeltaContent widget with mouse, key, tooltip and context menu events and checks what
 * follows: links opened, dialogs, toasts, clipboard text, selection and rebuilt layouts. The
 * fixture puts views on a page in a test window and gives them one shared context, which carries
 * the fake launcher, the signed-in id and the chosen message. A tap on a link goes from the view,
 * through a dialog if the text names another place, to the launcher, where the test reads the
 * recorded addresses. Click points come from the finished layout, so a view has to be shown before
 * it is clicked.
 */
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/overlay/overlay_host.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Records addresses instead of opening them. available decides canOpen for every address, while
// open ignores it, so an empty opened list shows that the view never called open, not that the
// launcher turned it down.
class FakeLinkLauncher final : public ExternalLinkLauncher {
public:
    [[nodiscard]] bool canOpen(const QUrl &) const override { return available; }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    bool available = true;
    QList<QUrl> opened;
};

// The link covers the text alone; the closing line break is an op of its own without attributes.
QString deltaBody(const QString &text, const QString &link)
{
    const QJsonArray ops{
        QJsonObject{{u"insert"_s, text}, {u"attributes"_s, QJsonObject{{u"link"_s, link}}}},
        QJsonObject{{u"insert"_s, u"\n"_s}}};
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

class DeltaContentTest : public test::UiKitTest {
protected:
    // The base SetUp runs first because the page is pushed onto the window it provides. The
    // context is filled before a view is made, so views see the launcher and the id from the
    // start.
    void SetUp() override
    {
        UiKitTest::SetUp();
        context.setLauncher(launcher);
        context.setSelfId(u"me-00000001"_s);
        page = new QWidget;
        page->setLayout(new QVBoxLayout);
        test::watch(window->push(page));
        flush();
    }

    // Each call adds one more view to the same page. Callers read currentLayout as soon as this
    // returns, which is why the flush belongs in here.
    DeltaContent *show(DeltaContentInputs inputs)
    {
        auto *view = new DeltaContent(std::move(inputs), context);
        page->layout()->addWidget(view);
        view->resize(360, 200);
        flush();
        return view;
    }

    // The point is used as a position in the view, so layout and view share one origin. The link
    // and its first rectangle must exist, and the body must not be a block one, for which
    // currentLayout is null.
    static QPoint linkCentre(const DeltaContent *view, int index = 0)
    {
        return view->currentLayout()->links().at(index).rects.first().center().toPoint();
    }

    // value(0) gives a null pointer when the layer has no items, so "no dialog" reads as nullptr
    // instead of an access past the end.
    QWidget *dialog() const { return window->overlay().items(OverlayLayer::Modal).value(0); }

    std::shared_ptr<FakeLinkLauncher> launcher = std::make_shared<FakeLinkLauncher>();
    DeltaContentContext context;
    QWidget *page = nullptr;
};

struct OpenCase {
    const char *name;
    QString body;
    QUrl expected;
};

class DeltaContentOpen
    : public DeltaContentTest
    , public ::testing::WithParamInterface<OpenCase> {};

// The link count is asserted first because linkCentre reads the first entry. The launcher must
// hold exactly one address, so opening it twice fails as well.
TEST_P(DeltaContentOpen, ATapOpensTheLinkTarget)
{
    DeltaContentInputs inputs;
    inputs.text = GetParam().body;
    DeltaContent *view = show(inputs);
    ASSERT_EQ(view->currentLayout()->links().size(), 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, linkCentre(view));
    flush();
    EXPECT_EQ(dialog(), nullptr) << "the text is the target: nothing to confirm";
    EXPECT_EQ(launcher->opened, QList<QUrl>{GetParam().expected});
}

// The first three are plain bodies whose addresses are detected in the text. The last is a link
// attribute equal to its text, which must open without a question just the same.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeltaContentOpen,
    ::testing::Values(
        OpenCase{"web", u"go https://a.example/x now"_s, QUrl(u"https://a.example/x"_s)},
        OpenCase{"mail", u"write ann@b.example"_s, QUrl(u"mailto:ann@b.example"_s)},
        OpenCase{"phone", u"call +95 9 123-4567"_s, QUrl(u"tel:+9591234567"_s)},
        OpenCase{"delta_link_same_text", deltaBody(u"https://a.example"_s, u"https://a.example"_s),
                 QUrl(u"https://a.example"_s)}),
    test::CaseName{});

// Cancel has to come before confirm: opened is checked as empty in the second pass too, which
// shows that cancelling opened nothing. After confirming, the list holds one address, taken from
// the link attribute and not from the text.
TEST_F(DeltaContentTest, LinkOverAnotherTargetAsksAndNamesTheTarget)
{
    DeltaContentInputs inputs;
    inputs.text = deltaBody(u"https://a.example"_s, u"https://b.example/evil"_s);
    DeltaContent *view = show(inputs);

    // The tooltip tells the real target whatever the text says.
    QHelpEvent help(QEvent::ToolTip, linkCentre(view), view->mapToGlobal(linkCentre(view)));
    // Sending the event directly avoids waiting for the hover delay.
    QApplication::sendEvent(view, &help);
    EXPECT_EQ(QToolTip::text(), u"https://b.example/evil"_s);

    for (const char *button : {"cancelButton", "confirmButton"}) {
        QTest::mouseClick(view, Qt::LeftButton, {}, linkCentre(view));
        flush();
        QWidget *asked = dialog();
        ASSERT_NE(asked, nullptr);
        bool named = false;
        for (const QLabel *label : asked->findChildren<QLabel *>())
            named = named || label->text().contains(u"https://b.example/evil"_s);
        EXPECT_TRUE(named) << "the dialog names the target";
        EXPECT_TRUE(launcher->opened.isEmpty()) << "nothing opens before the answer";
        auto *choice = asked->findChild<QWidget *>(QString::fromLatin1(button));
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton);
        flush();
    }
    EXPECT_EQ(launcher->opened, QList<QUrl>{QUrl(u"https://b.example/evil"_s)});
}

// With available false, the view has to ask canOpen first: open is not called, and the user gets a
// toast instead of silence.
TEST_F(DeltaContentTest, ALinkNoAppOpensGivesTheErrorToast)
{
    launcher->available = false;
    DeltaContentInputs inputs;
    inputs.text = u"https://a.example"_s;
    DeltaContent *view = show(inputs);
    QTest::mouseClick(view, Qt::LeftButton, {}, linkCentre(view));
    flush();
    EXPECT_TRUE(launcher->opened.isEmpty());
    EXPECT_EQ(AppToast::liveMessage(), u"No app found to open this"_s);
}

// There is no link rectangle to aim at, so the click goes to a fixed point near the top left
// corner. Neither an opening nor a dialog may follow.
TEST_F(DeltaContentTest, UnsafeDeltaLinkIsNotTappable)
{
    DeltaContentInputs inputs;
    inputs.text = deltaBody(u"harmless"_s, u"file:///etc/passwd"_s);
    DeltaContent *view = show(inputs);
    EXPECT_TRUE(view->currentLayout()->links().isEmpty());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(8, 8));
    flush();
    EXPECT_TRUE(launcher->opened.isEmpty());
    EXPECT_EQ(dialog(), nullptr);
}

// Each pass makes its own view and searches for the menu among that view's children, so the passes
// do not mix. The entry copies the number as written, with its blanks and hyphen, not the tel
// address.
TEST_F(DeltaContentTest, RightClickOffersTheCopyEntryOnlyWhenSelectable)
{
    for (const bool selectable : {false, true}) {
        DeltaContentInputs inputs;
        inputs.text = u"call +95 9 123-4567"_s;
        inputs.selectable = selectable;
        DeltaContent *view = show(inputs);
        const QPoint at = linkCentre(view);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        flush();
        auto *menu = view->findChild<QMenu *>(u"deltaLinkMenu"_s);
        if (!selectable) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        auto *entry = menu->findChild<QWidget *>(u"deltaLinkCopyEntry"_s);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->accessibleName(), u"Copy phone number"_s);
        QTest::mouseClick(entry, Qt::LeftButton);
        flush();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"+95 9 123-4567"_s);
        EXPECT_EQ(AppToast::liveMessage(), u"Copied"_s);
    }
}

TEST_F(DeltaContentTest, SelectAllAndCopyGiveNamesNotTokens)
{
    DeltaContentInputs inputs;
    inputs.text = u"Ask @[Ann Lee](u1) about #[budget](k1)"_s;
    DeltaContent *view = show(inputs);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selectedText(), u"Ask Ann Lee about #budget"_s);
    // Cleared so that text left by an earlier copy cannot satisfy the check below.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Ask Ann Lee about #budget"_s);
}

// Comparing pointers tells reuse from rebuilding. A rebuild with nothing changed must keep the
// very layout already held, while a theme switch and a new signed-in id must each replace it.
TEST_F(DeltaContentTest, EqualInputsKeepTheLayoutAndAThemeSwitchRebuilds)
{
    DeltaContentInputs inputs;
    inputs.text = u"Hi @[Me](me-00000001)"_s;
    DeltaContent *view = show(inputs);
    const DeltaLayoutPtr first = view->currentLayout();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->chips().first().own);
    view->rebuild();
    EXPECT_EQ(view->currentLayout(), first);

    themeController().setMode(ThemeMode::Dark);
    flush();
    EXPECT_NE(view->currentLayout(), first);
    EXPECT_TRUE(view->environment().dark);

    const DeltaLayoutPtr dark = view->currentLayout();
    // No flush follows, so the view must have its new layout by the time setSelfId returns. The
    // chip stops being own because its id no longer matches.
    context.setSelfId(u"someone-else"_s);
    EXPECT_NE(view->currentLayout(), dark);
    EXPECT_FALSE(view->currentLayout()->chips().first().own);
}

struct SelectionCase {
    const char *name;
    bool selectable;
    bool alwaysSelectable;
    int windowWidth;
    bool chosen;
    bool expected;
};

class DeltaContentSelection
    : public DeltaContentTest
    , public ::testing::WithParamInterface<SelectionCase> {};

// Window width and chosen message are set before the view is made, so the cases check the decision
// for a new view, not a later change.
TEST_P(DeltaContentSelection, FollowsTheInputsAndTheWindow)
{
    window->resize(GetParam().windowWidth, 800);
    flush();
    if (GetParam().chosen)
        context.setSelectedMessageId(u"m1"_s);
    DeltaContentInputs inputs;
    inputs.text = u"text"_s;
    inputs.messageId = u"m1"_s;
    inputs.selectable = GetParam().selectable;
    inputs.alwaysSelectable = GetParam().alwaysSelectable;
    EXPECT_EQ(show(inputs)->isSelectionEnabled(), GetParam().expected);
}

// Without selectable nothing else counts: "off" stays off with both other settings on and a wide
// window. With it, 1280 is wide enough by itself, while 600 also needs alwaysSelectable or the
// chosen message.
INSTANTIATE_TEST_SUITE_P(
    Decisions, DeltaContentSelection,
    ::testing::Values(SelectionCase{"off", false, true, 1280, true, false},
                      SelectionCase{"desktop", true, false, 1280, false, true},
                      SelectionCase{"narrow", true, false, 600, false, false},
                      SelectionCase{"narrow_always", true, true, 600, false, true},
                      SelectionCase{"narrow_chosen_message", true, false, 600, true, true}),
    test::CaseName{});

// The header attribute makes this a block body, shown by a rich text view instead of a painted
// layout, so currentLayout is null here. The plain text has no break after "Title", though the
// delta ends in one.
TEST_F(DeltaContentTest, BlockFormattedBodyUsesTheReadOnlyRichView)
{
    const QJsonArray ops{
        QJsonObject{{u"insert"_s, u"Title"_s}},
        QJsonObject{{u"insert"_s, u"\n"_s}, {u"attributes"_s, QJsonObject{{u"header"_s, 1}}}}};
    DeltaContentInputs inputs;
    inputs.text = QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
    DeltaContent *view = show(inputs);
    ASSERT_NE(view->richView(), nullptr);
    EXPECT_EQ(view->currentLayout(), nullptr);
    EXPECT_TRUE(view->richView()->isReadOnly());
    EXPECT_EQ(view->richView()->toPlainText(), u"Title"_s);
    // With no painted layout to measure, the view must still answer with a usable height, or the
    // body would collapse in its column.
    EXPECT_GT(view->heightForWidth(300), 10);
}

} // namespace
} // namespace tavrin
