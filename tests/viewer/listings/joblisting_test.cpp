/*
 * Checks the job listings built by LoadJobToMemoE for a DBMS_JOB job and for a scheduler job under
 * several server versions, and for a job that does not exist. Each listing line is a dotted label
 * followed by its value, and multi-line values continue under the value column. It also checks the
 * statements behind the listings at levels 1 and 2, and the splitters for code and NLS settings.
 * Last, it checks how a line of a job's code maps to a listing piece, and the listing line
 * LoadJobToMemoE returns for a search hit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ListingDict.h"
#include "core/state/RecSel.h"
#include "viewer/listings/JobListing.h"

namespace {

bool HasLabel(const MemoLines& view, const std::string& label) {
    // rfind with start position 0 can only match at the start of a line, so this is a prefix test:
    // "Job Style ..." matches however many dots follow.
    return std::any_of(view.begin(), view.end(), [&](const std::string& l) { return l.rfind(label, 0) == 0; });
}

// Every line is followed by "\n", the last one included, so the expected strings below end in a
// newline.
std::string Joined(const std::vector<std::string>& sql) {
    std::string s;
    for (const auto& l : sql)
        s += l + "\n";
    return s;
}

TEST(JobListing, DbmsJobWithMultiLineWhatAndNlsEnv) {
    DemoSession ses = ListingSession(3);
    Rec_Sel r;
    r.OWNER = "HRM";
    // For this job type the name holds the job number as text.
    r.NAME = "41";
    r.TIP = "OLD_JOB";
    MemoLines view;
    LoadJobToMemoE(ses.s, r, view);
    // Lines after the first code line keep the code's own indentation after the value column;
    // "end;" sits exactly under "begin", and the NLS settings go one per line under the first one.
    const MemoLines expected = {
        "Object: OLD_JOB, Name: 41",
        "----------------------------------------",
        "Job Id ........................... 41",
        "Broken ........................... No",
        "Anonymous PL/SQL block ........... begin",
        "                                     -- yearly bonus points, see HR-1180",
        "                                     hrm_employee_api.recalc_bonus(p_year => extract(year from sysdate) - 1);",
        "                                   end;",
        "Failures ......................... 0",
        "Total Time ....................... 14",
        "Schema User ...................... HRM",
        "Log User ......................... HRM",
        "Privileges of User ............... HRM",
        "Date that last execution ......... 01.01.2026 01:00:00",
        "Date that started ................ ",  // never started: NULL shows empty
        "This sec ......................... ",
        "Date that will next be executed .. 01.01.2027 01:00:00",
        "Next Sec ......................... 01:00:00",
        "Interval ......................... add_months(trunc(sysdate, 'YYYY'), 12) + 1/24",
        "NLS Env .......................... NLS_LANGUAGE='AMERICAN'",
        "                                   NLS_TERRITORY='AMERICA'",
        "                                   NLS_CURRENCY='$'",
        "                                   NLS_ISO_CURRENCY='AMERICA'",
        "                                   NLS_NUMERIC_CHARACTERS='.,'",
        "                                   NLS_DATE_FORMAT='DD-MON-RR'",
        "                                   NLS_DATE_LANGUAGE='AMERICAN'",
        "                                   NLS_SORT='BINARY'",
        "Instance ......................... 0",
    };
    EXPECT_EQ(view, expected);
    EXPECT_TRUE(ses.log.lines.empty());
}

// The late flag is false for version 10 and true for 11 and 19, so the rows pin where the extra
// scheduler columns start.
TEST(JobListing, SchedulerJobByServerVersion) {
    const struct {
        const char* name;
        int version;
        bool late;
    } rows[] = {{"version 10", 10, false}, {"version 11", 11, true}, {"version 19", 19, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DemoSession ses = ListingSession(3);
        Rec_Sel r;
        r.OWNER = "HRM";
        r.NAME = "HRM_PURGE_HISTORY_JOB";
        r.TIP = "JOB";
        r.OraMajorVer = row.version;
        MemoLines view;
        LoadJobToMemoE(ses.s, r, view);
        ASSERT_GT(view.size(), 6u);
        EXPECT_EQ(view[0], "Object: JOB, Name: HRM_PURGE_HISTORY_JOB");
        // The scheduler listing's rule has 35 dashes, while the DBMS_JOB listing above uses 40.
        EXPECT_EQ(view[1], std::string(35, '-'));
        EXPECT_EQ(view[2], "Object Id .................... 73077");
        EXPECT_EQ(view[3], "Owner ........................ HRM");
        EXPECT_EQ(view[4], "Created ...................... 20.03.2025 08:00:00");
        EXPECT_EQ(HasLabel(view, "Job Style ..."), row.late);
        EXPECT_EQ(HasLabel(view, "Deferred Drop ..."), row.late);
        // 30 characters: no dots.
        EXPECT_EQ(HasLabel(view, "Allow Runs in Restricted Mode  FALSE"), row.late);
        EXPECT_TRUE(HasLabel(view, "Anonymous PL/SQL block ....... begin"));
        EXPECT_TRUE(HasLabel(view, "                               end;"));
        EXPECT_TRUE(HasLabel(view, "Flags ........................ 1073741824"));
        const std::string sql = Joined(SchedJobPropertiesSql(ses.s, r));
        // The statement names JOB_STYLE and DEFERRED_DROP exactly when the listing shows their
        // labels, so the selected columns follow the server version too.
        EXPECT_EQ(sql.find("JOB_STYLE") != std::string::npos, row.late);
        EXPECT_EQ(sql.find("DEFERRED_DROP") != std::string::npos, row.late);
        EXPECT_TRUE(ses.log.lines.empty());
    }
}

TEST(JobListing, UnknownJobKeepsHeaderAndRule) {
    DemoSession ses = ListingSession(3);
    Rec_Sel r;
    r.OWNER = "HRM";
    r.NAME = "NO_SUCH_JOB";
    r.TIP = "JOB";
    r.OraMajorVer = 19;
    MemoLines view;
    LoadJobToMemoE(ses.s, r, view);
    // With no row found the listing still shows its header and rule, and nothing else.
    EXPECT_EQ(view, (MemoLines{"Object: JOB, Name: NO_SUCH_JOB", std::string(35, '-')}));
}

TEST(JobListing, StatementsAtLevelsOneAndTwo) {
    AppState s;
    Rec_Sel r;
    // Both values contain apostrophes; each one must be doubled, so the name stays one literal,
    // 'X'' OR ''1''=''1', in every statement below.
    r.OWNER = "O'HARA";
    r.NAME = "X' OR '1'='1";
    r.OraMajorVer = 10;
    s.DictJobs = "USER_JOBS";
    s.DictObjects = "USER_OBJECTS";
    s.DictSchedJobs = "USER_SCHEDULER_JOBS";
    // At level 1 the user views are read: the owner comes from USER and no owner filter is added.
    s.DictLevel = 1;
    EXPECT_EQ(Joined(DbmsJobSql(s, r)),
              "Select job, what, log_user, priv_user, schema_user, last_date, this_date, this_sec,  next_date,\n"
              "       next_sec, total_time, broken, interval,   failures, nls_env   , instance\n"
              "FROM USER_JOBS\n"
              "WHERE JOB = 'X'' OR ''1''=''1'\n");
    EXPECT_EQ(Joined(SchedJobIdentitySql(s, r)),
              "Select USER owner, P.JOB_NAME, P.JOB_TYPE, O.OBJECT_ID,O.LAST_DDL_TIME, O.CREATED\n"
              "FROM USER_OBJECTS O,USER_SCHEDULER_JOBS P\n"
              "WHERE O.OBJECT_NAME = P.JOB_NAME AND O.OBJECT_TYPE = 'JOB'\n"
              "  AND p.JOB_NAME = 'X'' OR ''1''=''1'\n");
    EXPECT_EQ(SchedJobPropertiesSql(s, r).back(), "WHERE JOB_NAME = 'X'' OR ''1''=''1'");

    // At level 2 the ALL_ views are read, so the owner is joined and filtered on the quoted OWNER.
    s.DictLevel = 2;
    s.DictObjects = "ALL_OBJECTS";
    s.DictSchedJobs = "ALL_SCHEDULER_JOBS";
    EXPECT_EQ(Joined(SchedJobIdentitySql(s, r)),
              "Select P.owner,    P.JOB_NAME, P.JOB_TYPE, O.OBJECT_ID,O.LAST_DDL_TIME, O.CREATED\n"
              "FROM ALL_OBJECTS O,ALL_SCHEDULER_JOBS P\n"
              "WHERE O.OWNER = P.OWNER AND    p.owner = 'O''HARA'\n"
              "  and O.OBJECT_NAME = P.JOB_NAME AND O.OBJECT_TYPE = 'JOB'\n"
              "  AND p.JOB_NAME = 'X'' OR ''1''=''1'\n");
    const std::vector<std::string> props = SchedJobPropertiesSql(s, r);
    ASSERT_EQ(props.size(), 10u);
    EXPECT_EQ(props[0],
              "Select  JOB_NAME, JOB_CREATOR, CLIENT_ID, GLOBAL_UID, PROGRAM_OWNER, PROGRAM_NAME, JOB_TYPE, "
              "JOB_ACTION, NUMBER_OF_ARGUMENTS,");
    EXPECT_EQ(props[7], "   ,event_condition, event_queue_owner, event_queue_name, event_queue_agent, raise_events");
    EXPECT_EQ(props[8], "FROM ALL_SCHEDULER_JOBS");
    EXPECT_EQ(props[9], "WHERE owner = 'O''HARA' AND JOB_NAME = 'X'' OR ''1''=''1'");
}

// SplitCodeText gives no line for empty text. It drops empty lines, treats CR LF as one break and
// trims trailing blanks while keeping the leading indent.
TEST(JobListing, SplittingTexts) {
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> code;
    } code[] = {
        {"empty", "", {}},
        {"one line", "begin null; end;", {"begin null; end;"}},
        {"runs of LF cut once, trailing blanks go", "begin  \n\n\n  x;\r\nend;\n", {"begin", "  x;", "end;"}},
    };
    for (const auto& row : code) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitCodeText(row.text), row.code);
    }
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> pieces;
    } nls[] = {
        {"empty", "", {""}},
        {"one setting", "NLS_SORT='BINARY'", {"NLS_SORT='BINARY'"}},
        {"five settings",
         "NLS_A='1' NLS_B='2' nls_c='3' NLS_D='4' NLS_E='5'",
         {"NLS_A='1'", "NLS_B='2'", "nls_c='3'", "NLS_D='4'", "NLS_E='5'"}},
    };
    for (const auto& row : nls) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitNlsEnv(row.text), row.pieces);
    }
}

}  // namespace

// Which piece of the listing shows a line of the job's code as the search counts lines.
TEST(JobListing, CodePieceOfLine) {
    const struct {
        const char* name;
        const char* text;
        int line;
        int piece;
    } rows[] = {
        {"first line", "begin\n  x;\nend;", 1, 0},
        {"last line", "begin\n  x;\nend;", 3, 2},
        {"CR LF is one break", "a\r\nb\r\nc", 3, 2},
        {"the listing drops an empty line", "a\n\nb", 3, 1},
        {"an empty line: the piece after it", "a\n\nb", 2, 1},
        {"a lone CR breaks a line, not a piece", "a\rb\nc", 2, 0},
        {"after a lone CR", "a\rb\nc", 3, 1},
        {"no such line", "a\nb", 3, -1},
        {"after the last break", "a\n", 2, -1},
        {"line 0", "a", 0, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CodePieceOfLine(row.text, row.line), row.piece);
    }
}

// The listing line of a hit in a job's code: the stored line of WHAT or JOB_ACTION.
TEST(JobListing, HitLineOfTheJobsCode) {
    // TIP_S "S" is a hit in the code and "N" a name hit. A name hit, or a line the code lacks,
    // gets no listing line.
    const struct {
        const char* name;
        const char* tip;
        const char* jobName;
        const char* tipS;
        int line;
        const char* shown;  // nullptr: no line
    } rows[] = {
        {"scheduler job", "JOB", "HRM_PURGE_HISTORY_JOB", "S", 3, "purge_salary_history(p_keep_years => 7);"},
        {"DBMS_JOB job", "OLD_JOB", "41", "S", 3, "hrm_employee_api.recalc_bonus("},
        {"first line of the code", "OLD_JOB", "41", "S", 1, "Anonymous PL/SQL block ........... begin"},
        {"a line the code does not have", "JOB", "HRM_PURGE_HISTORY_JOB", "S", 9, nullptr},
        {"a name hit", "JOB", "HRM_PURGE_HISTORY_JOB", "N", 1, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DemoSession ses = ListingSession(3);
        Rec_Sel r;
        r.OWNER = "HRM";
        r.NAME = row.jobName;
        r.TIP = row.tip;
        r.TIP_S = row.tipS;
        r.LINE = row.line;
        r.OraMajorVer = 19;
        MemoLines view;
        // The return value is the index in view of the line that shows the hit, or -1 when no line
        // does.
        const int at = LoadJobToMemoE(ses.s, r, view);
        if (!row.shown) {
            EXPECT_EQ(at, -1);
            continue;
        }
        ASSERT_GE(at, 0);
        ASSERT_LT(at, static_cast<int>(view.size()));
        // The test searches for the text rather than comparing whole lines, because the listing
        // line also carries indentation, or the label on the code's first line.
        EXPECT_NE(view[static_cast<std::size_t>(at)].find(row.shown), std::string::npos)
            << view[static_cast<std::size_t>(at)];
    }
}
