// Tested by tests/core/connect/dialogrules_test.cpp
#pragma once

#include <string>
#include <vector>

#include "core/state/ConnRecord.h"

// The connect-as index a user name calls for: SysDba (2) for SYS and SYSTEM in any
// case, else Normal (0).
int ConnectAsRule(const std::string& user);

// The port as the dialog keeps it: "1521" for an empty text, else the number clamped
// to 1 .. 65535.
std::string NormalPortText(const std::string& text);

// The server list of the client dialog: the history, then each alias not yet in it
// (without regard to case), in file order.
std::vector<std::string> MergeAliases(std::vector<std::string> history, const std::vector<std::string>& aliases);

// What Cancel in a connection dialog writes.
void SetCancelled(Rec_Prj& rec);
