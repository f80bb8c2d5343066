// A full code search over a local dictionary (statement, fetch, hit check, hit
// table, list of 400 rows) against the bare scan of the same statement on the same
// file by SQLite alone: the statement as the local dictionary translates it, run on
// a handle of its own with SQLite's built-in functions (upper, like, instr, substr)
// instead of the dictionary's Oracle ones. The dictionary is LORVANE_BENCH_DICT (one made by tools/make_bigdict.py,
// searched for BENCH_NEEDLE); without it, the demo's with generated packages added
// (LORVANE_BENCH_DICT_LINES source lines, default 450000, searched for zq_total).
// Prints the times, the time from the start to the first stored hit against the time
// to the bare scan's first row, peak memory and "ratio dict_search_vs_bare_scan <x>"
// (our time / the bare scan's).
#include <sqlite3.h>

#include <iostream>
#include <sstream>

#include "bench/search/BenchSupport.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/db/localdict/SqlTranslate.h"
#include "search/code/CodeQueries.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/list/ListWriter.h"
#include "search/load/SourceLoaders.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Packages of 200 lines each; every other one uses zq_total once in code, and
// every fourth one also mentions it in a comment first.
std::string GeneratedSource(std::size_t lines) {
    // The server finds a unit's lines by an index; so does this dictionary.
    std::string sql = "CREATE INDEX BENCH_SOURCE_UNIT ON DBA_SOURCE(NAME, TYPE, OWNER, LINE);\n";
    const std::size_t units = std::max<std::size_t>(1, lines / 200);
    for (std::size_t u = 0; u < units; ++u) {
        const std::string owner = u % 3 == 0 ? "HRM" : u % 3 == 1 ? "SALES" : "OPS";
        const std::string name = "GEN_PKG_" + std::to_string(u);
        sql += "INSERT INTO DBA_SOURCE (OWNER, NAME, TYPE, LINE, TEXT, ORIGIN_CON_ID) VALUES\n";
        for (int l = 1; l <= 200; ++l) {
            std::string text;
            if (l == 1)
                text = "package body " + name + " is";
            else if (l == 40 && u % 4 == 0)
                text = "  -- zq_total is kept per department";
            else if (l == 120 && u % 2 == 0)
                text = "  zq_total := zq_total + p_amount;";
            else if (l == 200)
                text = "end " + name + ";";
            else
                text = "  l_value_" + std::to_string(l) + " := nvl(p_in_" + std::to_string(l % 17) + ", 0) * 2;";
            sql += "('" + owner + "','" + name + "','PACKAGE BODY'," + std::to_string(l) + ",'" + text +
                   "' || char(10),0)" + (l == 200 ? ";\n" : ",\n");
        }
    }
    return sql;
}

class FirstFound : public StatusPanels {
public:
    explicit FirstFound(std::chrono::steady_clock::time_point& start) : start_(start) {}
    void SetPanel(int index, const std::string& text, std::uint32_t) override {
        if (seconds < 0 && index == PanelObject && text.rfind("Found: ", 0) == 0)
            seconds = bench::Seconds(start_);
    }
    double seconds = -1;

private:
    std::chrono::steady_clock::time_point& start_;
};

struct BareScan {
    double seconds = -1;
    double firstRow = -1;
    long rows = 0;
};

// The statement run by SQLite alone: no function of the local dictionary is registered.
BareScan RunBare(const std::string& dict, const std::string& sql) {
    BareScan r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dict.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::cout << "bare scan: " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return r;
    }
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::cout << "bare scan: " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return r;
    }
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (r.rows++ == 0)
            r.firstRow = bench::Seconds(start);
        // Every column read as text, as the search reads them.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (sqlite3_column_text(st, c))
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    }
    if (rc == SQLITE_DONE)
        r.seconds = bench::Seconds(start);
    else
        std::cout << "bare scan: " << sqlite3_errmsg(db) << "\n";
    static volatile std::size_t sink;
    sink = bytes;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

class CountingSink : public LineSink {
public:
    void AddLine(const std::string&) override { ++lines; }
    void Clear() override { lines = 0; }
    int lines = 0;
};

}  // namespace

int main() {
    bench::Workspace w;
    const char* given = std::getenv("LORVANE_BENCH_DICT");
    std::string dict = given && *given ? given : "";
    std::string text = "BENCH_NEEDLE";
    auto start = std::chrono::steady_clock::now();
    if (dict.empty()) {
        const std::size_t lines = bench::EnvSize("LORVANE_BENCH_DICT_LINES", 450000);
        const std::string dir = std::string(LORVANE_SOURCE_DIR) + "/data/localdict/";
        dict = w.dir + "/bench.db";
        text = "zq_total";
        db::localdict::BuildDictionary(dict,
                                       {ReadFile(dir + "schema.sql"), ReadFile(dir + "apex.sql"),
                                        ReadFile(dir + "demo.sql"), GeneratedSource(lines)},
                                       db::localdict::ParseAccounts(ReadFile(dir + "passwords.txt")), 50);
        std::cout << "dictionary: demo data + " << lines << " generated source lines, built in "
                  << bench::Seconds(start) << " s\n";
    } else {
        std::cout << "dictionary: " << dict << "\n";
    }

    AppState& s = w.state;
    BindConectOra(s, [&](const db::ConnectSettings&) { return db::localdict::MakeBackend(dict); });
    s.ConectOra->Username = "DEMO_DBA";
    s.ConectOra->Password = "Lorvane#Dba1";
    s.ConectOra->Connect();
    SetDictLevel(s, 3);
    BindChkIsWrapped(s);
    CountingSink list;
    s.ListWriter1 = &list;
    FirstFound panels(start);
    s.StatusBar = &panels;

    Rec_Sel& r = s.SelP1;
    r.OraMajorVer = 19;
    r.TextNo = 1;
    r.SnapAndOr = 3;
    r.SnapAllSchema = true;
    r.SnapProc = r.SnapFunc = r.SnapPkg = r.SnapPkgB = r.SnapType = r.SnapTypeB = r.SnapTrig = true;
    s.OptWhole_P1T1 = true;
    s.OptConBeg_P1T1 = true;
    CriteriaBoxes boxes;
    boxes.SrhTxt_P1T1 = text;
    if (!FormCS_UW_CB(s, r, 0, boxes, *s.SearchRegex)) {
        std::cout << "the criteria were refused\n";
        return 1;
    }

    const std::vector<std::string> sql = StoredSourceSql(s, r);
    std::string oracleSql;
    for (const std::string& line : sql)
        oracleSql += line + "\n";
    const std::string bareSql = db::localdict::TranslateSql(
        oracleSql, {s.ConectOra->Username, "", [](const std::string&) { return false; }, {}});
    BareScan bare;
    for (int i = 0; i < 3; ++i) {
        const BareScan b = RunBare(dict, bareSql);
        if (b.seconds < 0)
            return 1;
        if (bare.seconds < 0 || b.seconds < bare.seconds)
            bare = b;
    }
    const long candidates = bare.rows;

    // The full search, with comments counted (the generated needles stand in line
    // comments) and with comments excluded (every candidate's unit is loaded and its
    // comment blocks located).
    std::vector<std::pair<std::string, double>> ratios;
    for (bool comments : {true, false}) {
        s.OptSCom_P1T1 = comments;
        if (!FormCS_UW_CB(s, r, 0, boxes, *s.SearchRegex))
            return 1;
        double ours = 1e30;
        double firstHit = -1;
        long hits = 0;
        for (int i = 0; i < 3; ++i) {
            w.NewSearch();
            r.MemoOwner = r.MemoName = r.MemoTip = "@#@";
            panels.seconds = -1;
            start = std::chrono::steady_clock::now();
            FormezLst_01(s, r, *w.table);
            CreareIndex(s, *w.table, "Tag2", 1, true, 0);
            FrmLstEcr1(s, r, *w.table, 0);
            const double t = bench::Seconds(start);
            if (t < ours) {
                ours = t;
                firstHit = panels.seconds;
            }
            hits = s.ListCount1;
        }
        std::cout << "full search, comments " << (comments ? "counted" : "excluded") << ": " << hits << " hit(s), "
                  << s.ListRowsWritten << " listed, " << ours << " s; first hit after " << firstHit << " s, "
                  << (firstHit - bare.firstRow) * 1000 << " ms after the bare scan's first row\n";
        ratios.push_back(
            {comments ? "dict_search_vs_bare_scan" : "dict_search_outside_comments_vs_bare_scan", ours / bare.seconds});
    }
    std::cout << "statement: " << candidates << " candidate line(s); bare scan by SQLite alone " << bare.seconds
              << " s, first row after " << bare.firstRow << " s\n";
    std::cout << "peak memory " << bench::PeakMb() << " MB\n";
    for (const auto& [name, x] : ratios)
        std::cout << "ratio " << name << " " << x << "\n";
    return 0;
}
