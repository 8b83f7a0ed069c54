/*
 * Turns a web address into an optional preview card. linkPreviewProvider hands the session's
 * fetcher and gate to fetchLinkPreview, which waits for a permit, reads the page's record, gives
 * the permit back and maps the record to a card. Failures are passed on unchanged, while a record
 * without content ends as a success holding no card. The gate's count and queue are plain members
 * without locking, so acquire and release must stay on one thread.
 */
#include "features/chat/domain/link_previews.h"

#include "base_repositories/local_persistence/file_cache_keys.h"
#include "core/state/required_override.h"
#include "core/time/clock.h"
#include "features/chat/domain/link_preview_logging.h"
#include "utils/text/text_helpers.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

OpenGraphFetcher::~OpenGraphFetcher() = default;

LinkPreviewGate::LinkPreviewGate(int permits)
    : m_permits(permits)
{
}

LinkPreviewGate::~LinkPreviewGate() = default;

// Taking the permit here lets a coroutine go on without suspending. With 4 permits the fifth
// caller gets false and is queued by await_suspend.
bool LinkPreviewGate::Acquire::await_ready()
{
    if (gate.m_inUse < gate.m_permits) {
        ++gate.m_inUse;
        return true;
    }
    return false;
}

void LinkPreviewGate::Acquire::await_suspend(std::coroutine_handle<> handle)
{
    // The waiter is shared by the queue and the Acquire object, so it outlives whichever lets go
    // of it first.
    waiter = std::make_shared<Waiter>();
    waiter->handle = handle;
    gate.m_waiters.push_back(waiter);
}

void LinkPreviewGate::release()
{
    if (!m_waiters.empty()) {
        // The permit passes to the first waiter; the count stays.
        const std::shared_ptr<Waiter> next = m_waiters.front();
        // The waiter leaves the queue before it is resumed, because the resumed coroutine runs
        // inside this call and may use the gate again.
        m_waiters.pop_front();
        next->granted = true;
        next->handle.resume();
        return;
    }
    // Reached only with an empty queue; the check keeps an unmatched release from taking the count
    // below zero.
    if (m_inUse > 0)
        --m_inUse;
}

QString linkPreviewFailureReason(const Failure &failure, bool timedOut)
{
    if (timedOut)
        return u"timed out"_s;
    // Finds the status anywhere in the message: "request failed: HTTP 404 Not Found" gives "HTTP
    // 404".
    static const QRegularExpression httpStatus(u"HTTP (\\d{3})"_s);
    const auto m = httpStatus.match(failure.message);
    if (m.hasMatch())
        return u"HTTP "_s + m.captured(1);
    const QString line = failure.message.section(u'\n', 0, 0).trimmed();
    // A line of 100 characters becomes 81: the first 80 and the ellipsis.
    if (line.size() > 80)
        return line.left(80) + QChar(0x2026);
    return line;
}

namespace {

// An absent value stays absent, but a blank one becomes an empty string, so callers still have to
// test for emptiness.
std::optional<QString> linkPreviewTrimmed(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    return value->trimmed();
}

} // namespace

std::optional<LinkPreview> linkPreviewFromRecord(const OpenGraphRecord &record,
                                                 const QString &requestedAddress)
{
    LinkPreview preview;
    const QString url = record.url ? record.url->trimmed() : QString();
    // A missing or blank record address falls back to the one asked for.
    preview.url = url.isEmpty() ? requestedAddress : url;
    preview.title = linkPreviewTrimmed(record.title);
    preview.description = linkPreviewTrimmed(record.description);
    preview.image = linkPreviewTrimmed(record.image);
    // The page chose this address: it is fetched as the page was.
    if (preview.image && !preview.image->isEmpty())
        preview.image = outsideCacheAddress(*preview.image);
    preview.siteName = linkPreviewTrimmed(record.siteName);
    // Tested after trimming, so that texts of spaces alone have already become empty.
    if (!preview.hasContent())
        return std::nullopt;
    return preview;
}

const Provider<std::shared_ptr<OpenGraphFetcher>> openGraphFetcherProvider{
    mustBeOverridden<std::shared_ptr<OpenGraphFetcher>>("openGraphFetcherProvider")};

const Provider<std::shared_ptr<LinkPreviewGate>> linkPreviewGateProvider{
    [](Ref &) { return std::make_shared<LinkPreviewGate>(4); }};

namespace {

// A named coroutine (not a lambda) so that the frame holds only its parameters.
QCoro::Task<Result<std::optional<LinkPreview>>>
fetchLinkPreview(std::shared_ptr<OpenGraphFetcher> fetcher, std::shared_ptr<LinkPreviewGate> gate,
                 Clock *clock, QString address)
{
    co_await gate->acquire();
    qCInfo(lcChatLinkPreview).noquote()
        << "OG unfurl START" << QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    // The clock starts once the permit is held, so the logged time leaves out the wait at the
    // gate.
    const auto started = clock->monotonic();
    auto fetch = fetcher->fetchOpenGraph(address);
    Result<std::optional<OpenGraphRecord>> answer = co_await std::move(fetch);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock->monotonic() - started);
    // Release can run the next waiter's fetch up to its next suspension before returning. The
    // elapsed time is therefore taken first, and the next START line may precede this fetch's END
    // line.
    gate->release();
    if (const Failure *failure = answer.failure()) {
        // The address is the member's text: it is not logged.
        qCInfo(lcChatLinkPreview).noquote()
            << red(u"✕ fail to fetch (%1, %2ms)"_s
                       .arg(linkPreviewFailureReason(*failure, fetcher->isTimeout(*failure)))
                       .arg(elapsed.count()));
        co_return Result<std::optional<LinkPreview>>(*failure);
    }
    std::optional<LinkPreview> preview;
    // Two checks: the pointer tells whether there is an answer, the optional behind it whether the
    // page had a record.
    if (const std::optional<OpenGraphRecord> *record = answer.data(); record && *record)
        preview = linkPreviewFromRecord(**record, address);
    qCInfo(lcChatLinkPreview).noquote() << u"OG unfurl END in %1ms — card=%2"_s.arg(elapsed.count())
                                               .arg(preview.has_value() ? u"true"_s : u"false"_s);
    co_return Result<std::optional<LinkPreview>>::success(std::move(preview));
}

} // namespace

const FutureProvider<std::optional<LinkPreview>>::family<QString> linkPreviewProvider{
    [](Ref ref, QString address) -> QCoro::Task<Result<std::optional<LinkPreview>>> {
        // The dependencies are passed as parameters, so the coroutine keeps its own shared
        // pointers to fetcher and gate; the clock is a plain pointer and must outlive the fetch.
        return fetchLinkPreview(ref.watch(openGraphFetcherProvider),
                                ref.watch(linkPreviewGateProvider), &ref.clock(),
                                std::move(address));
    },
    kAutoDispose};

} // namespace tavrin
