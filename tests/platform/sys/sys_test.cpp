/*
 * Tests the sys wrappers that work on integer file descriptors: opening, shared and exclusive
 * locks, positional reads and writes, size and truncation, and replacing one file by renaming
 * another over it. It also covers folder listing, reading from a FIFO and a few facts about the
 * process. Open calls return a negative number on failure, and each test here closes the
 * descriptors it opened.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <string>
#include <vector>

#include "platform/sys/Sys.h"
#include "support/TempDir.h"

namespace {

// Before each test a fresh temporary folder gets t.bin holding the ten digits "0123456789", which
// the offsets below refer to.
struct SysFile : ::testing::Test {
    TempDir dir;
    std::string path;

    void SetUp() override {
        dir.Write("t.bin", "0123456789");
        path = dir.File("t.bin");
    }
};

// Two descriptors of one file stand for two programs: the locks are per descriptor.
TEST_F(SysFile, LocksExcludeTheWayTheTablesNeed) {
    struct Row {
        const char* name;
        bool firstExclusive;
        bool secondExclusive;
        bool secondGets;
    } rows[] = {
        {"shared beside shared", false, false, true},
        {"exclusive refuses shared", true, false, false},
        {"shared refuses exclusive", false, true, false},
        {"exclusive refuses exclusive", true, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const int a = sys::OpenReadWrite(path);
        const int b = sys::OpenReadWrite(path);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        // The first lock is taken with or without exclusivity as the row says, with the last
        // argument false in every call.
        ASSERT_TRUE(sys::LockFile(a, r.firstExclusive, false));
        EXPECT_EQ(sys::LockFile(b, r.secondExclusive, false), r.secondGets);
        sys::CloseFile(a);  // closing releases the lock
        // The call runs in every row, but its result only counts where b got no lock; once a's
        // descriptor is closed, b must get an exclusive lock.
        EXPECT_TRUE(sys::LockFile(b, true, false) || r.secondGets);
        sys::CloseFile(b);
    }
}

TEST_F(SysFile, LockHoldersStillReadAndWriteTheirData) {
    const int a = sys::OpenReadWrite(path);
    const int b = sys::OpenReadWrite(path);
    ASSERT_TRUE(sys::LockFile(a, false, false));
    ASSERT_TRUE(sys::LockFile(b, false, false));
    // WriteAt takes the data, its length and the offset: "AB" goes to offsets 3 and 4.
    EXPECT_EQ(sys::WriteAt(a, "AB", 2, 3), 2);
    char buf[10] = {};
    EXPECT_EQ(sys::ReadAt(b, buf, 10, 0), 10);
    // The other descriptor reads the change made through a while both hold shared locks, so these
    // locks do not stop reads or writes.
    EXPECT_EQ(std::string(buf, 10), "012AB56789");
    sys::UnlockFile(a);
    // After a unlocks, b can lock again while it still holds its own shared lock.
    EXPECT_TRUE(sys::LockFile(b, false, false));
    sys::CloseFile(a);
    sys::CloseFile(b);
}

TEST_F(SysFile, PositionalIoSizeAndTruncate) {
    const int fd = sys::OpenReadWrite(path);
    ASSERT_GE(fd, 0);
    char buf[8] = {};
    // Eight bytes are asked for from offset 6 of a ten-byte file, so only the last four, "6789",
    // come back.
    EXPECT_EQ(sys::ReadAt(fd, buf, 8, 6), 4);  // short read at the end
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(sys::ReadAt(fd, buf, 8, 10), 0);          // at the end: nothing, no error
    // Writing three bytes at offset 12 leaves a gap after the old end at 10, and the size becomes
    // 12 + 3 = 15.
    EXPECT_EQ(sys::WriteAt(fd, "\r\n\x1A", 3, 12), 3);  // bytes stay bytes, past the end too
    EXPECT_EQ(sys::FileSize(fd), 15);
    // Truncating to 4 cuts the file back to "0123", as the read after closing shows.
    EXPECT_TRUE(sys::Truncate(fd, 4));
    EXPECT_EQ(sys::FileSize(fd), 4);
    sys::CloseFile(fd);
    EXPECT_EQ(dir.Read("t.bin"), "0123");
    // Opening a file that is not there returns a negative descriptor.
    EXPECT_LT(sys::OpenReadWrite(dir.File("missing.bin")), 0);
}

// A FIFO put where a listed file was must not hold the reader: neither the open (which
// waits for a writer by default) nor a read.
TEST_F(SysFile, AReaderNeverWaitsOnAFifo) {
    const int fd = sys::OpenRead(path);
    ASSERT_GE(fd, 0);
    char buf[4] = {};
    EXPECT_EQ(sys::ReadAt(fd, buf, 4, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    sys::CloseFile(fd);
    EXPECT_LT(sys::OpenRead(dir.File("missing.bin")), 0);
#ifndef _WIN32
    const std::string fifo = dir.File("pipe.sql");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The open and read run on another thread so a blocking call cannot hang the test itself.
    auto read = std::async(std::launch::async, [&fifo] {
        const int in = sys::OpenRead(fifo);
        if (in < 0)
            return std::int64_t{-1};
        char byte = 0;
        const std::int64_t got = sys::ReadAt(in, &byte, 1, 0);
        sys::CloseFile(in);
        return got;
    });
    // Ten seconds is the limit for the reader to finish on its own.
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked reader go before failing, so the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        read.wait();
        ::close(writer);
        FAIL() << "the reader of a FIFO waited for a writer";
    }
    // Either the open failed or the read returned a negative count; both come back as a negative
    // number.
    EXPECT_LT(read.get(), 0);  // nothing read: the file counts as unreadable
#endif
}

TEST_F(SysFile, RenameOverReplacesAnExistingTarget) {
    dir.Write("new.ini", "new");
    // The existing target t.bin is replaced by the new file's contents.
    EXPECT_TRUE(sys::RenameOver(dir.File("new.ini"), path));
    EXPECT_EQ(dir.Read("t.bin"), "new");
    // When the source is missing, RenameOver returns false and the target keeps its contents.
    EXPECT_FALSE(sys::RenameOver(dir.File("gone.ini"), path));
    EXPECT_EQ(dir.Read("t.bin"), "new");
}

TEST_F(SysFile, ListFolderTellsFoldersFromFiles) {
    dir.Write("sub/inner.sql", "x");
    dir.Write(
        "Pr\xC3\xBC"
        "fung.sql",
        "x");  // a UTF-8 name
    // An empty name gives the temporary folder itself; the result is sorted by name because no
    // order is promised.
    std::vector<sys::FolderEntry> entries = sys::ListFolder(dir.File(""));
    std::sort(entries.begin(), entries.end(),
              [](const sys::FolderEntry& a, const sys::FolderEntry& b) { return a.name < b.name; });
    // Only three entries appear: the sub folder is listed, but inner.sql inside it is not.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name,
              "Pr\xC3\xBC"
              "fung.sql");
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].folder);
    EXPECT_EQ(entries[2].name, "t.bin");
    EXPECT_FALSE(entries[2].folder);
    EXPECT_TRUE(sys::ListFolder(dir.File("absent")).empty());
}

TEST(Sys, ProcessFacts) {
    EXPECT_GT(sys::ProcessId(), 0);
    const std::tm tm = sys::LocalTime(0);
    EXPECT_TRUE(tm.tm_year == 69 || tm.tm_year == 70);  // 1970-01-01 in UTC, 1969 west of it
    char secret[] = "tiger";
    // sizeof covers all six bytes of the array, the terminating null included, which is why six
    // bytes are compared.
    sys::SecureZero(secret, sizeof secret);
    EXPECT_EQ(std::memcmp(secret, "\0\0\0\0\0", 6), 0);
    // A library that is not loaded yields an empty folder name.
    EXPECT_EQ(sys::LoadedLibraryDir("no-such-library-xyz"), "");
    EXPECT_FALSE(sys::AccountName().empty());
    // SetEnv and UnsetEnv act on the process environment that std::getenv reads.
    sys::SetEnv("LORVANE_SYS_TEST", "v");
    EXPECT_STREQ(std::getenv("LORVANE_SYS_TEST"), "v");
    sys::UnsetEnv("LORVANE_SYS_TEST");
    EXPECT_EQ(std::getenv("LORVANE_SYS_TEST"), nullptr);
}

}  // namespace
