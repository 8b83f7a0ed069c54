/*
 * Checks a chat message bubble from its text helpers up to the live widget. The helpers for
 * copying, finding a link, restoring mentions, choosing buttons and placing the menu are called
 * directly with values. The widget cases share a fixture that holds one window, its overlay and a
 * fake clock which a case advances by hand. Such a case prepares a message, inputs and actions,
 * passes them to make(), sends clicks or hover events, and then reads the widget's state and what
 * its callbacks recorded.
 */
#include "features/chat/presentation/message_view/bubble_text_actions.h"
#include "features/chat/presentation/message_view/chat_report_message_bubble.h"
#include "features/chat/presentation/message_view/inline_message_editor.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"
#include "l10n/app_localizations.h"

#include "core/time/fake_clock.h"
#include "shared/overlay/kit_clock.h"
#include "shared/overlay/overlay_host.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// --- text of a body ---------------------------------------------------------

TEST(BubbleCopy, CopiesTheShownTextPlainWithDisplayForms)
{
    // Outer spaces go and a mention is copied as its name, without the id. A body of spaces alone
    // yields no value rather than an empty string, so a caller can tell that there is nothing to
    // copy.
    EXPECT_EQ(copyTextOf(u"  Hi @[Ann](7)  "_s, {}), u"Hi @Ann"_s);
    EXPECT_EQ(copyTextOf(uR"([{"insert":"Line one\n"}])"_s, {}), u"Line one"_s);
    EXPECT_EQ(copyTextOf(u"   "_s, {}), std::nullopt);
    // The second field picks the text: false copies the translation, true copies the original even
    // though a translation is present.
    BubbleTranslationView shown{u"Bonjour"_s, false, false};
    EXPECT_EQ(copyTextOf(u"Hello"_s, shown), u"Bonjour"_s);
    BubbleTranslationView original{u"Bonjour"_s, true, false};
    EXPECT_EQ(copyTextOf(u"Hello"_s, original), u"Hello"_s);
}

TEST(BubblePreviewAddress, FirstAddressWithoutTrailingPunctuation)
{
    // The final full stop belongs to the sentence and is dropped, while the dot inside the host
    // name stays. For a delta body the search runs on its inserted text, and the address ends at
    // the space.
    EXPECT_EQ(previewAddressOf(u"See https://example.org/plan."_s), u"https://example.org/plan"_s);
    EXPECT_EQ(previewAddressOf(u"no address here"_s), std::nullopt);
    EXPECT_EQ(previewAddressOf(uR"([{"insert":"Read https://example.org/a now\n"}])"_s),
              u"https://example.org/a"_s);
}

struct RestoreCase {
    const char *name;
    QString body;
    QString edited; ///< empty: the display text unchanged
    QString expected;
};
class MentionRestore : public ::testing::TestWithParam<RestoreCase> {};
TEST_P(MentionRestore, OnlyTheBodysMentionsComeBackAtWordBoundaries)
{
    // The edited text carries bare names, so the ids have to come from the display value made from
    // the original body. Restoring against a display made from another body would bring back the
    // wrong mentions or none.
    const EditDisplayText display = editDisplayText(GetParam().body);
    const QString edited = GetParam().edited.isEmpty() ? display.text : GetParam().edited;
    EXPECT_EQ(restoreMentionTokens(edited, display), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Bodies, MentionRestore,
    ::testing::Values(
        RestoreCase{"ann_and_anna_kept",
                    u"@[Ann](7) and @[Anna](9) agreed"_s,
                    {},
                    u"@[Ann](7) and @[Anna](9) agreed"_s},
        RestoreCase{
            "anna_first_then_ann", u"@[Anna](9) @[Ann](7)"_s, {}, u"@[Anna](9) @[Ann](7)"_s},
        RestoreCase{"address_is_not_a_mention", u"Mail @[Ann](7)"_s, u"Mail @Ann at x@Annco.com"_s,
                    u"Mail @[Ann](7) at x@Annco.com"_s},
        RestoreCase{"longer_word_is_not_a_mention", u"@[Ann](7)"_s, u"@Annabel, @Ann"_s,
                    u"@Annabel, @[Ann](7)"_s},
        RestoreCase{"typed_again_stays_text", u"Hi @[Ann](7)"_s, u"Hi @Ann, @Ann"_s,
                    u"Hi @[Ann](7), @Ann"_s},
        RestoreCase{"removed_mention_stays_removed", u"Hi @[Ann](7)"_s, u"Hi Ann"_s, u"Hi Ann"_s},
        RestoreCase{"keyword_sign", u"Ask #[Budget](k1)."_s, {}, u"Ask #[Budget](k1)."_s},
        RestoreCase{
            "sentence_stop_after_mention", u"Thanks @[Ann](7)."_s, {}, u"Thanks @[Ann](7)."_s}),
    test::CaseName{});

TEST(InlineEditRefusal, FormattedListedOrEmbeddedBodiesGoToTheFullEditor)
{
    // A mention does not make a body rich, and neither does the delta format by itself when it
    // holds nothing but unformatted text.
    EXPECT_FALSE(bodyNeedsRichEditor(u"plain @[Ann](7)"_s));
    EXPECT_FALSE(bodyNeedsRichEditor(uR"([{"insert":"plain\n"}])"_s));
    // Three separate reasons to refuse: formatting on a run of text, a list carried by the
    // attributes of the line break, and an insert that is an object instead of a string.
    EXPECT_TRUE(bodyNeedsRichEditor(
        uR"([{"insert":"bold","attributes":{"bold":true}},{"insert":"\n"}])"_s));
    EXPECT_TRUE(bodyNeedsRichEditor(
        uR"([{"insert":"item"},{"insert":"\n","attributes":{"list":"bullet"}}])"_s));
    EXPECT_TRUE(bodyNeedsRichEditor(uR"([{"insert":{"image":"x.png"}},{"insert":"\n"}])"_s));
}

// --- hover actions and menu -------------------------------------------------

TEST(HoverButtons, OnlyTheGivenActionsAppearInOrder)
{
    BubbleActions a;
    a.onComment = [] {};
    a.onTranslate = [] {};
    EXPECT_EQ(hoverButtons(a, false),
              (QList<HoverButton>{HoverButton::Comment, HoverButton::Translate}));
    // Reply appears through its flag with no callback set, while the delete callback without its
    // flag does not yet bring More.
    a.onPickReaction = [](QPoint) {};
    a.showReplyAction = true;
    a.onDelete = [] {};
    EXPECT_EQ(hoverButtons(a, false),
              (QList<HoverButton>{HoverButton::Emoji, HoverButton::Comment, HoverButton::Translate,
                                  HoverButton::Reply}));
    // Two things change for the last list: delete now has both flag and callback, and the second
    // argument becomes true. Emoji drops out and More joins at the end.
    a.showDeleteAction = true;
    EXPECT_EQ(hoverButtons(a, true),
              (QList<HoverButton>{HoverButton::Comment, HoverButton::Translate, HoverButton::Reply,
                                  HoverButton::More}));
}

TEST(MessageMenu, EntriesNeedTheirFlagAndAction)
{
    BubbleActions a;
    a.showForwardAction = true; // no action: hidden
    a.onPin = [] {};            // no flag: hidden
    a.onSelect = [] {};
    a.onBuzz = [](QPoint) {};
    a.showDeleteAction = true;
    a.onDelete = [] {};
    // Select and Buzz appear with a callback alone. The order is the menu's own: Buzz comes first
    // although Select was set before it.
    EXPECT_EQ(messageMenuEntries(a),
              (QList<MessageMenuEntry>{MessageMenuEntry::Buzz, MessageMenuEntry::Select,
                                       MessageMenuEntry::Delete}));
}

// The point is where the "More" button sits, isMe chooses the side on which the menu opens, and
// the number of entries sets its height.
struct MenuCase {
    const char *name;
    QPoint more;
    bool isMe;
    int entries;
    QPoint expected;
};
class MenuPlacement : public ::testing::TestWithParam<MenuCase> {};
TEST_P(MenuPlacement, StaysInsideTheWindow)
{
    EXPECT_EQ(
        messageMenuPosition(GetParam().more, QSize(1200, 800), GetParam().isMe, GetParam().entries),
        GetParam().expected);
}
// Another person's menu starts 40 to the right of the point, 500 + 40 = 540, unless that passes
// the window's edge: from 1100 it is held at 982. One's own menu starts 218 to the left, 500 - 218
// = 282, but not before 8. Going upwards, the top is 600 + 30 - 412 = 218. Twenty entries from 300
// would start above the window, so the top stays at 8.
INSTANTIATE_TEST_SUITE_P(
    Windows, MenuPlacement,
    ::testing::Values(MenuCase{"other_beside", {500, 100}, false, 3, {540, 100}},
                      MenuCase{"other_near_right_edge", {1100, 100}, false, 3, {982, 100}},
                      MenuCase{"own_beside", {500, 100}, true, 3, {282, 100}},
                      MenuCase{"own_near_left_edge", {100, 100}, true, 3, {8, 100}},
                      // 9 entries: 412 high; from 600 it would pass 792, so it ends 30 below.
                      MenuCase{"opens_upwards", {500, 600}, false, 9, {540, 218}},
                      MenuCase{"never_above_eight", {500, 300}, false, 20, {540, 8}}),
    test::CaseName{});

// --- the widget -------------------------------------------------------------

class BubbleWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1400, 900);
        // The kit clock is set globally, so TearDown() must clear it before the fixture's own
        // clock is destroyed; otherwise the next test would inherit a dangling pointer.
        setKitClock(&clock);
    }
    void TearDown() override { setKitClock(nullptr); }

    // Returns a bubble owned by the window, so cases need not delete it. Message, inputs and
    // actions are taken by value, so a case can change its own copies afterwards and build a
    // second bubble from them.
    ChatReportMessageBubble *make(ChatMessage m, BubbleInputs in, BubbleActions a)
    {
        ChatReportMessageBubble::Options o;
        o.message = std::move(m);
        o.inputs = std::move(in);
        o.actions = std::move(a);
        o.viewerId = u"me"_s;
        o.clock = &clock;
        // Notes the address and answers at once with nothing but a title, so lookups shows both
        // whether and when the bubble asked.
        o.previewLookup = [this](const QString &url) -> std::optional<LinkPreview> {
            lookups << url;
            return LinkPreview{url, u"A title"_s, std::nullopt, std::nullopt, std::nullopt};
        };
        auto *b = new ChatReportMessageBubble(std::move(o), &window);
        b->setGeometry(0, 0, 900, b->heightForWidth(900));
        window.show();
        return b;
    }
    // A message from someone other than the viewer "me"; cases that need an own message set isMe
    // themselves.
    static ChatMessage other(QString body = u"Hello"_s)
    {
        ChatMessage m;
        m.id = u"m1"_s;
        m.senderId = u"u2"_s;
        m.senderName = u"Ann"_s;
        m.message = std::move(body);
        return m;
    }
    // Sends the enter event straight to the bubble, so the result does not depend on where the
    // real pointer is.
    void hover(ChatReportMessageBubble *b)
    {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(b, &enter);
    }

    // Members are destroyed in reverse order, so the clock, declared first, outlives the window
    // and the bubbles in it that hold its address.
    FakeClock clock;
    QWidget window;
    // Cards float in the window's overlay, as in every window of the program.
    OverlayHost overlay{&window};
    QStringList lookups;
};

TEST_F(BubbleWidgetTest, HoverShowsTheActionsAndTheMenuOpensAndCloses)
{
    int forwarded = 0;
    BubbleActions a;
    a.onComment = [] {};
    a.showForwardAction = true;
    a.onForward = [&] { ++forwarded; };
    auto *b = make(other(), {}, a);
    hover(b);
    ASSERT_TRUE(b->hoverActions());
    auto *more = b->hoverActions()->findChild<QAbstractButton *>(u"moreButton"_s);
    ASSERT_TRUE(more);
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(b->hoverActions()->isMenuOpen());
    // "More" again closes the menu and keeps the hover state.
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_FALSE(b->hoverActions()->isMenuOpen());
    EXPECT_TRUE(b->isHovered());
    // The menu is opened a third time because the entry is looked up in the panel of the open
    // menu.
    QTest::mouseClick(more, Qt::LeftButton);
    // Entries are found by an object name that ends in the enum's number, so the widget must build
    // its names in the same way.
    auto *entry = b->hoverActions()->menuPanel()->findChild<QAbstractButton *>(
        u"menuEntry%1"_s.arg(int(MessageMenuEntry::Forward)));
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(forwarded, 1);
    // Choosing an entry runs its action and ends the hover, unlike the second press on "More"
    // above.
    EXPECT_FALSE(b->isHovered());
}

TEST_F(BubbleWidgetTest, AnOutsidePressEndsTheHoverAndStillReachesWhatIsBeneath)
{
    BubbleActions a;
    a.onSelect = [] {};
    auto *b = make(other(), {}, a);
    int clicked = 0;
    auto *beneath = new QPushButton(u"beneath"_s, &window);
    // Inside the 1400 x 900 window but to the right of the 900 wide bubble, so the press counts as
    // an outside one.
    beneath->setGeometry(1200, 800, 80, 40);
    // make() has already shown the window, and Qt does not show children that are added to a
    // visible parent later.
    beneath->show();
    QObject::connect(beneath, &QPushButton::clicked, [&] { ++clicked; });
    hover(b);
    QTest::mouseClick(b->hoverActions()->findChild<QAbstractButton *>(u"moreButton"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(b->hoverActions()->isMenuOpen());
    // One press has to do both: close the menu with its hover, and arrive at the button as a
    // normal click.
    QTest::mouseClick(beneath, Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(b->isHovered());
}

TEST_F(BubbleWidgetTest, PendingOptimisticMessagesShowRetryAndDiscard)
{
    ChatMessage m = other();
    m.id = u"temp_1"_s;
    m.isMe = true;
    m.status = MessageStatus::Sending;
    BubbleActions a;
    a.onRetry = [] {};
    a.onDelete = [] {};
    auto *sending = make(m, {}, a);
    hover(sending);
    ASSERT_TRUE(sending->hoverActions());
    // While the message is still being sent there is no discard button, although onDelete is set,
    // and retry is there but disabled.
    EXPECT_FALSE(sending->hoverActions()->findChild<QAbstractButton *>(u"discardButton"_s));
    auto *retry = sending->hoverActions()->findChild<QAbstractButton *>(u"retryButton"_s);
    ASSERT_TRUE(retry);
    EXPECT_FALSE(retry->isEnabled());

    m.status = MessageStatus::Failed;
    m.id = u"temp_2"_s;
    int retried = 0;
    a.onRetry = [&] { ++retried; };
    auto *failed = make(m, {}, a);
    hover(failed);
    // Once sending has failed, discard appears and retry accepts clicks.
    ASSERT_TRUE(failed->hoverActions()->findChild<QAbstractButton *>(u"discardButton"_s));
    QTest::mouseClick(failed->hoverActions()->findChild<QAbstractButton *>(u"retryButton"_s),
                      Qt::LeftButton);
    EXPECT_EQ(retried, 1);
}

TEST_F(BubbleWidgetTest, NoHoverActionsInSelectionOrBelowTheDesktopBreakpoint)
{
    BubbleActions a;
    a.onComment = [] {};
    BubbleInputs selecting;
    // Giving this input any value puts the bubble in selection mode; false means that selection is
    // on but this message is not chosen.
    selecting.selectedInSelection = false;
    auto *b = make(other(), selecting, a);
    hover(b);
    EXPECT_FALSE(b->hoverActions());
    // The inputs are plain again, so the width of the window is the one remaining reason for the
    // missing actions. The bubble itself is still 900 wide.
    window.resize(700, 900);
    auto *narrow = make(other(), {}, a);
    hover(narrow);
    EXPECT_FALSE(narrow->hoverActions());
}

TEST_F(BubbleWidgetTest, TheLinkPreviewIsLookedUpOnly300msAfterTheBubbleWasMade)
{
    auto *b = make(other(u"Look https://example.org/x."_s), {}, {});
    EXPECT_EQ(b->previewAddress(), u"https://example.org/x"_s);
    // Kept for comparison: the preview takes up room, so the height for the same width must grow
    // once it is ready.
    const int before = b->heightForWidth(900);
    // 299 ms must change nothing, and the single millisecond after it completes the 300.
    clock.advance(std::chrono::milliseconds(299));
    EXPECT_FALSE(b->isPreviewReady());
    EXPECT_TRUE(lookups.isEmpty());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(b->isPreviewReady());
    EXPECT_GT(b->heightForWidth(900), before);
    EXPECT_EQ(lookups.value(0), u"https://example.org/x"_s);

    auto *gone = make(other(u"https://example.org/y"_s), {}, {});
    // Deleted before its 300 ms are over, the bubble must take its waiting lookup with it, or the
    // advance by 500 would run it on a destroyed object.
    delete gone;
    lookups.clear();
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(lookups.contains(u"https://example.org/y"_s));
}

TEST_F(BubbleWidgetTest, TheInlineEditorWaitsForTheFullTextThenEditsAndSubmitsTokens)
{
    ChatMessage m = other(u"Short @[Ann](7) ..."_s);
    m.seeMore = true;
    int seeMore = 0;
    QString submitted;
    BubbleActions a;
    a.onSeeMore = [&] { ++seeMore; };
    a.onSubmitEdit = [&](QString t) { submitted = std::move(t); };
    BubbleInputs editing;
    editing.isEditing = true;
    // Opening the editor on a shortened body asks for the rest once and stays busy until it
    // arrives, so the cut text cannot be saved over the full one.
    auto *b = make(m, editing, a);
    ASSERT_TRUE(b->editor());
    EXPECT_EQ(seeMore, 1);
    EXPECT_TRUE(b->editor()->isBusy());
    // This pointer is clicked after two further updates, so update() has to keep the same editor
    // for as long as isEditing stays true.
    auto *update = b->editor()->findChild<QAbstractButton *>(u"inlineEditUpdate"_s);
    EXPECT_FALSE(update->isEnabled());

    m.seeMore = false;
    m.message = u"The full text for @[Ann](7)"_s;
    // The body is no longer cut, so the waiting editor takes it in, with the mention in display
    // form.
    b->update(m, editing);
    EXPECT_FALSE(b->editor()->isBusy());
    EXPECT_EQ(b->editor()->text(), u"The full text for @Ann"_s);

    // Enter adds a line break in place of the selection, and does not save.
    QPlainTextEdit *field = b->editor()->field();
    // textCursor() returns a copy, so the selection takes effect only when setTextCursor() hands
    // it back. Characters 3 to 7 are replaced, and the space at 8 remains in front of "text".
    QTextCursor c = field->textCursor();
    c.setPosition(3);
    c.setPosition(8, QTextCursor::KeepAnchor); // " full"
    field->setTextCursor(c);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(b->editor()->text(), u"The\n text for @Ann"_s);
    EXPECT_TRUE(submitted.isEmpty());

    // A later update of the message does not overwrite what the user typed.
    m.message = u"Changed elsewhere @[Ann](7)"_s;
    b->update(m, editing);
    EXPECT_EQ(b->editor()->text(), u"The\n text for @Ann"_s);
    // Saving turns "@Ann" back into its token while keeping the typed line break.
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_EQ(submitted, u"The\n text for @[Ann](7)"_s);

    // Default inputs have isEditing off, and that is what removes the editor.
    BubbleInputs done;
    b->update(m, done);
    EXPECT_FALSE(b->editor());
}

TEST_F(BubbleWidgetTest, ARichBodyIsNotFlattenedByTheInlineEditor)
{
    ChatMessage m =
        other(uR"([{"insert":"Key"},{"insert":"\n","attributes":{"list":"bullet"}}])"_s);
    QString submitted;
    bool cancelled = false;
    BubbleActions a;
    a.onSubmitEdit = [&](QString t) { submitted = std::move(t); };
    a.onCancelEdit = [&] { cancelled = true; };
    BubbleInputs editing;
    editing.isEditing = true;
    auto *b = make(m, editing, a);
    ASSERT_TRUE(b->editor());
    EXPECT_TRUE(b->editor()->refusesRichBody());
    // The update button still exists in the refusing editor but is hidden, which leaves cancel as
    // the way out.
    EXPECT_FALSE(b->editor()->findChild<QAbstractButton *>(u"inlineEditUpdate"_s)->isVisible());
    QTest::mouseClick(b->editor()->findChild<QAbstractButton *>(u"inlineEditCancel"_s),
                      Qt::LeftButton);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(submitted.isEmpty());
}

TEST_F(BubbleWidgetTest, InSelectionATapAnywhereTogglesAndTheTickBadgeReacts)
{
    int toggled = 0;
    int ticked = 0;
    BubbleActions a;
    a.onToggleSelection = [&] { ++toggled; };
    a.onTick = [&] { ++ticked; };
    BubbleInputs selecting;
    selecting.selectedInSelection = false;
    auto *b = make(other(u"Visit https://example.org now"_s), selecting, a);
    // The body holds a link, yet in selection mode a tap on the box toggles the message.
    QTest::mouseClick(b, Qt::LeftButton, {}, b->bubbleGeometry().box.center());
    EXPECT_EQ(toggled, 1);

    auto *normal = make(other(), {}, a);
    const auto badge = normal->bubbleGeometry().tickBadge;
    ASSERT_TRUE(badge);
    QTest::mouseClick(normal, Qt::LeftButton, {}, badge->center());
    EXPECT_EQ(ticked, 1);

    // The badge's long press (right-click) shows the reactors at its centre.
    std::optional<QPoint> anchor;
    std::optional<QSize> pressedBox;
    a.onShowReactors = [&](QPoint p) { anchor = p; };
    a.onLongPress = [&](QPoint, QSize s) { pressedBox = s; };
    // Replaces the callbacks of the live bubble, so the same badge can be tried with the new
    // actions.
    normal->setActions(a);
    QContextMenuEvent onBadge(QContextMenuEvent::Mouse, badge->center(),
                              normal->mapToGlobal(badge->center()));
    QApplication::sendEvent(normal, &onBadge);
    // The anchor arrives in window coordinates, not the bubble's own. The press on the badge must
    // not also count as a long press on the box, so pressedBox is still empty.
    EXPECT_EQ(anchor, normal->mapTo(&window, badge->center()));
    EXPECT_FALSE(pressedBox);
    const QRect box = normal->bubbleGeometry().box;
    QContextMenuEvent onBox(QContextMenuEvent::Mouse, box.center(),
                            normal->mapToGlobal(box.center()));
    QApplication::sendEvent(normal, &onBox);
    EXPECT_EQ(pressedBox, box.size());
}

TEST_F(BubbleWidgetTest, SeeMoreExpandsFirstAndSeenByOpensItsList)
{
    ChatMessage cut = other(u"A body the service cut short"_s);
    cut.seeMore = true;
    QStringList calls;
    BubbleActions a;
    a.onSetExpanded = [&](bool on) { calls << (on ? u"expand"_s : u"collapse"_s); };
    a.onSeeMore = [&] { calls << u"seeMore"_s; };
    auto *b = make(cut, {}, a);
    const BubbleGeometry g = b->bubbleGeometry();
    ASSERT_TRUE(g.body);
    // "See More" sits 4 under the body, at its left edge.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(g.body->left() + 10, g.body->bottom() + 12));
    // The order is part of the check: the bubble is set to expanded before the rest of the text is
    // requested.
    EXPECT_EQ(calls, (QStringList{u"expand"_s, u"seeMore"_s}));

    ChatMessage own = other();
    own.isMe = true;
    own.id = u"m9"_s;
    // One name against a count of 2, so the heading "2 Seen " below must come from the count.
    own.seenCount = 2;
    own.seenBy = {{u"u2"_s, u"Ann"_s, std::nullopt, std::nullopt}};
    own.unseenBy = {{u"u3"_s, QString(), std::nullopt, std::nullopt}};
    own.unseenCount = 1;
    auto *seen = make(own, {}, {});
    // Repeats the widget's layout with a painter of its own to learn what lies at a point. Window
    // size, viewer and texts must match the bubble's, or the point found would miss the avatars in
    // the real widget.
    const auto layoutHit = [&](QPoint p) {
        MessageBubblePainter painter;
        BubbleLayoutContext c;
        c.window = window.size();
        c.viewerId = u"me"_s;
        c.texts = &AppLocalizations::forLanguageCode(u"en");
        return painter.hitTest(own, {}, c, seen->rect(), p);
    };
    // A null point means "not found yet". The scan stays in the right half, where x is above 0, so
    // a real hit is never mistaken for it.
    QPoint target;
    for (int y = 0; y < seen->height() && target.isNull(); ++y)
        for (int x = seen->width() - 1; x > seen->width() / 2 && target.isNull(); --x)
            if (layoutHit(QPoint(x, y)).part == BubblePart::SeenByAvatars)
                target = QPoint(x, y);
    ASSERT_FALSE(target.isNull());
    QTest::mouseClick(seen, Qt::LeftButton, {}, target);
    ASSERT_TRUE(seen->seenByPopover());
    EXPECT_EQ(seen->seenByPopover()->findChild<QLabel *>(u"seenHeading"_s)->text(), u"2 Seen "_s);
    // A second click at the same place closes the list again.
    QTest::mouseClick(seen, Qt::LeftButton, {}, target);
    EXPECT_FALSE(seen->seenByPopover());
}

} // namespace
} // namespace tavrin
