#include "core/mainwindow/LorvaneP.h"

#include "core/state/AppState.h"

// Sets the window's object name, title and a starting size of 1100 by 760.
TForm1::TForm1(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lorvane"));
    resize(1100, 760);
}
