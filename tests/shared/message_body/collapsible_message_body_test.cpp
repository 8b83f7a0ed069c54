/*
 * Checks when a message body counts as long, and how the widget around such a body collapses and
 * opens it. The rule is called directly with texts at and just past its limits. The widget tests
 * then wrap real content and click the toggle. The open state is kept by message id in a set
 * outside the widgets, which the fixture shares between all bodies it builds.
 */
#include "shared/message_body/collapsible_message_body.h"
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QLabel>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// An empty width stands for a body without a width bound.
struct LongBodyCase {
    const char *name;
    QString text;
    std::optional<qreal> width;
    bool isLong;
};

QString repeated(const QString &unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

class LongBody : public ::testing::TestWithParam<LongBodyCase> {};

TEST_P(LongBody, FollowsTheLineAndLengthRule)
{
    EXPECT_EQ(LongBodyRule::isLong(GetParam().text, GetParam().width), GetParam().isLong);
}

// The cases sit on both sides of each limit: 12 breaks are short and 13 long, 700 characters are
// short at width 273 and 701 long, and twice the width allows twice the text. A break written as
// backslash and n inside JSON counts like a real one. The last two cases count visible text only:
// 40 inserts take 1720 raw characters but hold 80 of text, and 20 tokens take 820 raw characters,
// most of them ids.
INSTANTIATE_TEST_SUITE_P(
    Rule, LongBody,
    ::testing::Values(
        LongBodyCase{"twelve_breaks", repeated(u"a\n"_s, 12), 273, false},
        LongBodyCase{"thirteen_breaks", repeated(u"a\n"_s, 13), 273, true},
        LongBodyCase{"thirteen_escaped_breaks",
                     u"[{\"insert\":\""_s + repeated(u"a\\n"_s, 13) + u"\"}]"_s, 273, true},
        LongBodyCase{"700_chars_at_273", QString(700, u'x'), 273, false},
        LongBodyCase{"701_chars_at_273", QString(701, u'x'), 273, true},
        LongBodyCase{"1400_chars_at_546", QString(1400, u'x'), 546, false},
        LongBodyCase{"1401_chars_at_546", QString(1401, u'x'), 546, true},
        LongBodyCase{"unbounded_700", QString(700, u'x'), std::nullopt, false},
        LongBodyCase{"unbounded_701", QString(701, u'x'), std::nullopt, true},
        LongBodyCase{"not_a_number_701", QString(701, u'x'),
                     std::numeric_limits<qreal>::quiet_NaN(), true},
        LongBodyCase{"delta_attributes_are_not_text",
                     repeated(u"{\"insert\":\"ab\",\"attributes\":{\"bold\":true}},"_s, 40)
                         .prepend(u'[')
                         .append(u"{\"insert\":\"\\n\"}]"_s),
                     273, false},
        LongBodyCase{"token_ids_are_not_text",
                     repeated(u"@[Ann](0123456789abcdef0123456789abcdef) "_s, 20), 273, false}),
    test::CaseName{});

TEST(LongBodyLimit, ScalesWithTheWidthAndRoundsToNearest)
{
    EXPECT_EQ(LongBodyRule::charLimit(273), 700);
    EXPECT_EQ(LongBodyRule::charLimit(546), 1400);
    // 700 * 100 / 273 is 256.4, which gives 256.
    EXPECT_EQ(LongBodyRule::charLimit(100), 256);
    EXPECT_EQ(LongBodyRule::charLimit(std::nullopt), 700);
    // An infinite width falls back to the same limit as no width, instead of allowing endless
    // text.
    EXPECT_EQ(LongBodyRule::charLimit(std::numeric_limits<qreal>::infinity()), 700);
    // Three breaks: a real newline, a backslash followed by n, and two backslashes followed by n,
    // which count once together.
    EXPECT_EQ(LongBodyRule::lineBreakCount(u"a\nb\\nc\\\\n"_s), 3);
}

class CollapsibleBodyTest : public test::UiKitTest {
protected:
    // The view has no parent, so the fixture keeps it in owned. Its height is taken from
    // heightForWidth() at 273, the width the tests measure with, so the toggle's position can be
    // compared with the computed height.
    CollapsibleMessageBody *body(const QString &id, const QString &text)
    {
        DeltaContentInputs inputs;
        inputs.text = text;
        auto *content = new DeltaContent(inputs, context);
        auto *view = new CollapsibleMessageBody(id, text, content, expanded);
        view->resize(273, view->heightForWidth(273));
        view->show();
        flush();
        owned.emplace_back(view);
        return view;
    }
    static QString labelOf(const CollapsibleMessageBody *view)
    {
        // The cast relies on the toggle being a QLabel; nothing checks that at run time.
        return static_cast<QLabel *>(view->toggle())->text();
    }

    // Declared before owned: members are destroyed in reverse order, so the bodies go while the
    // context and the id set they were built with still exist.
    DeltaContentContext context;
    ExpandedMessageIds expanded;
    std::vector<std::unique_ptr<CollapsibleMessageBody>> owned;
};

TEST_F(CollapsibleBodyTest, LongBodyClampsAndTogglesPerMessage)
{
    const QString text = repeated(u"line of a long message\n"_s, 20);
    CollapsibleMessageBody *first = body(u"m1"_s, text);
    CollapsibleMessageBody *second = body(u"m2"_s, text);
    ASSERT_TRUE(first->isLong());
    EXPECT_FALSE(first->isExpanded());
    EXPECT_TRUE(first->toggle()->isVisible());
    EXPECT_EQ(labelOf(first), u"See More"_s);
    const int toggleHeight = first->toggle()->sizeHint().height();
    // A collapsed body is clamped to 252, followed by a gap of 4 and the toggle, which therefore
    // starts at 256.
    EXPECT_EQ(first->heightForWidth(273), 252 + 4 + toggleHeight);
    EXPECT_EQ(first->toggle()->y(), 256);

    QTest::mouseClick(first->toggle(), Qt::LeftButton);
    flush();
    EXPECT_TRUE(expanded.contains(u"m1"_s));
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(labelOf(first), u"See Less"_s);
    // Once open, the child's full height replaces the 252; gap and toggle stay.
    EXPECT_EQ(first->heightForWidth(273), first->child()->heightForWidth(273) + 4 + toggleHeight);
    EXPECT_GT(first->child()->heightForWidth(273), 252);
    EXPECT_FALSE(second->isExpanded()) << "expanding one message leaves the others";

    // A body built again for the same message (scrolled away and back) is still open.
    owned.clear();
    // Clearing owned deleted both earlier bodies, so first and second must not be used from here
    // on. The new body learns its state from the shared set.
    EXPECT_TRUE(body(u"m1"_s, text)->isExpanded());
    QTest::mouseClick(owned.back()->toggle(), Qt::LeftButton);
    // No flush comes before this check: the id has to leave the set during the click itself.
    EXPECT_FALSE(expanded.contains(u"m1"_s));
}

TEST_F(CollapsibleBodyTest, ShortBodyIsTheChildAlone)
{
    CollapsibleMessageBody *view = body(u"m1"_s, u"short"_s);
    EXPECT_FALSE(view->isLong());
    EXPECT_FALSE(view->toggle()->isVisible());
    // Neither the gap nor the hidden toggle may add to the height of a short body.
    EXPECT_EQ(view->heightForWidth(273), view->child()->heightForWidth(273));
}

} // namespace
} // namespace tavrin
