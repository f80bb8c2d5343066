#pragma once

#include "core/dialogs/ChkLstCh.h"

// The check list of the APEX component kinds ("LISTA OB APEX").
class TFChkLChAp : public TFChkLCh {
    Q_OBJECT
public:
    explicit TFChkLChAp(AppState& state, QWidget* parent = nullptr);
    // The APEX list saves under its own name.
    void LstChkAp() { LstChkNm(); }
};
