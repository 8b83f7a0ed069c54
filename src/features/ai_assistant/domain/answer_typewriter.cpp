/*
 * Buffers answer text in m_queue and hands it to the reveal callback in small pieces from a
 * repeating timer. append() and complete() fill the queue and start the timer, and tick() empties
 * it, stops the timer and reports a pending completion.
 */
#include "features/ai_assistant/domain/answer_typewriter.h"

#include "core/time/clock.h"

#include <algorithm>

namespace tavrin::ai_assistant {

qsizetype revealShare(QStringView queued)
{
    const qsizetype n = queued.size();
    if (n <= 2)
        return n;
    // With 20 units queued, (20 + 7) / 8 gives 3; 3 units give 1, raised to 2; 100 give 13, cut to
    // 8.
    qsizetype share = std::clamp<qsizetype>((n + 7) / 8, 2, 8);
    share = std::min(share, n);
    if (share < n && QChar::isHighSurrogate(queued[share - 1].unicode()))
        ++share;
    return share;
}

AnswerTypewriter::AnswerTypewriter(Clock &clock, std::function<void(const QString &)> reveal,
                                   std::function<void()> drained)
    : m_clock(clock)
    , m_reveal(std::move(reveal))
    , m_drained(std::move(drained))
{
}

void AnswerTypewriter::append(const QString &text)
{
    if (text.isEmpty())
        return;
    m_queue += text;
    ensureRunning();
}

std::optional<QString> AnswerTypewriter::complete(const QString &shown, QString finalText)
{
    const QString sent = shown + m_queue;
    if (finalText.isEmpty())
        finalText = sent;
    std::optional<QString> replaced;
    // With "Hel" shown and "lo" queued, a final "Hello!" only adds "!", while "Help" replaces the
    // queue with "p".
    if (finalText.startsWith(sent)) {
        m_queue += finalText.sliced(sent.size());
    } else if (finalText.startsWith(shown)) {
        m_queue = finalText.sliced(shown.size());
    } else {
        // The stored text is not what was typed: it is shown whole, at once.
        m_queue.clear();
        replaced = finalText;
    }
    m_completing = true;
    // With nothing left to type, drained runs inside this call, before the caller receives the
    // returned text.
    if (m_queue.isEmpty()) {
        m_timer.cancel();
        m_completing = false;
        if (m_drained)
            m_drained();
    } else {
        ensureRunning();
    }
    return replaced;
}

QString AnswerTypewriter::flush()
{
    m_timer.cancel();
    return std::exchange(m_queue, QString());
}

void AnswerTypewriter::reset()
{
    m_timer.cancel();
    m_queue.clear();
    m_completing = false;
}

void AnswerTypewriter::ensureRunning()
{
    if (!m_timer.isActive())
        m_timer = m_clock.startRepeating(kTick, [this] { tick(); });
}

void AnswerTypewriter::tick()
{
    if (!m_queue.isEmpty()) {
        const qsizetype share = revealShare(m_queue);
        const QString piece = m_queue.first(share);
        m_queue.remove(0, share);
        if (m_reveal)
            m_reveal(piece);
        return;
    }
    // The tick after the last piece ends the run, so drained comes one tick later than that piece.
    m_timer.cancel();
    if (std::exchange(m_completing, false) && m_drained)
        m_drained();
}

} // namespace tavrin::ai_assistant
