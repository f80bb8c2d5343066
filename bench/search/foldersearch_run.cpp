// The program's folder search as a command of its own, so that a benchmark can time
// it as a whole process against another whole process (ripgrep): fresh hit tables,
// the walk with its checks and stores, the sort tag and the written list, with a
// status bar and an event pump that take every call the window's would.
//
//   foldersearch_run [-i] [-w] [-e] [-c] [--hits] TEXT FOLDER
//     -i case-insensitive   -w whole word   -e TEXT is a regular expression
//     -c comments excluded (else every line that holds the text counts)
//     --hits  print "file:line" per stored hit instead of the list
// The list's lines go to standard output; the exit code is 0 with hits, 1 without.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "bench/search/BenchSupport.h"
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
    void ProcessEvents() override { ++calls; }
    long calls = 0;
};

int Usage() {
    std::cerr << "usage: foldersearch_run [-i] [-w] [-e] [-c] [--hits] TEXT FOLDER\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool caseInsensitive = false, whole = false, regex = false, noComments = false, hits = false;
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
        else
            return Usage();
    }
    if (argc - i != 2)
        return Usage();

    bench::Workspace w;
    AppState& s = w.state;
    StdoutList list;
    Panels panels;
    Pump pump;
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
    if (!FormCS_UW_CB(s, r, 0, boxes, *s.SearchRegex)) {
        std::cerr << "the criteria were refused\n";
        return 2;
    }
    w.NewSearch();
    RunFolderSearch(s, *w.table);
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
