#include "features/chat/presentation/composer/composer_typing_notice.h"

#include "core/time/clock.h"

namespace tavrin {

ComposerTypingNotice::ComposerTypingNotice(Clock &clock, Send send)
    : m_clock(clock)
    , m_send(std::move(send))
{
}

void ComposerTypingNotice::inputChanged(bool hasText)
{
    // Blank input announces nothing, and a pause sends no stop: the other
    // side lets the notice lapse on its own.
    if (!hasText || m_interval.isActive() || !m_send)
        return;
    m_announced = true;
    m_interval = m_clock.startTimer(kTypingNoticeInterval, [] {});
    m_send(true);
}

void ComposerTypingNotice::stop()
{
    m_interval.cancel();
    if (!m_announced)
        return;
    m_announced = false;
    if (m_send)
        m_send(false);
}

} // namespace tavrin
