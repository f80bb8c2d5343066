/*
 * Tests the criteria check FormCS_UW_CB, which reads the text, schema and object-name boxes of a
 * search page. When it accepts, it writes the SQL condition and the regular expression into that
 * page's Rec_Sel and points AppState's SearchRegex at the compiled pattern. The fixture routes
 * AppState's log writer and status bar to recording sinks and records the callbacks that show a
 * LIKE kind or press a button. This lets each test assert on the log lines, the panels and the UI
 * calls after a check. Each refusal returns false and logs one line per fault found.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "search/criteria/CriteriaCheck.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"

namespace {

// The size test runs first so that s.size() - tail.size() cannot wrap around for a shorter s; for
// example "ab" against "abc" returns false without comparing anything.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class CriteriaCheck : public ::testing::Test {
protected:
    // SelP1 gets major version 19 so that the tests using regular expressions pass the version
    // gate; the version test sets its own value per row.
    void SetUp() override {
        state.LogWriter = &log;
        state.StatusBar = &panels;
        state.SelP1.OraMajorVer = 19;
        // Both lambdas append in call order, so the tests can compare the exact sequence of boxes
        // shown and buttons pressed.
        boxes.ShowLikeKind = [this](const std::string& box, int kind) { shownKinds.emplace_back(box, kind); };
        boxes.ShowPressed = [this](const std::string& button) { pressed.push_back(button); };
    }
    // Search type 0 uses SelP1 and any other value uses SelP2. Text number 3 is the supplementary
    // text.
    bool Check(int searchType, int textNo) {
        Rec_Sel& rec = searchType == 0 ? state.SelP1 : state.SelP2;
        rec.TextNo = textNo;
        return FormCS_UW_CB(state, rec, searchType, boxes);
    }

    // One AppState serves every Check in a test, so options, compiled expressions and the
    // SearchRegex pointer carry over from one call to the next.
    AppState state;
    RecordingLineSink log;
    RecordingPanels panels;
    CriteriaBoxes boxes;
    std::vector<std::pair<std::string, int>> shownKinds;
    std::vector<std::string> pressed;
};

// With the default LIKE kind 0 and OptExclSpBeg set, "abc" becomes an upper-cased whole-value LIKE
// over the trimmed placeholder column and the anchored pattern "^ABC$". Modifier flag 1 is on
// while OptCase_P1T1 is off.
TEST_F(CriteriaCheck, AcceptedTextIsLoadedIntoTheSearchExpression) {
    boxes.SrhTxt_P1T1 = "abc";
    state.OptExclSpBeg = true;
    ASSERT_TRUE(Check(0, 1));
    const Rec_Sel& rec = state.SelP1;
    EXPECT_EQ(rec.TextSql, " UPPER(Trim(<#>)) LIKE 'ABC'");
    EXPECT_EQ(rec.RegexP1T1, "^ABC$");
    EXPECT_EQ(state.SearchRegex->Expression(), "^ABC$");
    EXPECT_TRUE(state.SearchRegex->GetModifierFlag(1));
    EXPECT_TRUE(log.lines.empty());
    // Both status fields end at 1 with the schema and name boxes left empty.
    EXPECT_EQ(rec.SchemaStatus, 1);
    EXPECT_EQ(rec.ObjNmStatus, 1);

    // Contains mode: no trimming of the column.
    boxes.SrhTxt_P1T1 = "Abc";
    // Containing mode adds % on both sides, and the case option drops UPPER. "Abc" gives " <#>
    // LIKE '%Abc%'" and clears modifier flag 1.
    state.OptConBeg_P1T1 = true;
    state.OptCase_P1T1 = true;
    ASSERT_TRUE(Check(0, 1));
    EXPECT_EQ(rec.TextSql, " <#> LIKE '%Abc%'");
    EXPECT_FALSE(state.SearchRegex->GetModifierFlag(1));
}

// Text 3 on search type 1 takes its containing mode from OptConBeg_P2T2 and stores its pattern in
// RegexP2T2. With kind 1 the underscore is escaped with '!', so "x_y" yields '%X!_Y%' ESCAPE '!',
// while the regex keeps X_Y unanchored.
TEST_F(CriteriaCheck, SupplementaryTextOfTheApexPage) {
    boxes.SrhTxt_T3 = "x_y";
    state.OptTipLIKE_T3 = 1;
    state.OptConBeg_P2T2 = true;
    ASSERT_TRUE(Check(1, 3));
    EXPECT_EQ(state.SelP2.TextSql, " UPPER(<#>) LIKE '%X!_Y%' ESCAPE '!'");
    EXPECT_EQ(state.SelP2.RegexP2T2, "X_Y");
    EXPECT_TRUE(state.SelP2.RegexP2T1.empty());
}

// A text made only of blanks and percent signs counts as empty. The one log line starts with the
// "<^A>" marker, and the state panel is reset to "Waiting to start" in purple.
TEST_F(CriteriaCheck, EmptyTextRefusesWithItsLogLine) {
    boxes.SrhTxt_P1T2 = " %% ";
    EXPECT_FALSE(Check(0, 2));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("<^A>", 0), 0u);
    EXPECT_TRUE(EndsWith(log.lines[0], "  ^><^R>Error:^> <^R> No search string has been specified ^>")) << log.lines[0];
    EXPECT_EQ(panels.last[PanelState], std::make_pair(std::string("Waiting to start"), ClrPurple));
}

// The refusal holds for each of LIKE kinds 0, 1 and 2, and the message names text 1.
TEST_F(CriteriaCheck, ATextWithANulIsRefusedBeforeAnyStatement) {
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        log.lines.clear();
        state.OptTipLIKE_P1T1 = kind;
        // The explicit length 6 keeps the characters after the embedded NUL, which the C-string
        // constructor would cut off.
        boxes.SrhTxt_P1T1 = std::string("zeb\0ra", 6);
        EXPECT_FALSE(Check(0, 1));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(EndsWith(log.lines[0], "<^R>Error:^> <^R> The text to find(1) holds a NUL character ^>"))
            << log.lines[0];
        EXPECT_EQ(panels.last[PanelState], std::make_pair(std::string("Waiting to start"), ClrPurple));
    }
}

// Each row names a CriteriaBoxes field through a pointer to member and sets all three regex
// options to its flag. This way one table covers the LIKE path and the regex path for the name and
// schema boxes on both pages.
TEST_F(CriteriaCheck, ANameOrSchemaWithANulIsRefusedBeforeAnyStatement) {
    const std::string nul("HRM\0X", 5);
    const struct {
        const char* name;
        int searchType;
        std::string CriteriaBoxes::*box;
        bool regex;
        const char* message;
    } rows[] = {
        {"object name, LIKE", 0, &CriteriaBoxes::ObjNm_P1, false, "The object name holds"},
        {"object name, RegEx", 0, &CriteriaBoxes::ObjNm_P1, true, "The object name holds"},
        {"schemas, list", 0, &CriteriaBoxes::SchL_P1, false, "The schemas to search hold"},
        {"schemas, RegEx", 0, &CriteriaBoxes::SchL_P1, true, "The schemas to search hold"},
        {"APEX object name", 1, &CriteriaBoxes::ObjNm_P2, false, "The object name holds"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.lines.clear();
        // The boxes are reset each row so that only the chosen field holds the NUL while both
        // first texts hold "abc".
        boxes = CriteriaBoxes{};
        boxes.SrhTxt_P1T1 = boxes.SrhTxt_P2T1 = "abc";
        boxes.*row.box = nul;
        state.OptRegExOb_P1 = state.OptRegExSchem_P1 = state.OptRegExOb_P2 = row.regex;
        EXPECT_FALSE(Check(row.searchType, 1));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(EndsWith(log.lines[0], std::string("<^R>Error:^> <^R> ") + row.message + " a NUL character ^>"))
            << log.lines[0];
    }
}

// The check collects every bad expression rather than stopping at the first. Text 1 as kind 2, the
// schema expression and the object name each add a line, in that order, and the text's line also
// reports a "(Pos " position.
TEST_F(CriteriaCheck, OneCallLogsEveryBadExpression) {
    boxes.SrhTxt_P1T1 = "a(";
    boxes.SchL_P1 = "[x";
    boxes.ObjNm_P1 = "b)";
    state.OptTipLIKE_P1T1 = 2;
    state.OptRegExSchem_P1 = true;
    state.OptRegExOb_P1 = true;
    EXPECT_FALSE(Check(0, 1));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find(
                  "^><^R>Error^>: Regular expression:<^o>Text to find(1) ^><^G>a(^> <^r> Compilation error: ^><^R>"),
              std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[0].find("(Pos "), std::string::npos);
    EXPECT_NE(log.lines[1].find("<^o>(Schemas to search) ^><^G>[x^>"), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("<^o>(Object Name) ^><^G>"), std::string::npos) << log.lines[2];
}

// A bad object-name pattern on the APEX page refuses with one line. Unlike the empty-text case, it
// leaves the state panel unset.
TEST_F(CriteriaCheck, BadObjectNameRefusesAnApexSearch) {
    boxes.SrhTxt_P2T1 = "abc";
    boxes.ObjNm_P2 = "(";
    state.OptRegExOb_P2 = true;
    EXPECT_FALSE(Check(1, 1));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("(Object Name) "), std::string::npos);
    EXPECT_EQ(panels.last.count(PanelState), 0u);  // a field error leaves the panel as it was
}

// Regular expressions are refused at version 9, whether in a REGEXP_LIKE text or a schema
// expression, and accepted at 10. FolderOnly lets them through at 9, and plain LIKE always passes.
// Only SelP1's version is set, yet the APEX row is refused at 9 as well.
TEST_F(CriteriaCheck, RegularExpressionsNeedOracle10) {
    struct Row {
        const char* name;
        int version;
        int searchType;
        int kind1;
        bool regexSchema;
        bool folderOnly;
        bool ok;
    };
    const Row rows[] = {
        {"code, REGEXP_LIKE on 9", 9, 0, 2, false, false, false},
        {"code, schema expression on 9", 9, 0, 0, true, false, false},
        {"code, REGEXP_LIKE on 10", 10, 0, 2, false, false, true},
        {"code, folder only on 9", 9, 0, 2, false, true, true},
        {"code, LIKE on 9", 9, 0, 0, false, false, true},
        {"APEX, REGEXP_LIKE on 9", 9, 1, 2, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        log.lines.clear();
        state.SelP1.OraMajorVer = r.version;
        state.FolderOnly = r.folderOnly;
        state.OptTipLIKE_P1T1 = state.OptTipLIKE_P2T1 = r.kind1;
        state.OptRegExSchem_P1 = r.regexSchema;
        boxes.SrhTxt_P1T1 = boxes.SrhTxt_P2T1 = "abc";
        EXPECT_EQ(Check(r.searchType, 1), r.ok);
        // Only refused rows check the log, and they all expect the same message.
        if (!r.ok) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_TRUE(EndsWith(log.lines[0],
                                 "<^R>Error:^><^R> Regular Expressions can only be used in Oracle 10g or later. ^>"));
        }
    }
}

// A "--" in text 2 switches to searching inside comments: CurComments and OptSCom_P1T2 are set and
// that button is shown pressed.
TEST_F(CriteriaCheck, CommentMarkerSearchesInsideComments) {
    boxes.SrhTxt_P1T2 = "x -- y";
    ASSERT_TRUE(Check(0, 2));
    EXPECT_TRUE(state.SelP1.CurComments);
    EXPECT_TRUE(state.OptSCom_P1T2);
    EXPECT_EQ(pressed, std::vector<std::string>{"SCom_P1T2"});

    // The supplementary text has no button of its own.
    pressed.clear();
    boxes.SrhTxt_T3 = "*/";
    ASSERT_TRUE(Check(1, 3));
    EXPECT_TRUE(state.SelP2.CurComments);
    EXPECT_FALSE(state.OptSCom_P2T2);
    EXPECT_TRUE(pressed.empty());
}

// Kind 7 lies outside the box's entries and is reset to 0 in both the option and CurLikeKind. The
// TipLIKE_P1T2 box is shown once with 0.
TEST_F(CriteriaCheck, LikeKindOutOfRangeIsReset) {
    boxes.SrhTxt_P1T2 = "abc";
    state.OptTipLIKE_P1T2 = 7;
    ASSERT_TRUE(Check(0, 2));
    EXPECT_EQ(state.OptTipLIKE_P1T2, 0);
    EXPECT_EQ(state.SelP1.CurLikeKind, 0);
    EXPECT_EQ(shownKinds, (std::vector<std::pair<std::string, int>>{{"TipLIKE_P1T2", 0}}));
}

// When this text fails to compile, its log markup characters appear literally in the plain form of
// the line, so they are not read as markup.
TEST_F(CriteriaCheck, TextInTheLogCannotColourIt) {
    boxes.SrhTxt_P1T1 = "^><^R>(";
    state.OptTipLIKE_P1T1 = 2;
    EXPECT_FALSE(Check(0, 1));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Plain(0).find("^><^R>("), std::string::npos) << log.Plain(0);
}

}  // namespace

// Each text keeps its own expression for the whole search: the passes of text 1, 2 and
// 3, further supplementary passes of the same text 3 and the name filter of each pass
// compile each pattern once; a changed text 3 compiles its own expression again.
TEST_F(CriteriaCheck, EachTextIsCompiledOnceForTheWholeSearch) {
    boxes.SrhTxt_P1T1 = "alpha";
    boxes.SrhTxt_P1T2 = "beta";
    boxes.SrhTxt_T3 = "gamma";
    boxes.ObjNm_P1 = "PKG%";
    // The regex object-name option makes "PKG%" compile into NameRegex. Running text 3 twice
    // checks that a repeated supplementary pass reuses its slot.
    state.OptRegExOb_P1 = true;
    struct Row {
        int textNo;
        const char* expression;
    };
    for (const Row& row : {Row{1, "^ALPHA$"}, Row{2, "^BETA$"}, Row{3, "^GAMMA$"}, Row{3, "^GAMMA$"}}) {
        SCOPED_TRACE(row.textNo);
        ASSERT_TRUE(Check(0, row.textNo));
        // SearchRegex is compared by address with the owned slot at index textNo - 1, so it must
        // point into TextRegex and not at a copy.
        EXPECT_EQ(state.SearchRegex, state.TextRegex[static_cast<std::size_t>(row.textNo - 1)].get());
        EXPECT_EQ(state.SearchRegex->Expression(), row.expression);
    }
    // Every count stays at 1 after four checks, including the repeated text 3 and the name filter
    // reused on each call.
    EXPECT_EQ(state.TextRegex[0]->Compiles(), 1u);
    EXPECT_EQ(state.TextRegex[1]->Compiles(), 1u);
    EXPECT_EQ(state.TextRegex[2]->Compiles(), 1u);
    EXPECT_EQ(state.NameRegex->Compiles(), 1u);

    // A refused text leaves the expression of the pass that ran.
    boxes.SrhTxt_T3.clear();
    // An empty text 3 is refused and SearchRegex keeps "^GAMMA$". "delta" then recompiles only
    // slot 2, raising its count to 2 while slot 0 stays at 1.
    EXPECT_FALSE(Check(0, 3));
    EXPECT_EQ(state.SearchRegex->Expression(), "^GAMMA$");
    boxes.SrhTxt_T3 = "delta";
    ASSERT_TRUE(Check(0, 3));
    EXPECT_EQ(state.TextRegex[2]->Expression(), "^DELTA$");
    EXPECT_EQ(state.TextRegex[2]->Compiles(), 2u);
    EXPECT_EQ(state.TextRegex[0]->Compiles(), 1u);
}
