/*
 * Writes the start-up values straight into the AppState parts (connection, run, history and its
 * own members), overriding whatever a default-built or reused state holds.
 */
#include "core/state/InitialState.h"

#include "core/state/AppState.h"

void SetInitialRunTimeState(AppState& state) {
    state.PointerSize = static_cast<int>(sizeof(void*));
    state.DictLevel = 1;
    state.FocusJumpFlag = "Y";
    state.ConnectLogOn = true;
    state.IdleFlag = false;
    state.SelP1.PgConnected = false;
    state.SelP2.PgConnected = false;
    state.FolderNoticePending = true;
    state.SessionConnected = false;
    state.StartupDone = false;
    state.SelP1.OWNER = "@#@";
    state.SelP1.NAME = "@#@";
    state.SelP1.TIP = "@#@";
}
