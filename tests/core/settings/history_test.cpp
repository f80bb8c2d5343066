/*
 * Exercises the history rules of a HistoryBox against an ini file: SvLstCmBox commits the edit
 * text, GtLstCmBox loads a box, DelRCBox removes the shown text, and RefuseText and AcceptText
 * keep a refused text out and later let it back in. A box's history lives in section "GR_" plus
 * its name, with entries under keys 101 onward, each prefixed with one character, along with CNT,
 * IND and CNTMAX. Besides the box and the file, a commit touches AppState: it clears PendingCombo
 * and calls FocusButtonF unless FocusJumpFlag is "N". Results are read back through GetValoareIni.
 */
#include <gtest/gtest.h>

#include "FakeHistoryBox.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/settings/IniFile.h"
#include "support/RecordingLineSink.h"
#include "support/TempDir.h"

namespace {

using Items = std::vector<std::string>;

// Each test gets a fresh temp folder and state; StartupDone starts true because commits before
// startup do nothing.
struct HistoryFixture : ::testing::Test {
    TempDir dir;
    AppState state;
    int focusMoves = 0;
    FakeHistoryBox box{"SrhTxt_P1T1"};

    void SetUp() override {
        state.InstanceIniPath = dir.File("Lorvane.ini");
        state.StartupDone = true;
        // Focus moves are counted instead of moving real focus.
        state.FocusButtonF = [this] { ++focusMoves; };
    }
    // A key missing from the box's section reads as "", which several tests rely on.
    std::string Key(const std::string& key) { return GetValoareIni(state.InstanceIniPath, "GR_SrhTxt_P1T1", key); }
};

}  // namespace

// The match ignores case: "abc" finds "ABC" at index 1, which is removed while the typed form goes
// to the top. IND is 1-based, so 1 means the top entry, and CNTMAX is written with its default of
// 20.
TEST_F(HistoryFixture, CommitMovesFoundEntryToTop) {
    box.items_ = {"x", "ABC", "y"};
    box.text_ = "abc";
    SvLstCmBox(state, &box);
    EXPECT_EQ(box.items_, (Items{"abc", "x", "y"}));
    EXPECT_EQ(Key("101"), ">abc");
    EXPECT_EQ(Key("102"), ">x");
    EXPECT_EQ(Key("103"), ">y");
    EXPECT_EQ(Key("CNT"), "3");
    EXPECT_EQ(Key("IND"), "1");
    EXPECT_EQ(Key("CNTMAX"), "20");
    EXPECT_EQ(focusMoves, 1);
}

// A match already at the top leaves the list untouched, keeping "ABC", while the box shows the
// typed text; the last row shows that case folding also covers non-ASCII letters.
TEST_F(HistoryFixture, CommitTable) {
    struct Row {
        const char* name;
        Items before;
        std::string text;
        Items after;
        std::string shown;
    } rows[] = {
        {"top match keeps its case", {"ABC", "x"}, "abc", {"ABC", "x"}, "abc"},
        {"blanks trimmed", {"x"}, "  abc  ", {"abc", "x"}, "abc"},
        {"into empty list", {}, "first", {"first"}, "first"},
        {"non-ascii case", {"x", "ÉTÉ"}, "été", {"été", "x"}, "été"},
    };
    // Rows share the fixture's box and file, so each row sets the box fully and checks only what
    // the box shows.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        box.items_ = r.before;
        box.text_ = r.text;
        SvLstCmBox(state, &box);
        EXPECT_EQ(box.items_, r.after);
        EXPECT_EQ(box.text_, r.shown);
        EXPECT_EQ(box.index_, 0);
    }
}

// Whitespace alone writes no section at all, yet the focus still moves and the pending box is
// cleared.
TEST_F(HistoryFixture, BlankCommitStoresNothingButEndsPending) {
    state.PendingCombo = &box;
    box.text_ = "   ";
    SvLstCmBox(state, &box);
    EXPECT_EQ(Key("CNT"), "");
    EXPECT_EQ(focusMoves, 1);
    EXPECT_EQ(state.PendingCombo, nullptr);
}

// A null box is allowed; only the focus step runs. "N" skips one move and is reset to "Y", so the
// second call moves the focus.
TEST_F(HistoryFixture, FocusJumpFlagSkipsOneMove) {
    state.FocusJumpFlag = "N";
    SvLstCmBox(state, nullptr);
    EXPECT_EQ(focusMoves, 0);
    EXPECT_EQ(state.FocusJumpFlag, "Y");
    SvLstCmBox(state, nullptr);
    EXPECT_EQ(focusMoves, 1);
}

// Before startup the call changes nothing: the list stays empty, the box stays pending and the
// focus stays where it is.
TEST_F(HistoryFixture, NothingBeforeStartup) {
    state.StartupDone = false;
    state.PendingCombo = &box;
    box.text_ = "abc";
    SvLstCmBox(state, &box);
    EXPECT_TRUE(box.items_.empty());
    EXPECT_EQ(state.PendingCombo, &box);
    EXPECT_EQ(focusMoves, 0);
}

// All 26 entries stay in the box, but only 20 are stored: "new" at 101 and e0 to e18 at 102 to
// 120, so 121 is empty.
TEST_F(HistoryFixture, CntMaxLimitsOnlyTheStoredHistory) {
    for (int i = 0; i < 25; ++i)
        box.items_.push_back("e" + std::to_string(i));
    box.text_ = "new";
    SvLstCmBox(state, &box);
    EXPECT_EQ(box.items_.size(), 26u);
    EXPECT_EQ(Key("CNT"), "20");
    EXPECT_EQ(Key("120"), ">e18");
    EXPECT_EQ(Key("121"), "");

    // A CNTMAX of 0 stores no entries and is itself kept as 0 rather than being reset to the
    // default.
    PutValoareIni(state.InstanceIniPath, "GR_SrhTxt_P1T1", "CNTMAX", "0");
    box.text_ = "again";
    SvLstCmBox(state, &box);
    EXPECT_EQ(Key("CNT"), "0");
    EXPECT_EQ(Key("IND"), "0");
    EXPECT_EQ(Key("CNTMAX"), "0");
    EXPECT_EQ(Key("101"), "");
}

// The commit rewrites the box's whole section, dropping the stale 105, but leaves other sections
// alone.
TEST_F(HistoryFixture, CommitReplacesSectionLeavingOthers) {
    ini::Write(state.InstanceIniPath, "GR_SrhTxt_P1T1", "105", ">stale");
    ini::Write(state.InstanceIniPath, "SETUP", "Whole_P1T1", "Y");
    box.text_ = "abc";
    SvLstCmBox(state, &box);
    EXPECT_EQ(Key("105"), "");
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "Whole_P1T1"), "Y");
}

// The first character of each entry is dropped whatever it is, and for UTF-8 the whole character
// goes. An empty remainder is skipped, IND picks a 1-based entry, a missing or out-of-range IND
// picks the first, IND 0 selects nothing, and CNTMAX does not limit loading.
TEST_F(HistoryFixture, LoadTable) {
    struct Row {
        const char* name;
        std::string section;
        Items items;
        int index;
        std::string text;
    } rows[] = {
        {"selected by IND", "101=>a\n102=>b\n103=>c\nCNT=3\nIND=2\n", {"a", "b", "c"}, 1, "b"},
        {"blank entry skipped", "101=>a\n102=>\n103=>c\nCNT=3\nIND=1\n", {"a", "c"}, 0, "a"},
        {"first char dropped whatever it is", "101=xa b\nCNT=1\n", {"a b"}, 0, "a b"},
        {"first char dropped whole", "101=\xC3\xA9t\xC3\xA9\nCNT=1\n", {"t\xC3\xA9"}, 0, "t\xC3\xA9"},
        {"no IND selects first", "101=>a\n102=>b\nCNT=2\n", {"a", "b"}, 0, "a"},
        {"more than CNTMAX all shown", "101=>a\n102=>b\n103=>c\nCNT=3\nCNTMAX=1\n", {"a", "b", "c"}, 0, "a"},
        {"empty", "CNT=0\nIND=0\n", {}, -1, ""},
        {"IND 0 selects nothing", "101=>a\n102=>b\nCNT=2\nIND=0\n", {"a", "b"}, -1, ""},
        {"hand-edited count", "101=>a\n102=>b\nCNT=many\nIND=9\n", {"a", "b"}, 0, "a"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dir.Write("Lorvane.ini", "[GR_SrhTxt_P1T1]\n" + r.section);
        // The text is set to "old" so each row proves that loading replaces it, with "" when
        // nothing is selected.
        box.text_ = "old";
        GtLstCmBox(state.InstanceIniPath, box);
        EXPECT_EQ(box.items_, r.items);
        EXPECT_EQ(box.index_, r.index);
        EXPECT_EQ(box.text_, r.text);
    }
}

// The shown text is trimmed and matched without case, so "b" removes "B" and " a " removes "a".
// The box then shows the first entry with IND 1, or nothing with CNT and IND at 0; a text not
// found still rewrites the section unchanged.
TEST_F(HistoryFixture, DeleteTable) {
    struct Row {
        const char* name;
        Items before;
        std::string text;
        Items after;
        std::string shown;
        std::string cnt;
        std::string ind;
    } rows[] = {
        {"found", {"a", "B", "c"}, "b", {"a", "c"}, "a", "2", "1"},
        {"not found", {"a", "c"}, "zz", {"a", "c"}, "a", "2", "1"},
        {"last entry", {"a"}, " a ", {}, "", "0", "0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        box.items_ = r.before;
        box.text_ = r.text;
        DelRCBox(state, box);
        EXPECT_EQ(box.items_, r.after);
        EXPECT_EQ(box.text_, r.shown);
        EXPECT_EQ(Key("CNT"), r.cnt);
        EXPECT_EQ(Key("IND"), r.ind);
    }
}

// A settings file that cannot be written must not end the program from inside an
// event handler: the box keeps its list, the protocol goes on, the log is told.
TEST_F(HistoryFixture, UnwritableSettingsFileIsLoggedNotThrown) {
    // The ini path's folder does not exist, so every write fails; one log line is expected from
    // the commit and one from the delete.
    RecordingLineSink log;
    state.LogWriter = &log;
    state.InstanceIniPath = dir.File("missing-folder/Lorvane.ini");
    state.PendingCombo = &box;
    box.items_ = {"x"};
    box.text_ = "abc";
    EXPECT_NO_THROW(SvLstCmBox(state, &box));
    EXPECT_EQ(box.items_, (Items{"abc", "x"}));
    EXPECT_EQ(focusMoves, 1);
    EXPECT_EQ(state.PendingCombo, nullptr);
    EXPECT_NO_THROW(DelRCBox(state, box));
    EXPECT_EQ(box.items_, (Items{"x"}));
    ASSERT_EQ(log.lines.size(), 2u);
    // With no log writer, a failed write must still not throw.
    state.LogWriter = nullptr;
    EXPECT_NO_THROW(SvLstCmBox(state, &box));
}

// A text a search refused leaves the history and stays out of it while the box shows
// it; the next start shows the box empty. Accepted later, it is committed again.
TEST_F(HistoryFixture, ARefusedTextStaysOutOfTheHistory) {
    // Because the commit comes before the refusal, the text is first stored at 101 and then taken
    // out again.
    box.items_ = {"HRM"};
    box.text_ = "^(S";
    SvLstCmBox(state, &box);  // the search's start commits what was typed
    ASSERT_EQ(Key("101"), ">^(S");
    RefuseText(state, box);
    EXPECT_EQ(box.text_, "^(S");  // still shown, to be mended
    EXPECT_EQ(box.items_, (Items{"HRM"}));
    EXPECT_EQ(Key("101"), ">HRM");
    EXPECT_EQ(Key("CNT"), "1");
    // IND is 0 because the shown text is not in the list, which is why a restarted box shows
    // nothing.
    EXPECT_EQ(Key("IND"), "0");

    // Leaving the box, a toggle's commit, closing the window: none stores it again.
    SvLstCmBox(state, &box);
    EXPECT_EQ(Key("101"), ">HRM");
    EXPECT_EQ(Key("CNT"), "1");

    FakeHistoryBox restarted{"SrhTxt_P1T1"};
    GtLstCmBox(state.InstanceIniPath, restarted);
    EXPECT_EQ(restarted.text_, "");
    EXPECT_EQ(restarted.items_, (Items{"HRM"}));

    // Another text is committed as always.
    box.text_ = "SALES";
    SvLstCmBox(state, &box);
    EXPECT_EQ(Key("101"), ">SALES");

    // The refused text, accepted by a later search (its switch changed), is committed.
    box.text_ = "^(S";
    AcceptText(state, box);
    EXPECT_EQ(Key("101"), ">^(S");
    EXPECT_EQ(Key("IND"), "1");
    // Accepting the text stores it at the top and empties RefusedTexts.
    EXPECT_TRUE(state.RefusedTexts.empty());
}
