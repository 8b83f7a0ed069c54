/*
 * Builds delta content layouts straight from text, with no widget, and checks what they report:
 * the form a body is read as, the text it copies, its chips, links, line count, hit results and
 * painted pixels. Tests pass inputs through layoutOf, which makes a key from inputs, environment
 * and width and lays it out in the light theme, and then read the result. JSON bodies come from
 * deltaOf and op, plain ones from literals holding mention tokens. The cache test is the
 * exception: it asks a cache for layouts and compares the returned pointers and the hit and miss
 * counts.
 */
#include "shared/message_body/delta_content_layout.h"
#include "shared/theme/app_theme.h"
#include "support/case_name.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Compact output starts with the opening bracket. A body with a blank in front of it is expected
// to be read as plain text (see leading_blank_is_text), so padding here would turn the deltas into
// plain bodies.
QString deltaOf(std::initializer_list<QJsonObject> ops)
{
    QJsonArray array;
    for (const QJsonObject &op : ops)
        array.append(op);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonObject op(const QString &insert, QJsonObject attributes = {})
{
    QJsonObject out{{u"insert"_s, insert}};
    if (!attributes.isEmpty())
        out.insert(u"attributes"_s, attributes);
    return out;
}

// The theme is the light one even if the environment says dark; callers here set only selfId in
// it. Inputs are taken by value, so a test can change its own copy and lay it out again, as the
// preview tests do.
DeltaLayoutPtr layoutOf(DeltaContentInputs inputs, int width = 400,
                        DeltaContentEnvironment environment = {})
{
    return DeltaContentLayout::build(DeltaLayoutKey::of(inputs, environment, width),
                                     AppTheme::lightTheme());
}

// Sets only the text. A test that needs a line limit, profiles or another environment fills the
// inputs itself and calls the other overload.
DeltaLayoutPtr layoutOf(const QString &text, int width = 400)
{
    DeltaContentInputs inputs;
    inputs.text = text;
    return layoutOf(inputs, width);
}

// One body, the form it must be read as and the exact text a full copy must give.
struct FormCase {
    const char *name;
    QString text;
    DeltaContentLayout::Form form;
    QString copied;
};

class BodyForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(BodyForm, ReadsTheBodyAndCopiesWithoutTokens)
{
    const DeltaLayoutPtr layout = layoutOf(GetParam().text);
    EXPECT_EQ(layout->form(), GetParam().form);
    EXPECT_EQ(layout->copyText(), GetParam().copied);
}

// Text that is not a usable list of ops falls back to Plain and is copied back character for
// character. A token cut off midway still gives the name read so far: "Hi #[bud" copies as "Hi
// #bud". The last break depends on the form: the inline body keeps it, while the heading body
// copies as "Title", a break and "Text" with nothing after.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BodyForm,
    ::testing::Values(
        FormCase{"empty", QString(), DeltaContentLayout::Form::Plain, QString()},
        FormCase{"blanks", u"   "_s, DeltaContentLayout::Form::Plain, u"   "_s},
        FormCase{"array_of_numbers", u"[1,2]"_s, DeltaContentLayout::Form::Plain, u"[1,2]"_s},
        FormCase{"empty_array", u"[]"_s, DeltaContentLayout::Form::Plain, u"[]"_s},
        FormCase{"broken_json", u"[{\"insert\":\"a"_s, DeltaContentLayout::Form::Plain,
                 u"[{\"insert\":\"a"_s},
        FormCase{"leading_blank_is_text", u" [{\"insert\":\"a\\n\"}]"_s,
                 DeltaContentLayout::Form::Plain, u" [{\"insert\":\"a\\n\"}]"_s},
        FormCase{"plain_mentions", u"Hi @[Ann Lee](u1) and #[budget](k1)!"_s,
                 DeltaContentLayout::Form::Plain, u"Hi Ann Lee and #budget!"_s},
        FormCase{"unknown_member_keeps_name", u"@[Nobody](missing-id)"_s,
                 DeltaContentLayout::Form::Plain, u"Nobody"_s},
        FormCase{"cut_in_name", u"Hi @[Ann"_s, DeltaContentLayout::Form::Plain, u"Hi Ann"_s},
        FormCase{"cut_in_keyword_name", u"Hi #[bud"_s, DeltaContentLayout::Form::Plain,
                 u"Hi #bud"_s},
        FormCase{"cut_in_id_is_chip", u"Hi @[Ann](u"_s, DeltaContentLayout::Form::Plain,
                 u"Hi Ann"_s},
        FormCase{"inline_delta_keeps_last_break",
                 deltaOf({op(u"Hello "_s, {{u"bold"_s, true}}), op(u"@[Ann](u1)\n"_s)}),
                 DeltaContentLayout::Form::Inline, u"Hello Ann\n"_s},
        FormCase{"image_embed_shows_nothing",
                 u"[{\"insert\":\"a\"},{\"insert\":{\"image\":\"x.png\"}},{\"insert\":\"b\\n\"}]"_s,
                 DeltaContentLayout::Form::Inline, u"ab\n"_s},
        FormCase{"heading_is_block",
                 deltaOf({op(u"Title"_s), op(u"\n"_s, {{u"header"_s, 1}}), op(u"Text\n"_s)}),
                 DeltaContentLayout::Form::Block, u"Title\nText"_s},
        FormCase{"list_is_block", deltaOf({op(u"one"_s), op(u"\n"_s, {{u"list"_s, u"bullet"_s}})}),
                 DeltaContentLayout::Form::Block, u"one"_s}),
    test::CaseName{});

struct UnsafeLinkCase {
    const char *name;
    QString link;
};

class UnsafeDeltaLink : public ::testing::TestWithParam<UnsafeLinkCase> {};

// The line break op alone decides the form here: with a header attribute the body is a block,
// without one it is inline. In both, the word must stay while the link goes.
TEST_P(UnsafeDeltaLink, IsPlainTextWithoutAnAction)
{
    for (const bool block : {false, true}) {
        QList<QJsonObject> ops{op(u"harmless"_s, {{u"link"_s, GetParam().link}})};
        const QString text = block ? deltaOf({ops.first(), op(u"\n"_s, {{u"header"_s, 2}})})
                                   : deltaOf({ops.first(), op(u"\n"_s)});
        const DeltaLayoutPtr layout = layoutOf(text);
        EXPECT_TRUE(layout->links().isEmpty()) << (block ? "block" : "inline");
        // The block document keeps its closing line break as the end of its last line.
        EXPECT_EQ(layout->copyText(), block ? u"harmless"_s : u"harmless\n"_s);
    }
}

// The custom scheme is among the cases so that refusing a few well-known schemes is not enough to
// pass.
INSTANTIATE_TEST_SUITE_P(Schemes, UnsafeDeltaLink,
                         ::testing::Values(UnsafeLinkCase{"javascript", u"javascript:alert(1)"_s},
                                           UnsafeLinkCase{"file", u"file:///etc/passwd"_s},
                                           UnsafeLinkCase{"smb", u"smb://host/share"_s},
                                           UnsafeLinkCase{"data", u"data:text/html,hi"_s},
                                           UnsafeLinkCase{"custom", u"tavrin-x://run"_s}),
                         test::CaseName{});

// text is what the reader sees, target is where a tap goes, and differsFromTarget is set when the
// two name different places. The second layout, whose text equals its target, catches a flag that
// is set for every link.
TEST(DeltaLinks, TextOverAnotherTargetIsMarkedAndKeepsTheRealTarget)
{
    const DeltaLayoutPtr layout = layoutOf(deltaOf(
        {op(u"https://a.example"_s, {{u"link"_s, u"https://b.example/evil"_s}}), op(u"\n"_s)}));
    // first() needs a non-empty list, so the size is asserted, which ends the test, rather than
    // expected.
    ASSERT_EQ(layout->links().size(), 1);
    const DeltaLinkArea &link = layout->links().first();
    EXPECT_EQ(link.text, u"https://a.example"_s);
    EXPECT_EQ(link.target, QUrl(u"https://b.example/evil"_s));
    EXPECT_TRUE(link.differsFromTarget);

    const DeltaLayoutPtr same = layoutOf(
        deltaOf({op(u"https://a.example"_s, {{u"link"_s, u"https://a.example"_s}}), op(u"\n"_s)}));
    ASSERT_EQ(same->links().size(), 1);
    EXPECT_FALSE(same->links().first().differsFromTarget);
}

// Plain text carries no link attribute, so each target is derived from the text: the web address
// as it stands, the mail address with mailto in front, the number with tel in front, its blanks
// and hyphen dropped and its plus kept. The number's text and target are therefore not equal as
// strings, yet the link must not count as differing.
TEST(DeltaLinks, DetectedAddressesOpenTheirOwnText)
{
    const DeltaLayoutPtr layout =
        layoutOf(u"web https://a.example/x mail ann@b.example call +95 9 123-4567"_s);
    ASSERT_EQ(layout->links().size(), 3);
    EXPECT_EQ(layout->links().at(0).target, QUrl(u"https://a.example/x"_s));
    EXPECT_EQ(layout->links().at(1).target, QUrl(u"mailto:ann@b.example"_s));
    EXPECT_EQ(layout->links().at(2).kind, LinkKind::Phone);
    EXPECT_EQ(layout->links().at(2).text, u"+95 9 123-4567"_s);
    EXPECT_EQ(layout->links().at(2).target, QUrl(u"tel:+9591234567"_s));
    for (const DeltaLinkArea &link : layout->links()) {
        EXPECT_FALSE(link.differsFromTarget);
        EXPECT_TRUE(link.tappable);
    }
}

QPointF centreOf(const QRectF &rect)
{
    return rect.center();
}

// The index of a hit points into chips() for a mention or keyword and into links() for a link, so
// kind must be known before index is used. Aiming at the rectangles the layout reports also ties
// them to the geometry that hitTest uses.
TEST(DeltaHitTest, LandsOnTheChipTheLinkAndTheText)
{
    DeltaContentInputs inputs;
    inputs.text = u"Hi @[Ann](u1) see https://a.example and #[budget](k1) end"_s;
    // Narrow enough to wrap, so the second chip sits on a later line.
    const DeltaLayoutPtr layout = layoutOf(inputs, 160);
    ASSERT_EQ(layout->chips().size(), 2);
    ASSERT_EQ(layout->links().size(), 1);
    // Proves that a width of 160 did force a wrap; without one, no chip on a later line would be
    // tested.
    EXPECT_GT(layout->lineCount(), 1);

    const DeltaHit person = layout->hitTest(centreOf(layout->chips().at(0).rect));
    EXPECT_EQ(person.kind, DeltaHit::Kind::Mention);
    EXPECT_EQ(layout->chips().at(person.index).id, u"u1"_s);

    const DeltaHit keyword = layout->hitTest(centreOf(layout->chips().at(1).rect));
    EXPECT_EQ(keyword.kind, DeltaHit::Kind::Keyword);
    EXPECT_EQ(layout->chips().at(keyword.index).name, u"budget"_s);

    ASSERT_FALSE(layout->links().first().rects.isEmpty());
    const DeltaHit link = layout->hitTest(centreOf(layout->links().first().rects.first()));
    EXPECT_EQ(link.kind, DeltaHit::Kind::Link);
    EXPECT_EQ(layout->links().at(link.index).target, QUrl(u"https://a.example"_s));

    // Two in from the corner lies on the first letter, hence position 0. The next point is left of
    // the text and 50 below its bottom edge, and must hit nothing rather than snap to the nearest
    // character.
    const DeltaHit text = layout->hitTest(QPointF(2, 2));
    EXPECT_EQ(text.kind, DeltaHit::Kind::Text);
    EXPECT_EQ(text.position, 0);
    EXPECT_EQ(layout->hitTest(QPointF(-5, layout->size().height() + 50)).kind,
              DeltaHit::Kind::None);

    // A selection from the start to the keyword chip copies names, not tokens.
    const DeltaTextRange upToKeyword{0, layout->chips().at(1).position + 1};
    EXPECT_EQ(layout->copyText(upToKeyword), u"Hi Ann see https://a.example and #budget"_s);
}

// own tells whether the chip is marked as the signed-in member, hasAvatar whether a profile was
// found for it. The two are decided separately, as the seven-character case shows.
struct OwnChipCase {
    const char *name;
    QString tokenId;
    bool own;
    bool hasAvatar;
};

class OwnChip : public ::testing::TestWithParam<OwnChipCase> {};

TEST_P(OwnChip, HighlightsTheSignedInMemberAndFindsAvatars)
{
    DeltaContentInputs inputs;
    inputs.text = u"@[Me](%1)"_s.arg(GetParam().tokenId);
    inputs.mentionProfiles = MentionProfiles{
        {{u"other"_s, u"https://x/o.png"_s}, {u"member-12345678"_s, u"https://x/me.png"_s}}};
    DeltaContentEnvironment environment;
    environment.selfId = u"member-12345678"_s;
    const DeltaLayoutPtr layout = layoutOf(inputs, 400, environment);
    ASSERT_EQ(layout->chips().size(), 1);
    EXPECT_EQ(layout->chips().first().own, GetParam().own);
    EXPECT_EQ(layout->chips().first().avatar.has_value(), GetParam().hasAvatar);
}

// A shortened id ends in three dots and is matched by the part before them. "member-1..." leaves
// eight characters, enough for both highlight and avatar. "member-..." leaves seven, which still
// finds the avatar but must not highlight. The stranger matches no profile and gets neither.
INSTANTIATE_TEST_SUITE_P(
    Ids, OwnChip,
    ::testing::Values(OwnChipCase{"full_id", u"member-12345678"_s, true, true},
                      OwnChipCase{"shortened_eight", u"member-1..."_s, true, true},
                      OwnChipCase{"shortened_seven", u"member-..."_s, false, true},
                      OwnChipCase{"someone_else", u"stranger"_s, false, false}),
    test::CaseName{});

// The heading makes this a block body, where matching is stricter: the id "member-1..." counts as
// own in the plain body of the OwnChip cases, but must not here.
TEST(BlockChips, OnlyTheExactIdIsHighlighted)
{
    DeltaContentEnvironment environment;
    environment.selfId = u"member-12345678"_s;
    DeltaContentInputs inputs;
    inputs.text = deltaOf(
        {op(u"@[Me](member-12345678) @[Me too](member-1...)"_s), op(u"\n"_s, {{u"header"_s, 1}})});
    const DeltaLayoutPtr layout = layoutOf(inputs, 400, environment);
    ASSERT_EQ(layout->form(), DeltaContentLayout::Form::Block);
    ASSERT_EQ(layout->chips().size(), 2);
    EXPECT_TRUE(layout->chips().at(0).own);
    EXPECT_FALSE(layout->chips().at(1).own);
}

// The same inputs are changed step by step, so each layout keeps what was set before it: the
// prefix stays throughout, and the last body still has Clip set.
TEST(Preview, CutsToItsLinesWithAnEllipsisAndFlattensBreaks)
{
    DeltaContentInputs inputs;
    // The break after "first line" must become a blank in the preview, and 200 letters w overrun a
    // width of 200, so the body has to be cut.
    inputs.text = deltaOf({op(u"first line\nsecond line "_s + QString(200, u'w') + u"\n"_s)});
    inputs.maxLines = 1;
    inputs.prefix = u"Ann : "_s;
    const DeltaLayoutPtr layout = layoutOf(inputs, 200);
    EXPECT_EQ(layout->lineCount(), 1);
    EXPECT_TRUE(layout->isElided());
    EXPECT_TRUE(layout->text().startsWith(u"Ann : first line second"_s))
        << layout->text().toStdString();
    EXPECT_TRUE(layout->text().endsWith(QChar(0x2026)));

    inputs.overflow = DeltaOverflow::Clip;
    const DeltaLayoutPtr clipped = layoutOf(inputs, 200);
    EXPECT_EQ(clipped->lineCount(), 1);
    EXPECT_FALSE(clipped->text().endsWith(QChar(0x2026)));

    inputs.maxLines = 5;
    inputs.text = u"short"_s;
    const DeltaLayoutPtr shortBody = layoutOf(inputs, 200);
    // isElided reports a real cut, not the mere presence of a limit: one short line under a limit
    // of five is complete.
    EXPECT_FALSE(shortBody->isElided());
    EXPECT_EQ(shortBody->text(), u"Ann : short"_s);
}

// Setting maxLines is what makes the body a preview. The mention then becomes a bare name with no
// chip, and the address still has a link area but does not react to a tap.
TEST(Preview, MentionsAreNamesUnlessChipsAreAskedAndLinksDoNotOpen)
{
    DeltaContentInputs inputs;
    inputs.text = u"@[Ann](u1) read https://a.example"_s;
    inputs.maxLines = 2;
    const DeltaLayoutPtr names = layoutOf(inputs);
    EXPECT_TRUE(names->chips().isEmpty());
    EXPECT_EQ(names->copyText(), u"Ann read https://a.example"_s);
    ASSERT_EQ(names->links().size(), 1);
    EXPECT_FALSE(names->links().first().tappable);

    inputs.chipsInPreview = true;
    EXPECT_EQ(layoutOf(inputs)->chips().size(), 1);

    // Without a mention, a plain preview styles no addresses at all.
    inputs.text = u"read https://a.example"_s;
    EXPECT_TRUE(layoutOf(inputs)->links().isEmpty());
}

// Both heights come from the same text and width, so the inset is the only difference. Six above
// and six below make 12; asking for at least 10 leaves 2 to spare.
TEST(ChipInset, AddsSpaceAboveAndBelowEachChip)
{
    DeltaContentInputs inputs;
    inputs.text = u"@[Ann](u1)"_s;
    const qreal plain = layoutOf(inputs)->size().height();
    inputs.chipInset = 6;
    EXPECT_GE(layoutOf(inputs)->size().height(), plain + 10);
}

// size() counts UTF-16 units, of which the emoji takes two, and the loop stops at the first size
// of 5000 or more. With Burmese marks and emoji mixed in, units and visible characters differ in
// number.
TEST(LongBody, FiveThousandCharactersWrapAndStayHittable)
{
    QString text;
    while (text.size() < 5000)
        text += u"word ကြည့် 😀 "_s;
    const DeltaLayoutPtr layout = layoutOf(text, 300);
    EXPECT_GT(layout->lineCount(), 50);
    EXPECT_LE(layout->size().width(), 300);
    // The point is near the start of the last line, three above the bottom. Its position must lie
    // close to the end of the text, which fails if positions restart or drift over many lines.
    const DeltaHit hit = layout->hitTest(QPointF(5, layout->size().height() - 3));
    EXPECT_EQ(hit.kind, DeltaHit::Kind::Text);
    EXPECT_GT(hit.position, 4500);
}

// Equal keys must give back the same pointer, so comparing pointers tells a stored layout from a
// new one.
TEST(LayoutCache, ServesEqualKeysAndEvictsTheLeastRecentlyUsed)
{
    DeltaContentInputs a;
    a.text = u"first body"_s;
    DeltaContentInputs b;
    b.text = u"second body"_s;
    DeltaContentInputs c;
    c.text = u"third body"_s;
    const DeltaContentEnvironment light;
    DeltaContentLayoutCache probe;
    const std::size_t one = probe.layoutFor(a, light, 300)->memoryCost();

    // Room for two layouts but not three, as the bodies are of nearly equal length: the cap is 2.5
    // times the measured cost plus 1024. It stays below three costs only while one cost is above
    // 2048. At 4000, for example, the cap is 11024 against 12000 for three.
    DeltaContentLayoutCache cache(one * 2 + one / 2 + 1024);
    const DeltaLayoutPtr first = cache.layoutFor(a, light, 300);
    EXPECT_EQ(cache.layoutFor(a, light, 300), first);
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_NE(cache.layoutFor(a, light, 301), first) << "the width is part of the key";
    DeltaContentEnvironment dark;
    dark.dark = true;
    EXPECT_NE(cache.layoutFor(a, dark, 300), first) << "a theme switch lays out again";

    // Drops the layouts for the other width and the dark theme, which would take up part of the
    // cap. The calls then run a, b, a, c: the second a moves it ahead of b, so c pushes b out.
    cache.clear();
    (void)cache.layoutFor(a, light, 300);
    (void)cache.layoutFor(b, light, 300);
    (void)cache.layoutFor(a, light, 300); // a is now the most recent
    (void)cache.layoutFor(c, light, 300);
    EXPECT_LE(cache.memoryUsed(), cache.memoryCap());
    // Misses are compared as a difference because earlier calls had misses of their own. a must be
    // asked for before b, since a miss on b stores it again and could push a out.
    const quint64 misses = cache.misses();
    (void)cache.layoutFor(a, light, 300);
    EXPECT_EQ(cache.misses(), misses) << "a stayed";
    (void)cache.layoutFor(b, light, 300);
    EXPECT_EQ(cache.misses(), misses + 1) << "b was the least recently used";
}

TEST(LayoutPaint, DrawsInsideItsSize)
{
    DeltaContentInputs inputs;
    inputs.text = u"Hello @[Ann](u1) https://a.example"_s;
    const DeltaLayoutPtr layout = layoutOf(inputs, 300);
    // The image is 20 larger each way and painting starts at 10, so ink straying over any edge of
    // the layout shows up instead of being cut off by the image.
    QImage image(layout->size().toSize() + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layout->paint(painter, QPointF(10, 10), {}, AppTheme::lightTheme());
    painter.end();
    int inked = 0;
    QRect inkBox;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            ++inked;
            // Uniting a null rectangle with another gives the other, so the box needs no special
            // first step and grows to the smallest one around all ink.
            inkBox = inkBox.united(QRect(x, y, 1, 1));
        }
    }
    // Everything lands inside the laid-out size (a pixel of anti-aliasing aside).
    const QRectF box = QRectF(QPointF(10, 10), layout->size()).adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(box.contains(QRectF(inkBox)))
        << inkBox.x() << "," << inkBox.y() << " " << inkBox.width() << "x" << inkBox.height()
        << " in " << layout->size().width() << "x" << layout->size().height();
    // A layout that paints nothing, or only a few stray dots, must not pass as staying inside its
    // size.
    EXPECT_GT(inked, 100);
}

} // namespace
} // namespace tavrin
