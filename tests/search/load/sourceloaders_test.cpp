/*
 * Tests the loaders that fill a unit's search buffer (Memo1) or a shown view from the demo
 * dictionary, at the current-user level 1 and at level 3. Most cases compare the loaded lines with
 * the stored rows read back through StoredLines. They also check the memo key, the comment-block
 * count and that the session log stays empty. Other cases cover wrapped units split at their
 * control characters, names holding an apostrophe, failed statements logged with their site codes,
 * and when a buffer is kept or reloaded for jobs and given text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtraDict.h"
#include "core/state/RecSel.h"
#include "search/load/CommentBlocks.h"
#include "search/load/SourceLoaders.h"

namespace {

// The stored rows of a unit, read with a plain statement of a DBA session.
std::vector<std::string> StoredLines(AppState&, const std::string& owner, const std::string& name,
                                     const std::string& type) {
    // The DBA session is static, so it is opened once and shared by every call, and the reference
    // rows always come from the DBA view, whichever session is under test.
    static DemoSession dba = DbaSession();
    db::Query q(*dba.s.ConectOra);
    q.SQL = {"SELECT TEXT FROM sys.dba_SOURCE WHERE OWNER = '" + owner + "' AND NAME = '" + name + "' AND TYPE = '" +
             type + "' ORDER BY LINE"};
    std::vector<std::string> lines;
    for (q.Open(); !q.Eof(); q.Next()) {
        std::string t = q.FieldByName("TEXT").AsString();
        // Trailing bytes of value 32 or less (spaces, line ends, other control characters) are
        // cut, so each row compares equal with a loaded line that carries no line end.
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
            t.pop_back();
        lines.push_back(t);
    }
    return lines;
}

// The same unit is loaded at level 1 and at level 3, and both must give exactly the stored rows.
TEST(LoadOraToMemo, SearchBufferHoldsTheSourceAloneAtEveryLevel) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        DemoSession ses = level == 1 ? HrmSession() : DbaSession();
        Rec_Sel r = StoredUnit("HRM", "HRM_EMPLOYEE_API", "PACKAGE BODY");
        // Viewer state left over from a shown library hit must not reach the buffer.
        r.SavedTip = "LIBRARY";
        r.SavedName = "LIB";
        LoadOraToMemo(ses.s, r);
        EXPECT_EQ(r.Memo1, StoredLines(ses.s, "HRM", "HRM_EMPLOYEE_API", "PACKAGE BODY"));
        EXPECT_EQ(r.Memo1.at(0), "package body hrm_employee_api as");
        EXPECT_TRUE(MemoKeyMatches(r));
        EXPECT_EQ(r.CmtBlockCount, 1);  // the comment of raise_salary
        EXPECT_TRUE(ses.log.lines.empty());

        // Comments counting: the key is set, the blocks are not located.
        Rec_Sel c = StoredUnit("HRM", "HRM_EMPLOYEE_API", "PACKAGE");
        // With CurComments set, the count stays at the CmtBlocksNotLocated marker; the
        // BlocksLocatedWhenFirstNeeded test shows ReuseMemo1 locating the blocks once a text that
        // skips comments needs them.
        c.CurComments = true;
        LoadOraToMemo(ses.s, c);
        EXPECT_TRUE(MemoKeyMatches(c));
        EXPECT_EQ(c.CmtBlockCount, CmtBlocksNotLocated);
    }
}

TEST(LoadOraToMemo, ShownViewGetsTheHeaderOfAColumnOrLibraryHit) {
    DemoSession ses = DbaSession();
    Rec_Sel r = StoredUnit("HRM", "EMPLOYEES_BIU", "TRIGGER");
    MemoLines view = {"old"};
    // The three-argument form writes the given view and replaces what it held, so the "old" line
    // is gone.
    LoadOraToMemo(ses.s, r, view);
    EXPECT_EQ(view, StoredLines(ses.s, "HRM", "EMPLOYEES_BIU", "TRIGGER"));

    // TIP_S "C" with a saved tip and name marks a column hit: the view gains a first header line
    // naming the hit and the trigger in lower case, one line more than the stored rows.
    r.TIP_S = "C";
    r.SavedTip = "TRIGGER COLUMN";
    r.SavedName = "SALARY";
    LoadOraToMemo(ses.s, r, view);
    EXPECT_EQ(view.at(0), "Object: TRIGGER COLUMN, Name: SALARY (trigger: employees_biu)");
    EXPECT_EQ(view.size(), StoredLines(ses.s, "HRM", "EMPLOYEES_BIU", "TRIGGER").size() + 1);
}

TEST(LoadOraToMemo, AWrappedUnitIsSplitAtItsControlCharacters) {
    DemoSession ses = DbaSession();
    Rec_Sel r = StoredUnit("OPS", "CRYPTO_UTIL", "PACKAGE BODY");
    r.WRAPPED = true;
    MemoLines view;
    // For a wrapped unit the view has more lines than the stored rows, because the text is broken
    // at its control characters.
    LoadOraToMemo(ses.s, r, view);
    ASSERT_GT(view.size(), StoredLines(ses.s, "OPS", "CRYPTO_UTIL", "PACKAGE BODY").size());
    // Unlike the trimmed rows of StoredLines, the loaded first line keeps its trailing space.
    EXPECT_EQ(view.at(0), "package body crypto_util wrapped ");
    // No split may leave an empty line or any byte below 32.
    for (const auto& line : view) {
        EXPECT_FALSE(line.empty());
        for (char c : line)
            ASSERT_GE(static_cast<unsigned char>(c), 32) << line;
    }
}

TEST(ChkIsWrapped, EveryReturnedRowIsTested) {
    DemoSession ses = DbaSession();
    const struct {
        const char* owner;
        const char* name;
        const char* type;
        bool wrapped;
    } rows[] = {
        {"OPS", "CRYPTO_UTIL", "PACKAGE BODY", true},   {"OPS", "CRYPTO_UTIL", "PACKAGE", false},
        {"OPS", "LICENSE_KEY_VALID", "FUNCTION", true}, {"HRM", "T_LATE_WRAP", "TYPE", true},
        {"HRM", "T_LATE_WRAP", "TYPE BODY", false},     {"HRM", "O'BRIEN", "PROCEDURE", false},
        {"HRM", "NO_SUCH_UNIT", "PROCEDURE", false},
    };
    // Each case is named in the trace, so a failure shows which unit gave the wrong answer; the
    // unknown unit and the quoted name must both answer false.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.type);
        EXPECT_EQ(ChkIsWrapped(ses.s, StoredUnit(row.owner, row.name, row.type)), row.wrapped);
    }
    // An empty log means every lookup ran as a valid statement.
    EXPECT_TRUE(ses.log.lines.empty());
}

TEST(Loaders, ANameWithAnApostropheChangesNoStatement) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        DemoSession ses = level == 1 ? HrmSession() : DbaSession();
        Rec_Sel r = StoredUnit("HRM", "O'BRIEN", "PROCEDURE");
        LoadOraToMemo(ses.s, r);
        // The stored text is loaded as it is, quote included; one comment block runs from the
        // second line to the third.
        EXPECT_EQ(r.Memo1, (MemoLines{"procedure \"O'BRIEN\" is", "begin null; /* salary", "*/ end;"}));
        EXPECT_EQ(r.CmtBlockCount, 1);
        // An owner with an apostrophe finds nothing and breaks nothing.
        Rec_Sel o = StoredUnit("HRM' OR '1'='1", "O'BRIEN", "PROCEDURE");
        MemoLines view;
        LoadViewToMemo(ses.s, o, view);
        LoadMViewToMemo(ses.s, o, view);
        EXPECT_FALSE(ChkIsWrapped(ses.s, o));
        // If anything was logged, the first logged line is printed with the failure.
        EXPECT_TRUE(ses.log.lines.empty()) << ses.log.lines.at(0);
    }
}

TEST(LoadViewToMemo, TheWholeTextAsLines) {
    DemoSession ses = DbaSession();
    Rec_Sel r = StoredUnit("HRM", "V_DEPT_HEADCOUNT", "VIEW");
    MemoLines view;
    LoadViewToMemo(ses.s, r, view);
    // The view text comes out as six lines, with leading spaces and the inline comment kept.
    ASSERT_EQ(view.size(), 6u);
    EXPECT_EQ(view[1], "       /* salaries stay out of this view */ max(e.hire_date) as last_hire");
    // The two-argument form fills Memo1 with the same lines, counts its one comment block and sets
    // the memo key.
    LoadViewToMemo(ses.s, r);
    EXPECT_EQ(r.Memo1, view);
    EXPECT_EQ(r.CmtBlockCount, 1);
    EXPECT_TRUE(MemoKeyMatches(r));
}

TEST(LoadMViewToMemo, TitleAndRuleOnlyInTheShownView) {
    DemoSession ses = DbaSession();
    Rec_Sel r = StoredUnit("HRM", "MV_DEPT_SALARY", "MVIEW");
    MemoLines view;
    LoadMViewToMemo(ses.s, r, view);
    ASSERT_GE(view.size(), 3u);
    EXPECT_EQ(view[0], "Object: Materialized View, Name: MV_DEPT_SALARY");
    // The rule is as long as the title: "Object: Materialized View, Name: " has 33 characters and
    // MV_DEPT_SALARY has 14, giving 47 dashes.
    EXPECT_EQ(view[1], std::string(14 + 33, '-'));
    EXPECT_EQ(view[2], "SELECT e.department_id,");
    LoadMViewToMemo(ses.s, r);
    // The search buffer holds only the query text, without the title and the rule.
    EXPECT_EQ(r.Memo1, MemoLines(view.begin() + 2, view.end()));
}

TEST(Loaders, AFailedStatementIsLoggedWithItsSiteCode) {
    DemoSession ses = DbaSession();
    // Every dictionary view name points at a view that does not exist, so each of the four
    // statements below fails.
    ses.s.DictSource = ses.s.DictViews = ses.s.DictMViews = "NO_SUCH_VIEW";
    Rec_Sel r = StoredUnit("HRM", "X", "PACKAGE");
    r.TIP_S = "C";
    r.SavedTip = "PACKAGE COLUMN";
    MemoLines view;
    LoadOraToMemo(ses.s, r, view);
    // A failed load still leaves the column-hit header, an empty view for LoadViewToMemo, and
    // title plus rule (2 lines) for LoadMViewToMemo.
    EXPECT_EQ(view.size(), 1u);  // the header alone
    EXPECT_FALSE(ChkIsWrapped(ses.s, r));
    LoadViewToMemo(ses.s, r, view);
    EXPECT_TRUE(view.empty());
    LoadMViewToMemo(ses.s, r, view);
    EXPECT_EQ(view.size(), 2u);
    // One log line per failed statement, in call order, each carrying its own site code, N36 to
    // N39.
    ASSERT_EQ(ses.log.lines.size(), 4u);
    const char* sites[] = {"ErrExecute_N36", "ErrExecute_N37", "ErrExecute_N38", "ErrExecute_N39"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(ses.log.Plain(i).find(sites[i]), std::string::npos) << ses.log.Plain(i);
    EXPECT_FALSE(ses.s.SelP1.PgConnected);
}

TEST(LoadOJobToMemo, CachedForTheCodeSearchOnly) {
    AppState s;
    Rec_Sel& r = s.SelP1;
    r.OWNER = "OPS";
    r.NAME = "41";
    r.TIP = "OLD_JOB";
    r.T = "begin\n  /* nightly */ purge;\nend;";
    // The job text is split at its newlines into Memo1 and its one comment block is counted.
    LoadOJobToMemo(s, r);
    EXPECT_EQ(r.Memo1, (MemoLines{"begin", "  /* nightly */ purge;", "end;"}));
    EXPECT_EQ(r.CmtBlockCount, 1);
    r.T = "changed";
    // The owner, name and type are unchanged, so the new T is not read.
    LoadOJobToMemo(s, r);  // same object: kept
    EXPECT_EQ(r.Memo1.size(), 3u);
    s.SearchTypeIdx = 1;
    LoadOJobToMemo(s, r);  // the APEX search always loads
    EXPECT_EQ(r.Memo1, MemoLines{"changed"});

    r.T = "OBJECT_NAME";
    r.TIP = "PROGRAM";
    r.NAME = "NIGHTLY_PROG";
    MemoLines view;
    // The two-argument view form gives a PROGRAM only its header line.
    LoadOJobToMemo(r, view);
    EXPECT_EQ(view, MemoLines{"Object: PROGRAM, Name: NIGHTLY_PROG"});
}

TEST(LoadTextToMemo, BlocksLocatedWhenFirstNeeded) {
    AppState s;
    Rec_Sel& r = s.SelP1;
    r.OWNER = "HRM";
    r.NAME = "V_X";
    r.TIP = "VIEW";
    r.CurComments = true;  // text 1 counts in comments
    // Both "\r\n" and "\n" end a line, so no carriage return is left on "select 1".
    LoadTextToMemo(s, r, "select 1\r\n/* a\n b */ from dual");
    EXPECT_EQ(r.Memo1, (MemoLines{"select 1", "/* a", " b */ from dual"}));
    EXPECT_EQ(r.CmtBlockCount, CmtBlocksNotLocated);
    r.CurComments = false;  // text 2 does not: the same buffer, its blocks located now
    // ReuseMemo1 answers true while owner, name and type match the memo key, and locates the
    // blocks at that point because this text skips comments.
    EXPECT_TRUE(ReuseMemo1(s, r));
    EXPECT_EQ(r.CmtBlockCount, 1);
    r.NAME = "V_Y";
    // A changed name no longer matches the key, so the buffer cannot be reused.
    EXPECT_FALSE(ReuseMemo1(s, r));
}

}  // namespace
