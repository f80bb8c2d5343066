/*
 * Generates deterministic PL/SQL-like text from a small seeded generator, so every run and every
 * engine sees the same bytes. Gen draws words and one-line statements, and Lines, ObjectText and
 * PackageBody shape its output into single lines, CR LF-joined texts and package bodies.
 * CorpusFiles, CorpusLines, RealFiles and RealLines build their vectors once, on first call, in
 * function-local statics and return references to them afterwards. The two Lines vectors are the
 * two Files vectors split at CR LF. RealFiles reads text from the folder named by an environment
 * variable instead of generating it.
 */
#pragma once
// Generated PL/SQL-like text for the regex benchmark: single lines, object texts joined
// by CR LF, a corpus of package bodies like a real code base, and long single lines.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace regexbench {

// Every new Gen starts at the same seed, so two instances give identical sequences. Code that
// needs variety across items shares one instance, as CorpusFiles does.
class Gen {
public:
    // A linear congruential step whose product wraps modulo 2^32 through unsigned overflow. The 8
    // low bits, the least random ones of such a step, are dropped, so results lie below 2^24.
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    const char* Word() {
        static const char* const kWords[] = {"customer", "order_id", "amount", "status",     "created_at", "pkg_util",
                                             "invoice",  "line_no",  "total",  "cursor_row", "batch",      "client_ref",
                                             "name",     "descr",    "val",    "flag"};
        // There are 16 words, so the pick is Next() % 16.
        return kWords[Next() % std::size(kWords)];
    }
    std::string Line() {
        std::string s;
        char buf[256];
        // Ten statement shapes, one per value of Next() % 10, with default taking 9. Each starts
        // with two spaces, and no word is longer than 10 bytes, so every shape fits in buf.
        switch (Next() % 10) {
            case 0: std::snprintf(buf, sizeof buf, "  l_%s := pkg_util.get_%s(p_%s);", Word(), Word(), Word()); break;
            case 1:
                std::snprintf(buf, sizeof buf, "  insert into t_%s (%s, %s) values (l_%s, %u);", Word(), Word(), Word(),
                              Word(), Next() % 1000);
                break;
            case 2:
                std::snprintf(buf, sizeof buf, "  update t_%s set %s = %u where %s = p_%s;", Word(), Word(),
                              Next() % 100, Word(), Word());
                break;
            case 3: std::snprintf(buf, sizeof buf, "  -- r\xC3\xA9vision: %s %s %s", Word(), Word(), Word()); break;
            case 4:
                std::snprintf(buf, sizeof buf, "  select %s into l_%s from t_%s where %s = %u;", Word(), Word(), Word(),
                              Word(), Next() % 1000);
                break;
            case 5:
                std::snprintf(buf, sizeof buf, "  if l_%s is null or l_%s > %u then", Word(), Word(), Next() % 50);
                break;
            case 6:
                std::snprintf(buf, sizeof buf, "  delete from t_%s where %s < sysdate - %u;", Word(), Word(),
                              Next() % 30);
                break;
            case 7:
                std::snprintf(buf, sizeof buf, "  dbms_output.put_line('%s: ' || l_%s || ' ' || l_%s);", Word(), Word(),
                              Word());
                break;
            case 8: std::snprintf(buf, sizeof buf, "  end if; -- GET_%s", Word()); break;
            default:
                std::snprintf(buf, sizeof buf, "  l_%s := nvl(l_%s, 0) + get_customer_%s(%u);", Word(), Word(), Word(),
                              Next() % 9);
                break;
        }
        s = buf;
        // Short lines are padded to at least 40 bytes, 7 bytes at a time. For example, "  end if;
        // -- GET_val" has 20 bytes and grows to 27, 34, then 41.
        while (s.size() < 40)
            s += " -- pad";
        // Lines over 120 bytes are cut, which can split a statement mid-word.
        if (s.size() > 120)
            s.resize(120);
        return s;
    }

private:
    std::uint32_t state_ = 12345;
};

// A million lines are built once from a fresh Gen on the first call; later calls return the same
// vector.
inline const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        Gen g;
        std::vector<std::string> v;
        v.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            v.push_back(g.Line());
        return v;
    }();
    return lines;
}

// Uses a fresh Gen per call, so the same lines value always gives the same text. That text is the
// generated lines, each ending in CR LF, then one last line without a break. Every generated line
// starts with two spaces, so the closing "end zz_last_marker;" or "end;" is the only line that
// starts at column 0.
inline std::string ObjectText(int lines, bool lastLineMarker) {
    Gen g;
    std::string t;
    for (int i = 0; i < lines; ++i) {
        t += g.Line();
        t += "\r\n";
    }
    t += lastLineMarker ? "end zz_last_marker;" : "end;";
    return t;
}

// A package body of about 140 lines: procedures with DML, commits, comments with "todo"
// in any case, and application errors; index picks its names and mix.
inline std::string PackageBody(Gen& g, int index) {
    // Draws from the caller's g, so bodies built in turn differ. A body has one header line, 9
    // procedures of 14 lines each (declaration, begin, 11 body lines, end) and the closing line:
    // 128 lines in all.
    std::string t;
    const auto line = [&](const std::string& s) {
        t += s;
        t += "\r\n";
    };
    char buf[256];
    std::snprintf(buf, sizeof buf, "create or replace package body pkg_%s_%d as", g.Word(), index);
    line(buf);
    for (int proc = 0; proc < 9; ++proc) {
        // About one procedure declaration in five is upper case.
        const bool upper = g.Next() % 5 == 0;
        std::snprintf(buf, sizeof buf,
                      upper ? "  PROCEDURE P_%s_%d(p_%s in number) IS" : "  procedure p_%s_%d(p_%s in number) is",
                      g.Word(), proc, g.Word());
        line(buf);
        line("  begin");
        for (int i = 0; i < 11; ++i) {
            // Of the 40 values, 0 to 4 each pick a fixed line, about once in 40 draws. The other
            // 35 take a generated line indented two more spaces.
            switch (g.Next() % 40) {
                case 0: line("    -- TODO: check the " + std::string(g.Word()) + " first"); break;
                case 1: line("    null; -- todo remove"); break;
                case 2: line("    commit;"); break;
                case 3: line("    COMMIT;"); break;
                case 4: line("    raise_application_error(-20001, '" + std::string(g.Word()) + " failed');"); break;
                default: line("  " + g.Line()); break;
            }
        }
        std::snprintf(buf, sizeof buf, "  end p_%d;", proc);
        line(buf);
    }
    std::snprintf(buf, sizeof buf, "end pkg_%d;", index);
    // The closing line is appended without a break, so a body never ends in CR LF.
    t += buf;
    return t;
}

// 500 package bodies, about 70,000 lines.
inline const std::vector<std::string>& CorpusFiles() {
    // One Gen serves all 500 bodies, giving 500 × 128 = 64,000 lines.
    static const std::vector<std::string> files = [] {
        Gen g;
        std::vector<std::string> v;
        for (int i = 0; i < 500; ++i)
            v.push_back(PackageBody(g, i));
        return v;
    }();
    return files;
}

// Files of CR LF lines, one line at a time.
inline std::vector<std::string> SplitLines(const std::vector<std::string>& files) {
    // Splits only at CR LF, so a lone CR or LF stays inside its line. The text after the last
    // break is always kept: a file ending in CR LF gives a trailing empty line, and an empty file
    // gives one empty line.
    std::vector<std::string> v;
    for (const std::string& f : files) {
        std::size_t at = 0;
        for (std::size_t br; (br = f.find("\r\n", at)) != std::string::npos; at = br + 2)
            v.push_back(f.substr(at, br - at));
        v.push_back(f.substr(at));
    }
    return v;
}

// The corpus one line at a time.
inline const std::vector<std::string>& CorpusLines() {
    static const std::vector<std::string> lines = SplitLines(CorpusFiles());
    return lines;
}

// Real PL/SQL: every file under the folder LORVANE_BENCH_CORPUS names (an unpacked copy of
// the shared corpus), each with its lines joined by CR LF as the hit check joins them, in
// path order; empty when it is not set.
inline const std::vector<std::string>& RealFiles() {
    // An unset or empty LORVANE_BENCH_CORPUS leaves the vector empty, and RegisterW7W8 then skips
    // the real-corpus workloads.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> v;
        const char* dir = std::getenv("LORVANE_BENCH_CORPUS");
        if (!dir || !*dir)
            return v;
        std::vector<std::filesystem::path> paths;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.is_regular_file())
                paths.push_back(e.path());
        // Sorting the paths gives the same file order on every run, whatever order the directory
        // listing returns.
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            std::string text, line;
            std::istringstream lines(ss.str());
            // getline splits at LF and any trailing CR is removed, so LF files and CR LF files end
            // up alike. Lines are rejoined with CR LF, with no break after the last one.
            while (std::getline(lines, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (!text.empty())
                    text += "\r\n";
                text += line;
            }
            v.push_back(std::move(text));
        }
        return v;
    }();
    return files;
}

// The real files one line at a time.
inline const std::vector<std::string>& RealLines() {
    // Split once from RealFiles; it is empty when RealFiles is.
    static const std::vector<std::string> lines = SplitLines(RealFiles());
    return lines;
}

}  // namespace regexbench
