// An answer of about 80 KB of Markdown in 2,000 events, served by the fake
// over loopback. Prints, each against its goal:
//  - paced as a fast provider sends (events 5 ms apart, cut into irregular
//    pieces), the time to read it through the reader, the decoder and the
//    conversation state, on the built-in and the provider road, against a
//    plain QNetworkReply reading the same paced bytes (goal: within 1.2x);
//  - unpaced, the framing and decoding cost per event (goal: under 50 us at
//    the median of the runs);
//  - with the bench driving the typewriter's clock and a 500-message session
//    open, each tick's state publish, at the start and at the end of the
//    answer (goal: under 0.2 ms at the median);
//  - opening that session from the cache (goal: under 20 ms at the median).
// Run from an optimised build on a quiet machine: bench_assistant_stream.

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/time/fake_clock.h"
#include "core/time/random_source.h"
#include "fake_service/ai_assistant_routes.h"
#include "fake_service/fake_service.h"
#include "features/ai_assistant/data/ai_assistant_data_providers.h"
#include "features/ai_assistant/data/llm_sse_parser.h"
#include "features/ai_assistant/data/sse_framer.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "support/bench_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tavrin::bench::BenchGoals;

namespace {

constexpr int kEvents = 2000;
constexpr int kSessionMessages = 500;
const QString kBenchToken = u"token-bench"_s;
const QString kBenchSession = u"s-bench"_s;
const QString kBenchConfig = u"cfg-bench"_s;

/// Runs the event loop until `done()` or the deadline; false at the deadline.
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 60s)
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

template <class T>
bool finishTask(QCoro::Task<T> task)
{
    bool done = false;
    QCoro::connect(std::move(task), qApp, [&done](auto &&...) { done = true; });
    return spinUntil([&] { return done; });
}

/// About 80 KB of Markdown: headings, code blocks, tables and Burmese text.
QString benchAnswerText()
{
    const QString block =
        u"## Step %1\n\nThe plan for this step, with **bold** and `code`.\n\n"
        u"```python\ndef step_%1(items):\n    return [i * 2 for i in items if i %% 3]\n```\n\n"
        u"| Item | Count | Note |\n|---|---:|---|\n| a | %1 | fine |\n| b | 42 | ok |\n\n"
        u"မင်္ဂလာပါ။ ဒီအဆင့်အတွက် အစီအစဉ်ကို ပြင်ဆင်ပြီးပါပြီ။\n\n"_s;
    QString text;
    for (int i = 1; text.toUtf8().size() < 80'000; ++i)
        text += QString(block).replace(u"%%"_s, u"%"_s).replace(u"%1"_s, QString::number(i));
    return text;
}

QByteArray sseEvent(const char *name, const QJsonObject &data)
{
    return QByteArray("event: ") + name +
           "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
}

/// The answer's events, one entry per event: a meta, the deltas, a done.
std::vector<QByteArray> answerEvents(const QString &text, bool provider)
{
    std::vector<QByteArray> events;
    if (provider)
        events.push_back(sseEvent(
            "meta", QJsonObject{{u"session"_s,
                                 QJsonObject{{u"id"_s, kBenchSession}, {u"title"_s, u"Bench"_s}}},
                                {u"user_message"_s, QJsonObject{{u"id"_s, u"q-bench"_s}}}}));
    else
        events.push_back(sseEvent("meta", QJsonObject{{u"conversation_id"_s, u"ask-1"_s}}));
    const qsizetype deltas = kEvents - 2;
    qsizetype from = 0;
    for (qsizetype k = 1; k <= deltas; ++k) {
        qsizetype to = text.size() * k / deltas;
        if (to < text.size() && to > 0 && text[to - 1].isHighSurrogate())
            ++to;
        events.push_back(sseEvent("delta", QJsonObject{{u"text"_s, text.mid(from, to - from)}}));
        from = to;
    }
    const QJsonObject message =
        provider ? tavrin::test::fakeLlmMessage(u"a-bench"_s, kBenchSession, u"assistant"_s, text,
                                                u"2026-03-01T10:00:00.000000Z"_s)
                 : tavrin::test::fakeAskMessage(u"a-bench"_s, u"ask-1"_s, text,
                                                u"2026-03-01T10:00:00.000000Z"_s);
    events.push_back(sseEvent("done", QJsonObject{{u"message"_s, message}}));
    return events;
}

/// Writes event i at 5 i ms, cutting the bytes at irregular places across
/// event boundaries, as TCP delivers them.
class PacedWriter final : public QObject {
public:
    PacedWriter(tavrin::test::FakeStream *stream, std::vector<QByteArray> events, bool finishAfter)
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
    [[nodiscard]] bool done() const { return m_next >= m_events.size() && m_pending.isEmpty(); }

private:
    void writeDue()
    {
        const qint64 dueCount = m_clock.elapsed() / 5 + 1;
        while (m_next < m_events.size() && qint64(m_next) < dueCount)
            m_pending += m_events[m_next++];
        if (m_pending.isEmpty())
            return;
        // Hold back a few bytes of the last event now and then.
        const qsizetype keep = m_next < m_events.size() ? m_random() % 24 : 0;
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

    tavrin::test::FakeStream *m_stream;
    std::vector<QByteArray> m_events;
    bool m_finish;
    size_t m_next = 0;
    QByteArray m_pending;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::mt19937 m_random{7};
};

class AssistantBench final {
public:
    bool start()
    {
        if (!m_dir.isValid() || !m_service.start())
            return false;
        m_service.addUser({u"7"_s, kBenchToken, {}});
        tavrin::test::installAiAssistantRoutes(m_service, m_store);
        const QString folder = m_dir.path();
        m_db = std::make_unique<tavrin::AppDatabase>(
            tavrin::AppDatabase::Options{[folder] { return folder; }, {}});
        tavrin::BaseApiEnvironment environment;
        environment.clock = &tavrin::systemClock();
        environment.random = &tavrin::systemRandom();
        environment.apiKey = m_service.options().apiKey;
        environment.sessionToken = [] { return kBenchToken; };
        environment.deviceId = []() -> QCoro::Task<tavrin::Result<QString>> {
            co_return tavrin::Result<QString>::success(u"bench-device"_s);
        };
        m_api =
            std::make_shared<tavrin::BaseAPIService>(m_service.baseUrl().toString(), environment);
        namespace ai = tavrin::ai_assistant;
        std::vector<tavrin::Override> overrides{
            tavrin::appDatabaseProvider.overrideWithValue(m_db.get()),
            ai::aiChatUserIdProvider.overrideWithValue(std::optional<QString>(u"7"_s)),
            ai::llmRepositoryProvider.overrideWith(
                [this](tavrin::Ref &ref) -> std::shared_ptr<ai::LlmRepository> {
                    return ai::makeLlmRepository(m_api, m_db->cachedLlmSessionsDao(),
                                                 m_db->cachedLlmMessagesDao(), ref.clock());
                }),
            ai::askMessageRepositoryProvider.overrideWith(
                [this](tavrin::Ref &ref) -> std::shared_ptr<ai::AskMessageRepository> {
                    return ai::makeAskMessageRepository(m_api, m_db->cachedMessagesDao(),
                                                        ref.clock());
                })};
        // The typewriter and the watchdogs run on the bench's clock.
        m_container = std::make_unique<tavrin::ProviderContainer>(std::move(overrides), m_clock);
        return true;
    }

    ~AssistantBench()
    {
        m_container.reset();
        m_api.reset();
    }

    tavrin::ai_assistant::LlmMessageNotifier &chat()
    {
        return m_container->read(
            tavrin::ai_assistant::llmMessageListProvider(kBenchConfig).notifier());
    }
    const tavrin::ai_assistant::LlmMessageState &chatState()
    {
        return m_container->read(tavrin::ai_assistant::llmMessageListProvider(kBenchConfig));
    }

    /// Milliseconds a plain reply takes to read the paced answer.
    std::optional<double> plainReply(const std::vector<QByteArray> &events, bool provider)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(
            QUrl(m_service.baseUrl().toString() + (provider ? u"/llm/ask"_s : u"/message/ask"_s)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        request.setRawHeader("Accept", "text/event-stream");
        request.setRawHeader("X-API-KEY", m_service.options().apiKey.toUtf8());
        request.setRawHeader("Authorization", "Bearer " + kBenchToken.toUtf8());
        const qsizetype before = streamsOf(provider).size();
        std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArray("{}")));
        qint64 bytes = 0;
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [&] { bytes += reply->readAll().size(); });
        if (!spinUntil([&] { return streamsOf(provider).size() > before; }))
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        PacedWriter writer(streamsOf(provider).last().get(), events, true);
        if (!spinUntil([&] { return reply->isFinished(); }))
            return std::nullopt;
        return double(timer.nsecsElapsed()) / 1e6;
    }

    /// Milliseconds the provider chat takes to read the paced answer (until
    /// it lets the connection go after the answer's done).
    std::optional<double> providerChat(const std::vector<QByteArray> &events)
    {
        chat().startNewChat();
        const qsizetype before = m_store->llmStreams.size();
        chat().sendMessage(u"Bench question"_s);
        if (!spinUntil([&] { return m_store->llmStreams.size() > before; }))
            return std::nullopt;
        tavrin::test::FakeStream *stream = m_store->llmStreams.last().get();
        QElapsedTimer timer;
        timer.start();
        PacedWriter writer(stream, events, false);
        if (!spinUntil([&] { return writer.done() && stream->peerClosed(); }))
            return std::nullopt;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        chat().stopStreaming();
        return ms;
    }

    /// Milliseconds the built-in assistant takes to read the paced answer.
    std::optional<double> builtInChat(const std::vector<QByteArray> &events)
    {
        namespace ai = tavrin::ai_assistant;
        ai::MessageNotifier &ask =
            m_container->read(ai::messageListProvider(u"ask-1"_s).notifier());
        const auto state = [&]() -> const ai::MessageState & {
            return m_container->read(ai::messageListProvider(u"ask-1"_s));
        };
        if (!spinUntil([&] { return state().hasLoadedOnce && !state().isLoading; }))
            return std::nullopt;
        const qsizetype before = m_store->askStreams.size();
        ask.sendMessage({}, u"Bench question"_s);
        if (!spinUntil([&] { return m_store->askStreams.size() > before; }))
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        PacedWriter writer(m_store->askStreams.last().get(), events, false);
        if (!spinUntil([&] { return !state().isSending; }))
            return std::nullopt;
        return double(timer.nsecsElapsed()) / 1e6;
    }

    bool cacheSession()
    {
        QList<tavrin::ai_assistant::ChatMessage> messages;
        const QString body =
            QString(u"A message of an ordinary length, with a few words. "_s).repeated(4);
        for (int n = 1; n <= kSessionMessages; ++n) {
            tavrin::ai_assistant::ChatMessage m;
            m.id = QString::number(n);
            m.conversationId = kBenchSession;
            m.isMe = n % 2;
            m.senderId = m.isMe ? u"current_user"_s : u"assistant"_s;
            m.senderName = m.isMe ? u"You"_s : u"AI Assistant"_s;
            m.content = body + QString::number(n);
            m.timestamp = tavrin::Instant::fromSecs(1'700'000'000 + n);
            m.status = tavrin::ai_assistant::MessageStatus::Read;
            messages.append(m);
        }
        return finishTask(m_container->read(tavrin::ai_assistant::llmRepositoryProvider)
                              ->cacheMessages(messages, kBenchSession));
    }

    /// Milliseconds from opening the cached session to its messages shown.
    std::optional<double> openCachedSession()
    {
        QElapsedTimer timer;
        std::optional<double> painted;
        auto sub = m_container->listen(tavrin::ai_assistant::llmMessageListProvider(kBenchConfig),
                                       [&](const tavrin::ai_assistant::LlmMessageState &s) {
                                           if (!painted && s.messages.size() == kSessionMessages)
                                               painted = double(timer.nsecsElapsed()) / 1e6;
                                       });
        timer.start();
        if (!finishTask(chat().loadSession(kBenchSession)))
            return std::nullopt;
        return painted;
    }

    /// Each tick's publish while the whole answer is typed out into the open
    /// session; a listener keeps a copy of every state, as a view does.
    std::vector<double> typewriterTicks(const std::vector<QByteArray> &events)
    {
        QByteArray body;
        for (const QByteArray &event : events)
            body += event;
        m_store->scriptedLlmAnswers.push_back(tavrin::test::fakeEventStreamBody(body));
        tavrin::ai_assistant::LlmMessageState shown;
        auto sub =
            m_container->listen(tavrin::ai_assistant::llmMessageListProvider(kBenchConfig),
                                [&](const tavrin::ai_assistant::LlmMessageState &s) { shown = s; });
        chat().sendMessage(u"Bench question"_s);
        std::vector<double> ticks;
        if (!spinUntil([&] { return chatState().streamingMessageId.has_value(); }))
            return ticks;
        QElapsedTimer timer;
        while (chatState().isSending && ticks.size() < 100'000) {
            QCoreApplication::processEvents();
            timer.start();
            m_clock.advance(33ms);
            ticks.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return ticks;
    }

    QList<std::shared_ptr<tavrin::test::FakeStream>> &streamsOf(bool provider)
    {
        return provider ? m_store->llmStreams : m_store->askStreams;
    }

private:
    QTemporaryDir m_dir;
    tavrin::test::FakeService m_service;
    std::shared_ptr<tavrin::test::FakeAiAssistantStore> m_store =
        std::make_shared<tavrin::test::FakeAiAssistantStore>();
    std::unique_ptr<tavrin::AppDatabase> m_db;
    std::shared_ptr<tavrin::BaseAPIService> m_api;
    tavrin::FakeClock m_clock;
    std::unique_ptr<tavrin::ProviderContainer> m_container;
};

/// Microseconds per event to frame and decode the whole answer once.
double framingMicrosPerEvent(const std::vector<QByteArray> &events)
{
    QByteArray body;
    for (const QByteArray &event : events)
        body += event;
    std::mt19937 random(11);
    QElapsedTimer timer;
    timer.start();
    tavrin::ai_assistant::SseFramer framer;
    std::vector<tavrin::ai_assistant::SseEvent> framed;
    qsizetype decoded = 0;
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype size = std::min<qsizetype>(body.size() - at, 1 + random() % 1460);
        framer.feed(QByteArrayView(body).sliced(at, size), framed);
        for (const tavrin::ai_assistant::SseEvent &event : framed)
            decoded += tavrin::ai_assistant::LlmSseParser::decode(event).chunk ? 1 : 0;
        framed.clear();
        at += size;
    }
    (void)framer.finish(framed);
    const double micros = double(timer.nsecsElapsed()) / 1e3;
    return decoded == qsizetype(events.size()) ? micros / double(events.size()) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AssistantBench bench;
    if (!bench.start()) {
        std::fprintf(stderr, "cannot start the fake service\n");
        return 1;
    }
    const QString text = benchAnswerText();
    const std::vector<QByteArray> llmEvents = answerEvents(text, true);
    const std::vector<QByteArray> askEvents = answerEvents(text, false);
    qsizetype bytes = 0;
    for (const QByteArray &event : llmEvents)
        bytes += event.size();
    std::printf("assistant_stream: %zu events, %lld bytes of events, %lld bytes of answer\n",
                llmEvents.size(), static_cast<long long>(bytes),
                static_cast<long long>(text.toUtf8().size()));

    BenchGoals goals;
    for (const bool provider : {true, false}) {
        const std::vector<QByteArray> &events = provider ? llmEvents : askEvents;
        const std::optional<double> plain = bench.plainReply(events, provider);
        const std::optional<double> read =
            provider ? bench.providerChat(events) : bench.builtInChat(events);
        const std::string name = provider ? "provider road, paced (x plain reply)"
                                          : "built-in road, paced (x plain reply)";
        if (!plain || !read) {
            goals.unmeasured(name, "the answer did not arrive");
            continue;
        }
        std::printf("  %s: %.0f ms, plain reply %.0f ms\n", provider ? "provider" : "built-in",
                    *read, *plain);
        goals.atMost(name, *read / *plain, 1.2, "x");
    }

    std::vector<double> perEvent;
    for (int run = 0; run < 9; ++run)
        perEvent.push_back(framingMicrosPerEvent(llmEvents));
    goals.atMost("framing and decoding per event (median of 9 runs)",
                 tavrin::bench::median(perEvent), 50, "us");

    if (!bench.cacheSession()) {
        goals.unmeasured("open a 500-message session", "the cache could not be written");
        return goals.exitCode();
    }
    std::vector<double> opens;
    for (int run = 0; run < 9; ++run) {
        if (const std::optional<double> ms = bench.openCachedSession())
            opens.push_back(*ms);
    }
    if (opens.size() == 9)
        goals.atMost("open a 500-message session from the cache (median of 9)",
                     tavrin::bench::median(opens), 20, "ms");
    else
        goals.unmeasured("open a 500-message session from the cache", "it did not paint");

    const std::vector<double> ticks = bench.typewriterTicks(llmEvents);
    if (ticks.size() < 400) {
        goals.unmeasured("typewriter ticks", "the answer was not typed out");
        return goals.exitCode();
    }
    const std::vector<double> first(ticks.begin(), ticks.begin() + 200);
    const std::vector<double> last(ticks.end() - 200, ticks.end());
    std::printf(
        "  %s\n",
        tavrin::bench::describeSpread(tavrin::bench::spreadOf(ticks), "ticks", "ms").c_str());
    goals.atMost("typewriter tick publish, first 200 ticks (median)", tavrin::bench::median(first),
                 0.2, "ms");
    goals.atMost("typewriter tick publish, last 200 ticks (median)", tavrin::bench::median(last),
                 0.2, "ms");
    return goals.exitCode();
}
