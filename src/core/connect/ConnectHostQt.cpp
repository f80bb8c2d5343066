/*
 * Builds the client or direct connection dialog over the shared state and the main window and
 * hands it to RunConDialog; only the client dialog also gets the home list and the alias list.
 */
#include "core/connect/ConnectHostQt.h"

#include "core/connect/ConectClient.h"
#include "core/connect/ConectDirect.h"
#include "core/state/AppState.h"

void ConnectHostQt::RunClientDialog(Rec_Prj& rec, const std::vector<std::string>& aliases) {
    TConClient dialog(state_, rec, state_.OracleHomeList, aliases, window_);
    RunConDialog(dialog);
}

void ConnectHostQt::RunDirectDialog(Rec_Prj& rec) {
    TConDirect dialog(state_, rec, window_);
    RunConDialog(dialog);
}
