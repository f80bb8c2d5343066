// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QStatusBar>
#include <QTimer>

#include "core/state/Sinks.h"

class QLabel;

// The status bar fcStBarP: eight panels; 0 to 2 show the computer, the user and
// the clock by themselves, 3 to 7 are written by the program.
class TStatusBarP : public QStatusBar, public StatusPanels {
    Q_OBJECT
public:
    explicit TStatusBarP(QWidget* parent = nullptr);
    void SetPanel(int index, const std::string& text, std::uint32_t color) override;
    QLabel* Panel(int index) const { return panels_[index]; }
    PanelShown Shown(int index) const override;
    // Panel 2's clock text now.
    void Tick();

private:
    QLabel* panels_[8];
    PanelShown shown_[8];
    QTimer clock_;
};
