#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_side_records.h"

#include <QString>

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>

namespace tavrin {

/// What a page says about itself for a preview card.
struct OpenGraphRecord {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> image;
    std::optional<QString> siteName;
    std::optional<QString> url;

    bool operator==(const OpenGraphRecord &) const = default;
};

/// Reads a page's Open Graph record: none for a page with nothing to say; a
/// failure for a page that cannot be read (a time-out is told apart by its
/// cause, an error status reads "HTTP <status>").
class OpenGraphFetcher {
public:
    OpenGraphFetcher() = default;
    OpenGraphFetcher(const OpenGraphFetcher &) = delete;
    OpenGraphFetcher &operator=(const OpenGraphFetcher &) = delete;
    virtual ~OpenGraphFetcher();
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<OpenGraphRecord>>>
    fetchOpenGraph(QString address) = 0;
    /// Writes the picture a page's record names into the file `path`, under
    /// the same checks as the page (a failure leaves no file). The file
    /// cache's outside addresses come here.
    [[nodiscard]] virtual QCoro::Task<VoidResult> fetchPicture(QString address, QString path) = 0;
    /// Whether a failure of fetchOpenGraph was its time-out.
    [[nodiscard]] virtual bool isTimeout(const Failure &failure) const = 0;
};

/// A counting gate: at most `permits` holders at once, waiters served first
/// come, first served; a release hands the permit straight to the next waiter.
/// UI thread.
class LinkPreviewGate final {
public:
    explicit LinkPreviewGate(int permits = 4);
    LinkPreviewGate(const LinkPreviewGate &) = delete;
    LinkPreviewGate &operator=(const LinkPreviewGate &) = delete;
    ~LinkPreviewGate();

    struct Waiter {
        std::coroutine_handle<> handle;
        bool granted = false;
    };
    struct Acquire {
        LinkPreviewGate &gate;
        std::shared_ptr<Waiter> waiter;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}
    };
    /// Completes holding a permit; every acquire needs one release.
    [[nodiscard]] Acquire acquire() { return Acquire{*this, {}}; }
    void release();

    [[nodiscard]] int inUse() const { return m_inUse; }
    [[nodiscard]] int waiting() const { return static_cast<int>(m_waiters.size()); }

private:
    int m_permits;
    int m_inUse = 0;
    std::deque<std::shared_ptr<Waiter>> m_waiters;
};

/// The short reason a preview fetch failed, for the log: "timed out", "HTTP
/// <status>" found in the text, else the text's first line (at most 80
/// characters, then "…").
QString linkPreviewFailureReason(const Failure &failure, bool timedOut);

/// The card of a record (texts trimmed, the record's address or else the one
/// asked, the picture as an outside address of the file cache, so it is
/// fetched only through the checked reader); none when it has no title,
/// description or image.
std::optional<LinkPreview> linkPreviewFromRecord(const OpenGraphRecord &record,
                                                 const QString &requestedAddress);

/// The session's page reader; the composition sets the safe fetcher.
extern const Provider<std::shared_ptr<OpenGraphFetcher>> openGraphFetcherProvider;
/// The one gate of 4 every preview fetch of the session passes.
extern const Provider<std::shared_ptr<LinkPreviewGate>> linkPreviewGateProvider;
/// The preview of one address: none when the page gives nothing to show; a
/// failure stays until nobody listens (no retry in a loop).
extern const FutureProvider<std::optional<LinkPreview>>::family<QString> linkPreviewProvider;

} // namespace tavrin
