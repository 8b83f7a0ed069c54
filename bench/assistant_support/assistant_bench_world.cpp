/*
 * Sets up a fake assistant service over loopback, with a client world talking to it, and feeds it
 * a long answer at a fixed pace so benches can time how that answer is read. One generated text is
 * cut into events for either road; a writer driven by a real timer puts them on an open fake
 * stream while the caller spins the event loop. `start()` must succeed before any accessor is
 * used, since the container exists only from then on. Writer, service and client share one thread,
 * so nothing moves unless that loop is being spun.
 */
#include "assistant_support/assistant_bench_world.h"

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "features/ai_assistant/data/ai_assistant_data_providers.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace tavrin::bench {

// The condition is tested before the deadline, so one that already holds succeeds whatever the
// limit. Each pass handles events for at most about 5 ms before testing again.
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QString benchAnswerText()
{
    const QString block =
        u"## Step %1\n\nThe plan for this step, with **bold** and `code`.\n\n"
        u"```python\ndef step_%1(items):\n    return [i * 2 for i in items if i %% 3]\n```\n\n"
        u"| Item | Count | Note |\n|---|---:|---|\n| a | %1 | fine |\n| b | 42 | ok |\n\n"
        u"မင်္ဂလာပါ။ ဒီအဆင့်အတွက် အစီအစဉ်ကို ပြင်ဆင်ပြီးပါပြီ။\n\n"_s;
    QString text;
    // Size is counted in UTF-8 bytes, because a Burmese letter takes three bytes but one QChar.
    // Only whole blocks are added, so the text ends at or just past 80,000 bytes.
    for (int i = 1; text.toUtf8().size() < 80'000; ++i)
        text += QString(block).replace(u"%%"_s, u"%"_s).replace(u"%1"_s, QString::number(i));
    return text;
}

namespace {

// Compact JSON keeps the payload on one `data:` line, with line breaks in the text escaped; the
// blank line closes the event.
QByteArray sseEvent(const char *name, const QJsonObject &data)
{
    return QByteArray("event: ") + name +
           "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
}

} // namespace

std::vector<QByteArray> answerEvents(const QString &text, bool provider)
{
    std::vector<QByteArray> events;
    if (provider)
        events.push_back(sseEvent(
            "meta", QJsonObject{{u"session"_s,
                                 QJsonObject{{u"id"_s, kBenchSession}, {u"title"_s, u"Bench"_s}}},
                                {u"user_message"_s, QJsonObject{{u"id"_s, u"q-bench"_s}}}}));
    else
        events.push_back(sseEvent("meta", QJsonObject{{u"conversation_id"_s, kBenchConversation}}));
    // Two places are left for the meta and the done: 2,000 events give 1,998 deltas.
    const qsizetype deltas = kAnswerEvents - 2;
    qsizetype from = 0;
    for (qsizetype k = 1; k <= deltas; ++k) {
        // Each cut is computed from the whole length, so rounding never accumulates and the last
        // one lands on the end. With 5,000 QChars the first cuts are 2, 5 and 7, giving pieces of
        // 2, 3 and 2.
        qsizetype to = text.size() * k / deltas;
        // A cut just after a high surrogate moves one on, keeping the pair in one delta; half a
        // pair could not be encoded as UTF-8.
        if (to < text.size() && to > 0 && text[to - 1].isHighSurrogate())
            ++to;
        events.push_back(sseEvent("delta", QJsonObject{{u"text"_s, text.mid(from, to - from)}}));
        from = to;
    }
    const QJsonObject message =
        provider ? test::fakeLlmMessage(u"a-bench"_s, kBenchSession, u"assistant"_s, text,
                                        u"2026-03-01T10:00:00.000000Z"_s)
                 : test::fakeAskMessage(u"a-bench"_s, kBenchConversation, text,
                                        u"2026-03-01T10:00:00.000000Z"_s);
    events.push_back(sseEvent("done", QJsonObject{{u"message"_s, message}}));
    return events;
}

BenchAnswer benchAnswer()
{
    BenchAnswer answer;
    answer.text = benchAnswerText();
    answer.llmEvents = answerEvents(answer.text, true);
    answer.askEvents = answerEvents(answer.text, false);
    return answer;
}

PacedWriter::PacedWriter(test::FakeStream *stream, std::vector<QByteArray> events, bool finishAfter)
    : m_stream(stream)
    , m_events(std::move(events))
    , m_finish(finishAfter)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { writeDue(); });
    m_timer.start();
}

void PacedWriter::writeDue()
{
    // The count due comes from elapsed time, not from timer ticks, so a late tick catches up: at
    // 12 ms, 12 / 5 + 1 = 3, and events 0 to 2 are due.
    const qint64 dueCount = m_clock.elapsed() / 5 + 1;
    while (m_next < m_events.size() && qint64(m_next) < dueCount)
        m_pending += m_events[m_next++];
    if (m_pending.isEmpty())
        return;
    // Hold back a few bytes of the last event now and then.
    const qsizetype keep = m_next < m_events.size() ? m_random() % 24 : 0;
    // Up to 23 bytes stay in `m_pending` and go out ahead of the next events. Once the last event
    // is queued nothing is held back, which lets `done()` become true.
    const qsizetype send = std::max<qsizetype>(0, m_pending.size() - keep);
    qsizetype at = 0;
    while (at < send) {
        const qsizetype size = std::min<qsizetype>(send - at, 200 + m_random() % 1400);
        m_stream->write(m_pending.mid(at, size));
        at += size;
    }
    m_pending.remove(0, send);
    if (done()) {
        m_timer.stop();
        if (m_finish)
            m_stream->finish();
    }
}

AssistantBenchWorld::AssistantBenchWorld() = default;

AssistantBenchWorld::~AssistantBenchWorld()
{
    // The container goes first because its overrides use the database and the API service through
    // `this` and a raw pointer.
    m_container.reset();
    m_api.reset();
}

bool AssistantBenchWorld::start()
{
    if (!m_dir.isValid() || !m_service.start()) {
        std::fprintf(stderr, "cannot start the fake service\n");
        return false;
    }
    m_service.addUser({u"7"_s, kBenchToken, {}});
    // The user added above, the session token and the overridden user id have to agree: user 7
    // with `kBenchToken`.
    test::installAiAssistantRoutes(m_service, m_store);
    const QString folder = m_dir.path();
    m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
    BaseApiEnvironment environment;
    // Requests run on the system clock, while the container gets `m_clock`, which moves only when
    // a bench advances it.
    environment.clock = &systemClock();
    environment.random = &systemRandom();
    environment.apiKey = m_service.options().apiKey;
    environment.sessionToken = [] { return kBenchToken; };
    environment.deviceId = []() -> QCoro::Task<Result<QString>> {
        co_return Result<QString>::success(u"bench-device"_s);
    };
    m_api = std::make_shared<BaseAPIService>(m_service.baseUrl().toString(), environment);
    namespace ai = ai_assistant;
    std::vector<Override> overrides{
        appDatabaseProvider.overrideWithValue(m_db.get()),
        ai::aiChatUserIdProvider.overrideWithValue(std::optional<QString>(u"7"_s)),
        ai::llmRepositoryProvider.overrideWith(
            [this](Ref &ref) -> std::shared_ptr<ai::LlmRepository> {
                return ai::makeLlmRepository(m_api, m_db->cachedLlmSessionsDao(),
                                             m_db->cachedLlmMessagesDao(), ref.clock());
            }),
        ai::askMessageRepositoryProvider.overrideWith(
            [this](Ref &ref) -> std::shared_ptr<ai::AskMessageRepository> {
                return ai::makeAskMessageRepository(m_api, m_db->cachedMessagesDao(), ref.clock());
            })};
    m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
    return true;
}

ai_assistant::LlmMessageNotifier &AssistantBenchWorld::chat()
{
    return m_container->read(ai_assistant::llmMessageListProvider(kBenchConfig).notifier());
}

const ai_assistant::LlmMessageState &AssistantBenchWorld::chatState()
{
    return m_container->read(ai_assistant::llmMessageListProvider(kBenchConfig));
}

QList<std::shared_ptr<test::FakeStream>> &AssistantBenchWorld::streamsOf(bool provider)
{
    return provider ? m_store->llmStreams : m_store->askStreams;
}

std::optional<double> AssistantBenchWorld::builtInChat(const std::vector<QByteArray> &events,
                                                       const std::function<bool()> &settled)
{
    namespace ai = ai_assistant;
    ai::MessageNotifier &ask =
        m_container->read(ai::messageListProvider(kBenchConversation).notifier());
    const auto state = [&]() -> const ai::MessageState & {
        return m_container->read(ai::messageListProvider(kBenchConversation));
    };
    // The conversation's first load must be over before the question is sent.
    if (!spinUntil([&] { return state().hasLoadedOnce && !state().isLoading; }))
        return std::nullopt;
    // Streams of earlier runs stay in the list, so a new one is recognised by the count growing;
    // only then is `last()` this question's stream.
    const qsizetype before = m_store->askStreams.size();
    ask.sendMessage({}, u"Bench question"_s);
    if (!spinUntil([&] { return m_store->askStreams.size() > before; }))
        return std::nullopt;
    // Timing starts once the request has reached the service, leaving connection and sending out
    // of the figure.
    QElapsedTimer timer;
    timer.start();
    PacedWriter writer(m_store->askStreams.last().get(), events, false);
    // The writer leaves the stream open, so the wait ends on the conversation's own state.
    // `settled` is asked only after sending is over, and an empty one is skipped.
    if (!spinUntil([&] { return !state().isSending && (!settled || settled()); }))
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace tavrin::bench
