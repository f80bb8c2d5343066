// A dictionary code search as the Search button starts it (the dispatcher with the
// window's passes, headless: statement, fetch, hit check, hit table, list of 400 rows)
// against the same statement run by SQLite alone: the statement as the local
// dictionary translates it, with SQLite's built-in functions (upper, like, substr)
// instead of the dictionary's Oracle ones, once through the C API on a handle of its
// own and once by the sqlite3 shell as a process of its own. The query layer alone
// (db::Query reading every field of every row) is timed on the same statement, and the
// connect (password hashing included) apart, as it is paid once.
// The dictionary is LORVANE_BENCH_DICT (one made by tools/make_bigdict.py, searched for
// BENCH_NEEDLE); without it, the demo's with generated packages added
// (LORVANE_BENCH_DICT_LINES source lines, default 450000, searched for zq_total).
// Times are processor time (user + system; the shell's as its process's), the best of
// LORVANE_BENCH_RUNS runs (default 3), so that a loaded machine moves them little.
// Prints "ratio <name> <x>" lines, ours / the reference's.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "bench/search/BenchSupport.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/session/DictLevel.h"
#include "core/state/ConnRecord.h"
#include "platform/db/Db.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/db/localdict/SqlTranslate.h"
#include "search/code/CodeQueries.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/dispatch/FormezLst.h"
#include "search/dispatch/LandedPasses.h"
#include "search/load/SourceLoaders.h"

extern char** environ;

namespace {

// Keeps the bytes read from being optimised away.
volatile std::size_t g_sink;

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

// Processor time of this process so far, in seconds.
double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int Runs() { return static_cast<int>(std::max<std::size_t>(1, bench::EnvSize("LORVANE_BENCH_RUNS", 3))); }

// The statement run by SQLite alone through its C API: no function of the local
// dictionary is registered. Processor seconds, or a negative value on failure.
double RunCApi(const std::string& dict, const std::string& sql, long& rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dict.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::cout << "C API: " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return -1;
    }
    const double start = CpuNow();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::cout << "C API: " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return -1;
    }
    std::size_t bytes = 0;
    rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        // Every column read as text, as the search reads them.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (sqlite3_column_text(st, c))
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    }
    const double seconds = rc == SQLITE_DONE ? CpuNow() - start : -1;
    if (rc != SQLITE_DONE)
        std::cout << "C API: " << sqlite3_errmsg(db) << "\n";
    g_sink = bytes;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return seconds;
}

// The statement run by the sqlite3 shell, a process of its own reading it from its
// input; the process's processor seconds, or a negative value when there is no shell.
double RunShell(const std::string& dict, const std::string& sqlFile) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, sqlFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::string prog = "sqlite3", readonly = "-readonly", path = dict;
    char* argv[] = {prog.data(), readonly.data(), path.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "sqlite3", &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0)
        return -1;
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return secs(use.ru_utime) + secs(use.ru_stime);
}

// The query layer alone: every field of every row read as the passes read them,
// into the strings of a record kept across rows.
double RunQueryLayer(db::Connection& connection, const std::vector<std::string>& sql, long& rows) {
    const double start = CpuNow();
    db::Query q(connection);
    q.SQL = sql;
    q.Open();
    std::string owner, name, type, text;
    std::size_t bytes = 0;
    rows = 0;
    for (; !q.Eof(); q.Next()) {
        ++rows;
        owner = q.FieldByName("OWNER").AsString();
        name = q.FieldByName("NAME").AsString();
        type = q.FieldByName("TYPE").AsString();
        text = q.FieldByName("TEXT").AsString();
        bytes += owner.size() + name.size() + type.size() + text.size() +
                 static_cast<std::size_t>(q.FieldByName("LINE").AsInteger());
    }
    const double seconds = CpuNow() - start;
    g_sink = bytes;
    return seconds;
}

// The window's side of a search, headless: its controls' texts and the workspace's hit table.
class BenchHost : public DispatchHost {
public:
    BenchHost(AppState& s, dbf::Table& table) : s_(s), table_(table) {}
    void ConectLaOra(bool) override {
        s_.ConnParams.ConResult = s_.ConectOra && s_.ConectOra->Connected() ? kConConnected : -1;
    }
    std::string ControlText(std::string_view) override { return {}; }
    void SetControlText(std::string_view, const std::string&) override {}
    void RaiseExclNmObj_P1() override {}
    void SetPanP(int) override {}
    void ShowLogPage() override {}
    void ReloadFindHistory(int) override {}
    dbf::Table& HitTable(int) override { return table_; }

private:
    AppState& s_;
    dbf::Table& table_;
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
    if (dict.empty()) {
        const auto start = std::chrono::steady_clock::now();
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
    double connect = CpuNow();
    s.ConectOra->Connect();
    connect = CpuNow() - connect;
    s.ConnParams.ConResult = kConConnected;
    SetDictLevel(s, 3);
    BindChkIsWrapped(s);
    CountingSink list, log;
    s.ListWriter1 = &list;
    s.LogWriter = &log;
    s.IdleFlag = true;
    s.StartupDone = true;

    // The code page as a user leaves it: all schemas, stored code of every kind, one text.
    s.SearchTypeIdx = 0;
    s.OptAllSchema_P1 = true;
    s.OptProc_P1 = s.OptFunc_P1 = s.OptPkg_P1 = s.OptPkgB_P1 = s.OptType_P1 = s.OptTypeB_P1 = s.OptTrig_P1 = true;
    s.OptAndOrP1 = 3;
    s.OptWhole_P1T1 = true;
    s.OptConBeg_P1T1 = true;
    CriteriaBoxes boxes;
    boxes.SrhTxt_P1T1 = text;
    LandedPasses passes(s, [&] { return boxes; }, {});
    BenchHost host(s, *w.table);
    SearchDispatcher dispatcher(s, host, passes);

    // The statement the search sends, and the same as SQLite alone runs it.
    Rec_Sel& r = s.SelP1;
    r.OraMajorVer = 19;
    r.TextNo = 1;
    r.SnapAndOr = 3;
    r.SnapAllSchema = true;
    r.SnapProc = r.SnapFunc = r.SnapPkg = r.SnapPkgB = r.SnapType = r.SnapTypeB = r.SnapTrig = true;
    if (!FormCS_UW_CB(s, r, 0, boxes)) {
        std::cout << "the criteria were refused\n";
        return 1;
    }
    const std::vector<std::string> sql = StoredSourceSql(s, r);
    std::string oracleSql;
    for (const std::string& line : sql)
        oracleSql += line + "\n";
    const std::string bareSql = db::localdict::TranslateSql(
        oracleSql, {s.ConectOra->Username, "", [](const std::string&) { return false; }, {}});
    const std::string sqlFile = w.dir + "/statement.sql";
    std::ofstream(sqlFile, std::ios::binary) << bareSql << ";\n";

    // A statement of many rows, one schema's whole source, as the query layer and the
    // C API read it: what each row costs beside the scan.
    const std::vector<std::string> manySql = {"SELECT OWNER, NAME, TYPE, LINE, TEXT", "FROM sys.dba_SOURCE",
                                              "WHERE OWNER = 'GEN01'"};
    std::string manyOracle;
    for (const std::string& line : manySql)
        manyOracle += line + "\n";
    const std::string manyBare = db::localdict::TranslateSql(
        manyOracle, {s.ConectOra->Username, "", [](const std::string&) { return false; }, {}});

    // The runs take turns, so that a change in the machine's load meets each alike.
    long candidates = 0, layerRows = 0, manyRows = 0, manyLayerRows = 0, hits[2] = {0, 0}, listed[2] = {0, 0};
    double capi = -1, shell = -1, layer = -1, search[2] = {-1, -1}, manyCapi = -1, manyLayer = -1;
    const auto keep = [](double& best, double t) {
        if (t >= 0 && (best < 0 || t < best))
            best = t;
    };
    for (int run = 0; run < Runs(); ++run) {
        const double c = RunCApi(dict, bareSql, candidates);
        if (c < 0)
            return 1;
        keep(capi, c);
        keep(shell, RunShell(dict, sqlFile));
        keep(layer, RunQueryLayer(*s.ConectOra, sql, layerRows));
        keep(manyCapi, RunCApi(dict, manyBare, manyRows));
        keep(manyLayer, RunQueryLayer(*s.ConectOra, manySql, manyLayerRows));
        // The full search, with comments counted (the generated needles stand in line
        // comments) and with comments excluded (every candidate's unit is loaded and
        // its comment blocks located).
        for (int comments = 1; comments >= 0; --comments) {
            s.OptSCom_P1T1 = comments == 1;
            const double start = CpuNow();
            dispatcher.BtnSearchClick();
            keep(search[comments], CpuNow() - start);
            hits[comments] = s.ListCount1;
            listed[comments] = s.ListRowsWritten;
        }
    }
    std::vector<std::pair<std::string, double>> ratios;
    ratios.push_back({"dict_query_layer_vs_c_api", layer / capi});
    ratios.push_back({"dict_query_layer_many_rows_vs_c_api", manyLayer / manyCapi});
    for (int comments = 1; comments >= 0; --comments) {
        std::cout << "search by the button, comments " << (comments ? "counted" : "excluded") << ": " << hits[comments]
                  << " hit(s), " << listed[comments] << " listed, " << search[comments] << " s\n";
        const std::string name = comments ? "dict_search" : "dict_search_outside_comments";
        ratios.push_back({name + "_vs_c_api", search[comments] / capi});
        if (comments && shell > 0)
            ratios.push_back({name + "_vs_sqlite3_shell", search[comments] / shell});
    }
    std::cout << "statement: " << candidates << " candidate line(s) (the query layer read " << layerRows
              << "); SQLite's C API " << capi << " s, the sqlite3 shell "
              << (shell > 0 ? std::to_string(shell) + " s" : std::string("not run")) << ", the query layer " << layer
              << " s\n";
    std::cout << "many rows: " << manyRows << " (the query layer read " << manyLayerRows << "); SQLite's C API "
              << manyCapi << " s, the query layer " << manyLayer << " s\n";
    std::cout << "connect, password hashing included (once a session): " << connect << " s\n";
    std::cout << "peak memory " << bench::PeakMb() << " MB\n";
    for (const auto& [name, x] : ratios)
        std::cout << "ratio " << name << " " << x << "\n";
    return 0;
}
