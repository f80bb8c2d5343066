#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/startup/Startup.h"
#include "core/state/AppState.h"
#include "support/TempDir.h"

namespace {

// A running copy of the slot holder with pipes to its standard input and output.
struct Copy {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string firstLine;

    ~Copy() { Stop(SIGTERM); }

    void Stop(int sig) {
        if (pid > 0) {
            ::kill(pid, sig);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        in = out = -1;
    }
};

void Start(Copy& c, const std::string& programDir) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
    c.pid = ::fork();
    ASSERT_GE(c.pid, 0);
    if (c.pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execl(SLOT_HOLDER, SLOT_HOLDER, programDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    c.in = toChild[1];
    c.out = fromChild[0];
    char ch;
    while (::read(c.out, &ch, 1) == 1 && ch != '\n')
        c.firstLine += ch;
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

TEST_F(SlotFixture, KilledCopyFreesItsSlot) {
    Install("3");
    Copy a, b;
    Start(a, programDir);
    Start(b, programDir);
    ASSERT_EQ(a.firstLine, "slot 1");
    a.Stop(SIGKILL);
    Copy c;
    Start(c, programDir);
    EXPECT_EQ(c.firstLine, "slot 1");
    Copy d;
    Start(d, programDir);
    EXPECT_EQ(d.firstLine, "slot 3");
}

TEST_F(SlotFixture, CopyLimitTable) {
    struct Row {
        const char* maxCopies;
        int workspaces;
        const char* expected;
    } rows[] = {
        {"20", 9, "slot 1"},       // only slots 1 to 9 are tried
        {"0", 9, "refused"},
        {"-4", 9, "refused"},
        {" 3 ", 9, "slot 1"},
        {"1", 0, "refused"},  // a workspace folder that cannot be opened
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

TEST_F(SlotFixture, MissingOrBadCopyLimitNamesFileAndKeyAndWritesNothing) {
    for (const char* bad : {"", "many", "3x"}) {
        SCOPED_TRACE(bad);
        Install(bad);
        const std::string before = dir.Read("Lorvane.ini");
        AppState state;
        SetProgramPaths(state, programDir);
        InstanceLock lock;
        const SlotOutcome out = TakeSlot(state, lock);
        EXPECT_EQ(out.kind, SlotOutcome::Kind::BadSetting);
        EXPECT_NE(out.message.find("MAXCOPIES"), std::string::npos);
        EXPECT_NE(out.message.find(state.ProgramIniPath), std::string::npos);
        EXPECT_FALSE(lock.Held());
        EXPECT_EQ(state.SlotNumber, "0");
        EXPECT_EQ(dir.Read("Lorvane.ini"), before);
    }
}

TEST_F(SlotFixture, WorkspacePaths) {
    AppState state;
    SetProgramPaths(state, "/opt/lorvane");
    state.SlotNumber = "3";
    SetWorkspacePaths(state);
    EXPECT_EQ(state.ProgramIniPath, "/opt/lorvane/Lorvane.ini");
    EXPECT_EQ(state.InstanceDir, "/opt/lorvane/LPrj/3");
    EXPECT_EQ(state.InstanceIniPath, "/opt/lorvane/LPrj/3/Lorvane.ini");
}

TEST(RefusalText, IsExact) {
    EXPECT_STREQ(kTooManyCopiesText, "Too many copies of Lorvane are started.  Press \"Ok\"");
    EXPECT_STREQ(kTooManyCopiesCaption, "Warning");
}
