#pragma once

#include "core/dialogs/ChkLstCh.h"

// The check list of the object names ("LISTA OB NUME").
class TFChkLChNm : public TFChkLCh {
    Q_OBJECT
public:
    explicit TFChkLChNm(AppState& state, QWidget* parent = nullptr);
};
