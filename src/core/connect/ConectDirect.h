// Tested by tests/core/connect/conectdialogs_test.cpp
#pragma once

#include "core/connect/ConectBase.h"

// The direct-mode dialog: user, password, service name, host, port and connect-as.
class TConDirect : public TConBase {
    Q_OBJECT
public:
    TConDirect(AppState& state, Rec_Prj& rec, QWidget* parent = nullptr);

    THistCombo* UsrLstD = nullptr;
    THistCombo* LstServerD = nullptr;
    THistCombo* HostD = nullptr;
    QLineEdit* Port = nullptr;

private:
    void BtnConectClick();
    void PortChange();
    void PortExit();
};
