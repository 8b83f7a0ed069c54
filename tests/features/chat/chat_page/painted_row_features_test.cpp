/*
 * Drives the chat page against fake servers and a clock moved by hand, and checks what its painted
 * rows and the area around them show and how they answer the pointer. Tests store messages first,
 * open the page, then advance the clock and pump before they look. A part of a row is found by
 * scanning the row for a point whose hit test names that part, and events are sent to the list's
 * viewport at that point. Row text is read back from what the viewport paints, while menus, cards
 * and panels are looked up as widgets by object name. A last suite saves pictures of the same
 * states for each theme and language.
 */
#include "chat_page_fixture.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/media_routes.h"
#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/presentation/chat_page/chat_messages_placeholder.h"
#include "features/chat/presentation/chat_page/chat_row_hover_card.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "features/chat/presentation/message_view/message_reactions.h"
#include "features/member/domain/confidentiality_activation.h"
#include "support/case_name.h"
#include "support/painted_texts.h"
#include "support/point_scan.h"
#include "support/render_output.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Counts the paints of a widget that reach a given rectangle.
class PaintCounter final : public QObject {
public:
    // The area is a function, not a fixed rectangle, because a row can move or change height
    // between paints. The counter has no parent and is meant to live on the test's stack; Qt drops
    // the event filter when the counter is destroyed.
    PaintCounter(QWidget *widget, std::function<QRect()> area)
        : m_area(std::move(area))
    {
        widget->installEventFilter(this);
    }
    // Tests set this back to zero just before the stretch they measure, so paints from opening the
    // page do not count.
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The paint event's region is tested rather than its bounding rectangle, so an update made
        // of separate pieces on both sides of the row is not counted as reaching it.
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent *>(event)->region().intersects(m_area()))
            ++paints;
        // Returning false lets the widget go on to paint; true would swallow the event and leave
        // the viewport blank.
        return false;
    }

private:
    std::function<QRect()> m_area;
};

// "pages.example" is the page host on this machine; nothing else resolves.
class PagesResolver final : public LinkPreviewResolver {
public:
    // Takes the place of a real name lookup. The time limit is ignored, because both answers are
    // ready at once, and an empty list means that the host has no address.
    QCoro::Task<QList<QHostAddress>> lookup(QString host, std::chrono::milliseconds) override
    {
        if (host == u"pages.example"_s)
            co_return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
        co_return QList<QHostAddress>{};
    }
};

/// The painted rows of the page with what the widget bubble used to hold
/// alone: previews of received links, countdowns of disappearing messages.
/// Pages come from a web host of their own on this machine, which the page
/// reader is allowed to reach here.
class PaintedRowFeatures : public ChatPageFixture {
protected:
    /// Opens the page on a conversation without messages whose first page
    /// waits at `gate`.
    void pushPageWithFirstLoadHeld(FakeGate &gate)
    {
        // Page 1 of 1 with a total of 0, so once this answer arrives there is nothing further to
        // load.
        const FakeResponse emptyPage =
            FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{}},
                                           {u"meta"_s, QJsonObject{{u"current_page"_s, 1},
                                                                   {u"last_page"_s, 1},
                                                                   {u"per_page"_s, 30},
                                                                   {u"total"_s, 0}}}});
        // The answer is scripted before the page is pushed, because pushing the page starts the
        // load. The gate is passed by address, so the caller must keep it alive for as long as the
        // answer may be waiting.
        m_service.script("GET", u"/message/list"_s,
                         FakeAnswer::stallBeforeHeaders(&gate, emptyPage), 1);
        pushPage();
        // Waits until the request has reached the server and is held there. Otherwise a caller
        // could check the loading state before any load had begun. A failed assert here leaves
        // just this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return gate.heldCount() == 1;
        }));
    }

    std::vector<Override> extraOverrides() override
    {
        // Listening comes first, because the port read below is known only once the server
        // listens.
        EXPECT_TRUE(m_pages.listen());
        installPreviewPageRoutes(m_pages, m_pageSet);
        const quint16 pagesPort = m_pages.port();
        // The first rule accepts whatever it is asked about; the second decides by address and
        // port. This machine passes on the page server's port alone, and any other pair falls
        // through to the ordinary public internet rule. The port is captured by value, since the
        // policy outlives this function.
        LinkPreviewFetchPolicy policy{
            [](QStringView) { return true; },
            [pagesPort](const QHostAddress &address, quint16 port) {
                return (address == QHostAddress(QHostAddress::LocalHost) && port == pagesPort) ||
                       LinkPreviewFetchPolicy::publicInternetOnly().addressAllowed(address, port);
            }};
        std::vector<Override> out;
        // The real fetcher runs here with the test's clock, resolver and policy in place of the
        // usual ones, so a preview goes through an actual request to the page server.
        out.push_back(openGraphFetcherProvider.overrideWithValue(
            std::shared_ptr<OpenGraphFetcher>(std::make_shared<LinkPreviewFetcher>(
                m_clock, std::make_shared<PagesResolver>(), policy))));
        return out;
    }

    QString pageUrl(const QString &name) const
    {
        // The port fills the first place and the name the second, so "tea" ends in /page/tea. The
        // host is the one name PagesResolver knows, and the path is the one pageRequests counts.
        return u"http://pages.example:%1/page/%2"_s.arg(m_pages.port()).arg(name);
    }

    // Stores a text message from the peer that is already seen. The result is the stored message,
    // from which callers take the id that the service gave it.
    QJsonObject putPeerMessage(const QString &text, std::optional<int> autoDelete = std::nullopt)
    {
        QJsonObject message{
            {u"sender_id"_s, kChatPagePeer}, {u"sender"_s, u"Aung"_s},  {u"message"_s, text},
            {u"message_type"_s, u"text"_s},  {u"type"_s, u"receive"_s}, {u"is_seen"_s, true}};
        // Without a value the field is left out altogether rather than sent as null or zero, so
        // the message is an ordinary one that does not disappear.
        if (autoDelete)
            message.insert(u"auto_delete_seconds"_s, *autoDelete);
        return m_chat->putMessage(kChatPageRoom, message);
    }

    QStringList painted() const { return paintedTexts(m_page->pane()->list()->viewport()); }

    /// A viewport point on the message's row over the bubble's `part`.
    std::optional<QPoint> pointOnPart(const QString &messageId, BubblePart part) const
    {
        // Empty when no point of the row hits the part, for example when the row does not show it
        // at all.
        return pointOnRow(messageId, [part](const ChatRowHit &hit) { return hit.part == part; });
    }

    /// The user's own message, seen by Aung and Su, not yet by Ko (or an
    /// unnamed member).
    QString putSeenOwnMessage(const QString &text, const QString &unseenName)
    {
        // The counts agree with the lists: two readers under "seen" and one member under "unseen".
        // An empty unseenName gives the unnamed member.
        return m_chat
            ->putMessage(
                kChatPageRoom,
                QJsonObject{
                    {u"sender_id"_s, kSocketTestUser},
                    {u"sender"_s, u"Mya"_s},
                    {u"message"_s, text},
                    {u"message_type"_s, u"text"_s},
                    {u"type"_s, u"send"_s},
                    {u"seen_count"_s, 2},
                    {u"unseen_count"_s, 1},
                    {u"seen"_s,
                     QJsonArray{QJsonObject{{u"user_id"_s, kChatPagePeer}, {u"name"_s, u"Aung"_s}},
                                QJsonObject{{u"user_id"_s, u"9"_s}, {u"name"_s, u"Su"_s}}}},
                    {u"unseen"_s,
                     QJsonArray{QJsonObject{{u"user_id"_s, u"10"_s}, {u"name"_s, unseenName}}}}})
            .value(u"id"_s)
            .toString();
    }

    /// The tooltip the pointer resting at a viewport point shows (empty: none).
    QString toolTipAt(QPoint point)
    {
        QWidget *viewport = m_page->pane()->list()->viewport();
        // Sending the help event directly skips the wait that Qt puts before a tooltip, so the
        // result can be read on the next line.
        QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QCoreApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    void rightClickAt(QPoint point)
    {
        QWidget *viewport = m_page->pane()->list()->viewport();
        // This is the context menu request itself, not a press of the right button, so it does not
        // depend on when the platform would turn a press into a request.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QCoreApplication::sendEvent(viewport, &event);
        pump();
    }

    /// The peer's message with 👍 from the peer and from Su.
    QJsonObject putReactedMessage(const QString &text)
    {
        // A third reaction, ❤ from the test user, is stored last. That gives three reactors but
        // two emojis, so tests can tell a count of people from a count of kinds and can see
        // whether the viewer is moved to the front.
        return m_chat->putMessage(
            kChatPageRoom,
            QJsonObject{{u"sender_id"_s, kChatPagePeer},
                        {u"sender"_s, u"Aung"_s},
                        {u"message"_s, text},
                        {u"message_type"_s, u"text"_s},
                        {u"type"_s, u"receive"_s},
                        {u"is_seen"_s, true},
                        {u"reacts"_s, QJsonArray{QJsonObject{{u"id"_s, 1},
                                                             {u"type"_s, u"👍"_s},
                                                             {u"user_id"_s, kChatPagePeer},
                                                             {u"user_name"_s, u"Aung"_s}},
                                                 QJsonObject{{u"id"_s, 2},
                                                             {u"type"_s, u"👍"_s},
                                                             {u"user_id"_s, u"9"_s},
                                                             {u"user_name"_s, u"Su"_s}},
                                                 QJsonObject{{u"id"_s, 3},
                                                             {u"type"_s, u"❤"_s},
                                                             {u"user_id"_s, kSocketTestUser},
                                                             {u"user_name"_s, u"Mya"_s}}}}});
    }

    [[nodiscard]] int pageRequests(const QString &name) const
    {
        // Counts requests that reached the page server. An exact number therefore shows both that
        // a lookup did not start early and that it was not repeated.
        return int(m_pages.requests("GET", u"/page/"_s + name).size());
    }

    FakeHttpServer m_pages;
    // Shared with the server's routes, so a test can add pages through it after the routes have
    // been installed.
    std::shared_ptr<FakePreviewPages> m_pageSet = std::make_shared<FakePreviewPages>();
};

TEST_F(PaintedRowFeatures, AReceivedLinkShowsItsCard300msAfterItsRowIsShown)
{
    m_pageSet->put(u"tea"_s,
                   "<html><head><meta property=\"og:title\" content=\"Green tea notes\">"
                   "<meta property=\"og:site_name\" content=\"Tea house\"></head></html>");
    // The full stop after the address belongs to the sentence. The card's target is compared
    // further down with the address without it, so the link has to end before the stop.
    putPeerMessage(u"the notes are at "_s + pageUrl(u"tea"_s) + u"."_s);
    openPage();
    const QString id = room().state().messages.last().id;
    MessageListView *list = m_page->pane()->list();
    // Measured before the preview arrives, to compare with the row's height once it holds the
    // card.
    const int before = list->rowRect(*indexOf(id)).height();

    // Stops one millisecond short of the delay; the single millisecond advanced afterwards makes
    // it 300.
    m_clock.advance(299ms);
    pump();
    EXPECT_EQ(pageRequests(u"tea"_s), 0) << "looked up before its row had been shown 300 ms";
    m_clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return painted().contains(u"Green tea notes"_s);
    })) << painted().join(u" | "_s).toStdString();
    EXPECT_TRUE(painted().contains(u"Tea house"_s));
    // Still one request after all the pumping and repainting above: painting the row again does
    // not look the page up again.
    EXPECT_EQ(pageRequests(u"tea"_s), 1);
    EXPECT_GT(list->rowRect(*indexOf(id)).height(), before) << "the card makes its row taller";

    // A click on the card opens the page's address (the row's link hit).
    const bool onCard = scanForPoint(list->rowRect(*indexOf(id)), [&](QPoint at) {
                            // The address in the text is a link with the same target, so the
                            // target alone does not identify the card. The hit area must also be
                            // taller than 30 pixels, which is meant to rule out a line of text.
                            const auto hit = list->hitAt(at);
                            return hit && hit->second.kind == ChatRowHitKind::Link &&
                                   hit->second.link &&
                                   hit->second.link->target == QUrl(pageUrl(u"tea"_s)) &&
                                   hit->second.area.height() > 30;
                        }).has_value();
    EXPECT_TRUE(onCard) << "the card is a link to the page";
}

TEST_F(PaintedRowFeatures, ARowScrolledPastWithinItsDelayNeverLooksItsLinkUp)
{
    m_pageSet->put(u"old"_s, "<meta property=\"og:title\" content=\"Old page\">");
    const QString linkId =
        putPeerMessage(u"earlier: "_s + pageUrl(u"old"_s)).value(u"id"_s).toString();
    // Forty newer messages go in after the link, so the page opens at the newest end with the
    // link's row out of view.
    seedService(kChatPageRoom, 40);
    openPage();
    MessageListView *list = m_page->pane()->list();
    // Older pages load on the way up.
    const auto scrollUpToLink = [&] {
        return waitUntil([&] {
            pump();
            // While the message is not loaded its index is missing and -1 is used instead. The
            // loop relies on rowRect giving a rectangle outside the view for that, so it keeps
            // scrolling.
            if (list->viewport()->rect().intersects(list->rowRect(indexOf(linkId).value_or(-1))))
                return true;
            // A positive distance moves towards older messages. Going in steps of 200 pixels with
            // a pump before each gives the older pages time to arrive.
            list->scrollByUser(200);
            return false;
        });
    };
    // Up to the link's row and away again before its 300 ms passed.
    ASSERT_TRUE(scrollUpToLink());
    // 200 of the 300 ms, so the lookup is still waiting when the row leaves.
    m_clock.advance(200ms);
    // Scrolling by the negative offset brings the list back to offset 0, its newest end.
    list->scrollByUser(-list->offset());
    // Pumped before the clock moves on, so that the list has taken in that the row is gone before
    // its delay would run out.
    pump();
    // Far more than the 100 ms that were left, so a lookup still waiting would have gone out by
    // now.
    m_clock.advance(1s);
    pump();
    EXPECT_EQ(pageRequests(u"old"_s), 0);

    // Shown again for its whole delay, it is looked up once.
    ASSERT_TRUE(scrollUpToLink());
    m_clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return painted().contains(u"Old page"_s);
    }));
    EXPECT_EQ(pageRequests(u"old"_s), 1);
}

TEST_F(PaintedRowFeatures, ADisappearingMessageCountsDownOnTheRoomsClockOnceItsClockRuns)
{
    // A window of 90 seconds reads "1m" while it is whole, since part minutes are not shown.
    const QString id = putPeerMessage(u"gone soon"_s, 90).value(u"id"_s).toString();
    openPage();
    MessageListView *list = m_page->pane()->list();
    PaintCounter counter(list->viewport(), [&] { return list->rowRect(indexOf(id).value_or(-1)); });
    EXPECT_TRUE(painted().contains(u"1m"_s)) << "the whole window before the clock runs";
    // Reading the painted texts can itself cause paints, so the count starts after that check.
    counter.paints = 0;
    m_clock.advance(1s);
    pump();
    EXPECT_EQ(counter.paints, 0) << "no countdown repaints without a running clock";

    MessageExpiryNotifier &expiry =
        m_container->read(messageExpiryNotifierProvider(kChatPageRoom).notifier());
    // Opening the page did not start the countdown; this call does, and the seconds below are
    // counted from here.
    ASSERT_TRUE(runTask(expiry.start(id, 90)));
    pump();
    // 90 - 31 = 59, just under a minute, where the label changes from minutes to seconds.
    m_clock.advance(31s);
    pump();
    EXPECT_TRUE(painted().contains(u"59s"_s)) << painted().join(u" | "_s).toStdString();
    counter.paints = 0;
    m_clock.advance(1s);
    pump();
    EXPECT_GE(counter.paints, 1) << "the shared tick repaints the counting row";
    EXPECT_TRUE(painted().contains(u"58s"_s));

    // Run out: the message is gone from the room at once.
    m_clock.advance(58s);
    // 31 + 1 + 58 makes the full 90 seconds since the start.
    pump();
    EXPECT_TRUE(waitUntil([&] {
        pump();
        // The message is expected to stay in the list marked as deleted, not to be taken out. The
        // emptiness check has to come first, because last() may not be called on an empty list.
        const QList<ChatMessage> messages = room().state().messages;
        return !messages.isEmpty() && messages.last().isDeleted;
    }));
}

// One row to build, the part to point at and the tip expected there.
struct RowToolTipCase {
    const char *name;
    QString body;
    // Has no effect in a ReactionChip case, whose message comes from putReactedMessage and takes
    // just the text.
    std::optional<int> autoDelete;
    BubblePart part;
    QString tip;
};

// The fixture is already a GoogleTest test class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RowToolTip
    : public PaintedRowFeatures
    , public ::testing::WithParamInterface<RowToolTipCase> {};

// What the pointer resting on a part of a painted row shows.
TEST_P(RowToolTip, ShowsWhatThePartIsAbout)
{
    const RowToolTipCase &c = GetParam();
    // A reaction chip needs a message that has reactions, while the other parts can be found on a
    // plain message from the peer.
    const QString id = c.part == BubblePart::ReactionChip
                           ? putReactedMessage(c.body).value(u"id"_s).toString()
                           : putPeerMessage(c.body, c.autoDelete).value(u"id"_s).toString();
    openPage();
    // The plain text of the body has none.
    const std::optional<QPoint> plain = pointOnPart(id, BubblePart::Bubble);
    ASSERT_TRUE(plain);
    // Asked before the part that has a tip: Qt shows one tooltip for the whole application, so a
    // tip still open from the other point would be read here.
    EXPECT_EQ(toolTipAt(*plain), QString());
    const std::optional<QPoint> on = pointOnPart(id, c.part);
    ASSERT_TRUE(on);
    EXPECT_EQ(toolTipAt(*on), c.tip);
}

// The reaction case expects the two 👍 reactors and not Mya, whose ❤ is a chip of its own. In the
// third case an auto-delete of 1 is worded as "Delete after seen" rather than as a countdown of
// one second.
INSTANTIATE_TEST_SUITE_P(
    Parts, RowToolTip,
    ::testing::Values(
        // A link whose text names something else shows where it really goes.
        RowToolTipCase{
            "link_target",
            uR"([{"insert":"the plan","attributes":{"link":"https://example.org/real"}},{"insert":"\n"}])"_s,
            std::nullopt, BubblePart::BodyLink, u"https://example.org/real"_s},
        RowToolTipCase{"who_reacted", u"lunch at noon"_s, std::nullopt, BubblePart::ReactionChip,
                       u"Aung, Su"_s},
        RowToolTipCase{"delete_after_seen", u"read once"_s, 1, BubblePart::ExpiryChip,
                       u"Delete after seen"_s},
        RowToolTipCase{"copy", u"copy me"_s, std::nullopt, BubblePart::CopyButton, u"Copy"_s}),
    CaseName{});

// Goes through the card's two ways of being open. Opened by hovering, it closes after the pointer
// leaves; opened by a tap, it survives the same movement and wait, and a second tap on the avatars
// closes it.
TEST_F(PaintedRowFeatures, TheReadersCardOpensOnHoverAndATapPinsIt)
{
    const QString id = putSeenOwnMessage(u"did you read it"_s, QString());
    openPage();
    ChatRowHoverCard *card = m_page->pane()->seenByCard();
    const std::optional<QPoint> on = pointOnPart(id, BubblePart::SeenByAvatars);
    ASSERT_TRUE(on);
    hoverAt(*on);
    ASSERT_TRUE(card->isShown());
    QStringList lines;
    for (const QLabel *label : card->card()->findChildren<QLabel *>())
        lines.append(label->text());
    // The whole label text is compared, so the space at its end is part of what is expected.
    EXPECT_TRUE(lines.contains(u"2 Seen "_s)) << lines.join(u" | "_s).toStdString();
    EXPECT_TRUE(lines.contains(u"1 Unseen "_s));

    // Off the avatars it goes; a tap keeps it until the next tap.
    const std::optional<QPoint> off = pointOnPart(id, BubblePart::Bubble);
    ASSERT_TRUE(off);
    hoverAt(*off);
    // The card does not have to vanish at the moment the pointer leaves; it is given 100 ms on the
    // test's clock.
    m_clock.advance(100ms);
    pump();
    EXPECT_FALSE(card->isShown());
    QTest::mouseClick(m_page->pane()->list()->viewport(), Qt::LeftButton, {}, *on);
    pump();
    hoverAt(*off);
    m_clock.advance(100ms);
    pump();
    EXPECT_TRUE(card->isShown()) << "a tapped card stays";
    QTest::mouseClick(m_page->pane()->list()->viewport(), Qt::LeftButton, {}, *on);
    pump();
    EXPECT_FALSE(card->isShown());
}

TEST_F(PaintedRowFeatures, RightClickOnALinkOffersToCopyItsAddressWhereCopyingIsAllowed)
{
    const QString id =
        putPeerMessage(u"see https://example.org/plan now"_s).value(u"id"_s).toString();
    openPage();
    const std::optional<QPoint> on = pointOnPart(id, BubblePart::BodyLink);
    ASSERT_TRUE(on);
    rightClickAt(*on);
    // Searched for below the viewport, because the link's menu is a child of the list's viewport.
    auto *menu = m_page->pane()->list()->viewport()->findChild<QMenu *>(u"deltaLinkMenu"_s);
    ASSERT_NE(menu, nullptr) << "the link's copy menu, not the message's";
    EXPECT_EQ(shown(u"messageActionMenu"_s), nullptr);
    auto *entry = menu->findChild<QWidget *>(u"deltaLinkCopyEntry"_s);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->accessibleName(), u"Copy link address"_s);
    // Cleared first, so that text left by an earlier copy cannot satisfy the check below.
    QApplication::clipboard()->clear();
    QTest::mouseClick(entry, Qt::LeftButton);
    pump();
    EXPECT_EQ(QApplication::clipboard()->text(), u"https://example.org/plan"_s);

    // A confidential conversation copies nothing: the message's menu comes instead.
    m_container->read(memberConfidentialSlugsProvider.notifier())
        .setState(QSet<QString>{kChatPageRoom});
    // Lets the page take in the conversation's new confidential state before the next right click.
    // The point on the link is then looked up afresh instead of reusing the old one.
    pump();
    rightClickAt(*pointOnPart(id, BubblePart::BodyLink));
    EXPECT_NE(shown(u"messageActionMenu"_s), nullptr);
}

TEST_F(PaintedRowFeatures, RightClickOnAReactionListsWhoReactedWithFilters)
{
    const QString id = putReactedMessage(u"lunch at noon"_s).value(u"id"_s).toString();
    openPage();
    const std::optional<QPoint> chip = pointOnPart(id, BubblePart::ReactionChip);
    ASSERT_TRUE(chip);
    rightClickAt(*chip);
    auto *panel = shown<ReactorsPanel>(u"reactorsPanel"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), u"Reactions 3"_s);
    // Each emoji gets one chip however many people used it, after the chip for all.
    EXPECT_EQ(panel->chipLabels(), (QStringList{u"All"_s, u"👍"_s, u"❤"_s}));
    EXPECT_EQ(panel->width(), kReactorPopoverWidth) << "the desktop's popover";
    QStringList names;
    for (const MessageReactor &r : panel->visibleReactors())
        names.append(r.name);
    // The viewer's reaction was stored last, so this order shows that she is moved ahead of the
    // others, who keep their stored order.
    EXPECT_EQ(names, (QStringList{u"Mya"_s, u"Aung"_s, u"Su"_s})) << "the viewer first";
    panel->setFilter(u"❤"_s);
    // Only the viewer used ❤. The title checked next still says 3, because it counts all the
    // reactions and not the filtered ones.
    EXPECT_EQ(panel->visibleReactors().size(), 1);
    EXPECT_EQ(panel->title(), u"Reactions 3"_s);
    EXPECT_EQ(shown(u"messageActionMenu"_s), nullptr);
}

TEST_F(PaintedRowFeatures, TheMessagesMenuShowsWhoReacted)
{
    const QString id = putReactedMessage(u"lunch at noon"_s).value(u"id"_s).toString();
    openPage();
    const std::optional<QPoint> onBody = pointOnPart(id, BubblePart::Bubble);
    ASSERT_TRUE(onBody);
    rightClickAt(*onBody);
    QWidget *menu = shown(u"messageActionMenu"_s);
    ASSERT_NE(menu, nullptr);
    QWidget *row = nullptr;
    // With several matches the last one is taken; with none, row stays null and the assert below
    // stops the test.
    for (QWidget *w : menu->findChildren<QWidget *>(u"actionReactors"_s))
        row = w;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleName(), u"Show who reacted"_s);
    click(row);
    auto *panel = shown<ReactorsPanel>(u"reactorsPanel"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), u"Reactions 3"_s);
    EXPECT_EQ(panel->width(), kReactorPopoverWidth);
}

/// The message area around its list: what shows while there are no rows,
/// and the list dimmed under files dragged over the page.
class MessageAreaStates : public PaintedRowFeatures {
protected:
    ChatMessagesPlaceholder *placeholder() const { return m_page->pane()->placeholder(); }

    /// Opens the page on a conversation without messages.
    void openEmptyPage()
    {
        // All three conditions must hold together: no further pages, no load under way and the
        // view on screen. A caller can then measure the view straight away.
        pushPage();
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return room().state().hasMore == false && !room().state().isLoading &&
                   shown(u"emptyMessagesView"_s);
        }));
    }

    QString shownText(const QString &name) const
    {
        const auto *label = m_page->findChild<QLabel *>(name);
        // A missing label and a hidden one both give an empty string, so a failed comparison does
        // not tell which it was.
        return label && label->isVisible() ? label->text() : QString();
    }
};

TEST_F(MessageAreaStates, AFirstLoadShowsTheSpinnerAndAnEmptyConversationItsView)
{
    FakeGate gate;
    pushPageWithFirstLoadHeld(gate);
    EXPECT_EQ(placeholder()->kind(), ChatMessagesPlaceholder::Kind::Loading);
    EXPECT_NE(shown(u"messagesLoading"_s), nullptr);
    EXPECT_EQ(shown(u"emptyMessagesView"_s), nullptr);
    EXPECT_FALSE(m_page->pane()->list()->isVisible());

    // Until this line the page stays in its first load for as long as the checks above need.
    gate.release();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().isLoading;
    }));
    // The room's state settles first; one more pump lets the widgets follow it before they are
    // checked.
    pump();
    EXPECT_EQ(placeholder()->kind(), ChatMessagesPlaceholder::Kind::Empty);
    EXPECT_EQ(shown(u"messagesLoading"_s), nullptr);
    ASSERT_NE(shown(u"emptyMessagesView"_s), nullptr);
    EXPECT_EQ(shownText(u"emptyTitle"_s), u"No messages yet"_s);
    EXPECT_EQ(shownText(u"emptySubtitle"_s), u"Send a message to start the conversation"_s);
    // Switched while the view is on screen, so its labels have to change in place without the page
    // being opened again.
    m_scope.setLanguageCode(u"my"_s);
    pump();
    EXPECT_EQ(shownText(u"emptyTitle"_s), u"စာ မရှိသေးပါ"_s);
    m_scope.setLanguageCode(u"en"_s);
    pump();

    // The first message takes the view's place.
    ASSERT_TRUE(runTask(m_page->send(u"hello"_s, MessageType::Text, {})));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().messages.isEmpty();
    }));
    EXPECT_EQ(placeholder()->kind(), ChatMessagesPlaceholder::Kind::None);
    EXPECT_EQ(shown(u"emptyMessagesView"_s), nullptr);
    EXPECT_TRUE(m_page->pane()->list()->isVisible());
}

TEST_F(MessageAreaStates, OnANarrowWindowTheEmptyViewHangsFromTheTop)
{
    m_window->resize(600, 760);
    // At a width of 600 the view starts at 760 / 2 - 150 = 230 pixels from the top.
    openEmptyPage();
    // Half the window's height less 150.
    EXPECT_EQ(shown(u"emptyMessagesView"_s)->y(), 760 / 2 - 150);
    // Widened with the page still open, so the view has to change its layout on the resize itself.
    m_window->resize(1100, 760);
    pump();
    const QWidget *view = shown(u"emptyMessagesView"_s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->height(), placeholder()->height()) << "centred in the whole area on desktop";
}

TEST_F(MessageAreaStates, FilesDraggedOverThePageDimTheListUntilTheyLeaveOrDrop)
{
    seedService(kChatPageRoom, 3);
    ChatDetailPage &page = openPage();
    QList<QUrl> dropped;
    page.onFilesDropped = [&](QList<QUrl> urls) { dropped = std::move(urls); };
    // Drag and drop events refer to the mime data without owning it, so this object has to outlive
    // those sent below.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(u"/tmp/plan.pdf"_s)});
    const QPoint at = page.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &enter);
    pump();
    EXPECT_DOUBLE_EQ(page.pane()->listOpacity(), 0.2);
    EXPECT_NE(shown(u"dropOverlay"_s), nullptr);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&page, &leave);
    pump();
    EXPECT_DOUBLE_EQ(page.pane()->listOpacity(), 1.0);

    // The second round ends in a drop instead of a leave; both must bring the list back to full
    // opacity.
    QCoreApplication::sendEvent(&page, &enter);
    pump();
    EXPECT_DOUBLE_EQ(page.pane()->listOpacity(), 0.2);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &drop);
    pump();
    EXPECT_DOUBLE_EQ(page.pane()->listOpacity(), 1.0);
    EXPECT_EQ(dropped, files.urls());
}

// The name ends the picture's file name, so it has to differ between cases or one case would
// overwrite another's pictures.
struct RowRenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class PaintedRowRender
    : public PaintedRowFeatures
    , public ::testing::WithParamInterface<RowRenderCase> {
protected:
    void SetUp() override
    {
        // The base is set up first; theme and language follow, before the test body opens a page,
        // so its first paint already has them.
        PaintedRowFeatures::SetUp();
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    }
    void TearDown() override
    {
        // Light and English are put back before the base is torn down, so that the next test does
        // not start in this case's theme or language.
        m_scope.setLanguageCode(u"en"_s);
        themeController().setMode(ThemeMode::Light);
        PaintedRowFeatures::TearDown();
    }
    // Writes one picture of the window, such as row_features_dark_my.png. The pump first lets
    // waiting layout and paint work finish. Only a failed write fails the test; the picture is not
    // compared with anything.
    void save(const QString &scene)
    {
        pump();
        const QString path = renderOutputDir(u"chat_page"_s) + u'/' + scene + u'_' +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
};

// The rows with what they show besides their text: a link's card, a
// countdown, the readers' card, who reacted (from a chip and from the menu).
TEST_P(PaintedRowRender, LeavesPicturesOfTheRowsFeatures)
{
    m_pageSet->put(u"tea"_s,
                   "<meta property=\"og:title\" content=\"Green tea notes\">"
                   "<meta property=\"og:description\" content=\"Steep for three minutes.\">"
                   "<meta property=\"og:site_name\" content=\"Tea house\">");
    putPeerMessage(u"the notes are at "_s + pageUrl(u"tea"_s));
    const QString clocked = putPeerMessage(u"this one goes away"_s, 90).value(u"id"_s).toString();
    putPeerMessage(u"read once"_s, 1);
    const QString reacted = putReactedMessage(u"green or black?"_s).value(u"id"_s).toString();
    const QString seen = putSeenOwnMessage(u"green, please"_s, u"Ko"_s);
    openPage();
    m_clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return painted().contains(u"Green tea notes"_s);
    }));
    // The countdown starts after the card has arrived, and the 45 seconds that follow leave 90 -
    // 45 = 45 in the picture.
    ASSERT_TRUE(runTask(m_container->read(messageExpiryNotifierProvider(kChatPageRoom).notifier())
                            .start(clocked, 90)));
    m_clock.advance(45s);
    save(u"row_features"_s);

    hoverAt(*pointOnPart(seen, BubblePart::SeenByAvatars));
    save(u"seen_by_card"_s);
    // Moves the pointer off the avatars and waits out the closing delay, so the readers' card is
    // not in the next picture.
    hoverAt(*pointOnPart(reacted, BubblePart::Bubble));
    m_clock.advance(100ms);
    rightClickAt(*pointOnPart(reacted, BubblePart::ReactionChip));
    ASSERT_NE(shown(u"reactorsPanel"_s), nullptr);
    save(u"reactors_popover"_s);
    // Clicks near the barrier's corner, away from the panel, to close it before the next right
    // click on the row.
    QTest::mouseClick(shown(u"reactorBarrier"_s), Qt::LeftButton, {}, QPoint(4, 4));
    pump();
    rightClickAt(*pointOnPart(reacted, BubblePart::Bubble));
    ASSERT_NE(shown(u"messageActionMenu"_s), nullptr);
    save(u"who_reacted_menu"_s);
}

// The message area without rows (the first load, an empty conversation) and
// the list dimmed under dragged files.
TEST_P(PaintedRowRender, LeavesPicturesOfTheMessageAreasStates)
{
    FakeGate gate;
    pushPageWithFirstLoadHeld(gate);
    save(u"first_load"_s);
    gate.release();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"emptyMessagesView"_s) != nullptr;
    }));
    save(u"empty_conversation"_s);

    // Dimming is shown on a list with rows, so messages are stored now and the page is opened
    // again.
    putPeerMessage(u"a file is coming"_s);
    seedService(kChatPageRoom, 4);
    ChatDetailPage &page = openPage();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(u"/tmp/plan.pdf"_s)});
    QDragEnterEvent enter(page.rect().center(), Qt::CopyAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &enter);
    save(u"drag_dimmed"_s);
    // Ends the drag while its mime data still exists, so the page is not left in the dragged
    // state.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&page, &leave);
}

// Two themes times two languages make four cases. With four scenes in the first test and three in
// the second, a full run writes 28 pictures.
INSTANTIATE_TEST_SUITE_P(ChatPage, PaintedRowRender,
                         ::testing::Values(RowRenderCase{"light_en", ThemeMode::Light, "en"},
                                           RowRenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           RowRenderCase{"light_my", ThemeMode::Light, "my"},
                                           RowRenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
