#pragma once

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "search/hits/HitTables.h"

// Shared pieces of the search benchmarks: a temporary workspace with fresh hit
// tables and the installed program settings, a clock, and peak memory.
namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Peak resident memory of the process so far, in MB.
inline double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

inline std::size_t EnvSize(const char* name, std::size_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<std::size_t>(std::strtoull(v, nullptr, 10)) : fallback;
}

struct Workspace {
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        CreateHitTables(dir);
        table = std::make_unique<dbf::Table>(dir + "/LSTBL1.DAT");
        state.ProgramIniPath = dir + "/Lorvane.ini";
        std::ofstream out(state.ProgramIniPath, std::ios::binary);
        for (const char* part : {"00-system.ini", "10-templates.ini", "20-objecttypes.ini"}) {
            std::ifstream in(std::string(LORVANE_SOURCE_DIR "/data/program-ini/") + part, std::ios::binary);
            out << in.rdbuf() << "\n";
        }
    }
    ~Workspace() {
        table.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // An empty hit table with its key tag, as at the start of a search.
    void NewSearch() {
        ZapFiDbf(*table);
        CreareIndex(state, *table, "Tag1", 0, true, 0);
        state.FoundCount1 = state.AnalyzedCount1 = 0;
        state.LongValueList.clear();
        Rec_Sel& r = state.SelP1;
        r.NRRND = 0;
        r.FILTRU = "N";
        r.INS_SPL2 = "0";
        r.MemoOwner = r.MemoName = r.MemoTip = "@#@";
        state.ContinueFlag = true;
        state.StopFlag = false;
    }
    long Rows() {
        long n = 0;
        for (table->First(); !table->Eof(); table->Next())
            ++n;
        return n;
    }

    std::string dir;
    AppState state;
    std::unique_ptr<dbf::Table> table;
};

// Runs a shell command with its output discarded; seconds, or a negative value on failure.
inline double TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system((command + " > /dev/null 2>&1").c_str());
    const double s = Seconds(start);
    // grep and rg answer 1 when nothing matched: that is no failure.
    return (rc == 0 || (WIFEXITED(rc) && WEXITSTATUS(rc) == 1)) ? s : -1;
}

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace bench
