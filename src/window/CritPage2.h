// Tested by tests/window/window_ui_test.cpp
#pragma once

#include "window/CritPageBase.h"

// Criteria page 2, the APEX search (RzPanel4 on TabSh1_02).
class TCritPage2 : public TCritPageBase {
    Q_OBJECT
public:
    TCritPage2(AppState& state, mw::PressRouter& router, QWidget* parent = nullptr);
};
