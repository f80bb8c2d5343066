/*
 * Starts copies of the slot holder as child processes to check TakeSlot across processes. Each
 * copy's first output line is "slot n" or "refused", and a copy holds its slot while its process
 * runs. The mutex names carry the test's process id and the program folder's name, so they never
 * match those of a running program or another test. Install writes MAXCOPIES into the program ini
 * and makes workspace folders LPrj/1 to LPrj/n.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/startup/Startup.h"
#include "core/state/AppState.h"
#include "platform/sys/Sys.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

// A running copy of the slot holder and the first line it wrote ("slot n" or "refused").
struct Copy {
    // Keeping the process in the Copy keeps its slot taken while the Copy lives.
    std::unique_ptr<ChildProcess> process;
    std::string firstLine;

    // Killing the process is how a copy that dies without cleaning up is simulated.
    void Kill() { process->Kill(); }
};

// Slot mutexes of the test's own: a running Lorvane's slots (Windows) are never touched.
std::string MutexPrefix(const std::string& programDir) {
    return "Sem_Mtx_LorvaneTest_" + std::to_string(sys::ProcessId()) + "_" +
           std::filesystem::path(programDir).filename().string() + "_";
}

// Reading the first line waits until the copy has taken its slot or been refused, so the next
// Start always sees the slot as taken.
void Start(Copy& c, const std::string& programDir) {
    c.process =
        std::make_unique<ChildProcess>(SLOT_HOLDER, std::vector<std::string>{programDir, MutexPrefix(programDir)});
    ASSERT_TRUE(c.process->Started());
    c.firstLine = c.process->ReadLine();
}

struct SlotFixture : ::testing::Test {
    TempDir dir;
    std::string programDir;

    void SetUp() override { programDir = dir.Path().string(); }
    void Install(const std::string& maxCopies, int workspaces = 9) {
        dir.Write("Lorvane.ini", "[SYSTEM]\nMAXCOPIES=" + maxCopies + "\n");
        for (int n = 1; n <= workspaces; ++n)
            std::filesystem::create_directories(dir.Path() / "LPrj" / std::to_string(n));
    }
};

}  // namespace

TEST_F(SlotFixture, CopiesTakeLowestFreeSlotAndAThirdIsRefused) {
    Install("2");
    Copy a, b, c;
    Start(a, programDir);
    Start(b, programDir);
    Start(c, programDir);
    EXPECT_EQ(a.firstLine, "slot 1");
    EXPECT_EQ(b.firstLine, "slot 2");
    EXPECT_EQ(c.firstLine, "refused");
}

// The killed copy's slot 1 is the lowest free one and is reused; b still holds 2, so d gets 3.
TEST_F(SlotFixture, KilledCopyFreesItsSlot) {
    Install("3");
    Copy a, b;
    Start(a, programDir);
    Start(b, programDir);
    ASSERT_EQ(a.firstLine, "slot 1");
    a.Kill();
    Copy c;
    Start(c, programDir);
    EXPECT_EQ(c.firstLine, "slot 1");
    Copy d;
    Start(d, programDir);
    EXPECT_EQ(d.firstLine, "slot 3");
}

// A limit of 20 still tries slots 1 to 9 only, 0 and -4 refuse, and " 3 " is trimmed. Each row
// starts from fresh workspace folders, and its copy is released at the end of the loop body.
TEST_F(SlotFixture, CopyLimitTable) {
    struct Row {
        const char* maxCopies;
        int workspaces;
        const char* expected;
    } rows[] = {
        {"20", 9, "slot 1"},  // only slots 1 to 9 are tried
        {"0", 9, "refused"}, {"-4", 9, "refused"}, {" 3 ", 9, "slot 1"},
#ifdef _WIN32
        {"1", 0, "slot 1"},  // the named mutex does not need the workspace folder
#else
        {"1", 0, "refused"},  // a workspace folder that cannot be opened
#endif
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.maxCopies);
        std::filesystem::remove_all(dir.Path() / "LPrj");
        Install(r.maxCopies, r.workspaces);
        Copy a;
        Start(a, programDir);
        EXPECT_EQ(a.firstLine, r.expected);
    }
}

// Twenty copies are allowed but only nine slots exist, so the tenth copy is refused.
TEST_F(SlotFixture, TwentyAllowedButNineSlotsAtMost) {
    Install("20");
    std::vector<std::unique_ptr<Copy>> copies;
    for (int i = 0; i < 10; ++i) {
        copies.push_back(std::make_unique<Copy>());
        Start(*copies.back(), programDir);
    }
    EXPECT_EQ(copies[8]->firstLine, "slot 9");
    EXPECT_EQ(copies[9]->firstLine, "refused");
}

// Runs in the test's own process. An empty, non-numeric or partly numeric limit gives BadSetting
// naming both the key and the program ini path, takes no lock, keeps SlotNumber at "0" and leaves
// the file unchanged byte for byte.
TEST_F(SlotFixture, MissingOrBadCopyLimitNamesFileAndKeyAndWritesNothing) {
    for (const char* bad : {"", "many", "3x"}) {
        SCOPED_TRACE(bad);
        Install(bad);
        const std::string before = dir.Read("Lorvane.ini");
        AppState state;
        SetProgramPaths(state, programDir);
        InstanceLock lock;
        const SlotOutcome out = TakeSlot(state, lock, MutexPrefix(programDir));
        EXPECT_EQ(out.kind, SlotOutcome::Kind::BadSetting);
        EXPECT_NE(out.message.find("MAXCOPIES"), std::string::npos);
        EXPECT_NE(out.message.find(state.ProgramIniPath), std::string::npos);
        EXPECT_FALSE(lock.Held());
        EXPECT_EQ(state.SlotNumber, "0");
        EXPECT_EQ(dir.Read("Lorvane.ini"), before);
    }
}

// Paths are joined with "/" from the program folder and the slot number.
TEST_F(SlotFixture, WorkspacePaths) {
    AppState state;
    SetProgramPaths(state, "/opt/lorvane");
    state.SlotNumber = "3";
    SetWorkspacePaths(state);
    EXPECT_EQ(state.ProgramIniPath, "/opt/lorvane/Lorvane.ini");
    EXPECT_EQ(state.InstanceDir, "/opt/lorvane/LPrj/3");
    EXPECT_EQ(state.InstanceIniPath, "/opt/lorvane/LPrj/3/Lorvane.ini");
}

// The user-facing refusal text, caption and real mutex prefix must match exactly.
TEST(RefusalText, IsExact) {
    EXPECT_STREQ(kTooManyCopiesText, "Too many copies of Lorvane are started.  Press \"Ok\"");
    EXPECT_STREQ(kTooManyCopiesCaption, "Warning");
    EXPECT_STREQ(kSlotMutexPrefix, "Sem_Mtx_Lorvane_");
}
