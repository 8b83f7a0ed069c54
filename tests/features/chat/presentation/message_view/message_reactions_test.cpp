/*
 * Checks the list of people who reacted to a message, from sorting and counting to the popover
 * that shows it. Plain functions turn a message's reactions into reactors, counts and names, and
 * another places the popover around an anchor point. The widget tests then click real buttons and
 * read the panel's state back. The last test goes through showMessageReactors() and follows the
 * close callback.
 */
#include "features/chat/presentation/message_view/message_reactions.h"

#include "support/case_name.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

MessageReaction reaction(QString user, QString type, std::optional<QString> name)
{
    return {std::nullopt, std::move(type), std::move(user), std::move(name), std::nullopt};
}

// Five reactions give four entries, because u2 reacted twice and is listed once. The viewer goes
// first regardless of name; sorted by name alone, Me would come between bob and zoe.
TEST(Reactors, ViewerFirstThenByNameIgnoringCaseOneEntryAMember)
{
    ChatMessage m;
    m.reactions = {reaction(u"u3"_s, u"👍"_s, u"zoe"_s), reaction(u"me"_s, u"❤"_s, u"Me"_s),
                   reaction(u"u2"_s, u"👍"_s, u"Ann"_s), reaction(u"u2"_s, u"😂"_s, u"Ann"_s),
                   reaction(u"u4"_s, u"👍"_s, u"bob"_s)};
    const QList<MessageReactor> list = messageReactors(m, u"me"_s);
    QStringList names;
    for (const auto &r : list)
        names << r.name;
    EXPECT_EQ(names, (QStringList{u"Me"_s, u"Ann"_s, u"bob"_s, u"zoe"_s}));
    EXPECT_TRUE(list.first().isCurrentUser);
}

// The heart appears last but leads with 3. The other two tie at 2, and the one seen first in the
// list stays ahead.
TEST(Reactors, CountsOrderByCountThenFirstAppearance)
{
    const auto r = [](QString e) {
        return MessageReactor{u"x"_s, std::move(e), false, std::nullopt};
    };
    const QList<MessageReactor> list{r(u"😂"_s), r(u"👍"_s), r(u"😂"_s), r(u"❤"_s),
                                     r(u"👍"_s), r(u"❤"_s), r(u"❤"_s)};
    EXPECT_EQ(reactorCounts(list),
              (QList<QPair<QString, int>>{{u"❤"_s, 3}, {u"😂"_s, 2}, {u"👍"_s, 2}}));
}

TEST(Reactors, ChipNamesFallBackToTheUserId)
{
    ChatMessage m;
    m.reactions = {reaction(u"u1"_s, u"👍"_s, u"Ann"_s), reaction(u"u9"_s, u"👍"_s, std::nullopt)};
    EXPECT_EQ(reactionNames(m),
              (QList<QPair<QString, QStringList>>{{u"👍"_s, {u"Ann"_s, u"u9"_s}}}));
}

struct PlacementCase {
    const char *name;
    QPoint anchor;
    QSize screen;
    bool above;
    int left;
    int maxHeight;
    std::optional<int> top;
    std::optional<int> bottomInset;
};
// An anchor at x = 600 gives left = 600 - 160 = 440, half the popover's width of 320. The result
// is kept 8 from the sides: 40 - 160 is raised to 8, and 1390 - 160 is lowered to 1400 - 320 - 8 =
// 1072.
class ReactorPlacement : public ::testing::TestWithParam<PlacementCase> {};
TEST_P(ReactorPlacement, OpensOnTheRoomierSideInsideTheScreen)
{
    const ReactorPopoverPlacement p = reactorPopoverPlacement(GetParam().anchor, GetParam().screen);
    EXPECT_EQ(p.above, GetParam().above);
    EXPECT_EQ(p.left, GetParam().left);
    EXPECT_EQ(p.maxHeight, GetParam().maxHeight);
    // Just one of these two is set, depending on the side. Below the anchor, top is 100 + 8 = 108;
    // above it, the inset is measured from the bottom of the screen, 900 - 800 + 8 = 108.
    EXPECT_EQ(p.top, GetParam().top);
    EXPECT_EQ(p.bottomInset, GetParam().bottomInset);
}
INSTANTIATE_TEST_SUITE_P(
    Anchors, ReactorPlacement,
    ::testing::Values(
        PlacementCase{
            "near_bottom_opens_above", {600, 800}, {1400, 900}, true, 440, 380, std::nullopt, 108},
        PlacementCase{
            "near_top_opens_below", {600, 100}, {1400, 900}, false, 440, 380, 108, std::nullopt},
        PlacementCase{"left_edge", {40, 300}, {1400, 900}, false, 8, 380, 308, std::nullopt},
        PlacementCase{"narrow_screen", {200, 300}, {330, 900}, false, 8, 380, 308, std::nullopt},
        PlacementCase{"right_edge", {1390, 300}, {1400, 900}, false, 1072, 380, 308, std::nullopt},
        PlacementCase{"little_room", {600, 860}, {1400, 900}, true, 440, 380, std::nullopt, 48},
        PlacementCase{"short_screen", {600, 70}, {1400, 200}, false, 440, 140, 78, std::nullopt}),
    test::CaseName{});

TEST(ReactorsPanelView, FiltersOnlyWithTwoReactionsAndTheTitleCountsEveryone)
{
    const auto r = [](QString n, QString e, bool me = false) {
        return MessageReactor{std::move(n), std::move(e), me, std::nullopt};
    };
    // Two people used the same emoji, so there is nothing to filter by and no chips appear. It
    // takes two different emoji, not two reactors, to bring them up.
    ReactorsPanel single({r(u"Ann"_s, u"👍"_s), r(u"Ben"_s, u"👍"_s)}, false, 380);
    EXPECT_TRUE(single.chipLabels().isEmpty());
    EXPECT_EQ(single.title(), u"Reactions 2"_s);

    ReactorsPanel panel({r(u"Me"_s, u"❤"_s, true), r(u"Ann"_s, u"👍"_s), r(u""_s, u"👍"_s)}, false,
                        380);
    EXPECT_EQ(panel.chipLabels(), (QStringList{u"All"_s, u"👍"_s, u"❤"_s}));
    auto *heart = panel.findChild<QAbstractButton *>(u"filter_❤"_s);
    ASSERT_TRUE(heart);
    QTest::mouseClick(heart, Qt::LeftButton);
    // Lets queued events run first, so that the panel has handled the click before its state is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.filter(), u"❤"_s);
    EXPECT_EQ(panel.visibleReactors().size(), 1);
    // The title keeps counting all three reactors while the filter shows one.
    EXPECT_EQ(panel.title(), u"Reactions 3"_s);
    QTest::mouseClick(panel.findChild<QAbstractButton *>(u"filterAll"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.filter());
    EXPECT_EQ(panel.visibleReactors().size(), 3);
}

TEST(ReactorsPanelView, AnEmptyListShowsNothingAndClosesAtOnce)
{
    QWidget window;
    window.resize(1400, 900);
    bool closed = false;
    // With no reactors the callback has to run before the call returns, since no panel exists that
    // could close later.
    showMessageReactors(QPoint(100, 100), &window, {}, [&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.findChild<ReactorsPanel *>());

    // Reset so that the final check can be satisfied only by the second popover.
    closed = false;
    window.show();
    showMessageReactors(QPoint(100, 100), &window,
                        {MessageReactor{u"Ann"_s, u"👍"_s, false, std::nullopt}},
                        [&] { closed = true; });
    auto *panel = window.findChild<ReactorsPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), 320);
    EXPECT_EQ(panel->y(), 108);
    auto *barrier = window.findChild<QWidget *>(u"reactorBarrier"_s);
    // The anchor at x = 100 puts the panel at the left edge, 320 wide, so this click lands far
    // outside it on the barrier and closes the popover.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(1300, 850));
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace tavrin
