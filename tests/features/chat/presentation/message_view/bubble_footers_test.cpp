#include "features/chat/presentation/message_view/message_translation_port.h"
#include "features/chat/presentation/message_view/seen_by_content.h"
#include "features/chat/presentation/message_view/sending_attachment_stack.h"

#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

TEST(SeenBy, HeadingsShowTheGivenCountsAndEmptyNamesReadUnknownMember)
{
    // The counts 5 and 2 differ from the two seen names and one unseen name, so a heading worked
    // out from list lengths would read 2 or 1 and fail.
    SeenByContent content({{{u"u1"_s, u"Ann"_s, std::nullopt, std::nullopt},
                            {u"u2"_s, QString(), std::nullopt, std::nullopt}},
                           {{u"u3"_s, u"Ben"_s, std::nullopt, std::nullopt}},
                           5,
                           2,
                           1});
    EXPECT_EQ(content.findChild<QLabel *>(u"seenHeading"_s)->text(), u"5 Seen "_s);
    EXPECT_EQ(content.findChild<QLabel *>(u"unseenHeading"_s)->text(), u"2 Unseen "_s);
    EXPECT_EQ(content.rowName({u"u2"_s, QString(), std::nullopt, std::nullopt}),
              u"Unknown member"_s);
    EXPECT_TRUE(content.findChild<QWidget *>(u"reactionsRule"_s));
    // Rows follow the names supplied, 2 + 1 = 3, and not the counts, which would give 7.
    EXPECT_EQ(content.findChildren<QWidget *>(u"seenByRow"_s).size(), 3);

    // Empty lists with three zeros leave the rule out; the content above, whose last count is 1,
    // has it.
    SeenByContent noReactions({{}, {}, 0, 0, 0});
    EXPECT_FALSE(noReactions.findChild<QWidget *>(u"reactionsRule"_s));
}

TEST(SeenBy, OpensAboveInTheLowerHalf)
{
    // Exactly half, 450 of 900, already belongs to the lower half; 449 is the last position that
    // opens below.
    EXPECT_TRUE(SeenByContent::opensAbove(450, 900));
    EXPECT_TRUE(SeenByContent::opensAbove(800, 900));
    EXPECT_FALSE(SeenByContent::opensAbove(449, 900));
}

// Without a type the quoted message gets no attachments at all, and fileName is then ignored.
struct QuoteCase {
    const char *name;
    QString body;
    std::optional<AttachmentType> type;
    std::optional<QString> fileName;
    QString expected;
};
class ReplyQuoteLine : public ::testing::TestWithParam<QuoteCase> {};
TEST_P(ReplyQuoteLine, MediaLabelsStandInForMissingText)
{
    ChatMessage quoted;
    quoted.senderName = u"Ann"_s;
    quoted.message = GetParam().body;
    // The case's attachment comes first and an image follows it, so a label taken from the wrong
    // one shows up: "file_name" expects plan.pdf, not Image.
    if (GetParam().type) {
        Attachment a;
        a.type = *GetParam().type;
        a.fileName = GetParam().fileName;
        Attachment second;
        second.type = AttachmentType::Image;
        quoted.attachments = {a, second};
    }
    ReplyPreviewBanner banner(quoted, {});
    EXPECT_EQ(banner.quotedLine(), GetParam().expected);
    EXPECT_EQ(banner.title(), u"Replying to Ann"_s);
}
// A caption wins over any label, but a body of one space counts as no caption and gives way to the
// file name. An empty file name falls back to "File". In the delta case the inner line break
// becomes a space, the last one is dropped and the mention shrinks to @Ann.
INSTANTIATE_TEST_SUITE_P(
    Quotes, ReplyQuoteLine,
    ::testing::Values(
        QuoteCase{"voice", u"🎤 Voice message"_s, AttachmentType::Audio, std::nullopt,
                  u"Voice message"_s},
        QuoteCase{"image_without_caption", u""_s, AttachmentType::Image, std::nullopt, u"Image"_s},
        QuoteCase{"file_name", u" "_s, AttachmentType::File, u"plan.pdf"_s, u"plan.pdf"_s},
        QuoteCase{"file_without_name", u""_s, AttachmentType::File, u""_s, u"File"_s},
        QuoteCase{"caption_wins", u"See this"_s, AttachmentType::Image, std::nullopt,
                  u"See this"_s},
        QuoteCase{"delta_flattened", uR"([{"insert":"One\ntwo @[Ann](7)\n"}])"_s, std::nullopt,
                  std::nullopt, u"One two @Ann"_s},
        QuoteCase{"empty_without_attachment", u""_s, std::nullopt, std::nullopt, u""_s}),
    test::CaseName{});

TEST(ReplyBanner, TheCrossCancels)
{
    ChatMessage quoted;
    quoted.senderName = u"Ann"_s;
    quoted.message = u"Hi"_s;
    int cancelled = 0;
    ReplyPreviewBanner banner(quoted, [&] { ++cancelled; });
    // The banner is never shown, so its size is set by hand; the click positions below are counted
    // from this width.
    banner.resize(500, 61);
    // The cross is hit at x = 500 - 16 - 7 = 477. The later click at x = 100 lies well away from
    // it and must leave the count at 1.
    QTest::mouseClick(&banner, Qt::LeftButton, {}, QPoint(500 - 16 - 7, 30));
    EXPECT_EQ(cancelled, 1);
    QTest::mouseClick(&banner, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(cancelled, 1);
}

TEST(TranslationStandIn, ShowsNothingTranslated)
{
    NoMessageTranslations none;
    EXPECT_EQ(none.viewFor(u"Hello"_s, u"m1"_s), BubbleTranslationView{});
    EXPECT_FALSE(none.viewFor(u"Hello"_s, u"m1"_s).isShown());
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// The pile is square, so one side describes its size; no badge value means that no badge is drawn.
struct StackCase {
    const char *name;
    int count;
    int side;
    std::optional<QString> badge;
};
class SendingStack : public ::testing::TestWithParam<StackCase> {};
TEST_P(SendingStack, ShowsAtMostThreeTilesAndCountsEveryAttachment)
{
    QList<Attachment> items;
    for (int i = 0; i < GetParam().count; ++i) {
        Attachment a;
        a.type = AttachmentType::Image;
        items.append(a);
    }
    const SendingAttachmentStack stack(items, true, {});
    EXPECT_EQ(stack.side(), GetParam().side);
    EXPECT_EQ(stack.badgeText(), GetParam().badge);
    // An empty pile has no tile 0 to ask for. QRect::bottomRight() names the last pixel inside, so
    // a pile of side 150 ends at (149, 149).
    if (GetParam().count > 0) {
        // The first attachment lies in front, furthest down and right.
        EXPECT_EQ(stack.tileRect(0).bottomRight(),
                  QPoint(GetParam().side - 1, GetParam().side - 1));
    }
}
// Each further tile adds 8 to the side, 150, 158, 166, and it stops growing at three: seven
// attachments still give 166. The badge starts at two and counts them all.
INSTANTIATE_TEST_SUITE_P(Piles, SendingStack,
                         ::testing::Values(StackCase{"none", 0, 0, std::nullopt},
                                           StackCase{"one", 1, 150, std::nullopt},
                                           StackCase{"two", 2, 158, u"× 2"_s},
                                           StackCase{"seven", 7, 166, u"× 7"_s}),
                         test::CaseName{});

// A picked picture is read from the device and never asked of the service,
// whose address for it may not serve it yet; a received one is the reverse.
TEST(SendingStack, APickedPictureComesFromTheDeviceAndAReceivedOneFromTheService)
{
    Attachment picked;
    picked.type = AttachmentType::Image;
    picked.fileUrl = u"files/up-1/stored"_s;
    picked.localPath = u"/home/me/Pictures/shot.png"_s;
    Attachment received;
    received.type = AttachmentType::Image;
    received.fileUrl = u"https://files.example.test/b.png"_s;
    QStringList remote, device;
    // Builds a loader that notes each path and answers with a plain colour, so both the request
    // and the painted result reveal the source. The loader refers to the caller's list, so remote
    // and device must outlive the stack.
    const auto asked = [](QStringList &into, QColor colour) {
        return [&into, colour](const QString &path) {
            into.append(path);
            QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(colour);
            return image;
        };
    };
    const SendingAttachmentStack stack({picked, received}, false, asked(remote, Qt::red),
                                       asked(device, Qt::blue));
    // Sized by measure() and painted from the origin, the canvas shares its coordinates with
    // tileRect().
    QImage canvas(stack.measure(400), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    stack.paint(painter, QRect(QPoint(), canvas.size()), BubblePaintState{});
    painter.end();
    // Comparing whole lists also proves that each loader was asked just once, for its own picture
    // alone.
    EXPECT_EQ(device, QStringList{u"/home/me/Pictures/shot.png"_s});
    EXPECT_EQ(remote, QStringList{u"https://files.example.test/b.png"_s});
    const QPoint front = stack.tileRect(0).center();
    EXPECT_EQ(canvas.pixelColor(front), QColor(Qt::blue)) << "the picked picture lies in front";
}

TEST(SendingStack, FileTilesNameTheExtension)
{
    Attachment a;
    a.fileName = u"minutes.final.pdf"_s;
    // Only the part after the last dot counts, in capitals: "minutes.final.pdf" gives PDF. A name
    // without a dot and a missing name both give no label.
    EXPECT_EQ(SendingAttachmentStack::extensionLabel(a), u"PDF"_s);
    a.fileName = u"README"_s;
    EXPECT_EQ(SendingAttachmentStack::extensionLabel(a), std::nullopt);
    a.fileName.reset();
    EXPECT_EQ(SendingAttachmentStack::extensionLabel(a), std::nullopt);
}

} // namespace
} // namespace tavrin
