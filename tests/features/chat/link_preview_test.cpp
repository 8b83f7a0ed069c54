#include "base_repositories/local_persistence/app_database_provider.h"
#include "base_repositories/local_persistence/database_test_support.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "core/time/system_clock.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/media_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/chat_media_data_providers.h"
#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/data/open_graph_scanner.h"
#include "features/chat/domain/link_previews.h"
#include "support/case_name.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Names the test maps itself; everything else goes to the system's resolver
// (which reads every literal spelling the way connections would).
class MappedResolver final : public LinkPreviewResolver {
public:
    explicit MappedResolver(Clock &clock)
        : m_system(clock)
    {
    }
    QHash<QString, QList<QHostAddress>> names;
    QStringList asked;

    QCoro::Task<QList<QHostAddress>> lookup(QString host,
                                            std::chrono::milliseconds timeout) override
    {
        asked.append(host);
        if (const auto found = names.constFind(host); found != names.constEnd()) {
            QList<QHostAddress> mapped = *found;
            co_return mapped;
        }
        auto system = m_system.lookup(std::move(host), timeout);
        QList<QHostAddress> addresses = co_await std::move(system);
        co_return addresses;
    }

private:
    SystemLinkPreviewResolver m_system;
};

class LinkPreviewFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pages.listen());
        test::installPreviewPageRoutes(m_pages, m_pageSet);
        // Any local address on this port counts: a refused fetch must never reach it.
        ASSERT_TRUE(m_trap.listen(QHostAddress::Any));
        QObject::connect(&m_trap, &QTcpServer::newConnection, &m_trap, [this] {
            while (QTcpSocket *s = m_trap.nextPendingConnection()) {
                ++m_trapConnections;
                s->deleteLater();
            }
        });
        m_resolver->names.insert(u"intranet.example"_s, {QHostAddress(u"10.0.0.5"_s)});
        m_resolver->names.insert(u"mixed.example"_s,
                                 {QHostAddress(u"93.184.216.34"_s), QHostAddress(u"10.0.0.5"_s)});
        m_resolver->names.insert(u"pages.example"_s, {QHostAddress::LocalHost});
    }

    // The program's rules, plus the page host's own address and port. The host
    // text filter is opened wide, so the resolved address alone must refuse.
    LinkPreviewFetchPolicy pagesAllowed() const
    {
        const quint16 pagesPort = m_pages.port();
        return LinkPreviewFetchPolicy{
            [](QStringView) { return true; },
            [pagesPort](const QHostAddress &address, quint16 port) {
                if (address == QHostAddress(QHostAddress::LocalHost) && port == pagesPort)
                    return true;
                return LinkPreviewFetchPolicy::publicInternetOnly().addressAllowed(address, port);
            }};
    }

    // The reader the end-to-end tests give the program: the program's rules
    // and resolver, and their page host's name at its port.
    std::unique_ptr<LinkPreviewFetcher> testPageHostReader()
    {
        const LoopbackPageHost host{u"pages.example"_s, m_pages.port()};
        return std::make_unique<LinkPreviewFetcher>(
            m_clock, std::make_shared<LoopbackPageResolver>(host, m_resolver),
            LinkPreviewFetchPolicy::publicInternetAnd(host));
    }

    QString pageUrl(const QString &path) const
    {
        return u"http://pages.example:%1%2"_s.arg(m_pages.port()).arg(path);
    }
    QString trapUrl(const QString &host) const
    {
        return u"http://%1:%2/"_s.arg(host).arg(m_trap.serverPort());
    }

    FakeClock m_clock;
    test::FakeHttpServer m_pages;
    std::shared_ptr<test::FakePreviewPages> m_pageSet = std::make_shared<test::FakePreviewPages>();
    QTcpServer m_trap;
    int m_trapConnections = 0;
    std::shared_ptr<MappedResolver> m_resolver = std::make_shared<MappedResolver>(systemClock());
};

struct HostileCase {
    const char *name;
    QString host;
};

class HostilePreviewAddress
    : public LinkPreviewFetch
    , public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePreviewAddress, IsRefusedWithoutConnecting)
{
    for (const bool withHostFilter : {false, true}) {
        SCOPED_TRACE(withHostFilter ? "host text filter on" : "resolved address only");
        LinkPreviewFetchPolicy policy = pagesAllowed();
        if (withHostFilter)
            policy.hostAllowed = LinkPreviewFetchPolicy::publicInternetOnly().hostAllowed;
        LinkPreviewFetcher fetcher(m_clock, m_resolver, policy);
        const auto answer = test::runTask(fetcher.fetch(trapUrl(GetParam().host)));
        ASSERT_NE(answer.failure(), nullptr);
        EXPECT_TRUE(answer.failure()->is<LinkPreviewRefusedCause>())
            << answer.failure()->message.toStdString();
    }
    {
        SCOPED_TRACE("a test page host beside the program's rules");
        const auto answer = test::runTask(testPageHostReader()->fetch(trapUrl(GetParam().host)));
        ASSERT_NE(answer.failure(), nullptr);
        EXPECT_TRUE(answer.failure()->is<LinkPreviewRefusedCause>())
            << answer.failure()->message.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_trapConnections, 0);
}

// The end-to-end tests' page host opens one name at one port of this
// machine: not that name at another port, nor that port by a loopback
// literal or "localhost".
TEST_F(LinkPreviewFetch, ATestPageHostOpensOneNameAtOnePort)
{
    m_pageSet->put(u"tea"_s, "<meta property=\"og:title\" content=\"Green tea\">");
    const std::unique_ptr<LinkPreviewFetcher> reader = testPageHostReader();
    const auto page = test::runTask(reader->fetch(pageUrl(u"/page/tea"_s)));
    ASSERT_NE(page.data(), nullptr);
    ASSERT_TRUE(page.data()->has_value());
    EXPECT_EQ((*page.data())->title, u"Green tea"_s);
    for (const QString &address :
         {trapUrl(u"pages.example"_s), u"http://127.0.0.1:%1/page/tea"_s.arg(m_pages.port()),
          u"http://localhost:%1/page/tea"_s.arg(m_pages.port())}) {
        SCOPED_TRACE(address.toStdString());
        const auto refused = test::runTask(reader->fetch(address));
        ASSERT_NE(refused.failure(), nullptr);
        EXPECT_TRUE(refused.failure()->is<LinkPreviewRefusedCause>())
            << refused.failure()->message.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_trapConnections, 0);
    EXPECT_EQ(m_pages.requests().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, HostilePreviewAddress,
    ::testing::Values(
        HostileCase{"loopback_other", u"127.0.0.2"_s}, HostileCase{"hex_short", u"0x7f.1"_s},
        HostileCase{"decimal", u"2130706433"_s}, HostileCase{"octal", u"0177.0.0.1"_s},
        HostileCase{"ipv6_loopback", u"[::1]"_s},
        HostileCase{"ipv4_mapped", u"[::ffff:127.0.0.1]"_s},
        HostileCase{"link_local_v6", u"[fe80::1]"_s}, HostileCase{"unique_local", u"[fc00::1]"_s},
        HostileCase{"shared_100_64", u"100.64.0.1"_s},
        HostileCase{"metadata_link_local", u"169.254.169.254"_s},
        HostileCase{"unspecified", u"0.0.0.0"_s}, HostileCase{"multicast", u"224.0.0.1"_s},
        HostileCase{"name_to_private", u"intranet.example"_s},
        HostileCase{"name_with_one_private", u"mixed.example"_s}),
    test::CaseName{});

TEST_F(LinkPreviewFetch, RedirectsAreCheckedAtEveryHop)
{
    LinkPreviewFetcher fetcher(m_clock, m_resolver, pagesAllowed());
    for (const QString &target :
         {trapUrl(u"127.0.0.1"_s), trapUrl(u"intranet.example"_s), u"file:///etc/passwd"_s}) {
        SCOPED_TRACE(target.toStdString());
        const QString url =
            pageUrl(u"/redirect?to="_s + QString::fromUtf8(QUrl::toPercentEncoding(target)));
        const auto answer = test::runTask(fetcher.fetch(url));
        ASSERT_NE(answer.failure(), nullptr);
        EXPECT_TRUE(answer.failure()->is<LinkPreviewRefusedCause>())
            << answer.failure()->message.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_trapConnections, 0);
    EXPECT_EQ(m_pages.requests("GET", u"/redirect"_s).size(), 3);
}

TEST_F(LinkPreviewFetch, FollowsThreeRedirectsAndNoMore)
{
    m_pageSet->put(u"index"_s, "<html><head><title>Arrived</title></head></html>");
    LinkPreviewFetcher fetcher(m_clock, m_resolver, pagesAllowed());
    const auto three = test::runTask(fetcher.fetch(pageUrl(u"/hop/2"_s)));
    ASSERT_NE(three.data(), nullptr);
    ASSERT_TRUE(three.data()->has_value());
    EXPECT_EQ((*three.data())->title, u"Arrived"_s);

    const auto four = test::runTask(fetcher.fetch(pageUrl(u"/hop/3"_s)));
    ASSERT_NE(four.failure(), nullptr);
    EXPECT_EQ(four.failure()->message, u"Too many redirects"_s);
}

TEST_F(LinkPreviewFetch, SendsNoCookieOrCredentialsEvenAfterACookieIsSet)
{
    m_pageSet->put(u"index"_s, "<title>Plain</title>");
    LinkPreviewFetcher fetcher(m_clock, m_resolver, pagesAllowed());
    const QString target = pageUrl(u"/page/index"_s);
    for (int i = 0; i < 2; ++i) {
        const auto answer = test::runTask(fetcher.fetch(
            pageUrl(u"/redirect?to="_s + QString::fromUtf8(QUrl::toPercentEncoding(target)))));
        ASSERT_NE(answer.data(), nullptr);
    }
    const auto credentialed = test::runTask(
        fetcher.fetch(u"http://user:secret@pages.example:%1/page/index"_s.arg(m_pages.port())));
    ASSERT_NE(credentialed.failure(), nullptr);

    const QList<test::FakeRequest> seen = m_pages.requests();
    ASSERT_EQ(seen.size(), 4);
    for (const test::FakeRequest &request : seen) {
        EXPECT_FALSE(request.hasHeader("Cookie")) << request.path.toStdString();
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path.toStdString();
        // The page sees the name it was asked by, though the connection went to the checked
        // address.
        EXPECT_EQ(request.header("Host"), u"pages.example:%1"_s.arg(m_pages.port()).toLatin1());
    }
}

TEST_F(LinkPreviewFetch, ReadsAtMostTheSizeCap)
{
    const QByteArray filler(LinkPreviewFetcher::kMaxBodyBytes, ' ');
    m_pageSet->put(u"early"_s,
                   "<head><meta property=\"og:title\" content=\"Early\"></head>" + filler + filler);
    m_pageSet->put(u"late"_s, filler + "<meta property=\"og:title\" content=\"Late\">" + filler);
    LinkPreviewFetcher fetcher(m_clock, m_resolver, pagesAllowed());

    const auto early = test::runTask(fetcher.fetch(pageUrl(u"/page/early"_s)));
    ASSERT_NE(early.data(), nullptr);
    ASSERT_TRUE(early.data()->has_value());
    EXPECT_EQ((*early.data())->title, u"Early"_s);

    const auto late = test::runTask(fetcher.fetch(pageUrl(u"/page/late"_s)));
    ASSERT_NE(late.data(), nullptr);
    ASSERT_TRUE(late.data()->has_value());
    EXPECT_EQ((*late.data())->title, std::nullopt);
}

TEST_F(LinkPreviewFetch, ASlowPageStopsAtTheDeadline)
{
    test::FakeGate gate;
    m_pages.script(
        "GET", u"/page/slow"_s,
        test::FakeAnswer::stallMidBody(
            &gate, test::FakeResponse::raw(200, QByteArray(4000, 'x'), "text/html"), 100));
    LinkPreviewFetcher fetcher(m_clock, m_resolver, pagesAllowed());
    auto task = fetcher.fetch(pageUrl(u"/page/slow"_s));
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() > 0; }));
    m_clock.advance(4900ms);
    QCoreApplication::processEvents();
    m_clock.advance(100ms);
    const auto answer = test::runTask(std::move(task));
    ASSERT_NE(answer.failure(), nullptr);
    EXPECT_TRUE(fetcher.isTimeout(*answer.failure()));
    gate.release();
}

TEST_F(LinkPreviewFetch, ErrorStatusAndNonHtml)
{
    m_pageSet->put(u"pdf"_s, "%PDF-1.4", "application/pdf");
    LinkPreviewFetcher fetcher(m_clock, m_resolver, pagesAllowed());
    const auto missing = test::runTask(fetcher.fetch(pageUrl(u"/page/absent"_s)));
    ASSERT_NE(missing.failure(), nullptr);
    EXPECT_EQ(linkPreviewFailureReason(*missing.failure(), false), u"HTTP 404"_s);
    const auto pdf = test::runTask(fetcher.fetch(pageUrl(u"/page/pdf"_s)));
    ASSERT_NE(pdf.data(), nullptr);
    EXPECT_FALSE(pdf.data()->has_value());
}

struct PictureCase {
    const char *name;
    /// The og:image of a public page, from the page's and the trap's addresses.
    QString (*picture)(const QString &page, const QString &trap);
    bool fetched;
};

QString picturePageUrl(const QString &page, const QString &path)
{
    return QUrl(page).resolved(QUrl(path)).toString();
}

class LinkPreviewPicture
    : public LinkPreviewFetch
    , public ::testing::WithParamInterface<PictureCase> {
protected:
    // The session's preview and file cache as the cards reach them, the page
    // reader under the tests' policy (this page host counts as public).
    ProviderContainer makeContainer()
    {
        AppDatabase *database = &m_database.db();
        const QString folder = QDir(m_database.folder()).filePath(u"file_cache"_s);
        return ProviderContainer(
            {openGraphFetcherProvider.overrideWithValue(std::shared_ptr<OpenGraphFetcher>(
                 std::make_shared<LinkPreviewFetcher>(m_clock, m_resolver, pagesAllowed()))),
             linkPreviewPictureImplOverride(), appDatabaseProvider.overrideWithValue(database),
             cacheLocalDataSourceProvider.overrideWith([database, folder](Ref &ref) {
                 return std::make_shared<CacheLocalDataSource>(database->cacheEntriesDao(), folder,
                                                               ref.clock());
             })},
            m_clock);
    }

    test::TempDatabase m_database;
};

TEST_P(LinkPreviewPicture, IsFetchedUnderThePagesChecksOnly)
{
    QImage cup(40, 30, QImage::Format_RGB32);
    cup.fill(0x884422);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(cup.save(&buffer, "PNG"));
    m_pageSet->put(u"cup"_s, png, "image/png");
    m_pageSet->put(u"index"_s, "<title>Not a picture</title>");
    const QString card = pageUrl(u"/page/card"_s);
    const QString picture = GetParam().picture(card, trapUrl(u"127.0.0.1"_s));
    m_pageSet->put(u"card"_s,
                   "<meta property=\"og:title\" content=\"Card\"><meta property=\"og:image\" "
                   "content=\"" +
                       picture.toUtf8() + "\">");

    ProviderContainer container = makeContainer();
    auto previewSub = container.listen(linkPreviewProvider(card),
                                       [](const AsyncValue<std::optional<LinkPreview>> &) {});
    auto previewing = container.future(linkPreviewProvider(card));
    const Result<std::optional<LinkPreview>> preview = test::runTask(std::move(previewing));
    ASSERT_NE(preview.data(), nullptr);
    ASSERT_TRUE(preview.data()->has_value());
    const std::optional<QString> image = (*preview.data())->image;
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(isOutsideCacheAddress(*image));

    // As the composer's card and the painted bubble ask for it.
    const auto file = cachedFileProvider(*image);
    auto fileSub = container.listen(file, [](const AsyncValue<QString> &) {});
    auto fetching = container.future(file);
    const Result<QString> cached = test::runTask(std::move(fetching));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_trapConnections, 0);
    if (!GetParam().fetched) {
        EXPECT_TRUE(cached.isFailure());
        return;
    }
    ASSERT_NE(cached.data(), nullptr) << cached.failure()->message.toStdString();
    QFile saved(*cached.data());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png);
    EXPECT_EQ(saved.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkPreviewPicture,
    ::testing::Values(PictureCase{"public_picture",
                                  [](const QString &page, const QString &) {
                                      return picturePageUrl(page, u"/page/cup"_s);
                                  },
                                  true},
                      PictureCase{"loopback_of_a_public_page",
                                  [](const QString &, const QString &trap) { return trap; }, false},
                      PictureCase{"cloud_metadata",
                                  [](const QString &, const QString &) {
                                      return u"http://169.254.169.254/latest/meta-data/"_s;
                                  },
                                  false},
                      PictureCase{"name_of_a_private_address",
                                  [](const QString &, const QString &trap) {
                                      return u"http://intranet.example:%1/p.png"_s.arg(
                                          QUrl(trap).port());
                                  },
                                  false},
                      PictureCase{"redirect_to_loopback",
                                  [](const QString &page, const QString &trap) {
                                      return picturePageUrl(
                                          page,
                                          u"/redirect?to="_s +
                                              QString::fromUtf8(QUrl::toPercentEncoding(trap)));
                                  },
                                  false},
                      PictureCase{"page_that_is_not_a_picture",
                                  [](const QString &page, const QString &) {
                                      return picturePageUrl(page, u"/page/index"_s);
                                  },
                                  false}),
    test::CaseName{});

// An outside address the composition gave no checked reader for is refused,
// never fetched by the cache's own client.
TEST_F(LinkPreviewFetch, TheFileCacheRefusesOutsideAddressesWithoutACheckedReader)
{
    test::TempDatabase database;
    AppDatabase *db = &database.db();
    const QString folder = QDir(database.folder()).filePath(u"file_cache"_s);
    ProviderContainer container({appDatabaseProvider.overrideWithValue(db),
                                 cacheLocalDataSourceProvider.overrideWith([db, folder](Ref &ref) {
                                     return std::make_shared<CacheLocalDataSource>(
                                         db->cacheEntriesDao(), folder, ref.clock());
                                 })},
                                m_clock);
    const auto file = cachedFileProvider(outsideCacheAddress(trapUrl(u"127.0.0.1"_s)));
    auto sub = container.listen(file, [](const AsyncValue<QString> &) {});
    auto fetching = container.future(file);
    EXPECT_TRUE(test::runTask(std::move(fetching)).isFailure());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_trapConnections, 0);
}

QByteArray previewPage(const char *file)
{
    QFile f(QStringLiteral(TAVRIN_PREVIEW_PAGES_DIR "/") + QString::fromLatin1(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ScanCase {
    const char *name;
    QByteArray html;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> image;
    std::optional<QString> siteName;
};

class OpenGraphScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OpenGraphScan, GivesTheListedRecord)
{
    ASSERT_FALSE(GetParam().html.isEmpty());
    const OpenGraphRecord record =
        scanOpenGraph(GetParam().html, QUrl(u"https://docs.example/guide/page.html"_s));
    EXPECT_EQ(record.title, GetParam().title);
    EXPECT_EQ(record.description, GetParam().description);
    EXPECT_EQ(record.image, GetParam().image);
    EXPECT_EQ(record.siteName, GetParam().siteName);
}

INSTANTIATE_TEST_SUITE_P(
    SavedAndMadePages, OpenGraphScan,
    ::testing::Values(
        ScanCase{"libffi_manual", previewPage("libffi_introduction.html"),
                 u"Introduction (libffi: the portable foreign function interface library)"_s,
                 u"Introduction (libffi: the portable foreign function interface library)"_s,
                 std::nullopt, std::nullopt},
        ScanCase{"zlib_example", previewPage("zlib_how.html"), u"zlib Usage Example"_s,
                 std::nullopt, std::nullopt, std::nullopt},
        ScanCase{"libxslt_reference", previewPage("libxslt_book1.html"),
                 u"Reference Manual for libxslt"_s, std::nullopt, std::nullopt, std::nullopt},
        ScanCase{"open_graph_relative_image",
                 "<html><head><!-- <meta property=\"og:title\" content=\"Old\"> -->"
                 "<meta property='og:title' content='Caf&eacute; &amp; Tea &#x1F375;'>"
                 "<meta content=\"Menu\" property=\"og:description\">"
                 "<META PROPERTY=og:image CONTENT=../img/cup.png>"
                 "<meta property=\"og:site_name\" content=\"  Shop  \">"
                 "<title>Fallback</title></head></html>",
                 u"Caf&eacute; & Tea \U0001F375"_s, u"Menu"_s,
                 u"https://docs.example/img/cup.png"_s, u"Shop"_s},
        ScanCase{"script_and_unsafe_image",
                 "<script>var s='<meta property=\"og:title\" content=\"x\">'</script>"
                 "<meta name=\"twitter:title\" content=\"Card\">"
                 "<meta property=\"og:image\" content=\"javascript:alert(1)\">",
                 u"Card"_s, std::nullopt, std::nullopt, std::nullopt}),
    test::CaseName{});

struct ReasonCase {
    const char *name;
    QString message;
    bool timedOut;
    QString reason;
};

class PreviewFailureReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(PreviewFailureReason, IsShort)
{
    EXPECT_EQ(linkPreviewFailureReason(Failure{GetParam().message}, GetParam().timedOut),
              GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PreviewFailureReason,
    ::testing::Values(
        ReasonCase{"timeout", u"whatever"_s, true, u"timed out"_s},
        ReasonCase{"http_status", u"Request failed: HTTP 503 from server"_s, false, u"HTTP 503"_s},
        ReasonCase{"first_line", u"  broken pipe \nsecond"_s, false, u"broken pipe"_s},
        ReasonCase{"exactly_80", QString(80, u'a'), false, QString(80, u'a')},
        ReasonCase{"cut_at_81", QString(81, u'b'), false, QString(80, u'b') + QChar(0x2026)}),
    test::CaseName{});

TEST(LinkPreviewGateTest, FifthWaitsForTheFirstRelease)
{
    LinkPreviewGate gate(4);
    int entered = 0;
    std::vector<QCoro::Task<>> holders;
    const auto hold = [](LinkPreviewGate *g, int *count) -> QCoro::Task<> {
        co_await g->acquire();
        ++*count;
    };
    for (int i = 0; i < 5; ++i)
        holders.push_back(hold(&gate, &entered));
    EXPECT_EQ(entered, 4);
    EXPECT_EQ(gate.waiting(), 1);
    gate.release();
    EXPECT_EQ(entered, 5);
    EXPECT_EQ(gate.inUse(), 4);
    for (int i = 0; i < 4; ++i)
        gate.release();
    EXPECT_EQ(gate.inUse(), 0);
}

} // namespace
} // namespace tavrin
