#include "chat_page_fixture.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/media_routes.h"
#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "support/painted_texts.h"

#include <QJsonObject>
#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Counts the paints of a widget that reach a given rectangle.
class PaintCounter final : public QObject {
public:
    PaintCounter(QWidget *widget, std::function<QRect()> area)
        : m_area(std::move(area))
    {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent *>(event)->region().intersects(m_area()))
            ++paints;
        return false;
    }

private:
    std::function<QRect()> m_area;
};

// "pages.example" is the page host on this machine; nothing else resolves.
class PagesResolver final : public LinkPreviewResolver {
public:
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
    std::vector<Override> extraOverrides() override
    {
        EXPECT_TRUE(m_pages.listen());
        installPreviewPageRoutes(m_pages, m_pageSet);
        const quint16 pagesPort = m_pages.port();
        LinkPreviewFetchPolicy policy{
            [](QStringView) { return true; },
            [pagesPort](const QHostAddress &address, quint16 port) {
                return (address == QHostAddress(QHostAddress::LocalHost) && port == pagesPort) ||
                       LinkPreviewFetchPolicy::publicInternetOnly().addressAllowed(address, port);
            }};
        std::vector<Override> out;
        out.push_back(openGraphFetcherProvider.overrideWithValue(
            std::shared_ptr<OpenGraphFetcher>(std::make_shared<LinkPreviewFetcher>(
                m_clock, std::make_shared<PagesResolver>(), policy))));
        return out;
    }

    QString pageUrl(const QString &name) const
    {
        return u"http://pages.example:%1/page/%2"_s.arg(m_pages.port()).arg(name);
    }

    QJsonObject putPeerMessage(const QString &text, std::optional<int> autoDelete = std::nullopt)
    {
        QJsonObject message{
            {u"sender_id"_s, kChatPagePeer}, {u"sender"_s, u"Aung"_s},  {u"message"_s, text},
            {u"message_type"_s, u"text"_s},  {u"type"_s, u"receive"_s}, {u"is_seen"_s, true}};
        if (autoDelete)
            message.insert(u"auto_delete_seconds"_s, *autoDelete);
        return m_chat->putMessage(kChatPageRoom, message);
    }

    QStringList painted() const { return paintedTexts(m_page->pane()->list()->viewport()); }

    [[nodiscard]] int pageRequests(const QString &name) const
    {
        return int(m_pages.requests("GET", u"/page/"_s + name).size());
    }

    FakeHttpServer m_pages;
    std::shared_ptr<FakePreviewPages> m_pageSet = std::make_shared<FakePreviewPages>();
};

TEST_F(PaintedRowFeatures, AReceivedLinkShowsItsCard300msAfterItsRowIsShown)
{
    m_pageSet->put(u"tea"_s,
                   "<html><head><meta property=\"og:title\" content=\"Green tea notes\">"
                   "<meta property=\"og:site_name\" content=\"Tea house\"></head></html>");
    putPeerMessage(u"the notes are at "_s + pageUrl(u"tea"_s) + u"."_s);
    openPage();
    const QString id = room().state().messages.last().id;
    MessageListView *list = m_page->pane()->list();
    const int before = list->rowRect(*indexOf(id)).height();

    m_clock.advance(299ms);
    pump();
    EXPECT_EQ(pageRequests(u"tea"_s), 0) << "looked up before its row had been shown 300 ms";
    m_clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return painted().contains(u"Green tea notes"_s);
    })) << painted().join(u" | "_s).toStdString();
    EXPECT_TRUE(painted().contains(u"Tea house"_s));
    EXPECT_EQ(pageRequests(u"tea"_s), 1);
    EXPECT_GT(list->rowRect(*indexOf(id)).height(), before) << "the card makes its row taller";

    // A click on the card opens the page's address (the row's link hit).
    bool onCard = false;
    const QRect row = list->rowRect(*indexOf(id));
    for (int y = row.top(); y <= row.bottom() && !onCard; y += 2)
        for (int x = row.left(); x <= row.right() && !onCard; x += 2)
            if (const auto hit = list->hitAt(QPoint(x, y));
                hit && hit->second.kind == ChatRowHitKind::Link && hit->second.link &&
                hit->second.link->target == QUrl(pageUrl(u"tea"_s)) &&
                hit->second.area.height() > 30)
                onCard = true;
    EXPECT_TRUE(onCard) << "the card is a link to the page";
}

TEST_F(PaintedRowFeatures, ARowScrolledPastWithinItsDelayNeverLooksItsLinkUp)
{
    m_pageSet->put(u"old"_s, "<meta property=\"og:title\" content=\"Old page\">");
    const QString linkId =
        putPeerMessage(u"earlier: "_s + pageUrl(u"old"_s)).value(u"id"_s).toString();
    seedService(kChatPageRoom, 40);
    openPage();
    MessageListView *list = m_page->pane()->list();
    // Older pages load on the way up.
    const auto scrollUpToLink = [&] {
        return waitUntil([&] {
            pump();
            if (list->viewport()->rect().intersects(list->rowRect(indexOf(linkId).value_or(-1))))
                return true;
            list->scrollByUser(200);
            return false;
        });
    };
    // Up to the link's row and away again before its 300 ms passed.
    ASSERT_TRUE(scrollUpToLink());
    m_clock.advance(200ms);
    list->scrollByUser(-list->offset());
    pump();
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
    const QString id = putPeerMessage(u"gone soon"_s, 90).value(u"id"_s).toString();
    openPage();
    MessageListView *list = m_page->pane()->list();
    PaintCounter counter(list->viewport(), [&] { return list->rowRect(indexOf(id).value_or(-1)); });
    EXPECT_TRUE(painted().contains(u"1m"_s)) << "the whole window before the clock runs";
    counter.paints = 0;
    m_clock.advance(1s);
    pump();
    EXPECT_EQ(counter.paints, 0) << "no countdown repaints without a running clock";

    MessageExpiryNotifier &expiry =
        m_container->read(messageExpiryNotifierProvider(kChatPageRoom).notifier());
    ASSERT_TRUE(runTask(expiry.start(id, 90)));
    pump();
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
    pump();
    EXPECT_TRUE(waitUntil([&] {
        pump();
        const QList<ChatMessage> messages = room().state().messages;
        return !messages.isEmpty() && messages.last().isDeleted;
    }));
}

} // namespace
} // namespace tavrin::test
