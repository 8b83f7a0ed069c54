#include "core/application/font_warm_up.h"

#include <QFontDatabase>

#ifdef TAVRIN_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tavrin {

FontWarmUp::FontWarmUp()
    : m_thread([this] { run(); })
{
}

FontWarmUp::~FontWarmUp()
{
    join();
}

FontWarmUp::DatabaseFill FontWarmUp::fillDatabase()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_next == Next::wait)
            m_next = Next::fill;
    }
    m_changed.notify_one();
    return DatabaseFill(*this);
}

void FontWarmUp::run()
{
#ifdef TAVRIN_HAS_FONTCONFIG
    // The configuration files and the font caches, which Qt's database reads
    // first, while the main thread waits for the display: fontconfig makes
    // them once for the process, whichever thread asks first.
    FcInit();
#endif
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_next != Next::wait; });
    if (m_next != Next::fill)
        return;
    lock.unlock();
    // Every call into the database takes its lock: filling it here is safe
    // beside the main thread's use.
    (void)QFontDatabase::families();
}

void FontWarmUp::join()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_next == Next::wait)
            m_next = Next::stop;
    }
    m_changed.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tavrin
