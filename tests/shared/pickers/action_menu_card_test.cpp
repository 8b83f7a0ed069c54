#include "picker_test_support.h"
#include "shared/menus/action_menu_card.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct OffSubjectCase {
    const char *name;
    QRect subject;
    QPoint pointer;
    QRect expected;
};

// Worked by hand for a 200 x 120 card in an 800 x 600 overlay, gap 4, edge 8.
class MenuOffSubject : public ::testing::TestWithParam<OffSubjectCase> {};

TEST_P(MenuOffSubject, NeverCoversTheSubjectWhileThereIsRoom)
{
    const OffSubjectCase &c = GetParam();
    const QRect placed =
        menuRectOffSubject(c.subject, QSize(200, 120), QSize(800, 600), c.pointer, 4, 8);
    EXPECT_EQ(placed, c.expected);
    if (c.name != std::string_view("no_room_anywhere")) {
        EXPECT_FALSE(placed.intersects(c.subject)) << "the card covers what it belongs to";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ActionMenuCard, MenuOffSubject,
    ::testing::Values(
        // Room below: under the bubble, at the pointer's x.
        OffSubjectCase{"below_at_the_pointer", QRect(100, 100, 300, 60), QPoint(150, 130),
                       QRect(150, 164, 200, 120)},
        // Near the right edge the card moves left, 8 inside.
        OffSubjectCase{"kept_inside_on_the_right", QRect(400, 100, 380, 60), QPoint(750, 130),
                       QRect(592, 164, 200, 120)},
        // Short room below, more above: over the bubble, its bottom 4 above.
        OffSubjectCase{"above_near_the_bottom", QRect(100, 450, 300, 100), QPoint(150, 500),
                       QRect(150, 326, 200, 120)},
        // A bubble taller than the room on either side: beside it, right.
        OffSubjectCase{"tall_bubble_beside_on_the_right", QRect(100, 60, 300, 500),
                       QPoint(200, 300), QRect(404, 300, 200, 120)},
        // ... or left when the right has no room.
        OffSubjectCase{"tall_bubble_beside_on_the_left", QRect(300, 60, 490, 500), QPoint(400, 550),
                       QRect(96, 472, 200, 120)},
        // No side has room: at the pointer, kept inside.
        OffSubjectCase{"no_room_anywhere", QRect(10, 10, 780, 580), QPoint(700, 590),
                       QRect(592, 472, 200, 120)}),
    test::CaseName{});

class ActionMenuCardTest : public test::UiKitTest {};

// A row emits "chosen" first (its host takes the card away) and then runs its
// action, by click and by Return; destructive or not, each row is a button
// with its label as accessible name.
TEST_F(ActionMenuCardTest, ARowIsChosenThenRuns)
{
    QStringList ran;
    QStringList order;
    ActionMenuCard card(
        {ActionMenuRow{u"actionReply"_s, u"assets/svgs/reply_icon.svg"_s, u"Reply"_s,
                       [&] {
                           ran << u"reply"_s;
                           order << u"run"_s;
                       }},
         ActionMenuRow{u"actionDelete"_s, u"assets/svgs/trash_icon.svg"_s, u"Delete"_s,
                       [&] { ran << u"delete"_s; }, true}},
        210, window.get());
    card.show();
    QObject::connect(&card, &ActionMenuCard::chosen, &card, [&] { order << u"chosen"_s; });
    EXPECT_EQ(card.rowNames(), (QStringList{u"actionReply"_s, u"actionDelete"_s}));
    EXPECT_EQ(card.size(), ActionMenuCard::sizeFor(2, 210));
    EXPECT_EQ(card.cardRect().width(), 210);

    auto *reply = card.findChild<QAbstractButton *>(u"actionReply"_s);
    auto *remove = card.findChild<QAbstractButton *>(u"actionDelete"_s);
    ASSERT_TRUE(reply && remove);
    EXPECT_EQ(remove->accessibleName(), u"Delete"_s);
    QTest::mouseClick(reply, Qt::LeftButton);
    EXPECT_EQ(order, (QStringList{u"chosen"_s, u"run"_s}));
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_EQ(ran, (QStringList{u"reply"_s, u"delete"_s}));
}

} // namespace
} // namespace tavrin
