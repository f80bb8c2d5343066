// Tested by tests/core/connect/conectdialogs_test.cpp
#pragma once

#include "core/connect/Conectare.h"

class QWidget;

// The dialog half of the connect procedure's host: the two modal dialogs over the
// main window. The window supplies the rest (labels, pages, home list ...).
class ConnectHostQt : public ConnectHost {
public:
    ConnectHostQt(AppState& state, QWidget* window) : state_(state), window_(window) {}
    void RunClientDialog(Rec_Prj& rec, const std::vector<std::string>& aliases) override;
    void RunDirectDialog(Rec_Prj& rec) override;

protected:
    AppState& state_;
    QWidget* window_;
};
