#pragma once

#include "core/dialogs/ChkLstCh.h"

// The check list of the column names ("LISTA OB COL").
class TFChkLChCl : public TFChkLCh {
    Q_OBJECT
public:
    explicit TFChkLChCl(AppState& state, QWidget* parent = nullptr);
};
