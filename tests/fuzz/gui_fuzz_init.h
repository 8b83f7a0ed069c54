#pragma once

// Readers that lay out text, decode pictures or render PDF pages need a GUI
// application: an offscreen one, made once before the first input. Quiet
// logs keep each run short.

#include <QByteArray>
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static int argc = 1;
    static char name[] = "tavrin_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}
