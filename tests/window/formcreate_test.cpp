/*
 * Tests FormCreate, the start-up sequence, against a fake StartupHost that records each request
 * and holds named history boxes. A fixture writes an instance ini under a temporary folder, and
 * FormCreate reads it into AppState and the host. A step that throws is logged and its name
 * returned, and start-up still ends ready. Separate tests cover the helpers: SearchTypeFromBox,
 * SystemInfoLines, FormatTwoDecimals, ParseMemInfo and CheckWorkspace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "core/settings/FakeHistoryBox.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/settings/IniFile.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"
#include "window/FormCreate.h"

namespace {

// The window as start-up sees it, recording what it is asked to do.
struct FakeStartupHost : StartupHost {
    // Holds the thirteen boxes made in the constructor. HistoryBoxNamed returns nullptr for any
    // other name.
    std::map<std::string, FakeHistoryBox> boxes;
    // An ordered trace of requests as "slot …", "options shown", "bind", "history <name>" and "tag
    // <n>". Tests filter it by prefix.
    std::vector<std::string> calls;
    // Two homes, so out-of-range HomeName values have a last entry to fall back to.
    std::vector<std::string> homes{"OraClient19Home1", "OraClient21Home1"};
    std::vector<std::string> homeBox;
    // Stays -1 when SelectHome is never called.
    int selectedHome = -1;
    std::string caption = "Lorvane";
    std::string folder;
    std::vector<int> panP;
    // These two flags make BindLineWriters and RebuildKeyTag(0) throw, to exercise a failing step.
    bool bindFails = false;
    bool tableFails = false;

    FakeStartupHost() {
        for (const char* n : {"SrhTxt_P1T1", "SrhTxt_P1T2", "SrhTxt_P2T1", "SrhTxt_P2T2", "SrhTxt_T3", "ObjNm_P1",
                              "ObjNm_P2", "AMsk_P1", "SchL_P1", "SchL_P2", "Srch_Tip", "EnterAppId", "EnterPageId"})
            boxes.emplace(n, FakeHistoryBox(n));
    }
    void ShowSlotNumber(const std::string& slot) override { calls.push_back("slot " + slot); }
    void ShowOptions() override { calls.push_back("options shown"); }
    void BindLineWriters() override {
        calls.push_back("bind");
        if (bindFails)
            throw std::runtime_error("colour rules not read from /x/Pars2_01.txt");
    }
    void FillHomeBox(const std::vector<std::string>& h) override { homeBox = h; }
    void SelectHome(int i) override { selectedHome = i; }
    void ShowExtraSearchDir(const std::string& f) override { folder = f; }
    // Returns a pointer into the std::map. It stays valid while the entry is not erased, which
    // this fake never does.
    HistoryBox* HistoryBoxNamed(const std::string& name) override {
        calls.push_back("history " + name);
        auto it = boxes.find(name);
        return it == boxes.end() ? nullptr : &it->second;
    }
    void SetPanP(int t) override { panP.push_back(t); }
    void RebuildKeyTag(int t) override {
        calls.push_back("tag " + std::to_string(t));
        // Only tag 0 throws, so a test can see that tag 1 still runs afterwards.
        if (tableFails && t == 0)
            throw std::runtime_error("LSTBL1.DAT is locked");
    }
    void SetCaption(const std::string& c) override { caption = c; }
    std::string Caption() const override { return caption; }
    void SetHintPause(int) override {}
    std::vector<std::string> OracleHomes() override { return homes; }
    // 42 % load, 8 GiB total and 1 GiB free. These show up in the log as 8589934592 and
    // 1073741824.
    MemoryStatus Memory() override {
        MemoryStatus m;
        m.loadPercent = 42;
        m.totalPhys = 8ull << 30;
        m.availPhys = 1ull << 30;
        return m;
    }
    // The angle brackets check that the host text reaches the plain log line unchanged.
    std::string HostVersion() override { return "Debian <GNU>/Linux 12"; }
};

struct StartupFixture : ::testing::Test {
    TempDir dir;
    AppState s;
    RecordingLineSink log;
    RecordingPanels panels;
    FakeStartupHost host;
    // By default the program folder is the temporary folder itself.
    void SetUp() override { Prepare(""); }
    // The program folder at `sub` (empty or ending in "/") inside the temporary folder.
    void Prepare(const std::string& sub) {
        // `sub` is empty or ends in "/", so ProgramDir always ends in "/" and the ini path can be
        // appended directly.
        s.ProgramDir = U8Text(dir.Path()) + "/" + sub;
        s.ProgramIniPath = s.ProgramDir + "Lorvane.ini";
        s.SlotNumber = "2";
        s.InstanceDir = dir.File(sub + "LPrj/2");
        s.InstanceIniPath = s.InstanceDir + "/Lorvane.ini";
        // Proc_P1=Y sets OptProc_P1, and HomeName=5 is beyond the two homes. The padded
        // AdditBtnSrhFld_P1 is expected back trimmed. GR_Srch_Tip IND=2 gives SearchTypeIdx 1, and
        // GR_SrhTxt_P1T1 holds one entry.
        dir.Write(sub + "LPrj/2/Lorvane.ini",
                  "[SETUP]\nProc_P1=Y\nHomeName=5\n[Path]\nAdditBtnSrhFld_P1=  /home/me/src  \n"
                  "[GR_Srch_Tip]\n101=>Code Search\n102=>APEX Search\nCNT=2\nIND=2\n"
                  "[GR_SrhTxt_P1T1]\n101=>employee\nCNT=1\nIND=1\n");
        // These point at fixture members, so they stay valid for the test's lifetime.
        s.LogWriter = &log;
        s.StatusBar = &panels;
    }
};

// The program folder inside a folder whose name is not ASCII.
struct UnusualFolderStartup : StartupFixture {
    void SetUp() override { Prepare(kUnusualFolderName + "/"); }
};

}  // namespace

TEST_F(UnusualFolderStartup, ReadsAndWritesTheWorkspaceSettings) {
    // An empty result means no step failed.
    EXPECT_TRUE(FormCreate(s, host).empty());
    EXPECT_TRUE(s.StartupDone);
    EXPECT_EQ(s.ExtraSearchDir, "/home/me/src");
    EXPECT_EQ(host.boxes.at("SrhTxt_P1T1").Items(), std::vector<std::string>{"employee"});
    // Creates both tables so CheckWorkspace finds all three required files.
    dir.Write(kUnusualFolderName + "/LPrj/2/LSTBL1.DAT", "");
    dir.Write(kUnusualFolderName + "/LPrj/2/LSTBL2.DAT", "");
    EXPECT_EQ(CheckWorkspace(s), "");
    // A setting written back keeps the file's other keys.
    ini::Write(s.InstanceIniPath, "SETUP", "Case_T1", "Y");
    EXPECT_EQ(ini::Read(s.InstanceIniPath, "Path", "AdditBtnSrhFld_P1"), "/home/me/src");
}

TEST_F(StartupFixture, EndsReadyWithItsStateCaptionAndLog) {
    const auto failed = FormCreate(s, host);
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(s.StartupDone);
    EXPECT_TRUE(s.IdleFlag);
    // Start-up appends the version to the caption it read from the host.
    EXPECT_EQ(host.caption, "Lorvane (Ver. 1.4)");
    // Panel 5 ends with the waiting text and colour value 0x800080.
    EXPECT_EQ(panels.last[5], (std::pair<std::string, std::uint32_t>{"Waiting to start", 0x800080}));
    EXPECT_EQ(s.SelP1.OWNER, "@#@");
    EXPECT_TRUE(s.OptProc_P1);
    EXPECT_EQ(s.ExtraSearchDir, "/home/me/src");
    EXPECT_EQ(host.folder, "/home/me/src");
    EXPECT_EQ(host.homeBox, host.homes);
    EXPECT_EQ(host.selectedHome, 1);  // "HomeName" 5 with two homes: the last
    EXPECT_EQ(s.SearchTypeIdx, 1);    // IND 2: the APEX search
    EXPECT_EQ(host.panP, std::vector<int>{1});
    EXPECT_EQ(host.boxes.at("SrhTxt_P1T1").Items(), std::vector<std::string>{"employee"});
    ASSERT_TRUE(s.SearchRegex);
    EXPECT_FALSE(s.SearchRegex->GetModifierFlag(3));
    EXPECT_TRUE(s.SearchRegex->GetModifierFlag(5));

    // The histories in their order, the search type between the two groups.
    std::vector<std::string> histories;
    // Keeps only "history " entries and strips that 8-character prefix.
    for (const auto& c : host.calls)
        if (c.rfind("history ", 0) == 0)
            histories.push_back(c.substr(8));
    // SrhTxt_P1T1 and SrhTxt_P2T1 come last, and Srch_Tip is requested twice.
    EXPECT_EQ(histories, (std::vector<std::string>{"SrhTxt_P1T2", "SrhTxt_P2T2", "SrhTxt_T3", "ObjNm_P1", "ObjNm_P2",
                                                   "AMsk_P1", "SchL_P1", "SchL_P2", "Srch_Tip", "Srch_Tip",
                                                   "EnterAppId", "EnterPageId", "SrhTxt_P1T1", "SrhTxt_P2T1"}));
    // System information: the host's own text shown as it is, then three memory lines.
    ASSERT_EQ(log.lines.size(), 4u);
    // The first line joins the host text with the bitness and the load figure from Memory().
    EXPECT_NE(log.Plain(0).find("Debian <GNU>/Linux 12 64-bit"), std::string::npos);
    EXPECT_NE(log.Plain(0).find("42 % memory in use"), std::string::npos);
    EXPECT_NE(log.Plain(1).find("Physical Memory:"), std::string::npos);
    // 8ull << 30 is 8589934592 bytes, shown as 8 GB.
    EXPECT_NE(log.Plain(1).find("8589934592(8 GB)"), std::string::npos);
    EXPECT_NE(log.Plain(1).find("Free: 1073741824(1 GB)"), std::string::npos);
}

TEST_F(StartupFixture, AFailingStepIsLoggedAndStartUpStillEndsReady) {
    host.bindFails = true;
    host.tableFails = true;
    const auto failed = FormCreate(s, host);
    // Failed step names come back in the order the steps ran.
    EXPECT_EQ(failed, (std::vector<std::string>{"line writers", "code hit table"}));
    EXPECT_TRUE(s.StartupDone);
    EXPECT_TRUE(s.IdleFlag);
    EXPECT_EQ(panels.last[5].first, "Waiting to start");
    // The APEX table's tag is still rebuilt after the code table failed.
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "tag 1"), host.calls.end());
    const auto plain = log.PlainLines();
    // Each logged failure is the prefix, the step name, then the exception's text.
    EXPECT_NE(plain[0].find("Start-up step failed: line writers colour rules not read from /x/Pars2_01.txt"),
              std::string::npos);
    EXPECT_NE(plain[1].find("code hit table LSTBL1.DAT is locked"), std::string::npos);
}

TEST_F(StartupFixture, NoHomesAndAnEmptySearchTypeHistory) {
    // With no homes, a negative HomeName selects nothing and HomeIndex stays -1.
    host.homes.clear();
    ini::Write(s.InstanceIniPath, "SETUP", "HomeName", "-3");
    // Without this section the box falls back to kBuiltinSearchTypes with index 0 selected.
    EraseIniSection(s.InstanceIniPath, "GR_Srch_Tip");
    FormCreate(s, host);
    EXPECT_EQ(host.selectedHome, -1);
    EXPECT_EQ(s.HomeIndex, -1);
    EXPECT_EQ(s.SearchTypeIdx, 0);
    EXPECT_EQ(host.boxes.at("Srch_Tip").Items(), kBuiltinSearchTypes);
    EXPECT_EQ(host.boxes.at("Srch_Tip").CurrentIndex(), 0);
}

TEST_F(StartupFixture, NegativeHomeIndexSelectsTheLastHome) {
    // -3 with two homes selects index 1, the same as the too-large 5 does.
    ini::Write(s.InstanceIniPath, "SETUP", "HomeName", "-3");
    FormCreate(s, host);
    EXPECT_EQ(host.selectedHome, 1);
}

TEST(SearchTypeFromBox, SelectionOutsideTheEntriesFallsBackToTheFirst) {
    FakeHistoryBox box("Srch_Tip");
    box.SetItems({"Code", "APEX", "Third", "Fourth"});
    box.SetCurrentIndex(3);
    EXPECT_EQ(SearchTypeFromBox(box), 2);  // only three types have pages
    // Index 9 is past the four entries, so the result is 0 and the box's selection is reset to 0.
    box.SetCurrentIndex(9);
    EXPECT_EQ(SearchTypeFromBox(box), 0);
    EXPECT_EQ(box.CurrentIndex(), 0);
}

TEST(SystemInfo, BitnessAndFigures) {
    MemoryStatus m;
    EXPECT_NE(SystemInfoLines("12:00:00", "Windows 10 Pro 64-bit", 8, m)[0].find("64-bit"), std::string::npos);
    EXPECT_EQ(MarkupToPlain(SystemInfoLines("t", "Linux", 4, m)[0]).find("Linux 32-bit"), 2u);
    EXPECT_NE(MarkupToPlain(SystemInfoLines("t", "Linux", 2, m)[0])
                  .find("Linux ?"
                        "?-bit"),
              std::string::npos);
    // The three total texts are padded to one width, so the "Free:" columns line up.
    m.totalPhys = 123;
    // The page-file total is the widest text, so the shorter totals must be padded to it.
    m.totalPageFile = 1234567890123;
    const auto lines = SystemInfoLines("t", "Linux", 8, m);
    EXPECT_EQ(MarkupToPlain(lines[1]).find("Free:"), MarkupToPlain(lines[2]).find("Free:"));

    // Values are rounded to two decimals and trailing zeros dropped. For example, 2.999 becomes
    // "3" and 0.004 becomes "0".
    for (const auto& [v, text] : std::vector<std::pair<double, std::string>>{
             {7.93, "7.93"}, {8.0, "8"}, {0.5, "0.5"}, {0.004, "0"}, {131072.0, "131072"}, {2.999, "3"}})
        EXPECT_EQ(FormatTwoDecimals(v), text) << v;
}

TEST(SystemInfo, MemInfoOfLinux) {
    const char* meminfo =
        "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    4000000 kB\n"
        "SwapTotal:       2000000 kB\nSwapFree:        1000000 kB\n";
    // With 8 as the third argument the virtual total is 1 << 47. The second argument is subtracted
    // from it to give availVirtual.
    const MemoryStatus m = ParseMemInfo(meminfo, 1ull << 30, 8);
    // kB figures are multiplied by 1024. MemAvailable, not MemFree, gives availPhys.
    EXPECT_EQ(m.totalPhys, 16000000ull * 1024);
    EXPECT_EQ(m.availPhys, 4000000ull * 1024);
    // Page-file figures add swap to memory: 16000000 + 2000000 = 18000000 kB total, and 4000000 +
    // 1000000 = 5000000 kB free.
    EXPECT_EQ(m.totalPageFile, 18000000ull * 1024);
    EXPECT_EQ(m.availPageFile, 5000000ull * 1024);
    // 100 - 4000000 * 100 / 16000000 = 75.
    EXPECT_EQ(m.loadPercent, 75);
    EXPECT_EQ(m.totalVirtual, 1ull << 47);
    EXPECT_EQ(m.availVirtual, (1ull << 47) - (1ull << 30));
    // Empty text gives a load of 0.
    EXPECT_EQ(ParseMemInfo("", 0, 8).loadPercent, 0);
}

TEST(CheckWorkspace, NamesTheFolderAndWhatIsMissing) {
    TempDir dir;
    AppState s;
    s.InstanceDir = dir.File("LPrj/3");
    // All missing files are named, comma-joined with "are missing"; a single file uses "is
    // missing".
    std::string refusal = CheckWorkspace(s);
    EXPECT_NE(refusal.find(s.InstanceDir), std::string::npos);
    EXPECT_NE(refusal.find("Lorvane.ini, LSTBL1.DAT, LSTBL2.DAT are missing"), std::string::npos);
    dir.Write("LPrj/3/Lorvane.ini", "");
    dir.Write("LPrj/3/LSTBL1.DAT", "");
    EXPECT_NE(CheckWorkspace(s).find("LSTBL2.DAT is missing"), std::string::npos);
    dir.Write("LPrj/3/LSTBL2.DAT", "");
    EXPECT_EQ(CheckWorkspace(s), "");
}

// A program folder unpacked into a folder whose name is not ASCII.
TEST(CheckWorkspace, FolderWithANonAsciiName) {
    TempDir dir;
    AppState s;
    const std::string workspace = kUnusualFolderName + "/Lorvane-1.4-win64/LPrj/1";
    s.InstanceDir = dir.File(workspace);
    for (const char* name : {"Lorvane.ini", "LSTBL1.DAT", "LSTBL2.DAT"})
        dir.Write(workspace + "/" + name, "");
    EXPECT_EQ(CheckWorkspace(s), "");
    // U8Path turns the UTF-8 text into a path so the non-ASCII folder name resolves.
    std::filesystem::remove(U8Path(s.InstanceDir + "/LSTBL2.DAT"));
    // The refusal begins with the folder sentence, at position 0.
    EXPECT_EQ(
        CheckWorkspace(s).find("The workspace folder " + s.InstanceDir + " cannot be used: LSTBL2.DAT is missing."),
        0u);
}
