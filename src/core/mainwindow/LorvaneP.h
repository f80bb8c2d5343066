#pragma once

#include <QMainWindow>

struct AppState;

// The main window. It wires the controls to the subsystems' logic.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(AppState& state, QWidget* parent = nullptr);

private:
    AppState& state_;
};
