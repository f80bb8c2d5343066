// Tested by tests/core/state/initialstate_test.cpp
#pragma once

struct AppState;

// The first values of the shared run-time state that the main window's start-up sets
// before it reads anything: dictionary level 1, the focus-jump flag "Y", the connect
// log on, busy and not started, neither search type connected, the folder notice
// pending, the pointer width, and no current code hit (owner, name and type of SelP1
// "@#@", so that no real object matches the empty cache).
void SetInitialRunTimeState(AppState& state);
