// Tested by tests/viewer/apex/apexwriters_test.cpp
#pragma once

#include <string>
#include <vector>

struct AppState;
struct Rec_Sel;
class TSynGR001Syn;

// The view an APEX report is written into: it takes the finished report at once.
class ReportView {
public:
    virtual ~ReportView() = default;
    virtual void SetReportLines(const std::vector<std::string>& lines) = 0;
    // The view's highlighter (the report-column report teaches it its heading words).
    virtual TSynGR001Syn& ReportHighlighter() = 0;
};

// The sixteen report writers: each reads its component of the hit in rec from the
// APEX views of rec.ApexSchema and writes the report into the view. A failed query
// is logged with the writer's site code and marks the session lost; the view then
// shows the description line and a notice.
void LoadDinREGION(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPITEMS(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPBUT(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPPROC(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPBRANC(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPVAL(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPCOMP(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPREP(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinApp(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPage(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPageIr(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinPageGr(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinAppLovE(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinAppComp(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinAppBcE(AppState& s, const Rec_Sel& rec, ReportView& view);
void LoadDinDbItems(AppState& s, const Rec_Sel& rec, ReportView& view);

// The writer of a hit by the first character of its code; false (and the view keeps
// its text) for a letter without a writer.
bool LoadDinApexReport(AppState& s, const Rec_Sel& rec, ReportView& view);
