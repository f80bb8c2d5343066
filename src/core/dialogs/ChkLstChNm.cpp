/*
 * Binds the shared check-list dialog to the TFChkLChNm kind entry.
 */
#include "core/dialogs/ChkLstChNm.h"

TFChkLChNm::TFChkLChNm(AppState& state, QWidget* parent) : TFChkLCh(state, ChkLstKindByClass("TFChkLChNm"), parent) {}
