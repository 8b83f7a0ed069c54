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

#include "assistant_support/assistant_bench_world.h"
#include "core/state/provider_container.h"
#include "core/time/instant.h"
#include "features/ai_assistant/data/llm_sse_parser.h"
#include "features/ai_assistant/data/sse_framer.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "support/bench_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tavrin::bench::BenchGoals;

namespace {

using tavrin::bench::finishTask;
using tavrin::bench::kBenchConfig;
using tavrin::bench::kBenchSession;
using tavrin::bench::kBenchToken;
using tavrin::bench::PacedWriter;
using tavrin::bench::spinUntil;

constexpr int kSessionMessages = 500;

class AssistantBench final : public tavrin::bench::AssistantBenchWorld {
public:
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
    if (!bench.start())
        return 1;
    const auto [text, llmEvents, askEvents] = tavrin::bench::benchAnswer();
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
            provider ? bench.providerChat(events) : bench.builtInChat(events, {});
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
