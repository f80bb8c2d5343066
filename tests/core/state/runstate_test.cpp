/*
 * Checks that a fresh RunState's two search records start empty, each with its own comment-block
 * table, and that AppState's ProgramVersion equals the build's LORVANE_VERSION.
 */
#include <gtest/gtest.h>

#include "core/state/AppState.h"
#include "core/state/RunState.h"

namespace {

TEST(SearchRecord, StartsEmptyWithOwnCommentTablesAndHeldPassword) {
    RunState state;
    EXPECT_EQ(state.SelP1.CmtBlockCount, 0);
    state.SelP1.CmtBlockFirstLine[1] = 5;
    EXPECT_EQ(state.SelP2.CmtBlockFirstLine[1], CmtBlockNone);  // one table per record
    EXPECT_TRUE(state.LongValueList.empty());
    EXPECT_FALSE(state.SelP1.PgConnected);
    EXPECT_TRUE(state.SelP1.PgPassword.empty());
}

TEST(AppState, ProgramVersionIsTheBuildsVersion) { EXPECT_EQ(AppState().ProgramVersion, LORVANE_VERSION); }

}  // namespace
