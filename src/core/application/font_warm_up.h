#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavrin {

/// Readies the fonts on a thread of its own while the main thread connects to
/// the display and builds its first screen: the desktop's font configuration
/// from the start of the process, Qt's font database once the application
/// object exists. The main thread then finds both made; when it needs them
/// sooner it waits on the database's own lock for no longer than it would
/// take to make them itself. Which fonts the screens get does not change.
class FontWarmUp final {
public:
    /// Starts reading the font configuration; made before the application object.
    FontWarmUp();
    /// Waits for the thread.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    /// The font database being filled: it ends with the filling, so that the
    /// application object it reads outlives it (declare it after that object).
    class DatabaseFill final {
    public:
        explicit DatabaseFill(FontWarmUp &warmUp)
            : m_warmUp(warmUp)
        {
        }
        ~DatabaseFill() { m_warmUp.join(); }
        DatabaseFill(const DatabaseFill &) = delete;
        DatabaseFill &operator=(const DatabaseFill &) = delete;

    private:
        FontWarmUp &m_warmUp;
    };

    /// Lets the thread fill Qt's font database; once the application object exists.
    [[nodiscard]] DatabaseFill fillDatabase();

private:
    enum class Next { wait, fill, stop };

    void run();
    void join();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Next m_next = Next::wait;
    std::thread m_thread;
};

} // namespace tavrin
