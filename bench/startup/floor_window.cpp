// The start-up benchmark's floor: a bare Qt window with the sign-in screen's
// kinds of widgets (four labels, one of them rich text, a line edit and a
// button) in the theme's font families and sizes (shared/theme/app_theme.cpp),
// so that the cost of Qt's font database and fontconfig, which any window
// showing that text pays, reads apart from the program's own.
#include "first_paint_quit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFont themeFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({u"Poppins"_s, u"Noto Sans"_s, u"MyanUni"_s, u"Noto Sans Myanmar"_s,
                      u"Noto Color Emoji"_s});
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

template <class Widget>
Widget *add(QVBoxLayout *column, Widget *widget, int pixelSize, QFont::Weight weight)
{
    widget->setFont(themeFont(pixelSize, weight));
    column->addWidget(widget);
    return widget;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tavrin::bench::FirstPaintQuit quit;
    app.installEventFilter(&quit);
    QMainWindow window;
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->addStretch();
    add(column, new QLabel(u"my Miravel App"_s), 22, QFont::Bold);
    add(column, new QLabel(u"Login"_s), 20, QFont::Bold);
    add(column, new QLineEdit, 14, QFont::Normal)->setPlaceholderText(u"@example.com"_s);
    add(column, new QPushButton(u"Login"_s), 14, QFont::Medium);
    add(column, new QLabel(u"Don't have an account? <a href=\"switch\">Register Now.</a>"_s), 13,
        QFont::Normal);
    add(column, new QLabel(u"Create With  By "_s), 12, QFont::Normal);
    column->addStretch();
    window.setCentralWidget(form);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
