/*
 * Maps a key release, with its modifiers and mouse state, to a find action. F3 alone searches
 * forward, Shift makes it backward even with Ctrl, and Ctrl makes it start from the beginning even
 * with Alt. Alt alone or a held mouse button consumes the key, F starts a new find whatever is
 * held, and other keys do nothing.
 */
#include <gtest/gtest.h>

#include "viewer/find/FindKeys.h"

TEST(FindKeys, Table) {
    struct Row {
        const char* name;
        ViewKey key;
        ViewKeyState held;
        ViewKeyAction action;
    } rows[] = {
        {"F3", ViewKey::F3, {}, ViewKeyAction::FindForward},
        {"Shift+F3", ViewKey::F3, {.shift = true}, ViewKeyAction::FindBackward},
        {"Ctrl+Shift+F3: Shift wins", ViewKey::F3, {.shift = true, .ctrl = true}, ViewKeyAction::FindBackward},
        {"Ctrl+F3", ViewKey::F3, {.ctrl = true}, ViewKeyAction::FindFromBeginning},
        {"Ctrl+Alt+F3", ViewKey::F3, {.ctrl = true, .alt = true}, ViewKeyAction::FindFromBeginning},
        {"Alt+F3 is swallowed", ViewKey::F3, {.alt = true}, ViewKeyAction::Consume},
        {"F3 with a mouse button held", ViewKey::F3, {.mouseButton = true}, ViewKeyAction::Consume},
        {"F", ViewKey::F, {}, ViewKeyAction::StartNewFind},
        {"Ctrl+F", ViewKey::F, {.ctrl = true}, ViewKeyAction::StartNewFind},
        {"Shift+F", ViewKey::F, {.shift = true}, ViewKeyAction::StartNewFind},
        {"other keys", ViewKey::Other, {.ctrl = true}, ViewKeyAction::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeyUpAction(row.key, row.held), row.action);
    }
}
