// Clicking the lines of both result lists over the demo dictionary: each kind of hit
// shows its source, listing or report with the first match as the find text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <fstream>

#include "SelectFixture.h"
#include "core/util/QtText.h"
#include "platform/dbf/Table.h"
#include "search/apex/ApexCatalogue.h"
#include "support/DemoDict.h"
#include "support/QtApp.h"
#include "support/RecordingPanels.h"
#include "viewer/apex/ApexReportLayout.h"
#include "viewer/select/FileForDisplay.h"
#include "viewer/select/HitListClick.h"
#include "viewer/select/ShownFileCache.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

const DemoDict& Dict() {
    static const DemoDict dict;
    return dict;
}

struct CodeCase {
    const char* name;
    SelectTables::Code row;
    const char* expression;  // the search expression of text 1
    const char* firstLine;   // the shown text's first line
    const char* found;       // the first match, in the shown text's case
};

struct ApexCase {
    const char* code;
    const char* condition;
};
// One component of every kind letter of the demo application.
const ApexCase kApexCases[] = {
    {"R1", "REGION_NAME = 'My Team'"},
    {"I1", "ITEM_NAME = 'P3_EMPLOYEE_ID'"},
    {"B5", "BUTTON_NAME = 'CREATE'"},
    {"P1", "PROCESS_NAME = 'Process Row of EMPLOYEES'"},
    {"S2", "PAGE_ID = 3 AND PROCESS_SEQUENCE = 20"},
    {"V2", "VALIDATION_NAME = 'E-Mail format'"},
    {"C2", "ITEM_NAME = 'P1_ROWS'"},
    {"L3", "COLUMN_ALIAS = 'DEPARTMENT_NAME'"},
    {"A4", "1 = 1"},
    {"G3", "PAGE_ID = 3"},
    {"D1", "PAGE_ID = 2"},
    {"E2", "PAGE_GROUP_NAME = 'Self Service'"},
    {"F2", "DISPLAY_VALUE = 'Vienna'"},
    {"H2", "COMPUTATION_ITEM = 'G_IS_MANAGER'"},
    {"Q1", "ENTRY_LABEL = 'Home'"},
    {"T5", "ITEM_NAME = 'P3_LAST_NAME'"},
};

struct ClickFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }

    TempDir dir;
    DemoSession ses{Dict(), "DEMO_DBA", "Lorvane#Dba1", 3};
    AppState& state = ses.s;
    SelectTables tables;
    QWidget window;
    QTextEdit* list1 = new QTextEdit;
    QTextEdit* list2 = new QTextEdit;
    TSourcePage* page1 = nullptr;
    TSourcePage* page2 = nullptr;
    std::unique_ptr<THitListClick> click1, click2;
    SearchTexts typed;
    int sourceShown = 0, logShown = 0;
    bool whole = true, caseOn = false;

    void SetUp() override {
        state.InstanceIniPath = dir.File("Lorvane.ini");
        state.StartupDone = true;
        state.IdleFlag = true;
        state.PrevHitLine1 = state.PrevHitLine2 = -1;
        auto* layout = new QVBoxLayout(&window);
        page1 = new TSourcePage(state, SourcePageNames::Page1());
        page2 = new TSourcePage(state, SourcePageNames::Page2());
        for (QWidget* w : std::initializer_list<QWidget*>{list1, list2, page1, page2})
            layout->addWidget(w);
        window.resize(900, 1400);
        window.show();
        auto wiring = [&](int type, QTextEdit* list, TSourcePage* page, dbf::Table* table) {
            THitListClick::Wiring w;
            w.searchType = type;
            w.list = list;
            w.page = page;
            w.table = [table] { return table; };
            w.typedTexts = [this] { return typed; };
            w.wholeWord = [this] { return whole; };
            w.caseSensitive = [this] { return caseOn; };
            w.showSourcePage = [this] { ++sourceShown; };
            w.showLogPage = [this] { ++logShown; };
            return w;
        };
        click1 = std::make_unique<THitListClick>(state, wiring(0, list1, page1, tables.code.get()));
        click2 = std::make_unique<THitListClick>(state, wiring(1, list2, page2, tables.apex.get()));
    }

    // A list of a heading, count hit lines and a closing line.
    static void FillList(QTextEdit* list, int count) {
        QStringList lines{QStringLiteral("Found: heading")};
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("%1. hit").arg(i);
        lines << QStringLiteral("End of list");
        list->setPlainText(lines.join(QLatin1Char('\n')));
    }

    // A real mouse press on the middle of a list line.
    static void ClickOn(QTextEdit* list, int line) {
        QTextCursor c(list->document()->findBlockByNumber(line));
        list->ensureCursorVisible();
        const QPoint p = list->cursorRect(c).center() + QPoint(3, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
    }

    static QColor LineBackground(QTextEdit* list, int line) {
        QTextCursor c(list->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QBrush own = c.charFormat().background();
        return own.style() == Qt::NoBrush ? QColor() : own.color();  // none: the list's own shows
    }
};

TEST_F(ClickFixture, EveryKindOfCodeHitShowsItsTextWithTheFoundTextSelected) {
    const std::string folder = dir.Path().string() + "/";
    {
        std::ofstream f(folder + "report.sql");
        f << "-- monthly report\nselect * from Employees;\n";
    }
    const CodeCase cases[] = {
        {"stored source",
         {"HRM", "HRM_EMPLOYEE_API", "PACKAGE BODY", "S", "x", ""},
         "recalc_bonus",
         "package body hrm_employee_api as",
         "recalc_bonus"},
        {"view",
         {"SALES", "V_OPEN_ORDERS", "VIEW", "S", "x", ""},
         "order_total",
         "SELECT o.order_id, o.order_date, c.name AS customer, o.status,",
         "order_total"},
        {"materialized view",
         {"HRM", "MV_DEPT_SALARY", "MVIEW", "S", "x", ""},
         "salary",
         "Object: Materialized View, Name: MV_DEPT_SALARY",
         "SALARY"},
        {"DBMS job",
         {"HRM", "41", "OLD_JOB", "S", "x", ""},
         "recalc_bonus",
         "Object: OLD_JOB, Name: 41",
         "recalc_bonus"},
        {"scheduler job",
         {"HRM", "HRM_PURGE_HISTORY_JOB", "JOB", "S", "x", ""},
         "purge_salary",
         "Object: JOB, Name: HRM_PURGE_HISTORY_JOB",
         "purge_salary"},
        {"scheduler program by name",
         {"SALES", "SALES_REFRESH_PROG", "PROGRAM", "N", "OBJECT_NAME", "X"},
         "refresh",
         "Object: PROGRAM, Name: SALES_REFRESH_PROG",
         "REFRESH"},
        {"table by name",
         {"HRM", "DEPARTMENTS", "TABLE", "N", "OBJECT_NAME", "X"},
         "department_name",
         "Object: TABLE, Name: DEPARTMENTS",
         "DEPARTMENT_NAME"},
        {"column of a table",
         {"HRM", "MANAGER_ID", "TABLE COLUMN", "C", "OBJECT_COLUMN", "DEPARTMENTS"},
         "manager_id",
         "Object: TABLE COLUMN, Name: MANAGER_ID (table: departments)",
         "MANAGER_ID"},
        {"index",
         {"HRM", "EMP_NAME_UPPER_FX", "INDEX", "N", "OBJECT_NAME", "X"},
         "upper\\(\"first",
         "Object: INDEX, Name: EMP_NAME_UPPER_FX",
         "UPPER(\"FIRST"},
        {"constraint",
         {"HRM", "EMP_SALARY_CK", "CONSTRAINT", "N", "OBJECT_NAME", "X"},
         "salary > 0",
         "Object: CONSTRAINT, Name: EMP_SALARY_CK",
         "salary > 0"},
        {"user", {"", "HRM", "USER", "N", "OBJECT_NAME", "X"}, "hr_data", "Object: USER, Name: HRM", "HR_DATA"},
        {"sequence",
         {"SALES", "ORDERS_SEQ", "SEQUENCE", "N", "OBJECT_NAME", "X"},
         "orders_seq",
         "Object: SEQUENCE, Name: ORDERS_SEQ",
         "ORDERS_SEQ"},
        {"dropped table",
         {"HRM", "EMP_IMPORT_TMP", "TABLE", "N", "OBJECT_NAME", "BIN$qK3nX0b1TjuUfH1Q2n7a9A==$0"},
         "employee_id",
         "Object: TABLE, Name: BIN$qK3nX0b1TjuUfH1Q2n7a9A==$0",
         "EMPLOYEE_ID"},
        {"file", {folder, "report.sql", "FOLDER", "F", "", ""}, "employees", "-- monthly report", "Employees"},
    };
    // Text 1 searched as part of words: the page's find selects the same match.
    whole = false;
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i)
        tables.AddCode(i + 1, cases[i].row);
    FillList(list1, count);
    state.ListCount1 = count;

    for (int i = 0; i < count; ++i) {
        const CodeCase& c = cases[i];
        SCOPED_TRACE(c.name);
        typed = {c.expression, "", ""};
        state.SelP1.RegexP1T1 = c.expression;
        ClickOn(list1, i + 1);
        const QString text = page1->View()->PlainText();
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).toStdString(), c.firstLine);
        EXPECT_EQ(page1->FindBox()->currentText().toStdString(), c.found);
        EXPECT_EQ(page1->View()->SelectedText().toStdString(), c.found);
        EXPECT_EQ(state.PrevHitLine1, i + 1);
        EXPECT_EQ(LineBackground(list1, i + 1), SynGR001Adapter::ToQColor(THitListClick::kSelectedLine));
        if (i > 0) {
            EXPECT_EQ(LineBackground(list1, i), QColor());
        }
    }
    EXPECT_EQ(sourceShown, count);
    EXPECT_FALSE(page1->WholeWordButton()->isChecked());
    EXPECT_FALSE(page1->PreviousButton()->isEnabled());
    EXPECT_EQ(state.SelP1.FullName, "report.sql");
    EXPECT_TRUE(ses.log.lines.empty()) << ses.log.lines.front();
}

TEST_F(ClickFixture, EveryApexKindShowsItsReport) {
    const int count = static_cast<int>(std::size(kApexCases));
    for (int i = 0; i < count; ++i) {
        const ApexCase& c = kApexCases[i];
        const ApexKind& k = *FindApexKind(c.code[0]);
        db::Query q(*state.ConectOra);
        q.SQL = {std::string("SELECT ") + (k.pageLevel ? "PAGE_ID" : "0") + " PG, " +
                     (k.sequence ? std::string("TO_CHAR(") + k.sequence + ")" : std::string("'0'")) + " SEQ, TO_CHAR(" +
                     k.idColumn + ") OID, " + (k.text ? std::string("TO_CHAR(") + k.text + ")" : std::string("NULL")) +
                     " TXT",
                 std::string("FROM APEX_240200.") + k.view,
                 std::string("WHERE APPLICATION_ID = 100 AND ") + c.condition};
        q.Open();
        ASSERT_FALSE(q.Eof()) << c.code;
        tables.AddApex(i + 1, {100, q.FieldByName("PG").AsInteger(), q.FieldByName("SEQ").AsString(),
                               q.FieldByName("OID").AsString(), "component", q.FieldByName("TXT").AsString(), c.code});
    }
    tables.AddApex(count + 1, {100, 1, "10", "1", "odd", "", "Z1"});
    FillList(list2, count + 1);
    state.ListCount2 = count + 1;
    state.SelP2.ApexSchema = "APEX_240200";
    state.SelP2.RegexP2T1 = "self service";
    typed = {"self service", "", ""};

    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(kApexCases[i].code);
        ClickOn(list2, i + 1);
        const std::string text = page2->View()->Text();
        EXPECT_EQ(text.find("APEX_APPLICATION"), 0u) << text.substr(0, 80);
        EXPECT_EQ(page2->FindBox()->currentText().toStdString(), "Self Service");
        EXPECT_EQ(page2->View()->SelectedText().toStdString(), "Self Service");
    }
    EXPECT_TRUE(ses.log.lines.empty()) << ses.log.lines.front();

    // A kind letter without a report: a notice, not the previous report.
    ClickOn(list2, count + 1);
    EXPECT_EQ(page2->View()->Text(), UnknownApexKindNotice("Z1"));
}

// The view opens at the hit the search stored, not at an earlier match that the
// search refused: the first match at or after the hit's line (a source line, the
// hit block of an APEX report) is selected and becomes the find text.
TEST_F(ClickFixture, ViewOpensAtTheStoredHit) {
    // Line 4 of the package mentions raise_salary inside a comment; line 21 declares it.
    SelectTables::Code package{"HRM", "HRM_EMPLOYEE_API", "PACKAGE", "S", "x", ""};
    package.line = 21;
    // A stored line beyond the text: the first match of the whole text.
    SelectTables::Code beyond = package;
    beyond.line = 500;
    tables.AddCode(1, package);
    tables.AddCode(2, beyond);
    FillList(list1, 2);
    state.ListCount1 = 2;
    typed = {"raise_salary", "", ""};
    state.SelP1.RegexP1T1 = "\\braise_salary\\b";
    ClickOn(list1, 1);
    EXPECT_EQ(page1->View()->textCursor().blockNumber(), 20);
    EXPECT_EQ(page1->View()->SelectedText(), QStringLiteral("raise_salary"));
    // Find Previous goes on from there.
    page1->PreviousClick();
    EXPECT_EQ(page1->View()->textCursor().blockNumber(), 3);
    ClickOn(list1, 2);
    EXPECT_EQ(page1->View()->textCursor().blockNumber(), 3);

    // An APEX region hit on its source: the application's name in the header matches
    // too, the selection lies in the hit block.
    db::Query q(*state.ConectOra);
    q.SQL = {"SELECT TO_CHAR(REGION_ID) OID FROM APEX_240200.APEX_APPLICATION_PAGE_REGIONS",
             "WHERE APPLICATION_ID = 100 AND REGION_NAME = 'My Team'"};
    q.Open();
    ASSERT_FALSE(q.Eof());
    tables.AddApex(1, {100, 1, "20", q.FieldByName("OID").AsString(), "My Team", "", "R1"});
    FillList(list2, 1);
    state.ListCount2 = 1;
    state.SelP2.ApexSchema = "APEX_240200";
    state.SelP2.RegexP2T1 = "employee";
    typed = {"employee", "", ""};
    whole = false;  // searched as part of words
    ClickOn(list2, 1);
    const QStringList lines = page2->View()->PlainText().split(QLatin1Char('\n'));
    const qsizetype block = lines.indexOf(Q(FrmLiniei(kReportWidth, "Region Source", true)));
    ASSERT_GT(block, 0);
    ASSERT_TRUE(lines.mid(0, block).join(QLatin1Char('\n')).contains(QStringLiteral("Employee")));
    EXPECT_GT(page2->View()->textCursor().blockNumber(), block);
    EXPECT_EQ(page2->View()->SelectedText(), QStringLiteral("employee"));
    EXPECT_EQ(page2->FindBox()->currentText(), QStringLiteral("employee"));
}

TEST_F(ClickFixture, HeadingIdleFlagAndLinesOutsideTheList) {
    tables.AddCode(1, {"HRM", "DEPARTMENTS", "TABLE", "N", "OBJECT_NAME", "X"});
    FillList(list1, 1);
    state.ListCount1 = 1;
    state.SearchTypeIdx = 0;
    page1->View()->setPlainText(QStringLiteral("previous"));

    state.IdleFlag = false;  // a search runs
    ClickOn(list1, 1);
    EXPECT_EQ(page1->View()->PlainText(), QStringLiteral("previous"));
    state.IdleFlag = true;

    ClickOn(list1, 2);  // the closing line
    EXPECT_EQ(page1->View()->PlainText(), QStringLiteral("previous"));
    EXPECT_EQ(state.PrevHitLine1, -1);

    ClickOn(list1, 0);
    EXPECT_EQ(logShown, 1);
    EXPECT_EQ(state.PrevHitLine1, 0);
    EXPECT_EQ(state.LastHitLine[0], 0);
    EXPECT_EQ(LineBackground(list1, 0), SynGR001Adapter::ToQColor(THitListClick::kSelectedLine));

    ClickOn(list1, 1);
    EXPECT_TRUE(page1->WholeWordButton()->isChecked());  // from the search page's text 1
    EXPECT_EQ(LineBackground(list1, 0), QColor());
    EXPECT_EQ(state.LastHitLine[0], 1);
    EXPECT_EQ(page1->View()->PlainText().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Object: TABLE, Name: DEPARTMENTS"));

    // The hit table was emptied meanwhile: a notice instead of the previous table.
    ZapFiDbf(*tables.code);
    ClickOn(list1, 1);
    EXPECT_EQ(page1->View()->Text(), HitNotReadNotice(1));
    EXPECT_EQ(list1->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(list1->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(list1->isReadOnly());
}

// A click on a hit marks that line alone and leaves the list where it is: a line
// clicked before looks like every other unmarked line.
TEST_F(ClickFixture, ClickLeavesTheListInPlaceAndMarksOneLine) {
    const int count = 46;
    for (int i = 1; i <= count; ++i)
        tables.AddCode(i, {"HRM", "DEPARTMENTS", "TABLE", "N", "OBJECT_NAME", "X"});
    FillList(list1, count);
    state.ListCount1 = count;
    list1->setFixedHeight(260);
    QApplication::processEvents();
    QScrollBar* bar = list1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);

    // As in the window, a style sheet above the list (it overrides palettes).
    window.setStyleSheet(QStringLiteral("QToolButton { padding: 1px; }"));
    QApplication::processEvents();
    // The colour shown between a line's first two words, as drawn.
    auto shown = [this](int line) {
        const QTextBlock block = list1->document()->findBlockByNumber(line);
        QTextCursor a(block), b(block);
        a.setPosition(block.position() + 2);  // the blank after "n."
        b.setPosition(block.position() + 3);
        const QPoint p((list1->cursorRect(a).x() + list1->cursorRect(b).x()) / 2, list1->cursorRect(a).center().y());
        return list1->viewport()->grab().toImage().pixelColor(p * list1->viewport()->devicePixelRatio());
    };
    auto clickVisible = [this](int line) {
        const QRect r = list1->cursorRect(QTextCursor(list1->document()->findBlockByNumber(line)));
        ASSERT_TRUE(list1->viewport()->rect().contains(r.center())) << "line " << line << " is not shown";
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, r.center() + QPoint(3, 0));
    };
    clickVisible(3);
    EXPECT_EQ(bar->value(), 0);
    clickVisible(5);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(state.PrevHitLine1, 5);
    const QColor unmarked = shown(10);
    // Unmarked lines show the list's own background (the right end of a line).
    const QRect lineRect = list1->cursorRect(QTextCursor(list1->document()->findBlockByNumber(3)));
    EXPECT_EQ(
        list1->viewport()->grab().toImage().pixelColor(QPoint(list1->viewport()->width() - 3, lineRect.center().y())),
        unmarked);
    for (int line = 0; line <= 12; ++line) {
        SCOPED_TRACE(line);
        if (line == 5)
            EXPECT_EQ(shown(line), SynGR001Adapter::ToQColor(THitListClick::kSelectedLine));
        else
            EXPECT_EQ(shown(line), unmarked);
    }
    // The heading and the first lines are still in view.
    for (int line : {0, 1, 8})
        EXPECT_TRUE(list1->viewport()->rect().contains(
            list1->cursorRect(QTextCursor(list1->document()->findBlockByNumber(line))).center()))
            << line;
}

// A list may go before its handler (the window closing) or after it; neither order
// may reach a destroyed widget, and a handler whose list is gone does nothing.
TEST_F(ClickFixture, ListAndHandlerDestroyedInEitherOrder) {
    FillList(list1, 2);
    FillList(list2, 2);
    state.ListCount1 = state.ListCount2 = 2;
    ClickOn(list1, 0);
    ASSERT_EQ(state.PrevHitLine1, 0);

    // The list goes first, while shown: its viewport still gets events on the way.
    delete list1;
    list1 = nullptr;
    QTest::mouseClick(&window, Qt::LeftButton);
    QTest::mouseClick(list2->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    QApplication::processEvents();
    state.PrevHitLine1 = -1;
    click1->ClickLine(1);
    click1->MouseDown(QPoint(1, 1));
    EXPECT_EQ(state.PrevHitLine1, -1);
    EXPECT_EQ(sourceShown + logShown, 2);  // only the two list clicks above
    click1.reset();

    // The handler goes first: the list keeps working without it.
    click2.reset();
    state.PrevHitLine2 = -1;
    ClickOn(list2, 0);
    window.hide();
    delete list2;
    list2 = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(state.PrevHitLine2, -1);
}

TEST_F(ClickFixture, ABigFileShownAgainIsNotLoadedAgain) {
    RecordingPanels panels;
    state.StatusBar = &panels;
    const std::string folder = dir.Path().string() + "/";
    {
        std::ofstream f(folder + "big.sql", std::ios::binary);
        f << "-- one line of a megabyte\n"
          << std::string(ShownFileCache::kMinBytes, 'x') << " v := zebra; " << std::string(1000, 'y') << "\nend;\n";
    }
    tables.AddCode(1, {folder, "big.sql", "FOLDER", "F", "", ""});
    tables.AddCode(2, {folder, "big.sql", "FOLDER", "F", "", ""});
    FillList(list1, 2);
    state.ListCount1 = 2;
    state.SearchRegex->AssignExpression("zebra");
    state.SelP1.RegexP1T1 = "zebra";
    typed = {"zebra", "", ""};
    whole = false;
    for (const int line : {1, 2, 1}) {
        SCOPED_TRACE(line);
        ClickOn(list1, line);
        EXPECT_EQ(page1->View()->SelectedText(), QStringLiteral("zebra"));
        // No line is shown beyond the view's limit and its cut mark.
        for (const QString& shown : page1->View()->PlainText().split(QLatin1Char('\n')))
            EXPECT_LE(shown.size(),
                      SynGR001Adapter::kMaxLineUnits + TSourcePage::CutMark(ShownFileCache::kMinBytes).size());
    }
    int loads = 0;
    for (const auto& call : panels.calls)
        loads += std::get<1>(call) == "Loading for display" ? 1 : 0;
    EXPECT_EQ(loads, 1);
}

// A hit on a line longer than the view shows: the view keeps the file's own lines,
// shows the part of the long line around its match, and selects the match on the
// hit's line, whatever comes before it.
TEST_F(ClickFixture, AHitOnALongLineSelectsTheFilesLine) {
    const std::string folder = dir.Path().string() + "/";
    const std::string longLine = std::string(40000, 'a') + " v := zebra; " + std::string(30000, 'b');
    struct Row {
        const char* name;
        std::string text;
        int line;   // of the hit, in the file
        int lines;  // of the file
    };
    const Row rows[] = {
        {"one line", longLine + "\n", 1, 1},
        {"the third of four", "-- head\nx := 1;\n" + longLine + "\nend;\n", 3, 4},
        {"after a long line that matches too, CR LF", std::string(30000, 'c') + " zebra\r\n" + longLine + "\r\nend;", 2,
         3},
        {"after lines cut at a lone CR", "a\rb\r" + std::string(25000, '\xC3') + "\n" + longLine, 4, 4},
    };
    state.SearchRegex->AssignExpression("zebra");
    state.SelP1.RegexP1T1 = "zebra";
    typed = {"zebra", "", ""};
    whole = false;
    int nr = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "long" + std::to_string(++nr) + ".sql";
        {
            std::ofstream f(folder + name, std::ios::binary);
            f << row.text;
        }
        tables.AddCode(nr, {folder, name, "FOLDER", "F", "", "", "1", "N", row.line});
        FillList(list1, nr);
        state.ListCount1 = nr;
        ClickOn(list1, nr);
        const TSynMemo* view = page1->View();
        EXPECT_EQ(view->document()->blockCount(), row.lines);
        EXPECT_EQ(view->textCursor().blockNumber(), row.line - 1);
        EXPECT_EQ(view->SelectedText(), QStringLiteral("zebra"));
        EXPECT_TRUE(page1->CutNotice()->isVisibleTo(&window));
        EXPECT_TRUE(view->document()
                        ->findBlockByNumber(row.line - 1)
                        .text()
                        .startsWith(TSourcePage::LeadMark(longLine.find("zebra") - kLeadChars)));
    }
}

}  // namespace
