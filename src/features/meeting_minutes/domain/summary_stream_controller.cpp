/*
 * Collects a summary that arrives as numbered chunks on a socket channel and passes the joined
 * text on through callbacks. start() empties the buffer, waits for the connection and subscribes;
 * each event is then unwrapped, matched to the minute and applied to the chunk map. Two timers
 * watch for missing progress, one until the first chunk and one restarted by every stored chunk.
 * The stream ends through complete() or onFailed, and a late chunk can still reopen it after
 * complete(), because the subscription is kept there.
 */
#include "features/meeting_minutes/domain/summary_stream_controller.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/socket/socket_channels.h"
#include "core/time/clock.h"
#include "features/meeting_minutes/domain/logging.h"
#include "utils/rich_text/markdown_utils.h"

#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kStreamLog = u"SummaryStreamController"_s;
const QString kStarted = u"MeetingMinuteSummaryStarted"_s;
const QString kDelta = u"MeetingMinuteSummaryDelta"_s;
const QString kSummarized = u"MeetingMinuteSummarized"_s;
const QString kFailed = u"MeetingMinuteSummaryFailed"_s;

void streamLog(const QString &line)
{
    devLog(lcMeetingMinuteState(), kStreamLog, line);
}

/// The event's object: its "data" when that is an object; anything that is
/// no object reads as empty.
QJsonObject unwrap(const QJsonValue &payload)
{
    if (!payload.isObject())
        return {};
    const QJsonObject object = payload.toObject();
    const QJsonValue data = object.value(u"data"_s);
    // {"data": {"seq": 2}} yields {"seq": 2}; a payload without an object under "data" is returned
    // as it is.
    return data.isObject() ? data.toObject() : object;
}

/// An integer, or a text holding one.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        const auto whole = qint64(number);
        // The cast drops the fraction, so 3.0 passes as 3 while 3.5 becomes 3, differs and reads
        // as no integer.
        if (double(whole) == number)
            return whole;
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

} // namespace

SummaryStreamController::SummaryStreamController(QString minuteId, ConnectionWait wait,
                                                 Subscribe subscribe, Callbacks callbacks,
                                                 Clock &clock)
    : m_minuteId(std::move(minuteId))
    , m_wait(std::move(wait))
    , m_subscribe(std::move(subscribe))
    , m_callbacks(std::move(callbacks))
    , m_clock(clock)
{
}

SummaryStreamController::~SummaryStreamController()
{
    dispose();
}

QString SummaryStreamController::channelFor(const QString &minuteId)
{
    return SocketChannels::meetingMinute(minuteId);
}

QCoro::Task<bool> SummaryStreamController::start()
{
    if (m_disposed)
        co_return false;
    const AliveToken alive = m_alive.token();
    // Numbered before the first suspension: a second start() during a wait below raises the
    // member, and this run then gives up at its next check.
    const quint64 generation = ++m_generation;
    reset();
    // The old handlers test only the alive token, so they must be released before the emptied
    // buffer could take their chunks.
    teardown();
    const QString channel = channelFor(m_minuteId);

    // The connection wait, bounded: whichever settles first wakes the start.
    auto once = std::make_shared<WakeOnce>();
    // Tells the two wakes apart: the timer leaves it false, the finished wait sets it. It is
    // shared because the detached task can outlast this start.
    auto settled = std::make_shared<bool>(false);
    // The waker is given this timer, so the callback refers back to it weakly; a strong copy could
    // keep both alive in a cycle.
    once->setTimer(m_clock.startTimer(kConnectionTimeout, [weak = std::weak_ptr(once)] {
        if (const auto woken = weak.lock())
            woken->wake();
    }));
    if (m_wait) {
        // Everything is passed as parameters because those are copied into the coroutine's frame;
        // captures would live in the temporary lambda and be gone after the first suspension.
        startDetached([](ConnectionWait connectionWait, std::shared_ptr<WakeOnce> waker,
                         std::shared_ptr<bool> done) -> QCoro::Task<> {
            auto waiting = connectionWait();
            co_await std::move(waiting);
            *done = true;
            waker->wake();
        }(m_wait, once, settled));
    } else {
        *settled = true;
        once->wake();
    }
    co_await *once;
    // The controller may have been destroyed during the wait. The local token is tested first so
    // that no member is read in that case.
    if (!alive || m_disposed || generation != m_generation)
        co_return false;
    if (!*settled) {
        devWarn(lcMeetingMinuteState(), kStreamLog,
                u"subscribe failed for "_s + channel + u": no connection within 15 s"_s);
        co_return false;
    }

    const SocketEventMap events{
        {kStarted, SocketHandler([this, alive](const QJsonValue &p) {
             if (alive)
                 onStarted(p);
         })},
        {kDelta, SocketHandler([this, alive](const QJsonValue &p) {
             if (alive)
                 onDelta(p);
         })},
        {kSummarized, SocketHandler([this, alive](const QJsonValue &p) {
             if (alive)
                 onSummarized(p);
         })},
        {kFailed, SocketHandler([this, alive](const QJsonValue &p) {
             if (alive)
                 onFailedEvent(p);
         })},
    };
    // Events may be handled from here on, even before m_teardown is set below.
    auto subscribing = m_subscribe(channel, events);
    Result<Teardown> subscribed = co_await std::move(subscribing);
    if (const Failure *failure = subscribed.failure()) {
        if (alive)
            devWarn(lcMeetingMinuteState(), kStreamLog,
                    u"subscribe failed for "_s + channel + u": "_s + failure->message);
        co_return false;
    }
    Teardown release = std::move(*subscribed.data());
    // Disposed or started again meanwhile: this subscription has no owner.
    if (!alive || m_disposed || generation != m_generation) {
        if (release)
            release();
        co_return false;
    }
    m_teardown = std::move(release);
    streamLog(u"subscribed to "_s + channel);
    co_return true;
}

void SummaryStreamController::stop()
{
    teardown();
    m_firstChunkTimer.cancel();
    m_silenceTimer.cancel();
}

void SummaryStreamController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    stop();
}

void SummaryStreamController::armWatchdog()
{
    if (m_disposed)
        return;
    // A chunk can arrive before this is armed; the timeout then finds m_received set and does
    // nothing.
    m_firstChunkTimer = m_clock.startTimer(kFirstChunkWatchdog, [this] { onFirstChunkTimeout(); });
}

bool SummaryStreamController::accepts(const QJsonObject &payload) const
{
    const QJsonValue id = payload.value(u"meeting_minute_id"_s);
    // Ids the service sends as numbers are compared as text too.
    if (id.isDouble())
        return QString::number(qint64(id.toDouble())) == m_minuteId;
    // A missing or empty id is accepted as belonging here. For minute "42", the values 42, "42"
    // and no id pass, while "43" is refused.
    return !id.isString() || id.toString().isEmpty() || id.toString() == m_minuteId;
}

void SummaryStreamController::onStarted(const QJsonValue &payload)
{
    if (!accepts(unwrap(payload)) || m_disposed)
        return;
    streamLog(kStarted + u" (buffer reset) for "_s + m_minuteId);
    // Clears the text before onRestarted runs, so a callback that reads text() finds it empty. The
    // subscription is kept for the chunks that follow.
    reset();
    m_firstChunkTimer = m_clock.startTimer(kFirstChunkWatchdog, [this] { onFirstChunkTimeout(); });
    if (m_callbacks.onRestarted)
        m_callbacks.onRestarted();
}

void SummaryStreamController::onDelta(const QJsonValue &payload)
{
    const QJsonObject data = unwrap(payload);
    if (!accepts(data))
        return;
    const QJsonValue delta = data.value(u"delta"_s);
    if (!delta.isString() || delta.toString().isEmpty()) {
        streamLog(u"unreadable summary delta skipped"_s);
        return;
    }
    if (m_disposed)
        return;
    // A chunk without a readable number goes after the count held: with chunks 1 and 2 stored it
    // becomes 3.
    const qint64 seq = integerOf(data.value(u"seq"_s)).value_or(qint64(m_chunks.size()) + 1);
    store(seq, delta.toString());
    m_received = true;
    m_firstChunkTimer.cancel();
    // Started again with each chunk, so the 60 seconds run from the newest one.
    m_silenceTimer = m_clock.startTimer(kLongSilence, [this] { onLongSilence(); });
    const AliveToken alive = m_alive.token();
    // The fence is removed only from the text handed out; m_joined keeps it, because the chunk
    // offsets refer to the unstripped text.
    if (m_callbacks.onText)
        m_callbacks.onText(MarkdownUtils::stripEnclosingCodeFence(m_joined));
    // A chunk that completes the announced total ends the stream; the
    // callback may have disposed the controller.
    if (alive && !m_disposed && totalReached())
        complete(SummaryCompleteness::whole);
}

void SummaryStreamController::onSummarized(const QJsonValue &payload)
{
    const QJsonObject data = unwrap(payload);
    if (!accepts(data) || m_disposed)
        return;
    const std::optional<qint64> total = integerOf(data.value(u"total"_s));
    streamLog(
        u"%1: total %2, received %3"_s.arg(kSummarized, total ? QString::number(*total) : u"-"_s)
            .arg(m_chunks.size()));
    m_firstChunkTimer.cancel();
    // An end marker with no chunk before it counts as a failure, not as an empty summary.
    if (!m_received) {
        m_silenceTimer.cancel();
        teardown();
        if (m_callbacks.onFailed)
            m_callbacks.onFailed();
        return;
    }
    // Without a readable total there is nothing to wait for.
    m_total = total.value_or(qint64(m_chunks.size()));
    // With a total of 6 and 4 chunks stored, the stream stays open and the silence timer gives the
    // other two a fresh 60 seconds.
    if (totalReached())
        complete(SummaryCompleteness::whole);
    else
        m_silenceTimer = m_clock.startTimer(kLongSilence, [this] { onLongSilence(); });
}

void SummaryStreamController::onFailedEvent(const QJsonValue &payload)
{
    if (!accepts(unwrap(payload)) || m_disposed)
        return;
    streamLog(kFailed + u" for "_s + m_minuteId);
    // Subscription and timers go before the callback, and no member is used after it returns.
    stop();
    if (m_callbacks.onFailed)
        m_callbacks.onFailed();
}

void SummaryStreamController::onFirstChunkTimeout()
{
    if (m_disposed || m_received)
        return;
    streamLog(u"timed out waiting for first summary chunk"_s);
    teardown();
    if (m_callbacks.onFailed)
        m_callbacks.onFailed();
}

void SummaryStreamController::onLongSilence()
{
    if (m_disposed || !m_received)
        return;
    streamLog(u"stream silent — end not confirmed (%1 chunks)"_s.arg(m_chunks.size()));
    // The subscription stays: chunks that still come reopen the stream.
    complete(SummaryCompleteness::unconfirmed);
}

// Can run more than once for a stream: after an unconfirmed end, late chunks go through onText
// again and may lead to a whole one.
void SummaryStreamController::complete(SummaryCompleteness completeness)
{
    m_silenceTimer.cancel();
    if (m_callbacks.onComplete)
        m_callbacks.onComplete(completeness);
}

bool SummaryStreamController::totalReached() const
{
    // Counts stored chunks rather than looking at the highest number, so a gap keeps the stream
    // open and a repeated chunk, which replaces its entry, is not counted twice.
    return m_total && qint64(m_chunks.size()) >= *m_total;
}

void SummaryStreamController::store(qint64 seq, QString text)
{
    // A repeated number finds its existing entry, whose text is then replaced. Example: "ab" is
    // stored as 1 and "ef" as 3, and "cd" arrives as 2. The offset is 0 + 2, the joined text is
    // cut to "ab", then "cd" is added at 2 and "ef" at 4, giving "abcdef".
    auto [at, inserted] = m_chunks.try_emplace(seq);
    (void)inserted;
    at->second.text = std::move(text);
    // Everything before the changed chunk stays as joined; the newest chunk
    // (the usual case) only appends.
    qsizetype offset = 0;
    if (at != m_chunks.begin()) {
        const Chunk &before = std::prev(at)->second;
        offset = before.offset + before.text.size();
    }
    // A zero-based position in the map, not the sequence number: 1 in the example above.
    m_lastRejoinIndex = qsizetype(std::distance(m_chunks.begin(), at));
    m_joined.truncate(offset);
    for (auto it = at; it != m_chunks.end(); ++it) {
        it->second.offset = m_joined.size();
        m_joined += it->second.text;
    }
}

void SummaryStreamController::reset()
{
    m_chunks.clear();
    m_joined.clear();
    m_lastRejoinIndex = 0;
    m_total.reset();
    m_received = false;
    m_firstChunkTimer.cancel();
    m_silenceTimer.cancel();
}

void SummaryStreamController::teardown()
{
    // The member is emptied before the call, so a second or nested teardown() finds nothing to
    // release.
    if (Teardown release = std::exchange(m_teardown, {}))
        release();
}

} // namespace tavrin
