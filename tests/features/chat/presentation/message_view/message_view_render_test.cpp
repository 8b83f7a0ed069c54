/*
 * Paints sample chat rows one below another into a single image, checks that each row leaves
 * visible ink and saves the sheet as a PNG. Rows are first collected as callables that measure or
 * paint, then run twice: one pass adds up the heights to size the image, the next paints and
 * records each row's band. The bands are then compared with the page colour. The theme controller
 * is shared state, so the mode is set before colours are read and put back afterwards. The current
 * time and the typing phase are fixed values, not taken from the running system.
 */
#include "features/chat/presentation/message_view/confidential_marks.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"
#include "features/chat/presentation/message_view/message_marker_painter.h"
#include "shared/decoration/tiled_watermark.h"

#include "l10n/app_localizations.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Every kind of row on one sheet per theme and language, for a person to look at.
class MessageViewGallery : public ::testing::TestWithParam<std::tuple<bool, const char *>> {
protected:
    // The controller outlives the fixture, so a dark run would otherwise leave its mode to
    // whichever test comes next in the process.
    void TearDown() override { themeController().setMode(ThemeMode::Light); }
};

// Fills what the sample messages share; callers then override status, type or attachments on the
// copy they get. The creation time is derived from c.now, so that has to be set first: with now at
// 10:00 the message is dated 09:55.
ChatMessage galleryMessage(QString id, bool isMe, QString body, const BubbleLayoutContext &c)
{
    ChatMessage m;
    m.id = std::move(id);
    m.isMe = isMe;
    m.senderId = isMe ? u"me"_s : u"u2"_s;
    m.senderName = isMe ? u"Kyaw Zin"_s : u"Ann Lee"_s;
    m.message = std::move(body);
    m.createdAt = c.now - std::chrono::minutes(5);
    // Copied from createdAt, so this has to come after it.
    m.timestamp = m.createdAt;
    m.status = MessageStatus::Delivered;
    return m;
}

TEST_P(MessageViewGallery, RendersEveryKindOfRow)
{
    const auto &[dark, language] = GetParam();
    themeController().setMotionEnabled(false);
    // Must precede theme(): the colours read through t are both the sheet's background and the
    // reference for the ink check.
    themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
    const AppTheme &t = theme();
    const AppLocalizations &texts =
        AppLocalizations::forLanguageCode(QString::fromLatin1(language));
    BubbleLayoutContext c;
    c.window = QSize(1500, 1000);
    // The same id galleryMessage gives as sender of own messages, so the viewer and the author of
    // those rows match.
    c.viewerId = u"me"_s;
    c.texts = &texts;
    c.zone = QTimeZone("Europe/Berlin");
    // Read as wall-clock time in c.zone, so the zone is assigned first. Row times and the day
    // markers below are all offsets from this instant.
    c.now = Instant::fromMillis(
        QDateTime(QDate(2026, 3, 30), QTime(10, 0), c.zone).toMSecsSinceEpoch());
    constexpr int width = 760;

    using Row = std::function<int(QPainter *, int)>; // paints at y (or only measures when null)
    QList<Row> rows;
    // Row callables hold references to this painter and to c, so both have to live until the
    // painting loop has finished.
    MessageBubblePainter painter;
    // Turns a message and its inputs into a row. Both are copied into the callable, because these
    // parameters are gone by the time the loops call it. The height is measured again in the
    // painting pass, since the rectangle needs it and the caller advances by it.
    const auto bubble = [&](ChatMessage m, BubbleInputs in) {
        rows.append([&painter, &c, m, in](QPainter *p, int y) {
            const QSize s = painter.measure(m, in, c, width);
            if (p)
                painter.paint(*p, m, in, c, QRect(0, y, width, s.height()), {});
            return s.height();
        });
    };
    rows.append([&](QPainter *p, int y) {
        // One day back from 30 March gives 29 March, so the separator shows another day than the
        // floating pill, which uses c.now itself.
        const Instant day = c.now - std::chrono::hours(24);
        const int h = MessageMarkerPainter::measureDateSeparator(day, c, width).height();
        if (p)
            MessageMarkerPainter::paintDateSeparator(*p, day, c, QRect(0, y, width, h));
        return h;
    });
    ChatMessage created = galleryMessage(u"s1"_s, false, u"Ann Lee created the conversation"_s, c);
    created.messageType = MessageType::System;
    created.systemMessageType = u"conversation_created"_s;
    bubble(created, {});
    ChatMessage j1 = galleryMessage(u"s2"_s, false, u"Ben joined the group"_s, c);
    j1.messageType = MessageType::System;
    j1.systemMessageType = u"member_joined"_s;
    // Starts as a copy of j1 to keep the system type of message, then takes its own id, text,
    // event and target.
    ChatMessage j2 = j1;
    j2.id = u"s3"_s;
    j2.message = u"Kyaw Zin invited Mya to the group"_s;
    j2.systemMessageType = u"member_invited"_s;
    j2.senderId = u"me"_s;
    j2.systemTarget = SystemMessageTarget{u"u5"_s, u"Mya"_s, std::nullopt};
    // Two events make one row. Measuring and painting receive the same pair, so the height fits
    // what is drawn.
    rows.append([&, j1, j2](QPainter *p, int y) {
        const int h = MessageMarkerPainter::measureGroupJoined({j1, j2}, c, width).height();
        if (p)
            MessageMarkerPainter::paintGroupJoined(*p, {j1, j2}, c, QRect(0, y, width, h));
        return h;
    });

    BubbleInputs tick;
    tick.hasTickAction = true;
    tick.showAvatar = true;
    bubble(
        galleryMessage(u"o1"_s, false, u"Morning! Is the report ready for the review at ten?"_s, c),
        tick);
    BubbleInputs ticked = tick;
    // The viewer's own tick is also counted in reactionCounts below; the two inputs are supplied
    // separately and have to agree.
    ticked.myReactions = {u"✅"_s};
    ticked.reactionCounts = {{u"✅"_s, 1}, {u"👍"_s, 3}, {u"❤"_s, 1}};
    bubble(galleryMessage(u"o2"_s, false, u"Reactions under a message, the tick in the lobe."_s, c),
           ticked);
    ChatMessage own = galleryMessage(u"m1"_s, true, u"Yes, sending it in a minute."_s, c);
    // The count is larger than the list that follows, which names one reader, so this row covers a
    // count that the list does not explain in full.
    own.seenCount = 3;
    own.seenBy = {{u"u2"_s, u"Ann Lee"_s, std::nullopt, c.now}};
    BubbleInputs ownIn;
    ownIn.showAvatar = true;
    bubble(own, ownIn);
    ChatMessage failed = galleryMessage(u"temp_9"_s, true, u"This one did not go out."_s, c);
    failed.status = MessageStatus::Failed;
    bubble(failed, {});
    ChatMessage sending = galleryMessage(u"temp_10"_s, true, u"Two files on their way"_s, c);
    sending.status = MessageStatus::Sending;
    Attachment a1;
    a1.id = u"f1"_s;
    a1.type = AttachmentType::File;
    a1.fileName = u"budget.xlsx"_s;
    // Copied to keep the file type; id and name are replaced so that the message carries two
    // distinct attachments.
    Attachment a2 = a1;
    a2.id = u"f2"_s;
    a2.fileName = u"minutes.pdf"_s;
    sending.attachments = {a1, a2};
    bubble(sending, {});
    ChatMessage forwarded = galleryMessage(u"o3"_s, false, u"Forwarded from the sales room."_s, c);
    forwarded.isForwarded = true;
    forwarded.isEdited = true;
    bubble(forwarded, {});
    ChatMessage reply = galleryMessage(u"m2"_s, true, u"Agreed, see the attached file."_s, c);
    // Reuses the id of the first bubble with a shorter text. The quote is built from this separate
    // message, not looked up among the rows.
    ChatMessage quoted =
        galleryMessage(u"o1"_s, false, u"Is the report ready for the review at ten?"_s, c);
    reply.replyTo = QuotedMessage(quoted);
    Attachment file;
    file.id = u"f3"_s;
    file.type = AttachmentType::File;
    file.fileName = u"report-final.pdf"_s;
    file.size = 284'000;
    reply.attachments = {file};
    BubbleInputs replyIn;
    replyIn.commentCount = 2;
    bubble(reply, replyIn);
    ChatMessage expiring = galleryMessage(u"o4"_s, false, u"This message disappears."_s, c);
    expiring.autoDeleteSeconds = 300;
    BubbleInputs expiryIn;
    // Carries the id and the 300 seconds of the message above. Its time is 40 seconds before the
    // fixed c.now, so the row does not depend on when the test runs.
    expiryIn.expiryClock =
        ExpiringMessage{u"o4"_s, u"room"_s, 300, c.now - std::chrono::seconds(40), false};
    expiryIn.linkPreview = LinkPreview{u"https://example.org/plan"_s, u"The quarterly plan"_s,
                                       u"Goals, owners and dates for the next three months."_s,
                                       std::nullopt, u"Example"_s};
    bubble(expiring, expiryIn);
    // A deleted message with an empty body: the ink check below still demands that something is
    // drawn in its place.
    ChatMessage gone = galleryMessage(u"o5"_s, false, QString(), c);
    gone.isDeleted = true;
    gone.autoDeleteSeconds = 1;
    BubbleInputs goneIn;
    goneIn.showAvatar = true;
    bubble(gone, goneIn);
    ChatMessage selected = galleryMessage(u"o6"_s, false, u"Selected in multi-select."_s, c);
    BubbleInputs selIn;
    selIn.selectedInSelection = true;
    bubble(selected, selIn);
    ChatMessage secret =
        galleryMessage(u"o7"_s, false, u"Confidential: the offer stays in this room."_s, c);
    rows.append([&painter, &c, secret, &t](QPainter *p, int y) {
        const QSize s = painter.measure(secret, {}, c, width);
        // The extra 28 is 24 above the bubble, where the badge goes, and 4 below it. The badge
        // spans y + 4 to y + 22 and the bubble starts at y + 24, so they do not overlap.
        const int h = s.height() + 28;
        if (!p)
            return h;
        paintConfidentialBadge(*p, QRectF(44, y + 4, 18, 18));
        painter.paint(*p, secret, {}, c, QRect(0, y + 24, width, s.height()), {});
        // The name is optional; without one the row is painted with no stamps.
        const auto name = confidentialWatermarkName(u"room"_s, true, u"Kyaw Zin"_s);
        if (name) {
            // paintStamps takes a size but no position, so the origin is moved to the row's top.
            // The restore matters because later rows are painted at absolute y values and would
            // otherwise be shifted.
            p->save();
            p->translate(0, y);
            TiledWatermark::Options o;
            o.text = *name;
            TiledWatermark::paintStamps(*p, QSizeF(width, h), o,
                                        AppColors::withAlpha(t.scheme.onSurface, 0.12));
            p->restore();
        }
        return h;
    });
    rows.append([&](QPainter *p, int y) {
        const QList<TypingUser> typers{
            {u"u2"_s, u"Ann Lee"_s, {}}, {u"u3"_s, u"Ben"_s, {}}, {u"u4"_s, u"Cy"_s, {}}};
        const int h = MessageMarkerPainter::measureTyping(typers, c, width).height();
        BubblePaintState st;
        // Fixes the typing animation at one phase, since a still picture has no clock to drive it.
        st.typingPhase = 0.5;
        if (p)
            MessageMarkerPainter::paintTyping(*p, typers, c, QRect(0, y, width, h), st);
        return h;
    });

    // Starts with the space outside the rows: 50 points above them for the floating pill and 10
    // below.
    int total = 60;
    for (const Row &r : rows)
        total += r(nullptr, 0);
    // Twice the pixels with a device pixel ratio of 2, so painting stays in points: a 760 point
    // sheet is 1520 pixels wide.
    QImage image(QSize(width, total) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it has to be filled before painting; the ink check
    // also compares against this colour.
    image.fill(t.colors.pageBackground);
    QList<QPair<int, int>> bands; // each row's top and height, in the image's points
    {
        // Lives in its own block so that painting has ended before the image is read and saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        int y = 50;
        for (const Row &r : rows) {
            const int h = r(&p, y);
            bands.append({y, h});
            y += h;
        }
        const Instant day = c.now;
        const QSize pill = MessageMarkerPainter::measureFloatingPill(day, c);
        MessageMarkerPainter::paintFloatingPill(
            p, day, c, QRect((width - pill.width()) / 2, 12, pill.width(), pill.height()), {});
        // Rows start at 50, so this asks for more than 550 points of rows and catches measurements
        // that collapse.
        EXPECT_GT(y, 600);
    }
    // Every kind of row shows something: each band holds ink of its own
    // (a row drawn in the page's own colour, or not at all, would not).
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const auto [top, height] = bands[i];
        EXPECT_GT(height, 0) << "row " << i;
        // Expectations rather than assertions: a blank row is reported by index and the sheet is
        // still saved for inspection.
        EXPECT_GT(test::inkWithin(image, QRect(0, top, width, height), t.colors.pageBackground), 40)
            << "row " << i << " drew nothing on the page";
    }
    const QString pngPath =
        test::renderOutputDir(u"message_view"_s) +
        u"/bubbles_%1_%2.png"_s.arg(dark ? u"dark"_s : u"light"_s, QString::fromLatin1(language));
    ASSERT_TRUE(image.save(pngPath));
}

// Two themes by two languages give four sheets. The name function joins both parts with an
// underscore, as in dark_my, because test names may not contain punctuation such as a hyphen.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, MessageViewGallery,
                         ::testing::Combine(::testing::Bool(), ::testing::Values("en", "my")),
                         [](const ::testing::TestParamInfo<MessageViewGallery::ParamType> &row) {
                             return std::string(std::get<0>(row.param) ? "dark_" : "light_") +
                                    std::get<1>(row.param);
                         });

} // namespace
} // namespace tavrin
