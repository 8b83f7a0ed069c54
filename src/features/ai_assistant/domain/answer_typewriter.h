#pragma once

#include "core/time/timer_handle.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {
class Clock;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// How many UTF-16 units of `queued` one tick shows: all of one or two, else
/// an eighth rounded up, between 2 and 8, one more rather than split a
/// surrogate pair.
[[nodiscard]] qsizetype revealShare(QStringView queued);

/// Types a provider's answer out evenly: text arrives in pieces of any size
/// and is shown a few units every 33 ms on the injected clock, faster while a
/// backlog builds. A completion waits until everything queued was shown.
/// UI thread.
class AnswerTypewriter final {
public:
    static constexpr std::chrono::milliseconds kTick{33};

    /// `reveal` gets each piece to show; `drained` runs once a completion was
    /// asked for and the queue is empty.
    AnswerTypewriter(Clock &clock, std::function<void(const QString &)> reveal,
                     std::function<void()> drained);

    /// Queues text to show.
    void append(const QString &text);
    /// The answer's final text is known. `shown` is what has been shown so
    /// far; the queue is brought in line with `finalText` (empty: what was
    /// sent). Returns the whole text to show at once when it does not
    /// continue what was shown; the drained call follows once the queue is out.
    [[nodiscard]] std::optional<QString> complete(const QString &shown, QString finalText);
    /// Stops and hands back what is still queued.
    [[nodiscard]] QString flush();
    /// Drops the queue and any completion.
    void reset();

    [[nodiscard]] qsizetype queuedUnits() const { return m_queue.size(); }
    [[nodiscard]] bool isCompleting() const { return m_completing; }

private:
    void tick();
    void ensureRunning();

    Clock &m_clock;
    std::function<void(const QString &)> m_reveal;
    std::function<void()> m_drained;
    QString m_queue;
    bool m_completing = false;
    TimerHandle m_timer;
};

} // namespace tavrin::ai_assistant
