// The program's folder search as a command of its own, so that a benchmark can time
// it as a whole process against another whole process (ripgrep): fresh hit tables,
// the walk with its checks and stores, the sort tag and the written list, with a
// status bar and an event pump that take every call the window's would.
//
//   foldersearch_run [-i] [-w] [-e] [-c] [--hits] [--stop-after MS] TEXT FOLDER
//     -i case-insensitive   -w whole word   -e TEXT is a regular expression
//     -c comments excluded (else every line that holds the text counts)
//     --hits  print "file:line" per stored hit instead of the list
//     --stop-after MS  Stop clicked MS milliseconds after the start (handled at the
//                      pump's next call); standard error tells how long the search
//                      went on after the click, and the longest stretch between two
//                      calls of the pump (how late a click may be heard)
// The list's lines go to standard output; the exit code is 0 with hits, 1 without.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "bench/search/BenchSupport.h"
#include "core/run/RunControl.h"
#include "core/state/Sinks.h"
#include "search/criteria/CriteriaCheck.h"
#include "search/folder/FileHits.h"
#include "search/folder/FolderSearch.h"
#include "search/list/ListWriter.h"

namespace {

class StdoutList : public LineSink {
public:
    void AddLine(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    void Clear() override {}
};

class Panels : public StatusPanels {
public:
    void SetPanel(int index, const std::string& text, std::uint32_t color) override {
        if (index >= 0 && index < 8) {
            texts[index] = text;
            colors[index] = color;
        }
    }
    std::string texts[8];
    std::uint32_t colors[8] = {};
};

class Pump : public EventPump {
public:
    using Clock = std::chrono::steady_clock;
    explicit Pump(RunState& s) : s_(s) {}
    void ProcessEvents() override {
        ++calls;
        const Clock::time_point now = Clock::now();
        if (calls > 1)
            longest = std::max(longest, now - last);
        last = now;
        if (stopAfter_ >= 0 && !stopped_ && Clock::now() - start_ >= std::chrono::milliseconds(stopAfter_)) {
            // A click at the moment is handled at this call: the time counts from the click.
            stopped_ = true;
            pressed = start_ + std::chrono::milliseconds(stopAfter_);
            RzBtnStopClick(s_);
        }
    }
    void StopAfter(long ms) {
        stopAfter_ = ms;
        start_ = Clock::now();
    }
    long calls = 0;
    Clock::duration longest{};  // the longest stretch between two calls
    Clock::time_point last;
    bool stopped_ = false;
    Clock::time_point pressed;

private:
    RunState& s_;
    long stopAfter_ = -1;
    Clock::time_point start_;
};

int Usage() {
    std::cerr << "usage: foldersearch_run [-i] [-w] [-e] [-c] [--hits] [--stop-after MS] TEXT FOLDER\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool caseInsensitive = false, whole = false, regex = false, noComments = false, hits = false;
    long stopAfter = -1;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string a = argv[i];
        if (a == "-i")
            caseInsensitive = true;
        else if (a == "-w")
            whole = true;
        else if (a == "-e")
            regex = true;
        else if (a == "-c")
            noComments = true;
        else if (a == "--hits")
            hits = true;
        else if (a == "--stop-after" && i + 1 < argc)
            stopAfter = std::atol(argv[++i]);
        else
            return Usage();
    }
    if (argc - i != 2)
        return Usage();

    bench::Workspace w;
    AppState& s = w.state;
    StdoutList list;
    Panels panels;
    Pump pump(s);
    s.StatusBar = &panels;
    s.Pump = &pump;
    if (!hits)
        s.ListWriter1 = &list;
    // The window's start-up sets these: line anchors hold at every line of a file.
    s.SearchRegex->SetModifierFlag(3, false);
    s.SearchRegex->SetModifierFlag(5, true);
    s.FolderOnly = true;
    s.ExtraSearchDir = argv[i + 1];
    Rec_Sel& r = s.SelP1;
    r.SnapAddSrh = true;
    r.TextNo = 1;
    r.SnapAndOr = 3;
    s.OptSCom_P1T1 = !noComments;
    s.OptConBeg_P1T1 = true;
    s.OptTipLIKE_P1T1 = regex ? 2 : 0;
    s.OptCase_P1T1 = !caseInsensitive;
    s.OptWhole_P1T1 = whole;
    CriteriaBoxes boxes;
    boxes.SrhTxt_P1T1 = argv[i];
    if (!FormCS_UW_CB(s, r, 0, boxes)) {
        std::cerr << "the criteria were refused\n";
        return 2;
    }
    w.NewSearch();
    if (stopAfter >= 0)
        pump.StopAfter(stopAfter);
    RunFolderSearch(s, *w.table);
    if (pump.stopped_)
        std::cerr << "the search ended "
                  << std::chrono::duration<double, std::milli>(Pump::Clock::now() - pump.pressed).count()
                  << " ms after the click on Stop\n";
    if (stopAfter >= 0)
        std::cerr << "the longest stretch without a look at the window: "
                  << std::chrono::duration<double, std::milli>(pump.longest).count() << " ms\n";
    CreareIndex(s, *w.table, "Tag2", s.OptSortR_P1, true, 0);
    if (hits) {
        dbf::Table& t = *w.table;
        for (t.First(); !t.Eof(); t.Next()) {
            Rec_Sel h;
            h.OWNER = t.FieldAsText("OWNER");
            h.T = t.FieldAsText("T");
            h.NAME = t.FieldAsText("NAME");
            h.NMOB = t.FieldAsText("NMOB");
            ReadFileHit(h, s.LongValueList);
            std::cout << h.FolderPath << h.FullName << ":" << t.FieldAsNumber("LINE") << "\n";
        }
    } else {
        FrmLstEcr1(s, r, *w.table, 0);
    }
    std::fflush(stdout);
    return s.FoundCount1 > 0 ? 0 : 1;
}
