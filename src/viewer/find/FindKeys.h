// Tested by tests/viewer/find/findkeys_test.cpp
#pragma once

// What a key release in a source view does. Modifiers and mouse buttons are those
// held at the release.

enum class ViewKey { F3, F, Other };

enum class ViewKeyAction {
    None,               // not ours: the view handles the key
    Consume,            // ours, but nothing happens (Alt+F3)
    FindBackward,       // backward find, then From-beginning up
    FindFromBeginning,  // From-beginning down, forward find, From-beginning up
    FindForward,        // forward find, then From-beginning up
    StartNewFind,       // From-beginning down, find box emptied and focused
};

struct ViewKeyState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool mouseButton = false;
};

ViewKeyAction KeyUpAction(ViewKey key, const ViewKeyState& held);
