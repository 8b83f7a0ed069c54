/*
 * Fetches web pages and pictures for link previews through one shared routine, `checkedGet`. For
 * each hop it checks the address, resolves the host, checks every resolved address against the
 * policy, then connects to a checked address while still presenting the host's name. A redirect
 * sends the new address through the same steps, with one deadline covering all hops. `fetch` turns
 * the answer into an Open Graph record and `fetchPicture` writes it to a file. The resolvers and
 * policies are passed in, so what counts as reachable is decided outside the fetch loop.
 */
#include "features/chat/data/link_preview_fetcher.h"

#include "core/async/signal_wait.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/network/network_reply_ptr.h"
#include "core/storage/private_files.h"
#include "features/chat/data/logging.h"
#include "utils/link_preview/link_preview_url.h"

#include <QFile>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

constexpr QStringView kLinkPreviewFetcherComponent = u"LinkPreviewFetcher";

LinkPreviewTimeoutCause::~LinkPreviewTimeoutCause() = default;
LinkPreviewRefusedCause::~LinkPreviewRefusedCause() = default;
LinkPreviewResolver::~LinkPreviewResolver() = default;

// Named (not file-local) because coroutine frames hold them.
namespace link_preview_fetch_detail {

// Shared by the `readyRead` handler, which fills it, and the coroutine, which reads it once the
// reply has ended. `capped` means the body was cut at the limit.
struct PreviewBody {
    QByteArray bytes;
    bool capped = false;
};

using PreviewReplyPtr = NetworkReplyPtr;

} // namespace link_preview_fetch_detail

namespace {

// The cause type, not the text, is what lets a caller tell a refusal from a timeout or a network
// error.
Failure previewRefused(QString why)
{
    return Failure{u"Link preview refused: "_s + why, std::make_shared<LinkPreviewRefusedCause>()};
}

Failure previewTimedOut()
{
    return Failure{u"Link preview timed out"_s, std::make_shared<LinkPreviewTimeoutCause>()};
}

// With a 5000 ms deadline and 1200 ms gone this gives 3800 ms. Once the deadline has passed it is
// zero or negative, so callers test for `<= 0` before starting a wait.
std::chrono::milliseconds previewTimeLeft(const Clock &clock, std::chrono::microseconds started,
                                          std::chrono::milliseconds deadline)
{
    return deadline -
           std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonic() - started);
}

quint16 previewPortOf(const QUrl &url)
{
    return static_cast<quint16>(url.port(url.scheme() == u"https"_s ? 443 : 80));
}

// The host header as the page expects it: the name, with the port when it is
// not the scheme's own; IPv6 literals in brackets.
QByteArray previewHostHeader(const QUrl &url)
{
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const int port = url.port(-1);
    if (port >= 0)
        host += u':' + QString::number(port);
    return host.toLatin1();
}

QByteArray previewCharsetOf(const QByteArray &contentType)
{
    // The search runs on a lowered copy, but the value is cut from the original at the same
    // offset. `text/html; Charset="utf-8"; x=1` skips the 8 characters of `charset=`, stops at the
    // next semicolon and loses its quotes, giving `utf-8`. Without a charset the result is empty.
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at < 0)
        return {};
    QByteArray charset = contentType.mid(at + 8);
    const qsizetype end = charset.indexOf(';');
    if (end >= 0)
        charset.truncate(end);
    return charset.trimmed().replace('"', QByteArray()).replace('\'', QByteArray());
}

} // namespace

SystemLinkPreviewResolver::SystemLinkPreviewResolver(Clock &clock)
    : m_clock(&clock)
    , m_context(std::make_unique<QObject>())
{
}

SystemLinkPreviewResolver::~SystemLinkPreviewResolver() = default;

QCoro::Task<QList<QHostAddress>>
SystemLinkPreviewResolver::lookup(QString host, std::chrono::milliseconds timeout)
{
    // The timer and the lookup race to wake the coroutine. Both shared objects are captured by the
    // callback, because the system's answer can arrive after the timeout, when this frame is
    // already gone.
    auto once = std::make_shared<WakeOnce>();
    auto found = std::make_shared<QList<QHostAddress>>();
    once->setTimer(m_clock->startTimer(timeout, [once] { once->wake(); }));
    QHostInfo::lookupHost(host, m_context.get(), [once, found](const QHostInfo &info) {
        // After a timeout the caller has already moved on, so a late answer is dropped.
        if (once->isDone())
            return;
        if (info.error() == QHostInfo::NoError)
            *found = info.addresses();
        once->wake();
    });
    co_await *once;
    // A timeout and a failed lookup both leave the list empty; the caller tells them apart by its
    // own clock.
    QList<QHostAddress> addresses = *found;
    co_return addresses;
}

LoopbackPageResolver::LoopbackPageResolver(LoopbackPageHost host,
                                           std::shared_ptr<LinkPreviewResolver> others)
    : m_host(std::move(host))
    , m_others(std::move(others))
{
}

LoopbackPageResolver::~LoopbackPageResolver() = default;

QCoro::Task<QList<QHostAddress>> LoopbackPageResolver::lookup(QString host,
                                                              std::chrono::milliseconds timeout)
{
    // The page host is answered at once, without a system lookup and without using `timeout`.
    if (host.compare(m_host.name, Qt::CaseInsensitive) == 0)
        co_return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    auto asking = m_others->lookup(std::move(host), timeout);
    QList<QHostAddress> addresses = co_await std::move(asking);
    co_return addresses;
}

// The two tests run at different moments: the host is judged before any lookup, each address after
// it. The port plays no part here.
LinkPreviewFetchPolicy LinkPreviewFetchPolicy::publicInternetOnly()
{
    return LinkPreviewFetchPolicy{
        [](QStringView host) { return !isLocalOrPrivateHost(host); },
        [](const QHostAddress &address, quint16) { return !isLocalOrPrivateAddress(address); }};
}

LinkPreviewFetchPolicy LinkPreviewFetchPolicy::publicInternetAnd(LoopbackPageHost host)
{
    // Lowered because `checkedGet` passes the host in lower case and the comparison below is
    // exact.
    const QString name = host.name.toLower();
    const quint16 open = host.port;
    return LinkPreviewFetchPolicy{
        [name](QStringView asked) { return asked == name || !isLocalOrPrivateHost(asked); },
        [open](const QHostAddress &address, quint16 port) {
            return (address == QHostAddress(QHostAddress::LocalHost) && port == open) ||
                   !isLocalOrPrivateAddress(address);
        }};
}

LinkPreviewFetcher::LinkPreviewFetcher(Clock &clock, std::shared_ptr<LinkPreviewResolver> resolver,
                                       LinkPreviewFetchPolicy policy)
    : m_clock(&clock)
    , m_resolver(std::move(resolver))
    , m_policy(std::move(policy))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // A proxy would make the connection to an address this client never checked.
    m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // Redirects must come back to `checkedGet`; if the manager followed them itself, it would
    // connect before the new host was checked.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Strict transport security could turn an http request into https inside the manager, after
    // scheme and port were already settled here.
    m_network->setStrictTransportSecurityEnabled(false);
}

LinkPreviewFetcher::~LinkPreviewFetcher() = default;

QCoro::Task<Result<link_preview_fetch_detail::CheckedAnswer>>
LinkPreviewFetcher::checkedGet(QString address, QByteArray accept, qint64 maxBytes,
                               std::chrono::milliseconds deadline)
{
    using link_preview_fetch_detail::CheckedAnswer;
    using Answer = Result<CheckedAnswer>;
    // The fetcher can be destroyed while this coroutine is suspended. The token is tested after
    // each wait, before `m_clock`, `m_network` or another member is used again.
    const AliveToken fetcherAlive = m_alive.token();
    using link_preview_fetch_detail::PreviewBody;
    using link_preview_fetch_detail::PreviewReplyPtr;
    // Taken once, outside the loop, so lookups, redirects and reading all spend the same budget.
    const std::chrono::microseconds started = m_clock->monotonic();

    QUrl url(address.trimmed(), QUrl::StrictMode);
    // No end condition: each pass either returns or follows a redirect. `hop` counts the redirects
    // followed so far.
    for (int hop = 0;; ++hop) {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s))
            co_return Answer(previewRefused(u"not a web address"_s));
        // Credentials in the address would be sent to whoever posted it.
        if (!url.userInfo().isEmpty())
            co_return Answer(previewRefused(u"credentials in the address"_s));
        const QString host = url.host(QUrl::FullyDecoded).toLower();
        if (host.isEmpty() || !m_policy.hostAllowed(host))
            co_return Answer(previewRefused(u"private host"_s));
        const quint16 port = previewPortOf(url);

        if (previewTimeLeft(*m_clock, started, deadline).count() <= 0)
            co_return Answer(previewTimedOut());
        auto lookup = m_resolver->lookup(host, previewTimeLeft(*m_clock, started, deadline));
        const QList<QHostAddress> addresses = co_await std::move(lookup);
        if (!fetcherAlive)
            co_return Answer(Failure{u"Link preview cancelled"_s});
        // An empty list can mean a timeout or an unknown host; the time left decides which failure
        // is reported.
        if (addresses.isEmpty())
            co_return Answer(previewTimeLeft(*m_clock, started, deadline).count() <= 0
                                 ? previewTimedOut()
                                 : Failure{u"Host not found"_s});
        // A name with one private address among public ones is refused: the
        // connection could be made to any of them.
        for (const QHostAddress &each : addresses) {
            if (!m_policy.addressAllowed(each, port))
                co_return Answer(previewRefused(u"private address"_s));
        }

        // Only the host is swapped for the address; scheme, port, path and query stay. `url` keeps
        // the name, which the Host header, the certificate check and relative redirects still
        // need.
        QUrl pinned = url;
        QHostAddress target = addresses.first();
        // A scope id would be printed after a `%` and become part of the URL's host.
        target.setScopeId(QString());
        pinned.setHost(target.toString());
        QNetworkRequest request(pinned);
        request.setRawHeader("Host", previewHostHeader(url));
        // The URL now holds an address, so the certificate has to be matched against the host's
        // name instead.
        if (scheme == u"https"_s)
            request.setPeerVerifyName(host);
        request.setRawHeader("User-Agent", "Mozilla/5.0 (compatible; TavrinLinkPreview/1.0)");
        request.setRawHeader("Accept", accept);
        // Compressed bodies would be inflated past the cap before they are counted.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // Cookies, stored credentials and the cache are switched off per request, so nothing from
        // an earlier fetch is sent or reused, whatever the manager holds.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
                             QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // The Host header set above belongs to HTTP/1.1; HTTP/2 carries the host in a
        // pseudo-header instead.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

        PreviewReplyPtr reply(m_network->get(request));
        auto body = std::make_shared<PreviewBody>();
        QNetworkReply *raw = reply.get();
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, maxBytes] {
            if (body->capped)
                return;
            // Reads at most one byte beyond the limit, which is how a body of exactly `maxBytes`
            // is told from a longer one. For a limit of 524288, reaching 524289 bytes cuts the
            // body back to 524288 and marks it capped.
            body->bytes += raw->read(maxBytes + 1 - body->bytes.size());
            if (body->bytes.size() > maxBytes) {
                body->bytes.truncate(maxBytes);
                // Set before `abort()`, which can emit signals at once; the code they wake must
                // already see the body as capped.
                body->capped = true;
                raw->abort();
            }
        });
        // A reply that has already finished will not emit `finished` again, so waiting for it
        // would only run out the deadline.
        if (!raw->isFinished()) {
            const auto left = previewTimeLeft(*m_clock, started, deadline);
            if (left.count() <= 0)
                co_return Answer(previewTimedOut());
            auto wait = waitForSignal(*m_clock, raw, &QNetworkReply::finished, left);
            const auto finished = co_await std::move(wait);
            if (!fetcherAlive)
                co_return Answer(Failure{u"Link preview cancelled"_s});
            // If the timer won but the reply has finished in the meantime, the answer is still
            // used.
            if (!finished && !raw->isFinished())
                co_return Answer(previewTimedOut());
        }
        // Picks up what is still buffered when the reply ends. The body is at most `maxBytes`
        // here, so the read length is never negative, and anything left after it means the body
        // was longer.
        if (!body->capped && raw->bytesAvailable() > 0) {
            body->bytes += raw->read(maxBytes - body->bytes.size());
            if (raw->bytesAvailable() > 0)
                body->capped = true;
        }

        // Decisions rest on the status, not on the reply's error: a capped read ends in an aborted
        // reply, yet its 2xx answer is still wanted. Zero means no HTTP status arrived.
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 0) {
            if (body->capped)
                co_return Answer(Failure{u"Link preview read no answer"_s});
            co_return Answer(Failure{raw->errorString()});
        }
        if (status >= 300 && status < 400 && raw->hasRawHeader("Location")) {
            // With a limit of 3, redirects at hops 0, 1 and 2 are followed and one at hop 3 fails,
            // so at most four requests are made.
            if (hop >= kMaxRedirects)
                co_return Answer(Failure{u"Too many redirects"_s});
            const QUrl next = url.resolved(QUrl::fromEncoded(raw->rawHeader("Location")));
            devLog(lcChatRemote(), kLinkPreviewFetcherComponent,
                   QStringLiteral("redirect %1, hop %2").arg(status).arg(hop + 1));
            url = next;
            continue;
        }
        if (status < 200 || status >= 300)
            co_return Answer(Failure{u"HTTP "_s + QString::number(status)});
        CheckedAnswer answer;
        answer.body = std::move(body->bytes);
        answer.capped = body->capped;
        // The name form of the final address, not the numeric one that was connected to.
        answer.url = url;
        answer.contentType = raw->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        co_return Answer::success(std::move(answer));
    }
}

QCoro::Task<Result<std::optional<OpenGraphRecord>>> LinkPreviewFetcher::fetch(QString address)
{
    using Answer = Result<std::optional<OpenGraphRecord>>;
    // Nothing after this wait touches the fetcher's members, so no alive check is needed here.
    auto getting = checkedGet(std::move(address), "text/html,application/xhtml+xml;q=0.9,*/*;q=0.1",
                              kMaxBodyBytes, kDeadline);
    Result<link_preview_fetch_detail::CheckedAnswer> got = co_await std::move(getting);
    if (const Failure *failure = got.failure())
        co_return Answer(*failure);
    const link_preview_fetch_detail::CheckedAnswer &page = *got.data();
    const QByteArray mime = page.contentType.split(';').first().trimmed().toLower();
    // A missing content type is given the benefit of the doubt and scanned. Another type is a
    // success without a record, so callers can tell "no preview" from a failed fetch. A capped
    // page is still scanned for what was read.
    if (!mime.isEmpty() && mime != "text/html" && mime != "application/xhtml+xml")
        co_return Answer::success(std::optional<OpenGraphRecord>());
    devLog(lcChatRemote(), kLinkPreviewFetcherComponent,
           QStringLiteral("read %1 bytes, capped %2")
               .arg(page.body.size())
               .arg(page.capped ? QStringLiteral("true") : QStringLiteral("false")));
    co_return Answer::success(std::optional<OpenGraphRecord>(
        scanOpenGraph(page.body, page.url, previewCharsetOf(page.contentType))));
}

QCoro::Task<VoidResult> LinkPreviewFetcher::fetchPicture(QString address, QString path)
{
    auto getting = checkedGet(std::move(address), "image/*", kMaxPictureBytes, kPictureDeadline);
    Result<link_preview_fetch_detail::CheckedAnswer> got = co_await std::move(getting);
    if (const Failure *failure = got.failure())
        co_return VoidResult(*failure);
    const link_preview_fetch_detail::CheckedAnswer &picture = *got.data();
    // A partial picture shows nothing worth having.
    if (picture.capped)
        co_return VoidResult(Failure{u"Link preview picture over the size cap"_s});
    const QByteArray mime = picture.contentType.split(';').first().trimmed().toLower();
    // Unlike a page, a picture without a content type is rejected: an empty string does not start
    // with `image/`.
    if (!mime.startsWith("image/"))
        co_return VoidResult(Failure{u"Link preview picture is not an image"_s});
    QFile file(path);
    // The file is opened only after the download passed its checks, so a failed fetch leaves an
    // existing file at `path` alone. `flush()` is part of the test because writes are buffered and
    // a full disk may only show there. On failure the file is removed rather than left partly
    // written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnlyFile) ||
        file.write(picture.body) != picture.body.size() || !file.flush()) {
        file.remove();
        co_return VoidResult(Failure{u"Link preview picture not written"_s});
    }
    devLog(lcChatRemote(), kLinkPreviewFetcherComponent,
           QStringLiteral("picture %1 bytes").arg(picture.body.size()));
    co_return VoidResult::success();
}

} // namespace tavrin
