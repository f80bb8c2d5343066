#pragma once

#include <QApplication>

// The one QApplication of a widget test executable, created on first use and kept
// until the process ends (Qt allows a single instance per process).
inline void EnsureQApplication() {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}
