// Tested by tests/core/state/runstate_test.cpp
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"
#include "core/state/LongValues.h"
#include "core/state/RecSel.h"
#include "core/state/Sinks.h"
#include "platform/DateTime.h"

// Search records of both search types, run-control flags, counters and the
// long-value list. (LastListRows1/2 and SuplPass1/2 are members of AppState.)
struct RunState {
    Rec_Sel SelP1;  // code search
    Rec_Sel SelP2;  // APEX search

    // Run control: no search, supplementary pass or connect running; the user
    // asked to stop; the running search may go on.
    bool IdleFlag = false;
    bool StopFlag = false;
    bool ContinueFlag = false;
    // The folder walk may go on (set when it starts, cleared by a stop request).
    bool FolderWalkOn = false;

    // Progress of the current search: "1" code search, "2" APEX search.
    int FoundCount1 = 0;
    int FoundCount2 = 0;
    int AnalyzedCount1 = 0;
    int AnalyzedCount2 = 0;
    int PrevHitLine1 = 0;  // list line painted as selected; -1 from search start
    int PrevHitLine2 = 0;
    DateTime SearchStartTime;

    // Folders and file names too long for their hit-table columns; a column then
    // holds "<*" + index + "*>". Emptied at the start of every code search.
    LongValues LongValueList;

    // The status bar and the window's event processing, as run control reaches
    // them; none until the window binds them.
    StatusPanels* StatusBar = nullptr;
    EventPump* Pump = nullptr;

    // The search's compiled expressions, one per purpose, each compiled once for the
    // whole search (again only when its text or case changes): text 1, 2 and 3, and the
    // object-name filter of the folder search. SearchRegex is the one of the pass that
    // ran last (text 1 until a pass is let run), which the checks and the viewer use.
    // Then the lines of the running search the expression gave up on (step limit) and
    // so could not judge, and the free memory the file loader measures against (none
    // bound: MemAvailable of /proc/meminfo).
    std::array<std::unique_ptr<TRegExpr>, 3> TextRegex = {std::make_unique<TRegExpr>(), std::make_unique<TRegExpr>(),
                                                          std::make_unique<TRegExpr>()};
    TRegExpr* SearchRegex = TextRegex[0].get();
    std::unique_ptr<TRegExpr> NameRegex = std::make_unique<TRegExpr>();
    int RegexSkippedLines = 0;
    std::function<std::uint64_t()> AvailableMemory;

    // The wrapped-source test of the hit store (bound to the source loaders by the
    // window; none: no unit counts as wrapped).
    std::function<bool(const Rec_Sel&)> ChkIsWrapped;

    // Result lists: hit lines written by the list being written, and the rows
    // numbered by the last list of each search type.
    int ListRowsWritten = 0;
    int ListCount1 = 0;
    int ListCount2 = 0;
};
