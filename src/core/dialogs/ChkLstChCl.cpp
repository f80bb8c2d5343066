/*
 * Binds the shared check-list dialog to the TFChkLChCl kind entry.
 */
#include "core/dialogs/ChkLstChCl.h"

TFChkLChCl::TFChkLChCl(AppState& state, QWidget* parent) : TFChkLCh(state, ChkLstKindByClass("TFChkLChCl"), parent) {}
