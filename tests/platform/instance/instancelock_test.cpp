/*
 * Tests that an InstanceLock taken on a slot folder keeps a second lock on that slot out until the
 * holder releases it. A move hands the hold over without freeing the slot. TryTake reports Taken,
 * Held or CreationFailed, and Held() tells whether this object owns the lock.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/instance/InstanceLock.h"
#include "support/TempDir.h"

namespace {

using Result = InstanceLock::Result;

// The Windows mutex name of a slot folder; on Linux the folder alone decides.
std::string MutexName(const TempDir& dir, const std::string& slot) {
    // The temporary folder's name is part of the mutex name, which ties each name to the folder
    // this test made.
    return "Sem_Mtx_LorvaneTest_" + dir.Path().filename().string() + "_" + slot;
}

TEST(InstanceLock, ASlotIsHeldUntilReleasedOrMovedAway) {
    TempDir dir;
    // Writing a file inside "1" creates the slot folder, since a slot with no folder reports
    // CreationFailed off Windows.
    dir.Write("1/Lorvane.ini", "");
    const std::string slot = dir.File("1");

    InstanceLock first;
    ASSERT_EQ(first.TryTake(slot, MutexName(dir, "1")), Result::Taken);
    EXPECT_TRUE(first.Held());

    InstanceLock second;
    EXPECT_EQ(second.TryTake(slot, MutexName(dir, "1")), Result::Held);
    EXPECT_FALSE(second.Held());

    InstanceLock moved(std::move(first));
    // The moved-from lock reports nothing held, while the slot stays taken: the next TryTake by
    // second still gets Held.
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(moved.Held());
    EXPECT_EQ(second.TryTake(slot, MutexName(dir, "1")), Result::Held);

    moved.Release();
    EXPECT_FALSE(moved.Held());
    // After Release the same second lock that was refused twice now takes the slot.
    EXPECT_EQ(second.TryTake(slot, MutexName(dir, "1")), Result::Taken);
}

TEST(InstanceLock, AMissingWorkspaceCannotBeTaken) {
#ifdef _WIN32
    // On Windows the lock is a named mutex, so a missing folder cannot make it fail.
    GTEST_SKIP() << "a named mutex needs no folder";
#endif
    TempDir dir;
    InstanceLock lock;
    EXPECT_EQ(lock.TryTake(dir.File("7"), MutexName(dir, "7")), Result::CreationFailed);
    EXPECT_FALSE(lock.Held());
}

}  // namespace
