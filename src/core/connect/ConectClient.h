// Tested by tests/core/connect/conectdialogs_test.cpp
#pragma once

#include <string>
#include <vector>

#include "core/connect/ConectBase.h"

// The client-mode dialog: user, password, an alias of tnsnames.ora, the Oracle home
// and connect-as. `homes` is the main window's home list; `aliases` what the
// tnsnames.ora reader found.
class TConClient : public TConBase {
    Q_OBJECT
public:
    TConClient(AppState& state, Rec_Prj& rec, const std::vector<std::string>& homes,
               const std::vector<std::string>& aliases, QWidget* parent = nullptr);

    THistCombo* UsrList = nullptr;
    THistCombo* LstServerC = nullptr;
    THistCombo* HomeName = nullptr;

private:
    void BtnConectCClick();
};
