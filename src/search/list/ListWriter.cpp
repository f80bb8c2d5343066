/*
 * Writes the result list of one search type into its line sink and numbers the hits in the table.
 * The heading comes first: the column widths are worked out from the found count and the titles,
 * so the heading and every row share them. Then the table is walked in Tag2 order. Each qualifying
 * row is numbered in NRRND and marked in FILTRU, and the others get 0. At most MaxListRows rows
 * become list lines. A closing line and the final status panels end the run.
 */
#include "search/list/ListWriter.h"

#include "core/lines/CmpParsG.h"
#include "core/lines/MarkupLine.h"
#include "core/lines/Templates.h"
#include "core/run/RunControl.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/dbf/Table.h"
#include "search/criteria/Criteria.h"
#include "search/list/ListLines.h"

namespace {

// A null sink is allowed: the table is still numbered and nothing is written.
void Write(LineSink* list, const std::string& line) {
    if (list)
        list->AddLine(line);
}

// The code list's heading by the schema scope the search started with.
std::string CodeHeading(const AppState& state, const Rec_Sel& rec, const CodeListWidths& w, const std::string& t4,
                        const std::string& t5, const std::string& t6) {
    const std::string s = FrmNmObC(rec.SnapSchemas, false, true);
    const bool list = s.find(',') != std::string::npos;
    std::string key;
    std::string schemas = "A";
    if (state.FolderOnly) {
        key = "02p";
    } else if (rec.SnapAllSchema) {
        if (s.empty()) {
            key = "02b";
        } else if (!list) {
            key = "02c";
            // A single schema loses its first and last character and is wrapped in wildcards, so s
            // = 'HR' with its quotes gives '%HR%'.
            schemas = "'%" + (s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string()) + "%'";
        } else {
            key = "02a";
            schemas = s;
        }
    } else if (rec.SnapUserSchema) {
        key = "02s";
    } else {
        key = "02a";
        schemas = s;
    }
    // The placeholder "A" is passed as it stands; real schema text is escaped so that it cannot
    // break the markup.
    if (schemas != "A")
        schemas = EscapeMarkup(schemas);
    // The installed headings name the schemas in <#3#>.
    return FillSlots(GetValoareIni(state.ProgramIniPath, "GrP0", key),
                     {schemas, "", schemas, CentrTxt(t4, w.W4), CentrTxt(t5, w.W5), CentrTxt(t6, w.W6)});
}

bool Qualifies(const Rec_Sel& rec, const dbf::Table& table, const std::string& pass) {
    // When SnapAndOr is 1, a row also needs INS_SPL1 equal to "3". INS_SPL2 is compared with pass
    // as strings.
    return (rec.SnapAndOr != 1 || table.FieldAsText("INS_SPL1") == "3") && table.FieldAsText("INS_SPL2") >= pass;
}

void ReadApexRow(Rec_Sel& rec, const dbf::Table& table) {
    // A blank or non-numeric id becomes 0.
    rec.APP_ID = StrToIntDef(Trim(table.FieldAsText("APP_ID")), 0);
    rec.PAGE_ID = StrToIntDef(Trim(table.FieldAsText("PAGE_ID")), 0);
    rec.SEQUENCE = Trim(table.FieldAsText("SEQUENCE"));
    rec.OBJNAME = table.FieldAsText("OBJNAME");
    rec.OBJTYPE = table.FieldAsText("OBJTYPE");
    rec.US_TYPE = table.FieldAsText("US_TYPE");
    rec.TIP_F = table.FieldAsText("TIP_F");
    rec.TIP_S = table.FieldAsText("TIP_S");
    rec.LINE = static_cast<int>(table.FieldAsNumber("LINE"));
}

CodeListRow ReadCodeRow(const dbf::Table& table) {
    CodeListRow row;
    row.TIP = table.FieldAsText("TIP");
    row.NAME = table.FieldAsText("NAME");
    row.OWNER = table.FieldAsText("OWNER");
    row.NMOB = table.FieldAsText("NMOB");
    row.TIP_S = table.FieldAsText("TIP_S");
    row.WRAPPED = table.FieldAsText("WRAPPED");
    row.LINE = static_cast<int>(table.FieldAsNumber("LINE"));
    return row;
}

}  // namespace

void FrmLstEcr1(AppState& state, Rec_Sel& rec, dbf::Table& table, int searchType) {
    // The count restarts for each list, so the closing line and LastListRows give this list's
    // shown rows only.
    state.ListRowsWritten = 0;
    const bool known = searchType == 0 || searchType == 1;
    if (known) {
        const bool code = searchType == 0;
        LineSink* list = code ? state.ListWriter1 : state.ListWriter2;
        const std::string& ini = state.ProgramIniPath;
        // The pass level, as decimal text, is what INS_SPL2 is compared with.
        const std::string pass = std::to_string(code ? state.SuplPass1 : state.SuplPass2);

        CodeListWidths cw;
        ApexListWidths aw;
        if (code) {
            const std::string t4 = GetValoareIni(ini, "GrP0", "02_4");
            const std::string t5 = GetValoareIni(ini, "GrP0", "02_5");
            const std::string t6 = GetValoareIni(ini, "GrP0", "02_6");
            cw = CodeWidths(rec, state.FoundCount1, t4, t5, t6);
            Write(list, CodeHeading(state, rec, cw, t4, t5, t6));
        } else {
            std::array<std::string, 6> titles;
            for (std::size_t i = 0; i < titles.size(); ++i)
                titles[i] = GetValoareIni(ini, "GrP1", "02_" + std::to_string(i + 1));
            aw = ApexWidths(rec, state.FoundCount2, titles);
            const std::string schema = EscapeMarkup(rec.SnapSchemas);
            // The installed heading names the APEX schema in <#2#>, older wordings in <#3#>.
            Write(list, GetIniTxt(state.ProgramIniPath, "GrP1", "02a",
                                  ApexTitleLine(GetValoareIni(ini, "GrP1", "02"), aw), schema, schema));
        }

        int count = 0;
        table.SetActiveIndex("Tag2");
        for (table.First(); !table.Eof(); table.Next()) {
            const bool qualifies = Qualifies(rec, table, pass);
            // Every row is edited, qualifying or not, so a row that qualified in an earlier run
            // loses its old number here.
            table.Edit();
            if (!qualifies) {
                table.SetFieldNumber("NRRND", 0);
                table.Post();
                continue;
            }
            ++count;
            table.SetField("FILTRU", "Y");
            table.SetFieldNumber("NRRND", count);
            table.Post();
            // Rows past MaxListRows keep their number, so ListCount can exceed the rows shown.
            if (state.ListRowsWritten >= state.MaxListRows)
                continue;  // numbered, not shown
            ++state.ListRowsWritten;
            if (code) {
                Write(list, CodeListLine(count, cw, ReadCodeRow(table)));
            } else {
                // The row is read into rec itself, so rec's APP_ID, PAGE_ID and other fields hold
                // the last shown row afterwards.
                ReadApexRow(rec, table);
                Write(list, ApexListLine(count, aw, rec));
            }
        }

        // The numbering reaches the file now: the table on disk is whole after every list.
        table.Flush();

        std::string closing =
            GetIniTxt(state.ProgramIniPath, "File Header", "56", std::to_string(state.ListRowsWritten), "A", "A");
        if (state.RegexSkippedLines > 0)
            closing +=
                MarkupLine()
                    .Text(Ink::RedBold, "  (" + std::to_string(state.RegexSkippedLines) +
                                            " line(s) not checked: the search expression gave up on them, see the log)")
                    .Str();
        Write(list, closing);
        (code ? state.ListCount1 : state.ListCount2) = count;
        (code ? state.LastListRows1 : state.LastListRows2) = state.ListRowsWritten;
        // A stopped run still gets its closing line, followed by the stop notice.
        if (state.StopFlag)
            Write(list, GetValoareIni(ini, "Other", "41"));
    }
    // The ended phase and counts are only shown when the run was not stopped. An unknown type
    // shows a zero count.
    if (!state.StopFlag) {
        ShowPhase(state, RunPhase::Ended);
        ShowElapsed(state);
        if (known)
            ShowCounts(state, searchType);
        else
            SetStatusPanel(state, PanelCounts, "Found: 0 (0)");
    }
    // Pending events are processed in every case, stopped or not.
    ProcessPendingEvents(state);
}
