/*
 * Binds the shared check-list dialog to the TFChkLChAp kind entry.
 */
#include "core/dialogs/ChkLstChAp.h"

TFChkLChAp::TFChkLChAp(AppState& state, QWidget* parent) : TFChkLCh(state, ChkLstKindByClass("TFChkLChAp"), parent) {}
