#pragma once

#include "core/dialogs/ChkLstCh.h"

// The check list of the other object types ("LISTA OB OTHER").
class TFChkLChOt : public TFChkLCh {
    Q_OBJECT
public:
    explicit TFChkLChOt(AppState& state, QWidget* parent = nullptr);
};
