// The baseline of the start-up benchmark: a bare Qt window that quits after
// its first paint, the way `tavrin --quit-after-first-paint` does.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

#include <link.h>

namespace {

// The shared objects mapped now, counted as the program counts its own.
int mappedObjects()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *, size_t, void *counted) { return ++*static_cast<int *>(counted), 0; },
        &count);
    return count;
}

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaintQuit quit;
    app.installEventFilter(&quit);
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
