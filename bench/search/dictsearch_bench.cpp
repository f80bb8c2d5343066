// A full code search over a local dictionary (statement, fetch, hit check, hit
// table, list of 400 rows) against the bare scan of the same statement on the same
// file. The dictionary is LORVANE_BENCH_DICT (one made by tools/make_bigdict.py,
// searched for BENCH_NEEDLE); without it, the demo's with generated packages added
// (LORVANE_BENCH_DICT_LINES source lines, default 450000, searched for zq_total).
// Prints the times, the time from the start to the first stored hit, peak memory
// and "ratio dict_search_vs_bare_scan <x>" (our time / the bare scan's).
#include <iostream>
#include <sstream>

#include "bench/search/BenchSupport.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "platform/db/localdict/LocalDict.h"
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
    double bare = 1e30;
    long candidates = 0;
    for (int i = 0; i < 3; ++i) {
        const auto t = std::chrono::steady_clock::now();
        db::Query q(*s.ConectOra);
        q.SQL = sql;
        long n = 0;
        std::size_t bytes = 0;
        for (q.Open(); !q.Eof(); q.Next(), ++n)
            for (const char* f : {"OWNER", "NAME", "TYPE", "LINE", "TEXT"})
                bytes += q.FieldByName(f).AsString().size();
        bare = std::min(bare, bench::Seconds(t));
        candidates = n;
    }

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
                  << s.ListRowsWritten << " listed, " << ours << " s; first hit after " << firstHit << " s\n";
        ratios.push_back(
            {comments ? "dict_search_vs_bare_scan" : "dict_search_outside_comments_vs_bare_scan", ours / bare});
    }
    std::cout << "statement: " << candidates << " candidate line(s); bare scan " << bare << " s\n";
    std::cout << "peak memory " << bench::PeakMb() << " MB\n";
    for (const auto& [name, x] : ratios)
        std::cout << "ratio " << name << " " << x << "\n";
    return 0;
}
