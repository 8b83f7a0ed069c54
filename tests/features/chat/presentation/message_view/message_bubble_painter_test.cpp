/*
 * Lays out chat bubbles for hand-made messages and checks the boxes, texts, fills and hit areas
 * that come back. A test fills a ChatMessage and a BubbleInputs, and the fixture passes both with
 * one fixed desktop context to its painter, which returns geometry, a hit or the whole layout.
 * Most checks read the layout as data instead of drawn pixels. The parameterized tests further
 * down call the width, label and countdown functions directly, without a painter. Expected strings
 * are English, and colours come from the current theme.
 */
#include "features/chat/presentation/message_view/bubble_layout.h"
#include "features/chat/presentation/message_view/bubble_layout_cache.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"

#include "l10n/app_localizations.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "utils/text/text_helpers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const AppLocalizations &enTexts()
{
    return AppLocalizations::forLanguageCode(u"en");
}

// Fixes everything around a message that could vary between machines: window size, viewer,
// language, time zone and the current time. The 1400 by 900 window matters to the width checks,
// since it gives a maximum bubble width of 420.
BubbleLayoutContext desktopContext()
{
    BubbleLayoutContext c;
    c.window = QSize(1400, 900);
    c.viewerId = u"me"_s;
    // The context keeps a pointer, so enTexts() has to hand out a reference to texts that outlive
    // this function.
    c.texts = &enTexts();
    c.zone = QTimeZone("Europe/Berlin");
    c.now =
        Instant::fromMillis(QDateTime(QDate(2026, 5, 4), QTime(12, 0), c.zone).toMSecsSinceEpoch());
    return c;
}

// Own messages carry the sender id "me", which matches viewerId in the context, and both kinds
// start as Delivered. The two kinds get different ids, but two calls with the same flag share one
// id, which matters because the painter caches layouts.
ChatMessage textMessage(bool isMe, QString body = u"Hello there"_s)
{
    ChatMessage m;
    m.id = isMe ? u"m-own"_s : u"m-other"_s;
    m.senderId = isMe ? u"me"_s : u"u2"_s;
    m.senderName = isMe ? u"Me Myself"_s : u"Ann Lee"_s;
    m.message = std::move(body);
    m.isMe = isMe;
    m.status = MessageStatus::Delivered;
    m.createdAt = desktopContext().now;
    m.timestamp = m.createdAt;
    return m;
}

constexpr int kListWidth = 900;
// The row starts at the origin, so points from geometry() and points from layoutFor(), which gets
// just a width, can be used interchangeably. Its height is zero because the tests take the
// bubble's height from the layout.
const QRect kRow(0, 0, kListWidth, 0);

// GoogleTest builds a new fixture for each test, so each one starts with its own painter and an
// empty cache. The build counts in the cache test depend on that.
class BubblePainterTest : public ::testing::Test {
protected:
    BubbleGeometry geometryOf(const ChatMessage &m, const BubbleInputs &in)
    {
        return painter.geometry(m, in, context, kRow);
    }
    BubbleHit hitAt(const ChatMessage &m, const BubbleInputs &in, QPoint p)
    {
        return painter.hitTest(m, in, context, kRow, p);
    }
    std::shared_ptr<const BubbleLayout> layoutOf(const ChatMessage &m, const BubbleInputs &in)
    {
        return painter.layoutFor(m, in, context, kListWidth);
    }
    // Compares whole text items, not substrings: looking for "1" does not match an item that reads
    // "10" or "1 reply".
    static bool hasText(const BubbleLayout &l, const QString &text)
    {
        return std::any_of(l.texts.begin(), l.texts.end(),
                           [&](const BubbleTextItem &t) { return t.text == text; });
    }
    static bool hasPart(const BubbleLayout &l, BubblePart part)
    {
        return std::any_of(l.hits.begin(), l.hits.end(),
                           [&](const BubbleHitItem &h) { return h.part == part; });
    }

    BubbleLayoutContext context = desktopContext();
    MessageBubblePainter painter;
};

TEST_F(BubblePainterTest, TheTickBadgeSitsInTheLobeTenBeyondAnotherMembersBubble)
{
    BubbleInputs in;
    in.hasTickAction = true;
    const ChatMessage m = textMessage(false);
    const BubbleGeometry g = geometryOf(m, in);
    EXPECT_EQ(g.box.left(), 40);
    ASSERT_TRUE(g.tickBadge);
    EXPECT_EQ(g.tickBadge->width(), 44);
    // QRect::center() rounds down for an even width. A badge 44 wide has its true middle at left +
    // 22 but reports left + 21, so a middle 10 past the box edge reads as 9. The added 1 turns
    // right(), the last pixel inside, into the edge itself.
    EXPECT_EQ(g.tickBadge->center().x() - (g.box.right() + 1), 10 - 1);
    EXPECT_EQ(hitAt(m, in, g.tickBadge->center()).part, BubblePart::TickBadge);
    // The lobe reaches 26 past the box edge and is part of the outline.
    const auto layout = layoutOf(m, in);
    EXPECT_NEAR(layout->fills.first().path.boundingRect().right(), g.box.right() + 1 + 26, 0.6);
    EXPECT_FALSE(layout->fills.first().stroke);
}

TEST_F(BubblePainterTest, OwnMessagesNeverGetTheBadgeAndSitRightBeforeTheirGap)
{
    BubbleInputs in;
    in.hasTickAction = true;
    const ChatMessage m = textMessage(true);
    const BubbleGeometry g = geometryOf(m, in);
    EXPECT_FALSE(g.tickBadge);
    // With the 900-wide list the box must end at 900 - 8 - 30 = 862. The tick action is switched
    // on above to show that it neither adds a badge nor shifts an own bubble.
    EXPECT_EQ(g.box.right() + 1, kListWidth - 8 - 30);
}

TEST_F(BubblePainterTest, SelectionDropsMarginsBadgeAndSideActionsAndHitsTheCheckBox)
{
    BubbleInputs in;
    in.hasTickAction = true;
    // Any value here puts the row in selection mode: false means selectable but not picked, and
    // true, further down, means picked. Leaving the field unset is the normal mode used by the
    // other tests.
    in.selectedInSelection = false;
    const ChatMessage m = textMessage(false);
    const BubbleGeometry g = geometryOf(m, in);
    EXPECT_EQ(g.box.left(), 40); // the 40-wide check box slot, no margin
    EXPECT_FALSE(g.tickBadge);
    EXPECT_FALSE(g.sideActions);
    ASSERT_TRUE(g.selectionCheckBox);
    EXPECT_EQ(hitAt(m, in, g.selectionCheckBox->center()).part, BubblePart::SelectionCheckBox);

    BubbleInputs selected = in;
    selected.selectedInSelection = true;
    // Picking the message changes the fill of the first shape, which is the bubble outline.
    EXPECT_EQ(layoutOf(m, selected)->fills.first().fill, bubbleSelectedFill(theme()));
}

struct WidthCase {
    const char *name;
    QSize window;
    bool editing;
    int expected;
};
// Each row gives a window, the editing flag and the expected limit. At 1400 wide the limits 420
// and 700 are 30% and 50% of the window; at 800 wide 560 and 680 are 70% and 85%. The narrower
// window therefore allows the wider ordinary bubble.
class BubbleMaxWidth : public ::testing::TestWithParam<WidthCase> {};
TEST_P(BubbleMaxWidth, FollowsTheBreakpointAndEditing)
{
    EXPECT_EQ(bubbleMaxWidth(GetParam().window, GetParam().editing), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Windows, BubbleMaxWidth,
                         ::testing::Values(WidthCase{"desktop", {1400, 900}, false, 420},
                                           WidthCase{"desktop_editing", {1400, 900}, true, 700},
                                           WidthCase{"narrow", {800, 900}, false, 560},
                                           WidthCase{"narrow_editing", {800, 900}, true, 680}),
                         test::CaseName{});

TEST_F(BubblePainterTest, ALongBodyStaysInsideTheMaximumWidth)
{
    // A thousand characters cannot fit on one line, so the text has to wrap at the limit of 420.
    // The lower bound of 380 catches a bubble that wraps too early.
    const ChatMessage m = textMessage(false, QString(u"word "_s).repeated(200));
    const BubbleGeometry g = geometryOf(m, {});
    EXPECT_LE(g.box.width(), 420);
    EXPECT_GE(g.box.width(), 380); // wrapped lines fill most of it
}

TEST_F(BubblePainterTest, PartsOfTheColumnAreHit)
{
    ChatMessage quoted = textMessage(true, u"The plan"_s);
    quoted.id = u"q1"_s;
    ChatMessage m = textMessage(false);
    m.replyTo = QuotedMessage(quoted);
    Attachment file;
    file.id = u"a1"_s;
    file.type = AttachmentType::File;
    file.fileName = u"report.pdf"_s;
    m.attachments = {file};
    BubbleInputs in;
    in.reactionCounts = {{u"👍"_s, 3}, {u"❤"_s, 1}};
    in.commentCount = 3;
    in.linkPreview = LinkPreview{u"https://example.org/a"_s, u"Title"_s, std::nullopt, std::nullopt,
                                 std::nullopt};
    const auto layout = layoutOf(m, in);
    // Returns the rectangle of the first hit area with this part, and with this key if one is
    // given. The key is needed for reaction chips, which share one part and differ by emoji. A
    // null rectangle means no match, and the loop stops on it before using its centre.
    const auto find = [&](BubblePart part, const QString &key = {}) {
        for (const BubbleHitItem &h : layout->hits)
            if (h.part == part && (key.isEmpty() || h.key == key))
                return h.rect;
        return QRect();
    };
    for (const auto &[part, key] : std::initializer_list<std::pair<BubblePart, QString>>{
             {BubblePart::ReplyQuote, {}},
             {BubblePart::ReactionChip, u"👍"_s},
             {BubblePart::ReactionChip, u"❤"_s},
             {BubblePart::CommentLine, {}},
             {BubblePart::LinkPreview, u"https://example.org/a"_s}}) {
        const QRect r = find(part, key);
        ASSERT_FALSE(r.isNull()) << int(part);
        const BubbleHit hit = layout->hitTest(r.center());
        EXPECT_EQ(hit.part, part);
        if (!key.isEmpty()) {
            EXPECT_EQ(hit.key, key);
        }
    }
    // Attachments are looked up through blocks, not through find(). The size check has to stop the
    // test here, because first() on an empty list is not allowed.
    ASSERT_EQ(layout->blocks.size(), 1);
    const BubbleHit file0 = layout->hitTest(layout->blocks.first().rect.center());
    EXPECT_EQ(file0.part, BubblePart::Attachment);
    EXPECT_EQ(file0.index, 0);
    EXPECT_TRUE(hasText(*layout, u"Show 3 replies"_s));
    EXPECT_TRUE(hasText(*layout, u"3"_s));  // the 👍 count
    EXPECT_FALSE(hasText(*layout, u"1"_s)); // a single ❤ shows the emoji alone
    // Outside every part but inside the box: the bubble itself.
    EXPECT_EQ(layout->hitTest(layout->geometry.box.topLeft() + QPoint(2, 2)).part,
              BubblePart::Bubble);
    // An ordinary bubble from another member starts at 40 and is at most 420 wide, so x = 895 is
    // well outside it.
    EXPECT_EQ(layout->hitTest(QPoint(kListWidth - 5, 5)).part, BubblePart::None);
}

// The mention syntax holds a name and an id, and the hit must return the id, u7, because the name
// is just what is shown. For a link the key is the address itself.
TEST_F(BubblePainterTest, BodyLinksAndMentionsAreHitThroughTheBodyLayout)
{
    const ChatMessage m =
        textMessage(false, u"Ask @[Ann Lee](u7) or read https://example.org/doc"_s);
    const auto layout = layoutOf(m, {});
    ASSERT_EQ(layout->bodies.size(), 1);
    const BubbleBodyItem &body = layout->bodies.first();
    const auto &links = body.body->layout().links();
    ASSERT_EQ(links.size(), 1);
    // Link and chip rectangles are measured from the body's own corner in fractional units. Adding
    // the body's origin moves them into layout coordinates, which hitTest() expects.
    const QPoint onLink = body.origin + links.first().rects.first().center().toPoint();
    const BubbleHit link = layout->hitTest(onLink);
    EXPECT_EQ(link.part, BubblePart::BodyLink);
    EXPECT_EQ(link.key, u"https://example.org/doc"_s);
    const auto &chips = body.body->layout().chips();
    ASSERT_EQ(chips.size(), 1);
    const BubbleHit chip = layout->hitTest(body.origin + chips.first().rect.center().toPoint());
    EXPECT_EQ(chip.part, BubblePart::BodyMention);
    EXPECT_EQ(chip.key, u"u7"_s);
    // Plain text of the body is the bubble itself.
    EXPECT_EQ(layout->hitTest(body.origin + QPoint(2, 4)).part, BubblePart::Bubble);
}

TEST_F(BubblePainterTest, TheAvatarOpensTheProfileOnlyWhenTheHostAllowsIt)
{
    const ChatMessage m = textMessage(false);
    BubbleInputs in;
    in.showAvatar = true;
    in.conversationSlug = u"room"_s;
    const BubbleGeometry passive = geometryOf(m, in);
    ASSERT_TRUE(passive.avatar);
    // The avatar is drawn but does not react: its geometry exists while a hit on its centre gives
    // None. Setting avatarOpensProfile alters the hit and not whether the avatar is there.
    EXPECT_EQ(hitAt(m, in, passive.avatar->center()).part, BubblePart::None);
    in.avatarOpensProfile = true;
    const BubbleGeometry active = geometryOf(m, in);
    const BubbleHit hit = hitAt(m, in, active.avatar->center());
    EXPECT_EQ(hit.part, BubblePart::Avatar);
    EXPECT_EQ(hit.key, u"u2"_s);
    BubbleInputs unnamed = in;
    ChatMessage noName = m;
    // Without a sender name there is no avatar, even though showAvatar is still on.
    noName.senderName.clear();
    EXPECT_FALSE(geometryOf(noName, unnamed).avatar);
}

TEST_F(BubblePainterTest, SenderNamesStandAtLeastFourAndAHalfToOneOnTheListInBothThemes)
{
    // Single letters walk the avatar hues (yellow among them), and names that
    // already read well keep their avatar's colour.
    QStringList names;
    // The range from A to z has 58 characters, since six punctuation marks lie between Z and a.
    // With the full name added, 59 names run through two themes and two deleted states.
    for (char16_t c = u'A'; c <= u'z'; ++c)
        names.append(QString(QChar(c)));
    names.append(u"Ann Lee"_s);
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        themeController().setMode(mode);
        // Read after setMode(), because theme() follows the mode and each ratio must use the
        // background of the theme being tested.
        const QColor surface = theme().scheme.surface;
        for (const bool deleted : {false, true}) {
            for (const QString &name : names) {
                ChatMessage m = textMessage(false);
                m.senderName = name;
                m.isDeleted = deleted;
                BubbleInputs in;
                in.showAvatar = true;
                // All these messages share one id and one painter, so this also relies on a new
                // layout being made when the name, the deleted flag or the theme changes. A stale
                // one would lack the name or carry the wrong colour.
                const std::shared_ptr<const BubbleLayout> layout = layoutOf(m, in);
                const auto item =
                    std::find_if(layout->texts.begin(), layout->texts.end(),
                                 [&](const BubbleTextItem &t) { return t.text == name; });
                ASSERT_NE(item, layout->texts.end()) << name.toStdString();
                EXPECT_GE(contrastRatio(item->color, surface), 4.5)
                    << name.toStdString() << (deleted ? " deleted" : "")
                    << (mode == ThemeMode::Dark ? " dark" : " light");
                // The avatar colour must be kept if it already reaches 4.5 to 1 against the
                // surface. If it falls short, another colour is allowed and just the ratio above
                // is checked.
                if (contrastRatio(senderAvatarColor(name), surface) >= 4.5) {
                    EXPECT_EQ(item->color, senderAvatarColor(name)) << name.toStdString();
                }
            }
        }
    }
    // The mode belongs to the shared theme controller, not to the fixture, so it would carry over
    // into later tests.
    themeController().setMode(ThemeMode::Light);
}

TEST_F(BubblePainterTest, ReceiptsFollowStatusAndReaders)
{
    ChatMessage own = textMessage(true);
    EXPECT_TRUE(hasPart(*layoutOf(own, {}), BubblePart::ReadReceipt));

    own.seenCount = 3;
    // Three readers are counted but one is listed, so one avatar is shown and the label covers the
    // other two: 3 - 1 = 2. When the count drops to 1 the rest is zero, and the label has to
    // disappear instead of reading "+ 0".
    own.seenBy = {{u"u2"_s, u"Ann"_s, std::nullopt, std::nullopt}};
    const auto seen = layoutOf(own, {});
    EXPECT_TRUE(hasPart(*seen, BubblePart::SeenByAvatars));
    EXPECT_TRUE(hasText(*seen, u"+ 2"_s));

    own.seenCount = 1;
    EXPECT_FALSE(hasText(*layoutOf(own, {}), u"+ 0"_s));

    ChatMessage failed = textMessage(true);
    failed.id = u"temp_1"_s;
    failed.status = MessageStatus::Failed;
    const auto f = layoutOf(failed, {});
    EXPECT_FALSE(hasPart(*f, BubblePart::ReadReceipt));
    EXPECT_TRUE(hasText(*f, u"Message Failed"_s));
    // The stroke is optional, so its presence has to be established before the next line
    // dereferences it.
    ASSERT_TRUE(f->fills.first().stroke);
    EXPECT_EQ(*f->fills.first().stroke, theme().scheme.error);
    EXPECT_DOUBLE_EQ(f->fills.first().strokeWidth, 1.5);

    ChatMessage sending = textMessage(true);
    sending.status = MessageStatus::Sending;
    EXPECT_TRUE(layoutOf(sending, {})->halfOpacity);
    EXPECT_FALSE(layoutOf(own, {})->halfOpacity);
}

// The highlight border and the tick lobe compete for the same outline, and the lobe wins: the buzz
// flag stays set, yet the stroke disappears once the tick action is on.
TEST_F(BubblePainterTest, BuzzBorderOnlyWithoutTheLobe)
{
    const ChatMessage m = textMessage(false);
    BubbleInputs in;
    in.isBuzzHighlighted = true;
    ASSERT_TRUE(layoutOf(m, in)->fills.first().stroke);
    EXPECT_EQ(*layoutOf(m, in)->fills.first().stroke, theme().colors.highlight);
    in.hasTickAction = true;
    EXPECT_FALSE(layoutOf(m, in)->fills.first().stroke);
}

// The forwarded flag, comments and reactions are filled in so that their absence means something.
// A delivered own message would normally show a receipt too. The width must pass 420, the ordinary
// limit, because editing raises it to 700 in this window.
TEST_F(BubblePainterTest, EditingIsTransparentWiderAndDropsTheOtherRows)
{
    ChatMessage m = textMessage(true);
    m.isForwarded = true;
    BubbleInputs in;
    in.isEditing = true;
    in.commentCount = 2;
    in.reactionCounts = {{u"👍"_s, 2}};
    const auto layout = layoutOf(m, in);
    EXPECT_EQ(layout->fills.first().fill.alpha(), 0);
    ASSERT_TRUE(layout->geometry.body);
    EXPECT_GT(layout->geometry.box.width(), 420);
    EXPECT_FALSE(hasText(*layout, u"Forwarded"_s));
    EXPECT_FALSE(hasPart(*layout, BubblePart::ReactionChip));
    EXPECT_FALSE(hasPart(*layout, BubblePart::CommentLine));
    EXPECT_FALSE(hasPart(*layout, BubblePart::ReadReceipt));
    EXPECT_FALSE(layout->geometry.sideActions);
}

TEST_F(BubblePainterTest, SystemAndDeletedMessagesGetTheirOwnViews)
{
    ChatMessage system = textMessage(false, u"Ann joined the group"_s);
    system.messageType = MessageType::System;
    // The message is both a system message and deleted, and the system view takes precedence over
    // the tombstone.
    system.isDeleted = true;
    EXPECT_EQ(layoutOf(system, {})->kind, BubbleKind::System);

    ChatMessage gone = textMessage(false);
    gone.isDeleted = true;
    // Ninety seconds is cut to whole minutes, 90 / 60 = 1, so the label says 1 minute and leaves
    // out the other 30 seconds.
    gone.autoDeleteSeconds = 90;
    BubbleInputs in;
    in.hasTickAction = true;
    const auto t = layoutOf(gone, in);
    EXPECT_EQ(t->kind, BubbleKind::Tombstone);
    EXPECT_TRUE(hasText(*t, u"Message deleted after 1 minute"_s));
    EXPECT_FALSE(t->geometry.tickBadge);
}

// builds() counts the layouts made and size() the entries held. Measuring the same input twice
// builds once; a new reaction builds a second layout that replaces the first, so size stays 1.
// Another list width also needs a build, even with the same message and inputs.
TEST_F(BubblePainterTest, LayoutsComeFromTheCacheUntilSomethingTheyShowChanges)
{
    const ChatMessage m = textMessage(false);
    BubbleInputs in;
    const QSize first = painter.measure(m, in, context, kListWidth);
    EXPECT_EQ(painter.measure(m, in, context, kListWidth), first);
    EXPECT_EQ(painter.cache()->builds(), 1u);
    in.reactionCounts = {{u"👍"_s, 1}};
    EXPECT_GT(painter.measure(m, in, context, kListWidth).height(), first.height());
    EXPECT_EQ(painter.cache()->builds(), 2u);
    EXPECT_EQ(painter.cache()->size(), 1);
    (void)painter.measure(m, in, context, 700);
    EXPECT_EQ(painter.cache()->builds(), 3u);
}

struct TombstoneCase {
    const char *name;
    std::optional<qint64> seconds;
    const char *label;
};
// A value of 1 is a special case that reads "after seen", not "1 second". Below a minute the label
// counts seconds, as with 30, and from there whole minutes, so 120 gives 2.
class Tombstone : public ::testing::TestWithParam<TombstoneCase> {};
TEST_P(Tombstone, LabelFollowsTheExpiryWindow)
{
    EXPECT_EQ(tombstoneLabel(enTexts(), GetParam().seconds), QString::fromUtf8(GetParam().label));
}
INSTANTIATE_TEST_SUITE_P(
    Windows, Tombstone,
    ::testing::Values(TombstoneCase{"none", std::nullopt, "Message deleted"},
                      TombstoneCase{"after_seen", 1, "Message deleted after seen"},
                      TombstoneCase{"ninety_seconds", 90, "Message deleted after 1 minute"},
                      TombstoneCase{"thirty_seconds", 30, "Message deleted after 30 seconds"},
                      TombstoneCase{"two_minutes", 120, "Message deleted after 2 minutes"}),
    test::CaseName{});

// The window is in seconds but msLeft is in milliseconds, which allows fractions of a second. A
// negative msLeft stands for a clock that has already run out.
struct ExpiryCase {
    const char *name;
    qint64 window;
    std::optional<qint64> msLeft; ///< none: no clock
    bool fired;
    const char *label;
};
class ExpiryChip : public ::testing::TestWithParam<ExpiryCase> {};
// Works back from the time left to the clock's start: with a 300-second window and 61,200 ms left,
// it began 238,800 ms before now. Seconds are rounded up first and minutes cut afterwards, so
// 59.001 s becomes 60 and reads "1m", while 58.5 s becomes 59 and reads "59s". An overdue clock
// stops at 0; a fired or absent one shows the full window.
TEST_P(ExpiryChip, CountsWholeSecondsRoundedUp)
{
    const Instant now = Instant::fromMillis(1'800'000'000'000);
    std::optional<ExpiringMessage> clock;
    if (GetParam().msLeft) {
        clock = ExpiringMessage{
            u"m"_s, u"room"_s, GetParam().window,
            now - std::chrono::milliseconds(GetParam().window * 1000 - *GetParam().msLeft),
            GetParam().fired};
    }
    EXPECT_EQ(expiryShortLabel(enTexts(), expiryRemainingSeconds(GetParam().window, clock, now)),
              QString::fromUtf8(GetParam().label));
}
INSTANTIATE_TEST_SUITE_P(
    Clocks, ExpiryChip,
    ::testing::Values(ExpiryCase{"s61_2", 300, 61'200, false, "1m"},
                      ExpiryCase{"s59_001", 300, 59'001, false, "1m"},
                      ExpiryCase{"s58_5", 300, 58'500, false, "59s"},
                      ExpiryCase{"none_left", 300, -5'000, false, "0s"},
                      ExpiryCase{"fired_shows_window", 300, 10'000, true, "5m"},
                      ExpiryCase{"no_clock_shows_window", 45, std::nullopt, false, "45s"}),
    test::CaseName{});

// A tick is left out of the chips if its count is 1 and it is the viewer's own. With a count of 2
// someone else ticked as well, so the chip stays with the full count. A single tick by another
// member stays too.
TEST(ChipReactions, TheViewersLoneTickIsLeftToTheBadge)
{
    BubbleInputs in;
    in.myReactions = {u"✅"_s};
    in.reactionCounts = {{u"✅"_s, 1}, {u"👍"_s, 2}};
    EXPECT_EQ(chipReactions(in), (QList<QPair<QString, qint64>>{{u"👍"_s, 2}}));
    in.reactionCounts = {{u"✅"_s, 2}};
    EXPECT_EQ(chipReactions(in), (QList<QPair<QString, qint64>>{{u"✅"_s, 2}}));
    in.myReactions.clear();
    in.reactionCounts = {{u"✅"_s, 1}};
    EXPECT_EQ(chipReactions(in).size(), 1);
}

// A body can be plain text or a JSON list of inserts. A list whose insert is just a line break
// counts as blank, whereas text that starts like a list but does not parse is taken as plain text
// and can be translated.
TEST(TranslatableText, VoiceNotesAndBlankBodiesAreNot)
{
    EXPECT_FALSE(hasTranslatableText(u"🎤 Voice message"_s));
    EXPECT_FALSE(hasTranslatableText(u"  "_s));
    EXPECT_FALSE(hasTranslatableText(uR"([{"insert":"\n"}])"_s));
    EXPECT_TRUE(hasTranslatableText(uR"([{"insert":"Hi\n"}])"_s));
    EXPECT_TRUE(hasTranslatableText(u"[not json"_s));
}

} // namespace
} // namespace tavrin
