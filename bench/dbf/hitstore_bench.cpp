// The hit store against SQLite doing the same work in one transaction, both in this
// process, on files in the same temporary folder: 100,000 code hits stored (a key
// look-up and an append per hit), the sort tags built (SQLite: two CREATE INDEX), and
// the marking walk in sort order (every row numbered and flagged). Each step runs on
// fresh files LORVANE_BENCH_RUNS times (default 5, alternating); the figures are
// medians of wall and processor time. Prints "ratio <name> <x>" (ours / SQLite's).
// The sort tags count as built when the table is walked in their order at once.
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/state/AppState.h"
#include "search/hits/HitTables.h"

namespace {

// Every step works on this many hits, and main requires each walk to number exactly this many
// rows, so the stored keys must all be distinct.
constexpr int kHits = 100000;
// HitOf picks entry i % 5, so consecutive hits cycle through all five types in this order.
const char* const kTypes[] = {"PACKAGE BODY", "PROCEDURE", "VIEW", "TRIGGER", "FUNCTION"};

// Makes a uniquely named folder under the system temporary folder. mkdtemp rewrites the trailing
// XXXXXX in place, which is why the pattern is passed through data(). A std::runtime_error is
// thrown when no folder can be made.
std::string TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Seconds spent on one timed step: wall comes from the steady clock, cpu from the process's
// processor-time clock.
struct Times {
    double wall = 0, cpu = 0;
};

// Processor time of the whole process in seconds. It counts every thread of the process, not only
// the calling one.
double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Both clocks bracket the single call to work. Time spent waiting for the disk shows in wall but
// not in cpu.
Times Time(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuNow();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuNow() - cpu};
}

// The hit of number i: owner, name and type as the stored-source pass gives them.
void HitOf(int i, std::string& owner, std::string& name, const char*& type) {
    owner.assign("SCHEMA_").append(std::to_string(i % 37));
    // 7919 shares no factor with 100000, whose factors are only 2s and 5s. So i * 7919 % kHits
    // takes each value in 0..99999 exactly once, every name and key is distinct, and every look-up
    // in Store misses. For example, i = 13 gives OBJECT_2947 (102947 % 100000). The largest
    // product, about 7.9e8, fits in int.
    name.assign("OBJECT_").append(std::to_string((i * 7919) % kHits));
    type = kTypes[i % 5];
}

// Runs the three steps on the hit table, sharing one AppState and one table. main calls Store,
// SortTags and Walk in that order, on a fresh object for each run.
struct Ours {
    // Creates the hit tables in a fresh folder, opens LSTBL1.DAT and builds Tag1 on the still
    // empty table, just as Lite creates TAG1 together with its table. Store only rewrites OWNER,
    // NAME, TIP and LINE, so the SelP1 fields set here stay the same for every hit. Those fields
    // that have SQLite columns match the constants in Lite's INSERT.
    Ours() : dir(TempDir()) {
        CreateHitTables(dir);
        table = std::make_unique<dbf::Table>(dir + "/LSTBL1.DAT");
        CreareIndex(state, *table, "Tag1", 0, true, 0);
        Rec_Sel& r = state.SelP1;
        r.NRRND = 0;
        r.FILTRU = "N";
        r.INS_SPL2 = "0";
        r.TextNo = 1;
        r.SnapAndOr = 3;
        r.TIP_S = "S";
        r.T = "  l_total := l_total + p_amount; -- running sum";
    }
    // The destructor body runs before members are destroyed. Without this reset, remove_all would
    // run while the table object still existed. Errors from remove_all go into ec, so a folder
    // left behind never throws from here.
    ~Ours() {
        table.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Fills SelP1 with hit i, with LINE in 1..500 from i % 500 + 1, and hands it to SalvezInDbf.
    // The Flush is inside the timed step, as COMMIT is for Lite.
    void Store() {
        Rec_Sel& r = state.SelP1;
        const char* type = nullptr;
        for (int i = 0; i < kHits; ++i) {
            HitOf(i, r.OWNER, r.NAME, type);
            r.TIP = type;
            r.LINE = i % 500 + 1;
            SalvezInDbf(state, r, *table);
        }
        table->Flush();
    }
    void SortTags() { CreareIndex(state, *table, "Tag2", 1, true, 0); }
    // Numbers rows from 1 in the order First and Next give them and flags each one Y through Edit,
    // the setters and Post. It returns the count, which main requires to equal kHits.
    int Walk() {
        int nr = 0;
        for (table->First(); !table->Eof(); table->Next()) {
            table->Edit();
            table->SetFieldNumber("NRRND", ++nr);
            table->SetField("FILTRU", "Y");
            table->Post();
        }
        table->Flush();
        return nr;
    }
    std::string dir;
    AppState state;
    std::unique_ptr<dbf::Table> table;
};

// Runs one or more semicolon-separated statements. On failure it copies SQLite's message, frees it
// with sqlite3_free and throws it; "?" is thrown when no message was given.
void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string m = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(m);
    }
}

// Runs the same three steps on an SQLite file in its own temporary folder. The table has the hit
// table's columns, and TAG1 on KEY0 serves the look-up in Store.
struct Lite {
    Lite() : dir(TempDir()) {
        sqlite3_open((dir + "/hits.db").c_str(), &db);
        // The hit table is not synced to the disk either: neither is SQLite's file.
        Exec(db,
             "PRAGMA synchronous = OFF;"
             "CREATE TABLE LSTBL1(OWNER TEXT, KEY0 TEXT, NAME TEXT, TIP TEXT, LINE INTEGER, CNTLIN INTEGER, "
             "NRRND INTEGER, T TEXT, FILTRU TEXT, INS_SPL1 TEXT, INS_SPL2 TEXT, WRAPPED TEXT, TIP_S TEXT, NMOB TEXT);"
             "CREATE INDEX TAG1 ON LSTBL1(KEY0);");
    }
    // Closes the connection before removing its folder; folder errors are swallowed through ec.
    ~Lite() {
        sqlite3_close(db);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // One transaction wraps all 100,000 look-ups and inserts; without BEGIN, every INSERT would
    // commit on its own. Both statements are prepared once and reset after each step so they can
    // be bound again.
    void Store() {
        Exec(db, "BEGIN");
        sqlite3_stmt *find = nullptr, *add = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM LSTBL1 WHERE KEY0 = ?", -1, &find, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO LSTBL1 VALUES (?, ?, ?, ?, ?, 0, 0, ?, 'N', '1', '0', 'N', 'S', '')", -1,
                           &add, nullptr);
        std::string owner, name, key;
        const char* type = nullptr;
        const std::string text = "  l_total := l_total + p_amount; -- running sum";
        for (int i = 0; i < kHits; ++i) {
            HitOf(i, owner, name, type);
            // KEY0 has the form name@type@@owner. For example, i = 1 gives
            // OBJECT_7919@PROCEDURE@@SCHEMA_1 (1 % 37 = 1, and kTypes[1 % 5]).
            key = name + "@" + type + "@@" + owner;
            // With SQLITE_STATIC, SQLite reads the caller's buffer directly. So key, owner, name
            // and text must stay unchanged until the step that uses them; each one is rebound
            // after it is rewritten.
            sqlite3_bind_text(find, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            const bool known = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            // A known key would skip the insert. With the distinct keys HitOf gives, this never
            // happens, so every hit is appended.
            if (known)
                continue;
            sqlite3_bind_text(add, 1, owner.data(), static_cast<int>(owner.size()), SQLITE_STATIC);
            sqlite3_bind_text(add, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(add, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(add, 4, type, -1, SQLITE_STATIC);
            sqlite3_bind_int(add, 5, i % 500 + 1);
            sqlite3_bind_text(add, 6, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            sqlite3_step(add);
            sqlite3_reset(add);
        }
        sqlite3_finalize(find);
        sqlite3_finalize(add);
        Exec(db, "COMMIT");
    }
    // TAG2 is on NAME, TIP, the order Walk reads in, so the walk can follow that index. TAG3 is on
    // NRRND, which Walk then sets for every row.
    void SortTags() {
        Exec(db, "BEGIN; CREATE INDEX TAG2 ON LSTBL1(NAME, TIP); CREATE INDEX TAG3 ON LSTBL1(NRRND); COMMIT");
    }
    // Reads rowids in NAME, TIP order and updates each row by rowid inside one transaction,
    // numbering from 1. It returns how many rows the select produced.
    int Walk() {
        Exec(db, "BEGIN");
        sqlite3_stmt *walk = nullptr, *mark = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM LSTBL1 ORDER BY NAME, TIP", -1, &walk, nullptr);
        sqlite3_prepare_v2(db, "UPDATE LSTBL1 SET NRRND = ?, FILTRU = 'Y' WHERE rowid = ?", -1, &mark, nullptr);
        int nr = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            sqlite3_bind_int(mark, 1, ++nr);
            sqlite3_bind_int64(mark, 2, sqlite3_column_int64(walk, 0));
            sqlite3_step(mark);
            sqlite3_reset(mark);
        }
        sqlite3_finalize(walk);
        sqlite3_finalize(mark);
        Exec(db, "COMMIT");
        return nr;
    }
    std::string dir;
    sqlite3* db = nullptr;
};

// Takes v by value, so sorting leaves the Figures untouched. For an even count it takes the upper
// middle value; with 4 runs, for example, that is the third smallest. It returns 0 when there are
// no values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Holds the wall and cpu seconds of one step, one entry per run, in run order.
struct Figures {
    std::vector<double> wall, cpu;
    void Add(Times t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
};

}  // namespace

int main() {
    // An unset or empty LORVANE_BENCH_RUNS gives 5 runs. Any other value goes through atoi and is
    // raised to at least 1, so "0" or "abc" give one run.
    const char* runsEnv = std::getenv("LORVANE_BENCH_RUNS");
    const int runs = runsEnv && *runsEnv ? std::max(1, std::atoi(runsEnv)) : 5;
    const char* steps[] = {"hit_store", "sort_tags", "marking_walk"};
    // Indexes 0, 1 and 2 follow steps: hit_store, sort_tags, marking_walk.
    Figures ours[3], lite[3];
    std::uintmax_t datBytes = 0, dbBytes = 0;
    for (int run = 0; run < runs; ++run) {
        {
            Ours o;
            ours[0].Add(Time([&] { o.Store(); }));
            ours[1].Add(Time([&] { o.SortTags(); }));
            int n = 0;
            ours[2].Add(Time([&] { n = o.Walk(); }));
            // Checks both the walk's count and the table's own record count. A mismatch exits with
            // status 1 before any figure is printed.
            if (n != kHits || o.table->RecordCount() != kHits) {
                std::cout << "our walk saw " << n << " of " << kHits << " rows\n";
                return 1;
            }
            // Records the last run's file size, read while the folder still exists.
            datBytes = std::filesystem::file_size(o.dir + "/LSTBL1.DAT");
        }
        {
            Lite l;
            lite[0].Add(Time([&] { l.Store(); }));
            lite[1].Add(Time([&] { l.SortTags(); }));
            int n = 0;
            lite[2].Add(Time([&] { n = l.Walk(); }));
            if (n != kHits) {
                std::cout << "SQLite's walk saw " << n << " of " << kHits << " rows\n";
                return 1;
            }
            dbBytes = std::filesystem::file_size(l.dir + "/hits.db");
        }
    }
    // Reads the first three fields of /proc/loadavg. If the file cannot be read, the three strings
    // stay empty and the line is still printed.
    std::ifstream load("/proc/loadavg");
    std::string a, b, c;
    load >> a >> b >> c;
    std::cout << kHits << " hits, " << runs << " runs, medians; load average " << a << " " << b << " " << c << "\n";
    std::cout << "hit table " << datBytes << " bytes, SQLite file " << dbBytes << " bytes\n";
    for (int i = 0; i < 3; ++i)
        std::cout << steps[i] << ": ours " << Median(ours[i].wall) * 1000 << " ms (cpu " << Median(ours[i].cpu) * 1000
                  << " ms), SQLite " << Median(lite[i].wall) * 1000 << " ms (cpu " << Median(lite[i].cpu) * 1000
                  << " ms)\n";
    // A ratio above 1 means ours took longer than SQLite on that step; for example, 30 ms against
    // 20 ms gives 1.5.
    for (int i = 0; i < 3; ++i) {
        std::cout << "ratio " << steps[i] << "_vs_sqlite " << Median(ours[i].wall) / Median(lite[i].wall) << "\n";
        std::cout << "ratio " << steps[i] << "_cpu_vs_sqlite " << Median(ours[i].cpu) / Median(lite[i].cpu) << "\n";
    }
    return 0;
}
