/*
 * Maps a released key and the modifiers held to a view action. For F3, Shift is checked first,
 * then Ctrl, and the key falls back to Consume when Alt, Meta or a mouse button is down; F always
 * starts a new find.
 */
#include "viewer/find/FindKeys.h"

ViewKeyAction KeyUpAction(ViewKey key, const ViewKeyState& held) {
    switch (key) {
        case ViewKey::F3:
            if (held.shift)  // Shift wins over everything else held
                return ViewKeyAction::FindBackward;
            if (held.ctrl)
                return ViewKeyAction::FindFromBeginning;
            if (!held.alt && !held.meta && !held.mouseButton)
                return ViewKeyAction::FindForward;
            return ViewKeyAction::Consume;
        case ViewKey::F: return ViewKeyAction::StartNewFind;
        case ViewKey::Other: break;
    }
    return ViewKeyAction::None;
}
