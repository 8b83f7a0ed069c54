/*
 * Reads one event-stream response and hands out its events one per call to next(). The first call
 * opens the request; later calls serve events already framed and read more bytes only when none
 * are left. A failure found while reading is held back until the events before it were given.
 * Every ending goes through endWith, which records the first outcome and stops the connection.
 */
#include "features/ai_assistant/data/sse_response_reader.h"

#include "core/network/exception_handler.h"
#include "core/network/http_byte_stream.h"
#include "core/network/http_fault.h"
#include "features/ai_assistant/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Only transport trouble is worth another try; an answer the service did give, a bad certificate
// or a cancellation is final.
bool isRetryableStreamFailure(const Failure &failure)
{
    const auto *fault = failure.as<HttpFault>();
    if (!fault)
        return false;
    switch (fault->kind) {
    case HttpFaultKind::ConnectTimeout:
    case HttpFaultKind::SendTimeout:
    case HttpFaultKind::ReceiveTimeout:
    case HttpFaultKind::ConnectionError: return true;
    // An unclassified fault counts as transport trouble only if it carries an error and no
    // response came.
    case HttpFaultKind::Unknown: return fault->error.has_value() && !fault->response.has_value();
    case HttpFaultKind::BadCertificate:
    case HttpFaultKind::BadResponse:
    case HttpFaultKind::Cancelled: return false;
    }
    return false;
}

namespace {

// Not inside the coroutine: a category's guard object cannot live in its frame.
void logMalformed(qint64 bytesRead)
{
    qCWarning(lcAssistantStream) << "malformed UTF-8 after" << bytesRead << "bytes";
}

} // namespace

void logUnreadableEvent(const SseEvent &event)
{
    qCWarning(lcAssistantStream) << "unreadable event" << event.name.value_or(QString()) << "of"
                                 << event.data.size() << "chars";
}

SseResponseReader::SseResponseReader(Open open)
    : m_open(std::move(open))
{
}

SseResponseReader::~SseResponseReader()
{
    if (m_body)
        m_body->abort();
}

SseStreamFailure SseResponseReader::failureOf(const Failure &failure)
{
    return SseStreamFailure{ExceptionHandler::handleException(failure),
                            isRetryableStreamFailure(failure)};
}

// The reader has to be owned by a shared_ptr, or shared_from_this throws. Calls must not overlap:
// the next one starts after the last has ended.
QCoro::Task<std::optional<SseEvent>> SseResponseReader::next()
{
    // The listener may drop its handle while this waits.
    const std::shared_ptr<SseResponseReader> self = shared_from_this();
    if (!m_opened && !m_ended) {
        // Set before the wait, so the request is opened at most once.
        m_opened = true;
        auto opening = m_open(m_cancel.token());
        Result<HttpResponse> head = co_await std::move(opening);
        // cancel() or finish() may have run during the wait; the outcome is then already recorded
        // and the answer is dropped.
        if (m_ended)
            co_return std::nullopt;
        if (head.isFailure()) {
            endWith(failureOf(*head.failure()));
            co_return std::nullopt;
        }
        m_body = head.data()->stream;
        if (!m_body) {
            endWith(SseStreamFailure{u"Empty response stream"_s, false});
            co_return std::nullopt;
        }
    }
    while (!m_ended) {
        // If one chunk completes three events, this call gives the first and the next two calls
        // give the others without reading.
        if (m_readyAt < m_ready.size())
            co_return std::move(m_ready[m_readyAt++]);
        m_ready.clear();
        m_readyAt = 0;
        // Checked only after the list is drained, so the events completed before a failure still
        // reach the listener.
        if (m_inputDone) {
            endWith(m_afterReady);
            break;
        }
        auto reading = m_body->next();
        std::optional<QByteArray> bytes = co_await std::move(reading);
        if (m_ended)
            break;
        if (!bytes) {
            m_inputDone = true;
            // A broken connection skips the framer's finish, so a half-collected event is not
            // given as if it were whole. The fault travels inside the Failure, where the retry
            // check looks for it.
            if (const auto &fault = m_body->fault()) {
                m_afterReady =
                    failureOf(Failure{fault->message, std::make_shared<HttpFault>(*fault)});
            } else if (!m_framer.finish(m_ready)) {
                logMalformed(m_bytesRead);
                m_afterReady = failureOf(Failure{});
            }
            continue;
        }
        m_bytesRead += bytes->size();
        // The framer has already added the events before the bad byte; they are served first, then
        // the failure.
        if (!m_framer.feed(*bytes, m_ready)) {
            logMalformed(m_bytesRead);
            m_inputDone = true;
            m_afterReady = failureOf(Failure{});
        }
    }
    co_return std::nullopt;
}

void SseResponseReader::cancel()
{
    if (m_ended)
        return;
    // Set only while the stream is still running, so a late cancel does not relabel a stream that
    // ended by itself.
    m_cancelledByListener = true;
    endWith(std::nullopt);
}

void SseResponseReader::finish(std::optional<SseStreamFailure> failure)
{
    endWith(std::move(failure));
}

void SseResponseReader::endWith(std::optional<SseStreamFailure> failure)
{
    if (m_ended)
        return;
    // Set before the cancel and abort below, so a read they wake sees the end and gives nothing
    // more.
    m_ended = true;
    m_failure = std::move(failure);
    m_ready.clear();
    // Releases the connection of an unfinished body and wakes a waiting read.
    m_cancel.cancel();
    if (m_body)
        m_body->abort();
}

} // namespace tavrin::ai_assistant
