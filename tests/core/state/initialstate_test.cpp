#include <gtest/gtest.h>

#include "core/state/AppState.h"
#include "core/state/InitialState.h"

// Whatever a state held before, start-up begins from the same values.
TEST(InitialState, StartUpValues) {
    AppState s;
    s.DictLevel = 3;
    s.FocusJumpFlag = "N";
    s.ConnectLogOn = false;
    s.IdleFlag = true;
    s.SelP1.PgConnected = s.SelP2.PgConnected = true;
    s.FolderNoticePending = false;
    s.SessionConnected = true;
    s.StartupDone = true;
    s.PointerSize = 0;
    SetInitialRunTimeState(s);
    EXPECT_EQ(s.DictLevel, 1);
    EXPECT_EQ(s.FocusJumpFlag, "Y");
    EXPECT_TRUE(s.ConnectLogOn);
    EXPECT_FALSE(s.IdleFlag);
    EXPECT_FALSE(s.SelP1.PgConnected);
    EXPECT_FALSE(s.SelP2.PgConnected);
    EXPECT_TRUE(s.FolderNoticePending);
    EXPECT_FALSE(s.SessionConnected);
    EXPECT_FALSE(s.StartupDone);
    EXPECT_EQ(s.PointerSize, static_cast<int>(sizeof(void*)));
}

// No object (not even one with empty names, as a file hit has) matches the current code hit.
TEST(InitialState, NoCurrentCodeHit) {
    AppState s;
    SetInitialRunTimeState(s);
    EXPECT_EQ(s.SelP1.OWNER, "@#@");
    EXPECT_EQ(s.SelP1.NAME, "@#@");
    EXPECT_EQ(s.SelP1.TIP, "@#@");
    EXPECT_EQ(s.SelP2.OWNER, "");  // the APEX record has no such cache
}
