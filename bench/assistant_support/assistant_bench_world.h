#pragma once

#include "core/time/fake_clock.h"
#include "fake_service/ai_assistant_routes.h"
#include "fake_service/fake_service.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace tavrin {
class AppDatabase;
class BaseAPIService;
class ProviderContainer;
} // namespace tavrin

namespace tavrin::ai_assistant {
class LlmMessageNotifier;
struct LlmMessageState;
} // namespace tavrin::ai_assistant

namespace tavrin::bench {

inline constexpr int kAnswerEvents = 2000;
inline const QString kBenchToken = QStringLiteral("token-bench");
inline const QString kBenchSession = QStringLiteral("s-bench");
inline const QString kBenchConfig = QStringLiteral("cfg-bench");
inline const QString kBenchConversation = QStringLiteral("ask-1");

/// Runs the event loop until `done()` or the deadline; false at the deadline.
bool spinUntil(const std::function<bool()> &done,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

template <class T>
bool finishTask(QCoro::Task<T> task)
{
    bool done = false;
    QCoro::connect(std::move(task), qApp, [&done](auto &&...) { done = true; });
    return spinUntil([&] { return done; });
}

/// About 80 KB of Markdown: headings, code blocks, tables and Burmese text.
[[nodiscard]] QString benchAnswerText();

/// The answer's events, one entry per event: a meta, the deltas (never a
/// split surrogate pair), a done with the whole text.
[[nodiscard]] std::vector<QByteArray> answerEvents(const QString &text, bool provider);

/// The bench's answer and its events on both roads.
struct BenchAnswer {
    QString text;
    std::vector<QByteArray> llmEvents;
    std::vector<QByteArray> askEvents;
};
[[nodiscard]] BenchAnswer benchAnswer();

/// Writes event i at 5 i ms, cutting the bytes at irregular places across
/// event boundaries, as TCP delivers them.
class PacedWriter final : public QObject {
public:
    PacedWriter(test::FakeStream *stream, std::vector<QByteArray> events, bool finishAfter);
    [[nodiscard]] bool done() const { return m_next >= m_events.size() && m_pending.isEmpty(); }

private:
    void writeDue();

    test::FakeStream *m_stream;
    std::vector<QByteArray> m_events;
    bool m_finish;
    size_t m_next = 0;
    QByteArray m_pending;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::mt19937 m_random{7};
};

/// The fake service with the assistant's routes, the device database in a
/// temporary folder, and a container wired as the program wires the
/// assistant, on the bench's clock (the typewriter and the watchdogs wait
/// for it).
class AssistantBenchWorld {
public:
    AssistantBenchWorld();
    virtual ~AssistantBenchWorld();
    AssistantBenchWorld(const AssistantBenchWorld &) = delete;
    AssistantBenchWorld &operator=(const AssistantBenchWorld &) = delete;

    /// False, said on the standard error, when the service or the folder
    /// could not be set up.
    bool start();

    [[nodiscard]] ProviderContainer &container() { return *m_container; }
    [[nodiscard]] ai_assistant::LlmMessageNotifier &chat();
    [[nodiscard]] const ai_assistant::LlmMessageState &chatState();
    [[nodiscard]] QList<std::shared_ptr<test::FakeStream>> &streamsOf(bool provider);

    /// Milliseconds the built-in assistant takes to read the paced answer
    /// into its conversation, until `settled()` too once the answer is in
    /// (the page's final frame); none when it did not arrive.
    [[nodiscard]] std::optional<double> builtInChat(const std::vector<QByteArray> &events,
                                                    const std::function<bool()> &settled);

protected:
    QTemporaryDir m_dir;
    test::FakeService m_service;
    std::shared_ptr<test::FakeAiAssistantStore> m_store =
        std::make_shared<test::FakeAiAssistantStore>();
    std::unique_ptr<AppDatabase> m_db;
    std::shared_ptr<BaseAPIService> m_api;
    FakeClock m_clock;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::bench
