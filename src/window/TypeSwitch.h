// Tested by tests/window/typeswitch_test.cpp
#pragma once

#include <string>

struct AppState;

// What the search-type switch needs of the window.
class TypeSwitchHost {
public:
    virtual ~TypeSwitchHost() = default;
    // The connect procedure, forced (a silent reconnect to the type's last good connection).
    virtual void ConectLaOraForced() = 0;
    // Shows the entry of the search-type box and the type's pages.
    virtual void ShowType(int searchType) = 0;
    virtual void ProcessEvents() = 0;
};

// Srch_TipChange: the box selected entry selectedIndex (-1: none; count entries).
void Srch_TipChange(AppState& state, TypeSwitchHost& host, int selectedIndex, int count);
