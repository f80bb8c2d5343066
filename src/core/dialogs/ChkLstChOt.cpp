/*
 * Binds the shared check-list dialog to the TFChkLChOt kind entry.
 */
#include "core/dialogs/ChkLstChOt.h"

TFChkLChOt::TFChkLChOt(AppState& state, QWidget* parent) : TFChkLCh(state, ChkLstKindByClass("TFChkLChOt"), parent) {}
