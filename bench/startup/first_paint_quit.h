// What the start-up benchmark's baselines share: they quit after their first
// paint and print it the way `tavrin --quit-after-first-paint` does.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>

#include <link.h>

namespace tavrin::bench {

/// The shared objects mapped now, counted as the program counts its own.
inline int mappedObjects()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *, size_t, void *counted) { return ++*static_cast<int *>(counted), 0; },
        &count);
    return count;
}

/// Installed on the application: at the first paint, prints "first paint,
/// N objects" and leaves the event loop.
class FirstPaintQuit final : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [objects = mappedObjects()] {
                std::printf("first paint, %d objects\n", objects);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace tavrin::bench
