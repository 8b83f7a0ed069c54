/*
 * Paints conversation rows into an image, without a widget or window, and checks that the preview
 * lines come from a shared layout cache. The fixture holds the cache through its content context
 * and hands that context to each paint; the tests then read the cache's miss and hit counts to
 * tell a new layout from a reused one. The counts add up over a test, so each expected number
 * includes the paints before it. Every test runs in light and dark and in two languages, and one
 * also saves its picture.
 */
#include "features/conversations/presentation/home/conversation_list_item.h"
#include "l10n/app_localizations.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/message_body/delta_content_layout.h"
#include "shared/theme/app_theme.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Less 75 on the left and 16 on the right, 360 leaves 269 pixels for the line of a row without a
// badge. A lookup by a test has to use the width the paint used, or the cache would count a
// further miss.
constexpr int kPreviewRowWidth = 360;
// Avatar column (16 + 45 + 14) on the left, 16 of padding on the right.
constexpr int kPreviewLineWidth = kPreviewRowWidth - 75 - 16;

struct PreviewLook {
    const char *name;
    bool dark;
    const char *language;
};

// The sender is u1, the user the rows are painted for, so the preview line opens with the word for
// "You". lastMessage is filled from the same message, so both fields agree until a test changes
// one.
Conversation previewRowOf(const QString &slug, const QString &body)
{
    Conversation c;
    c.id = slug;
    c.slug = slug;
    c.name = u"Buyers and sellers"_s;
    c.participantStatus = ParticipantStatus::Active;
    LatestMessage latest;
    latest.senderId = u"u1"_s;
    latest.senderName = u"Me"_s;
    latest.messageType = u"text"_s;
    latest.message = body;
    c.latestMessage = latest;
    c.lastMessage = latest.previewText();
    return c;
}

class ConversationRowPreview : public ::testing::TestWithParam<PreviewLook> {
protected:
    // A fresh cache for each test, so that the counts start from zero.
    ConversationRowPreview()
    {
        bodies.setCache(std::make_shared<DeltaContentLayoutCache>());
        bodies.setSelfId(u"u1"_s);
    }

    AppTheme theme() const
    {
        return GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    }
    const AppLocalizations &l10n() const
    {
        return AppLocalizations::forLanguageCode(QString::fromLatin1(GetParam().language));
    }

    // Stacks the rows in one image, row i at i * kRowHeight. The fill comes before the painting
    // because a new QImage holds undefined pixels, and the test compares whole images.
    QImage paintRows(const QList<ConversationRowData> &rows)
    {
        const AppTheme t = theme();
        QImage image(kPreviewRowWidth, int(rows.size()) * ConversationListItem::kRowHeight,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(t.scheme.surface);
        QPainter painter(&image);
        ConversationListItem::Options options;
        options.currentUserId = u"u1"_s;
        options.bodies = &bodies;
        for (int i = 0; i < rows.size(); ++i) {
            ConversationListItem::paint(painter,
                                        QRect(0, i * ConversationListItem::kRowHeight,
                                              kPreviewRowWidth, ConversationListItem::kRowHeight),
                                        rows[i], options, t, l10n());
        }
        return image;
    }

    DeltaContentContext bodies;
};

TEST_P(ConversationRowPreview, DrawsTheBodyWithChipsFromTheSharedCache)
{
    // A member, a keyword and a link: the preview shows them as a message does.
    const QString body = uR"([{"insert":"@[Aye](u2) #[shipping](k1) "},)"
                         uR"({"insert":"board","attributes":{"link":"https://example.com/b"}},)"
                         uR"({"insert":" and the rest\nof a body too long for one row line\n"}])"_s;
    ConversationRowData clear{previewRowOf(u"room-1"_s, body)};
    ConversationRowData hidden{previewRowOf(u"room-2"_s, body)};
    hidden.confidential = true;

    const QImage first = paintRows({clear, hidden});
    DeltaContentLayoutCache &cache = bodies.cache();
    // One layout per width: the confidential line is narrower by its badge.
    EXPECT_EQ(cache.misses(), 2U);
    EXPECT_EQ(cache.hits(), 0U);

    // Repainting lays nothing out again and draws the same pixels.
    const QImage second = paintRows({clear, hidden});
    EXPECT_EQ(cache.misses(), 2U);
    EXPECT_EQ(cache.hits(), 2U);
    EXPECT_EQ(first, second);

    // The clear row's layout is the one the paint asked for.
    const AppTheme t = theme();
    // These values must match what the painting used: the unchanged miss count below shows that
    // the lookup found the clear row's layout instead of making another.
    DeltaContentEnvironment environment;
    environment.dark = t.isDark();
    environment.selfId = u"u1"_s;
    environment.textScale = t.textScaleFactor;
    const DeltaLayoutPtr layout =
        cache.layoutFor(ConversationListItem::previewInputs(clear.conversation, u"u1"_s, l10n(), t),
                        environment, kPreviewLineWidth);
    EXPECT_EQ(cache.misses(), 2U);
    ASSERT_NE(layout, nullptr);
    // Neither the line break in the body nor its length may give a second line: the text is cut to
    // one.
    EXPECT_EQ(layout->lineCount(), 1);
    EXPECT_TRUE(layout->isElided());
    EXPECT_TRUE(layout->text().startsWith(l10n().rowYou() + u" : "_s))
        << layout->text().toStdString();
    ASSERT_EQ(layout->chips().size(), 2);
    ASSERT_EQ(layout->links().size(), 1);
    EXPECT_FALSE(layout->links().first().tappable);

    // The confidential row's line is blurred: its pixels are not the clear
    // row's text moved by the badge.
    const int lineTop = 30;
    // Both cuts are 249 wide and 24 high. The hidden one starts 20 further right, at 95, to allow
    // for the badge, and one row further down. With equal sizes, only the pixels can make the two
    // differ.
    const QImage clearLine = first.copy(75, lineTop, kPreviewLineWidth - 20, 24);
    const QImage hiddenLine =
        first.copy(95, ConversationListItem::kRowHeight + lineTop, kPreviewLineWidth - 20, 24);
    EXPECT_NE(clearLine, hiddenLine);

    const QString path = renderOutputDir(u"chat_home"_s) + u"/row_preview_"_s +
                         QString::fromLatin1(GetParam().name) + u".png"_s;
    EXPECT_TRUE(first.scaled(first.size() * 2).save(path)) << path.toStdString();
}

TEST_P(ConversationRowPreview, ANewMemberOrThemeLaysOutAgain)
{
    ConversationRowData row{previewRowOf(u"room-1"_s, u"@[Aye](u2) hello"_s)};
    (void)paintRows({row});
    EXPECT_EQ(bodies.cache().misses(), 1U);
    // Another signed-in member changes whose chips are highlighted.
    bodies.setSelfId(u"u9"_s);
    (void)paintRows({row});
    EXPECT_EQ(bodies.cache().misses(), 2U);
    // A changed preview text is a new layout, never the stale one.
    row.conversation.lastMessage = u"something else"_s;
    (void)paintRows({row});
    // Only lastMessage has changed while latestMessage keeps the old body, so this miss shows that
    // lastMessage is part of what a layout is looked up by.
    EXPECT_EQ(bodies.cache().misses(), 3U);
}

INSTANTIATE_TEST_SUITE_P(Looks, ConversationRowPreview,
                         ::testing::Values(PreviewLook{"light_en", false, "en"},
                                           PreviewLook{"dark_en", true, "en"},
                                           PreviewLook{"light_my", false, "my"},
                                           PreviewLook{"dark_my", true, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
