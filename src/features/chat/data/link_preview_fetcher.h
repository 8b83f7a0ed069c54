#pragma once

#include "core/async/alive_guard.h"
#include "core/time/clock.h"
#include "core/types/result.h"
#include "features/chat/data/loopback_page_host.h"
#include "features/chat/data/open_graph_scanner.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tavrin {

/// The page did not answer within the fetch's deadline.
class LinkPreviewTimeoutCause final : public FailureCause {
public:
    ~LinkPreviewTimeoutCause() override;
};

/// The address (or one a redirect led to) is not on the public internet.
class LinkPreviewRefusedCause final : public FailureCause {
public:
    ~LinkPreviewRefusedCause() override;
};

/// Looks up the addresses of a host name. UI thread.
class LinkPreviewResolver {
public:
    LinkPreviewResolver() = default;
    LinkPreviewResolver(const LinkPreviewResolver &) = delete;
    LinkPreviewResolver &operator=(const LinkPreviewResolver &) = delete;
    virtual ~LinkPreviewResolver();
    /// Every address of the host; empty when it does not resolve within `timeout`.
    [[nodiscard]] virtual QCoro::Task<QList<QHostAddress>>
    lookup(QString host, std::chrono::milliseconds timeout) = 0;
};

/// The system's resolver (QHostInfo), with the deadline on `clock`.
class SystemLinkPreviewResolver final : public LinkPreviewResolver {
public:
    explicit SystemLinkPreviewResolver(Clock &clock);
    ~SystemLinkPreviewResolver() override;
    [[nodiscard]] QCoro::Task<QList<QHostAddress>>
    lookup(QString host, std::chrono::milliseconds timeout) override;

private:
    Clock *m_clock;
    /// Lookups answered after this resolver is gone are dropped with it.
    std::unique_ptr<QObject> m_context;
};

/// The loopback address for the one page host's name; every other name as
/// `others` answers it.
class LoopbackPageResolver final : public LinkPreviewResolver {
public:
    LoopbackPageResolver(LoopbackPageHost host, std::shared_ptr<LinkPreviewResolver> others);
    ~LoopbackPageResolver() override;
    [[nodiscard]] QCoro::Task<QList<QHostAddress>>
    lookup(QString host, std::chrono::milliseconds timeout) override;

private:
    LoopbackPageHost m_host;
    std::shared_ptr<LinkPreviewResolver> m_others;
};

namespace link_preview_fetch_detail {

/// A 2xx answer of a checked fetch.
struct CheckedAnswer {
    QByteArray body;
    /// More was sent than the fetch reads.
    bool capped = false;
    /// The address that answered, after redirects.
    QUrl url;
    QByteArray contentType;
};

} // namespace link_preview_fetch_detail

/// What the fetcher may connect to. The program uses `publicInternetOnly`;
/// tests allow their page host's loopback port on top of it.
struct LinkPreviewFetchPolicy {
    /// The host as written in the address (a name or a literal in any spelling).
    std::function<bool(QStringView host)> hostAllowed;
    /// Every address the host resolves to must pass, else the host is refused.
    std::function<bool(const QHostAddress &address, quint16 port)> addressAllowed;

    static LinkPreviewFetchPolicy publicInternetOnly();
    /// The public internet, and the loopback address at the host's port alone.
    static LinkPreviewFetchPolicy publicInternetAnd(LoopbackPageHost host);
};

/// Reads a web page a member posted and answers its Open Graph record, and
/// the picture that record names, without telling either host anything about
/// the reader: a network client of its own (no cookies, no credentials, no
/// proxy, no cache), http and https only, every host resolved and checked
/// against the policy before a connection is made, the connection made to the
/// checked address (so a second lookup cannot lead elsewhere), redirects
/// followed by hand and checked again (at most 3). A page: at most 512 KiB
/// read and 5 s spent on the clock; one that is not HTML answers none. A
/// picture: an image/* answer of at most 8 MiB within 15 s, else a failure.
/// Failures: `LinkPreviewTimeoutCause`, `LinkPreviewRefusedCause`, "HTTP
/// <status>" for an error status, else the network's text. UI thread.
class LinkPreviewFetcher final : public OpenGraphFetcher {
public:
    static constexpr qint64 kMaxBodyBytes = 512 * 1024;
    static constexpr std::chrono::milliseconds kDeadline{5000};
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kPictureDeadline{15000};
    static constexpr int kMaxRedirects = 3;

    LinkPreviewFetcher(
        Clock &clock, std::shared_ptr<LinkPreviewResolver> resolver,
        LinkPreviewFetchPolicy policy = LinkPreviewFetchPolicy::publicInternetOnly());
    ~LinkPreviewFetcher() override;
    LinkPreviewFetcher(const LinkPreviewFetcher &) = delete;
    LinkPreviewFetcher &operator=(const LinkPreviewFetcher &) = delete;

    [[nodiscard]] QCoro::Task<Result<std::optional<OpenGraphRecord>>> fetch(QString address);
    [[nodiscard]] QCoro::Task<Result<std::optional<OpenGraphRecord>>>
    fetchOpenGraph(QString address) override
    {
        return fetch(std::move(address));
    }
    [[nodiscard]] QCoro::Task<VoidResult> fetchPicture(QString address, QString path) override;
    [[nodiscard]] bool isTimeout(const Failure &failure) const override
    {
        return failure.is<LinkPreviewTimeoutCause>();
    }

private:
    /// One checked GET, redirects followed: the 2xx answer, at most `maxBytes` read.
    [[nodiscard]] QCoro::Task<Result<link_preview_fetch_detail::CheckedAnswer>>
    checkedGet(QString address, QByteArray accept, qint64 maxBytes,
               std::chrono::milliseconds deadline);

    Clock *m_clock;
    std::shared_ptr<LinkPreviewResolver> m_resolver;
    LinkPreviewFetchPolicy m_policy;
    std::unique_ptr<QNetworkAccessManager> m_network;
    AliveGuard m_alive;
};

} // namespace tavrin
