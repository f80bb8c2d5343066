#include "core/connect/ConnectHostQt.h"

#include "core/connect/ConectClient.h"
#include "core/connect/ConectDirect.h"

void ConnectHostQt::RunClientDialog(ConnectRecord& rec, const std::vector<std::string>& aliases) {
    TConClient dialog(state_, rec, HomeList(), aliases, window_);
    RunConDialog(dialog);
}

void ConnectHostQt::RunDirectDialog(ConnectRecord& rec) {
    TConDirect dialog(state_, rec, window_);
    RunConDialog(dialog);
}
