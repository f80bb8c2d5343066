// The folder search against ripgrep (one thread) and GNU grep over the same
// generated tree of PL/SQL-like files. Size: LORVANE_BENCH_FOLDER_MB (default 50).
// Prints per search the times, whether the (file, first line) sets agree, and one
// line "ratio <name> <x>" per comparison (our time / the reference's time).
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <set>
#include <sstream>

#include "bench/search/BenchSupport.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/folder/FileHits.h"
#include "search/folder/FolderSearch.h"

namespace {

struct Lcg {
    std::uint64_t x = 0x2545F4914F6CDD1DULL;
    std::uint32_t Next() {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(x >> 33);
    }
};

// A file of PL/SQL-like lines: identifiers with $ and #, comments, and now and
// then the rare token.
std::string MakeFile(Lcg& rng, std::size_t bytes, int fileNo) {
    std::string out;
    out += "create or replace package body pkg_" + std::to_string(fileNo) + " is\n";
    while (out.size() < bytes) {
        const std::uint32_t r = rng.Next();
        const std::string n = std::to_string(r % 1000);
        switch (r % 11) {
            case 0: out += "  l_total := l_total + p_amount_" + n + "; -- running sum\n"; break;
            case 1: out += "  SELECT emp_id, v$session_id INTO l_id FROM hr_emp WHERE dept#no = p_dept;\n"; break;
            case 2: out += "  /* block comment " + n + " about the totals\n     still inside the block */\n"; break;
            case 3: out += "  pkg#util.log('step ' || i_" + n + ");\n"; break;
            case 4:
                out += "  IF l_count_" + n + " > 0 THEN\n    RAISE_APPLICATION_ERROR(-20001, 'bad');\n  END IF;\n";
                break;
            case 5: out += "  select count(*) into l_n from all_objects where owner = user;\n"; break;
            case 6: out += "  FOR r IN (SELECT * FROM emp WHERE sal > " + n + ") LOOP NULL; END LOOP;\n"; break;
            case 7: out += "  -- dept#no is checked above\n"; break;
            case 8: out += "  l_depth#" + n + " := sys$context('USERENV', 'SESSION_USER');\n"; break;
            case 9: out += "  procedure p_" + n + "(p_a in number, p_b out varchar2) is begin null; end;\n"; break;
            default: out += "\n"; break;
        }
        if (r % 40000 == 17)
            out += "  l_x := 'ZQX_RARE_TOKEN';\n";
    }
    out += "end;\n";
    return out;
}

void MakeTree(const std::string& root, std::size_t totalBytes) {
    Lcg rng;
    const std::size_t fileBytes = 40 * 1024;
    const std::size_t files = std::max<std::size_t>(1, totalBytes / fileBytes);
    for (std::size_t i = 0; i < files; ++i) {
        const std::string folder = root + "/mod_" + std::to_string(i % 25) + (i % 3 == 0 ? "/sub" : "");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/unit_" + std::to_string(i) + (i % 2 ? ".pkb" : ".sql"), std::ios::binary)
            << MakeFile(rng, fileBytes, static_cast<int>(i));
    }
}

struct Search {
    const char* name;
    const char* text;
    int likeKind;  // 0 LIKE, 2 regular expression
    bool caseSensitive;
    bool whole;
    const char* rgFlags;
    const char* grepFlags;
};

using HitSet = std::set<std::pair<std::string, int>>;

HitSet OurHits(bench::Workspace& w) {
    HitSet hits;
    dbf::Table& t = *w.table;
    for (t.First(); !t.Eof(); t.Next()) {
        Rec_Sel r;
        r.OWNER = t.FieldAsText("OWNER");
        r.T = t.FieldAsText("T");
        r.NAME = t.FieldAsText("NAME");
        r.NMOB = t.FieldAsText("NMOB");
        ReadFileHit(r, w.state.LongValueList);
        hits.insert({r.FolderPath + r.FullName, static_cast<int>(t.FieldAsNumber("LINE"))});
    }
    return hits;
}

// The first matching line of every file, as ripgrep reports it.
HitSet RgHits(const std::string& flags, const std::string& pattern, const std::string& root) {
    HitSet hits;
    std::istringstream lines(
        bench::CommandOutput("rg -j1 -n -m1 --no-heading " + flags + " -e '" + pattern + "' " + root));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t a = line.find(':');
        const std::size_t b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        hits.insert({line.substr(0, a), std::stoi(line.substr(a + 1, b - a - 1))});
    }
    return hits;
}

double Best(int runs, const std::function<double()>& once) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, once());
    return best;
}

}  // namespace

int main() {
    const std::size_t mb = bench::EnvSize("LORVANE_BENCH_FOLDER_MB", 50);
    bench::Workspace w;
    const std::string root = w.dir + "/tree";
    MakeTree(root, mb * 1024 * 1024);
    std::cout << "tree: " << mb << " MB of generated files under " << root << "\n";
    const bool haveRg = std::system("command -v rg > /dev/null 2>&1") == 0;
    if (!haveRg)
        std::cout << "ripgrep (rg) is not installed: the comparison with it is skipped\n";

    AppState& s = w.state;
    s.FolderOnly = true;
    s.ExtraSearchDir = root;
    s.SelP1.SnapAddSrh = true;
    s.SelP1.TextNo = 1;
    s.SelP1.SnapAndOr = 3;
    s.OptSCom_P1T1 = true;  // comments count: every line that holds the text
    s.OptConBeg_P1T1 = true;

    const Search searches[] = {
        {"rare_literal", "ZQX_RARE_TOKEN", 0, true, false, "-F", "-F"},
        {"common_literal", "l_total", 0, true, false, "-F", "-F"},
        {"case_insensitive", "select", 0, false, false, "-F -i", "-F -i"},
        {"whole_word", "dept#no", 0, true, true, "-F -w", "-F -w"},
        {"regex_literal_prefix", "l_count_[0-9]+ > 0", 2, true, false, "", "-E"},
        {"regex_no_prefix", "[a-z]+#[a-z]+[.]log", 2, true, false, "", "-E"},
    };
    std::vector<std::pair<std::string, double>> ratios;
    for (const Search& q : searches) {
        s.OptTipLIKE_P1T1 = q.likeKind;
        s.OptCase_P1T1 = q.caseSensitive;
        s.OptWhole_P1T1 = q.whole;
        CriteriaBoxes boxes;
        boxes.SrhTxt_P1T1 = q.text;
        if (!FormCS_UW_CB(s, s.SelP1, 0, boxes, *s.SearchRegex)) {
            std::cout << q.name << ": the criteria were refused\n";
            continue;
        }
        const double ours = Best(3, [&] {
            w.NewSearch();
            const auto start = std::chrono::steady_clock::now();
            RunFolderSearch(s, *w.table);
            return bench::Seconds(start);
        });
        const HitSet mine = OurHits(w);
        std::cout << q.name << ": ours " << ours << " s, " << mine.size() << " file(s)";
        const std::string pattern = q.text;
        if (haveRg) {
            const double rg = Best(3, [&] {
                return bench::TimeCommand("rg -j1 -c " + std::string(q.rgFlags) + " -e '" + pattern + "' " + root);
            });
            const HitSet theirs = RgHits(q.rgFlags, pattern, root);
            const bool same = theirs == mine;
            std::cout << "; rg -j1 " << rg << " s; same (file, line) set: " << (same ? "yes" : "NO");
            if (!same) {
                for (const auto& h : mine)
                    if (!theirs.count(h)) {
                        std::cout << " [ours only: " << h.first << ":" << h.second << "]";
                        break;
                    }
                for (const auto& h : theirs)
                    if (!mine.count(h)) {
                        std::cout << " [rg only: " << h.first << ":" << h.second << "]";
                        break;
                    }
            }
            ratios.push_back({std::string(q.name) + "_vs_rg", ours / rg});
        }
        const double grep = Best(3, [&] {
            return bench::TimeCommand("LC_ALL=C grep -rc " + std::string(q.grepFlags) + " -e '" + pattern + "' " +
                                      root);
        });
        std::cout << "; grep " << grep << " s\n";
        ratios.push_back({std::string(q.name) + "_vs_grep", ours / grep});
    }
    // Comments excluded: the comment blocks of every file with a hit are located.
    s.OptSCom_P1T1 = false;
    s.OptTipLIKE_P1T1 = 0;
    s.OptCase_P1T1 = true;
    s.OptWhole_P1T1 = false;
    CriteriaBoxes boxes;
    boxes.SrhTxt_P1T1 = "l_total";
    if (FormCS_UW_CB(s, s.SelP1, 0, boxes, *s.SearchRegex)) {
        const double ours = Best(3, [&] {
            w.NewSearch();
            const auto start = std::chrono::steady_clock::now();
            RunFolderSearch(s, *w.table);
            return bench::Seconds(start);
        });
        std::cout << "common_literal outside comments: ours " << ours << " s\n";
    }
    std::cout << "peak memory " << bench::PeakMb() << " MB\n";
    for (const auto& [name, x] : ratios)
        std::cout << "ratio " << name << " " << x << "\n";
    return 0;
}
