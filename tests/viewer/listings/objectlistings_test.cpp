/*
 * Checks the index, constraint, user and sequence listings against the listing dictionary at
 * several levels, and the statements that feed them. Hit builds the selected row as a name hit on
 * a version 19 server, and single tests change its fields where needed. Labels keeps only the
 * label part of each listing line, so columns can be compared without their values. The statement
 * checks pin how each value is quoted and when an owner filter joins in.
 */
#include <gtest/gtest.h>

#include "ListingDict.h"
#include "core/state/RecSel.h"
#include "viewer/listings/ObjectListings.h"

namespace {

// A name hit (TIP_S "N") on a major version 19 server; tests override TIP_S, OraMajorVer or the
// saved fields afterwards.
Rec_Sel Hit(const char* owner, const char* name, const char* tip) {
    Rec_Sel r;
    r.OWNER = owner;
    r.NAME = name;
    r.TIP = tip;
    r.TIP_S = "N";
    r.OraMajorVer = 19;
    return r;
}

// Skips the header and the rule and keeps each line up to its first '.'. A line with no dot is
// kept whole, because find then returns npos and substr takes the rest, as with a label longer
// than the dotted column.
MemoLines Labels(const MemoLines& view) {
    MemoLines out;
    for (std::size_t i = 2; i < view.size(); ++i)
        out.push_back(view[i].substr(0, view[i].find('.')));
    return out;
}

TEST(IndexListing, TwelveColumnsWithAnExpressionOnAnotherSchemasTable) {
    DemoSession ses = ListingSession(3);
    MemoLines view;
    LoadIndToMemo(ses.s, Hit("OPS", "WIDE_FX", "INDEX"), view);
    // 23 lines: header, title row, 12 column rows, rule, and 8 property lines from Index Name to
    // Temporary.
    ASSERT_EQ(view.size(), 23u);
    EXPECT_EQ(view[0], "Object: INDEX, Name: WIDE_FX");
    EXPECT_EQ(view[1], "_Nr___Column________________Index___Table_Order__");
    EXPECT_EQ(view[2], " 1.  C01                  WIDE_FX  ORDERS  ASC   ");
    // Position 4's hidden column name is replaced by its expression from DBA_IND_EXPRESSIONS,
    // while DESC still comes from the column row.
    EXPECT_EQ(view[5], " 4.  TRUNC(\"ORDER_DATE\")  WIDE_FX  ORDERS  DESC  ");
    // With twelve columns the numbers are padded to two characters (" 1." and "12."); in the
    // two-column listing below there is no pad, and the column widths likewise follow the longest
    // value.
    EXPECT_EQ(view[13], "12.  C12                  WIDE_FX  ORDERS  ASC   ");
    // The rule is exactly as long as the title row.
    EXPECT_EQ(view[14], std::string(view[1].size(), '-'));
    // The index is OPS's, the table SALES's.
    EXPECT_EQ(view[19], "Table ................... SALES.ORDERS");
    EXPECT_EQ(view[22], "Temporary ............... No");
    EXPECT_TRUE(ses.log.lines.empty());
}

TEST(IndexListing, FunctionBasedAtEveryLevelAndAsColumnHit) {
    const MemoLines body = {
        "Nr___Column________________Index_____________Table__Order__",
        "1.  UPPER(\"LAST_NAME\")   EMP_NAME_UPPER_FX  EMPLOYEES  ASC   ",
        "2.  UPPER(\"FIRST_NAME\")  EMP_NAME_UPPER_FX  EMPLOYEES  ASC   ",
        "-----------------------------------------------------------",
        "Index Name .............. EMP_NAME_UPPER_FX",
        "Index Type .............. FUNCTION-BASED NORMAL",
        "Uniqueness .............. NONUNIQUE",
        "Status .................. VALID",
        "Table ................... HRM.EMPLOYEES",
        "Table Type .............. TABLE",
        "Tablespace .............. HR_DATA",
        "Temporary ............... No",
    };
    // Levels 1 and 3 read different views but must give the same body.
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        DemoSession ses = ListingSession(level);
        Rec_Sel r = Hit("HRM", "EMP_NAME_UPPER_FX", "INDEX");
        // A column hit: the header shows the saved tip and column name, with the index name in
        // lower case in parentheses.
        r.TIP_S = "C";
        r.SavedTip = "INDEX COLUMN";
        r.SavedName = "LAST_NAME";
        MemoLines view;
        LoadIndToMemo(ses.s, r, view);
        ASSERT_FALSE(view.empty());
        EXPECT_EQ(view[0], "Object: INDEX COLUMN, Name: LAST_NAME (index: emp_name_upper_fx)");
        EXPECT_EQ(MemoLines(view.begin() + 1, view.end()), body);
        EXPECT_TRUE(ses.log.lines.empty());
    }
}

TEST(ConstraintListing, Kinds) {
    const struct {
        const char* name;
        int level;
        const char* constraint;
        // lines holds what follows the header and the 50-dash rule. A missing row leaves every
        // label with an empty value, and an unknown type letter reads Undefined.
        MemoLines lines;  // after header and rule
    } rows[] = {
        {"primary key",
         3,
         "EMPLOYEES_PK",
         {"Owner ................... HRM", "Constraint Name ......... EMPLOYEES_PK",
          "Type .................... Primary key", "System Named ............ No (user name)",
          "Status .................. ENABLED", "Table Name............... EMPLOYEES (Column: employee_id)",
          "Deferrable .............. NOT DEFERRABLE", "Deferred ................ IMMEDIATE",
          "Validated ............... VALIDATED", "Last Change ............. 14.03.2025 09:12:41",
          "Index Name............... HRM.EMPLOYEES_PK"}},
        {"foreign key at the current-user level",
         1,
         "EMP_DEPT_FK",
         {"Owner ................... HRM", "Constraint Name ......... EMP_DEPT_FK",
          "Type .................... Referential integrity", "System Named ............ No (user name)",
          "Status .................. ENABLED", "Table Name............... EMPLOYEES (Column: department_id)",
          "Ref Constraint .......... HRM.DEPARTMENTS_PK",
          "Ref Table ............... HRM.DEPARTMENTS (Column: department_id)", "Delete Rule ............. SET NULL",
          "Deferrable .............. NOT DEFERRABLE", "Deferred ................ IMMEDIATE",
          "Validated ............... VALIDATED", "Last Change ............. 14.03.2025 09:12:41"}},
        {"unknown type letter, no last change",
         3,
         "FUTURE_KIND",
         {"Owner ................... HRM", "Constraint Name ......... FUTURE_KIND",
          "Type .................... Undefined", "System Named ............ No (user name)",
          "Status .................. ENABLED", "Table Name............... EMPLOYEES",
          "Deferrable .............. NOT DEFERRABLE", "Deferred ................ IMMEDIATE",
          "Validated ............... VALIDATED", "Last Change ............. "}},
        {"none found",
         3,
         "NO_SUCH",
         {"Owner ................... ", "Constraint Name ......... ", "Type .................... ",
          "System Named ............ ", "Status .................. ", "Table Name............... ",
          "Deferrable .............. ", "Deferred ................ ", "Validated ............... ",
          "Last Change ............. "}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DemoSession ses = ListingSession(row.level);
        MemoLines view;
        LoadConsToMemo(ses.s, Hit("HRM", row.constraint, "CONSTRAINT"), view);
        ASSERT_GE(view.size(), 2u);
        EXPECT_EQ(view[0], std::string("Object: CONSTRAINT, Name: ") + row.constraint);
        EXPECT_EQ(view[1], std::string(50, '-'));
        EXPECT_EQ(MemoLines(view.begin() + 2, view.end()), row.lines);
        EXPECT_TRUE(ses.log.lines.empty());
    }

    // A check constraint shows its condition and no index line.
    DemoSession ses = ListingSession(3);
    MemoLines view;
    LoadConsToMemo(ses.s, Hit("HRM", "EMP_SALARY_CK", "CONSTRAINT"), view);
    EXPECT_EQ(view.at(3), "Constraint Name ......... EMP_SALARY_CK (Check: salary > 0)");
    EXPECT_EQ(view.at(4), "Type .................... Check constraint on a table");
    EXPECT_EQ(view.back().rfind("Last Change", 0), 0u);
}

TEST(UserListing, ColumnsByLevel) {
    // Level 2 shows only three columns. Level 1 shows ten, and the Lock Date line has no dots
    // because of its label, whose spelling is checked as it stands.
    const MemoLines level2 = {"User Id ", "User Name ", "Date Created "};
    const MemoLines level1 = {"User Id ",
                              "User Name ",
                              "Account Status ",
                              "Default Tablespace ",
                              "Temporary Tableapace ",
                              "Date Created ",
                              "Password Expire Date ",
                              "Lock Date ",
                              "Initial Resource Consumer Group  DEFAULT_CONSUMER_GROUP",  // longer than 25: no dots
                              "External Name "};
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        DemoSession ses = ListingSession(level);
        MemoLines view;
        // Users have no owner, so the hit's owner is empty.
        LoadUserToMemo(ses.s, Hit("", "HRM", "USER"), view);
        ASSERT_GE(view.size(), 2u);
        EXPECT_EQ(view[0], "Object: USER, Name: HRM");
        EXPECT_EQ(view[1], std::string(35, '-'));
        const MemoLines labels = Labels(view);
        if (level == 2) {
            EXPECT_EQ(labels, level2);
        }
        if (level == 1) {
            EXPECT_EQ(labels, level1);
        }
        if (level == 3) {
            EXPECT_EQ(labels.size(), 14u);
            EXPECT_EQ(view.back(), "Authenyication Type ..... PASSWORD");
        }
        // Never locked: empty, not a zero date.
        if (level != 2) {
            // Level 2 has no Lock Date column, so the check only runs at the other levels.
            EXPECT_NE(std::find(view.begin(), view.end(), "Lock Date ............... "), view.end());
        }
        EXPECT_TRUE(ses.log.lines.empty());
    }
}

TEST(UserListing, NamesItsColumnsAndSkipsMissingOnes) {
    AppState s;
    s.DictUsers = "DBA_USERS";
    Rec_Sel r = Hit("", "O'NEIL", "USER");
    // UserColumns(level, version) gives 11 columns at level 3 on version 10, 14 on version 11, and
    // only three at level 2.
    const std::vector<std::string> v10 = UserColumns(3, 10);
    EXPECT_EQ(v10.size(), 11u);
    EXPECT_EQ(UserColumns(3, 11).size(), 14u);
    EXPECT_EQ(UserColumns(2, 19), (std::vector<std::string>{"USER_ID", "USERNAME", "CREATED"}));
    // UserSql selects exactly the columns it is given from s.DictUsers, aliased A, and quotes the
    // user name.
    const std::vector<std::string> sql = UserSql(s, r, {"USER_ID", "USERNAME"});
    EXPECT_EQ(sql,
              (std::vector<std::string>{"SELECT USER_ID, USERNAME FROM DBA_USERS A", "WHERE a.username = 'O''NEIL'"}));

    // A server whose administrator view lacks EDITIONS_ENABLED (11.1).
    const DemoDict dict(
        "UPDATE LD_DICT_VIEWS SET USER_DROPS = "
        "'PASSWORD,PROFILE,PASSWORD_VERSIONS,AUTHENTICATION_TYPE,LAST_LOGIN,PASSWORD_CHANGE_DATE' "
        "WHERE BASE_NAME = 'DBA_USERS';"
        "ALTER TABLE DBA_USERS DROP COLUMN EDITIONS_ENABLED;");
    DemoSession ses(dict, "DEMO_DBA", "Lorvane#Dba1", 3);
    MemoLines view;
    Rec_Sel hrm = Hit("", "HRM", "USER");
    hrm.OraMajorVer = 11;
    LoadUserToMemo(ses.s, hrm, view);
    EXPECT_EQ(Labels(view).size(), 13u);
    EXPECT_EQ(view.back(), "Authenyication Type ..... PASSWORD");
    EXPECT_TRUE(ses.log.lines.empty());
}

TEST(SequenceListing, NamedWithAnApostrophe) {
    DemoSession ses = ListingSession(3);
    MemoLines view;
    LoadSeqToMemo(ses.s, Hit("SALES", "O'SEQ", "SEQUENCE"), view);
    // 12 lines: header, rule and ten properties.
    ASSERT_EQ(view.size(), 12u);
    EXPECT_EQ(view[0], "Object: SEQUENCE, Name: O'SEQ");
    EXPECT_EQ(view[2], "Owner ................... SALES");
    EXPECT_EQ(view[3], "Increment_by ............ 5");
    EXPECT_EQ(view[4], "Next Value .............. 41");
    EXPECT_EQ(view[6], "Max Value ............... 9999999999999999999999999998");  // beyond 64 bits
    EXPECT_EQ(view[8], "Cycle ................... Yes");
    EXPECT_EQ(view[9], "Order ................... No");
    EXPECT_EQ(view[10], "Created ................. 02.01.2025 03:04:05");
    EXPECT_TRUE(ses.log.lines.empty());
}

// Oracle's default maximum, on almost every sequence: 28 digits printed exactly.
TEST(SequenceListing, DefaultMaximumPrintedExactly) {
    DemoSession ses = ListingSession(3);
    MemoLines view;
    LoadSeqToMemo(ses.s, Hit("HRM", "EMPLOYEES_SEQ", "SEQUENCE"), view);
    ASSERT_EQ(view.size(), 12u);
    EXPECT_EQ(view[6], "Max Value ............... 9999999999999999999999999999");
    EXPECT_TRUE(ses.log.lines.empty());

    // A descending sequence: Oracle's default minimum, 27 digits below zero.
    LoadSeqToMemo(ses.s, Hit("SALES", "COUNTDOWN_SEQ", "SEQUENCE"), view);
    ASSERT_EQ(view.size(), 12u);
    EXPECT_EQ(view[3], "Increment_by ............ -1");
    EXPECT_EQ(view[5], "Min Value ............... -999999999999999999999999999");
    EXPECT_EQ(view[6], "Max Value ............... -1");
    EXPECT_TRUE(ses.log.lines.empty());
}

TEST(ListingStatements, ValuesAreQuotedAndOwnersFollowTheLevel) {
    AppState s;
    s.DictIndColumns = "ALL_IND_COLUMNS";
    s.DictIndExpressions = "ALL_IND_EXPRESSIONS";
    s.DictIndexes = "ALL_INDEXES";
    s.DictConsColumns = "ALL_CONS_COLUMNS";
    s.DictConstraints = "ALL_CONSTRAINTS";
    s.DictObjects = "ALL_OBJECTS";
    s.DictSequences = "ALL_SEQUENCES";
    Rec_Sel r = Hit("O'WN", "N'M", "INDEX");
    // Level 1 adds no owner filters, and level 2 adds one to each statement, which the line counts
    // show.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        s.DictLevel = level;
        const std::vector<std::string> cols = IndexColumnsSql(s, r);
        EXPECT_EQ(cols[4], "WHERE a.index_name = 'N''M'");
        EXPECT_EQ(cols[5], "and b.index_name(+)=a.index_name AND b.TABLE_NAME(+) = a.TABLE_NAME");
        EXPECT_EQ(cols.back(), "order by a.column_position");
        // At level 2 two more lines are added, one of them the quoted index owner filter.
        EXPECT_EQ(cols.size(), level == 1 ? 8u : 10u);
        if (level == 2) {
            EXPECT_EQ(cols[8], "and a.index_owner = 'O''WN'");
        }
        const std::vector<std::string> props = IndexPropertiesSql(s, r);
        EXPECT_EQ(props.size(), level == 1 ? 4u : 5u);
        // Every value passed in has an apostrophe, so each must come out doubled in its literal.
        EXPECT_EQ(ConsColumnsSql(s, "A'B", "C'D").size(), level == 1 ? 4u : 5u);
        EXPECT_EQ(RefTableSql(s, "A'B", "C'D")[2], "WHERE constraint_name = 'A''B'");
        const std::vector<std::string> seq = SequenceSql(s, r);
        EXPECT_EQ(seq[3], "  AND o.object_name = 'N''M'");
        if (level == 2) {
            EXPECT_EQ(seq[4], "and o.owner = s.sequence_owner and o.owner = 'O''WN'");
        }
    }
    // ConstraintSql takes the view name directly instead of from AppState and filters on the owner
    // whatever the level.
    EXPECT_EQ(ConstraintSql(r, "ALL_CONSTRAINTS")[3], "WHERE owner =  'O''WN' and constraint_name = 'N''M'");
    EXPECT_EQ(ConstraintTypeText("P"), "Primary key");
    EXPECT_EQ(ConstraintTypeText("X"), "Undefined");
}

}  // namespace
