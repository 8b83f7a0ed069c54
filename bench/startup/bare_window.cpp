// The baseline of the start-up benchmark: a bare Qt window that quits after
// its first paint, the way `tavrin --quit-after-first-paint` does.
#include "first_paint_quit.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tavrin::bench::FirstPaintQuit quit;
    app.installEventFilter(&quit);
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
