/*
 * Turns a clicked result-list line into what the viewer shows. GetDinLst and GetDinLstApex read
 * the hit numbered NRRND back from the hit table into a Rec_Sel. PickLoader then decides from
 * TIP_S and TIP which loader fills the memo, and under which name and type. CompMemoOb_1 runs that
 * loader with NAME and TIP swapped in for the load, while CompMemoOb_2 writes an APEX report and
 * records its lines. HitLineOfShown gives the line to scroll to, and PlanFindTexts and FirstMatch
 * choose what the find box shows for the hit.
 */
#include "viewer/select/HitSelect.h"

#include <algorithm>
#include <array>

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/dbf/Table.h"
#include "platform/text/Unicode.h"
#include "search/folder/FileHits.h"
#include "search/hits/HitTables.h"
#include "search/load/Listing.h"
#include "search/load/SourceLoaders.h"
#include "search/load/TableListing.h"
#include "viewer/apex/ApexReport.h"
#include "viewer/apex/ApexReportLayout.h"
#include "viewer/apex/ApexWriters.h"
#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/listings/JobListing.h"
#include "viewer/listings/ObjectListings.h"
#include "viewer/select/FileForDisplay.h"

namespace {

// Whether a file hit's second column names no long value it can be read by: a
// reference (read as the search reads it) that is not an entry of the list.
bool BrokenReference(const std::vector<std::string>& list, const std::string& column) {
    const std::string trimmed = Trim(column);
    return trimmed.rfind("<*", 0) == 0 && ResolveLongValue(list, trimmed) == trimmed;
}

// The comparison is exact and case-sensitive against the nine stored-source kinds, so a TIP with
// trailing blanks or in lower case matches none of them.
bool IsStoredSourceType(const std::string& tip) {
    static const std::array<const char*, 9> kTypes = {"PROCEDURE", "FUNCTION", "PACKAGE",     "PACKAGE BODY", "TYPE",
                                                      "TYPE BODY", "TRIGGER",  "JAVA SOURCE", "LIBRARY"};
    for (const char* t : kTypes)
        if (tip == t)
            return true;
    return false;
}

// Loader by the key; "OBJECT_NAME" and "OBJECT_COLUMN" are resolved by the caller.
std::optional<HitLoader> ByKey(const std::string& key) {
    if (key == "VIEW")
        return HitLoader::View;
    if (key == "MVIEW")
        return HitLoader::MView;
    if (key == "FOLDER")
        return HitLoader::File;
    if (key == "OLD_JOB" || key == "JOB")
        return HitLoader::Job;
    if (key == "PROGRAM")
        return HitLoader::Program;
    return std::nullopt;
}

// Only the three kinds with a listing of their own give a loader; any other tip gives none, so the
// caller goes on to its next test.
std::optional<HitLoader> ListingByTip(const std::string& tip) {
    if (tip == "TABLE")
        return HitLoader::Table;
    if (tip == "INDEX")
        return HitLoader::Index;
    if (tip == "CONSTRAINT")
        return HitLoader::Constraint;
    return std::nullopt;
}

// An APEX report written into a view, kept for the find.
class CapturingView : public ReportView {
public:
    // Holds references only: inner and lines must outlive the view, as they do for its one use
    // inside CompMemoOb_2.
    CapturingView(ReportView& inner, MemoLines& lines) : inner_(inner), lines_(lines) {}
    // The lines are copied into the caller's memo before they are forwarded, so the captured text
    // is exactly what the report sent to the real view.
    void SetReportLines(const std::vector<std::string>& lines) override {
        lines_ = lines;
        inner_.SetReportLines(lines);
    }
    TSynGR001Syn& ReportHighlighter() override { return inner_.ReportHighlighter(); }

private:
    ReportView& inner_;
    MemoLines& lines_;
};

}  // namespace

ListClick ListClickAction(bool idle, int line, int listCount, int maxListRows) {
    if (!idle || line < 0 || listCount <= 0 || line > listCount || line > maxListRows)
        return ListClick::Ignore;
    return line == 0 ? ListClick::ShowLog : ListClick::ShowHit;
}

bool GetDinLst(Rec_Sel& rec, dbf::Table& table, const std::vector<std::string>& longValues) {
    const std::uint32_t recNo = table.RecNo();
    const std::string index = table.ActiveIndex();
    // The row is looked up by its number under Tag3. The index and position saved above are put
    // back at the end whatever the outcome, so a caller walking the table keeps its place.
    table.SetActiveIndex("Tag3");
    bool found = table.FindNumber(rec.NRRND);
    if (found) {
        const std::string owner = table.FieldAsText("OWNER");
        const std::string name = table.FieldAsText("NAME");
        const std::string t = table.FieldAsText("T");
        const std::string nmob = table.FieldAsText("NMOB");
        const std::string tipS = table.FieldAsText("TIP_S");
        std::string folder, fullName;
        // A file hit is refused unless both long-value references resolve; rec is then left
        // untouched, as it is for a missing row.
        if (tipS == "F") {
            // A file hit: folder over OWNER and T, file name over NAME and NMOB, put
            // together exactly as the search's own passes read them.
            found = !BrokenReference(longValues, t) && !BrokenReference(longValues, nmob);
            if (found) {
                Rec_Sel stored;
                stored.OWNER = owner;
                stored.T = t;
                stored.NAME = name;
                stored.NMOB = nmob;
                ReadFileHit(stored, longValues);
                folder = stored.FolderPath;
                fullName = stored.FullName;
            }
        } else if (tipS == "C") {
            fullName = Trim(nmob) + "." + Trim(name);  // parent.column
        } else {
            fullName = Trim(name);
        }
        // rec changes only when the row was found and, for a file hit, readable, so a failed read
        // leaves the caller's record as it was.
        if (found) {
            rec.OWNER = owner;
            rec.NAME = name;
            rec.TIP = table.FieldAsText("TIP");
            rec.WRAPPED = table.FieldAsText("WRAPPED") == "Y";
            rec.TIP_S = tipS;
            rec.LINE = static_cast<int>(table.FieldAsNumber("LINE"));
            rec.T = t;
            rec.NMOB = nmob;
            rec.INS_SPL1 = table.FieldAsText("INS_SPL1");
            rec.INS_SPL2 = table.FieldAsText("INS_SPL2");
            rec.FolderPath = folder;
            rec.FullName = fullName;
        }
    }
    table.SetActiveIndex(index);
    // Record number 0 means there was no current record before the call, so no position is
    // restored.
    if (recNo > 0)
        table.SetRecNo(recNo);
    return found;
}

// Reads the APEX columns only; OWNER, NAME, TIP and the file fields are not touched. An APP_ID or
// PAGE_ID that is blank or not a number becomes 0.
bool GetDinLstApex(Rec_Sel& rec, dbf::Table& table) {
    const std::uint32_t recNo = table.RecNo();
    const std::string index = table.ActiveIndex();
    table.SetActiveIndex("Tag3");
    const bool found = table.FindNumber(rec.NRRND);
    if (found) {
        rec.APP_ID = StrToIntDef(Trim(table.FieldAsText("APP_ID")), 0);
        rec.PAGE_ID = StrToIntDef(Trim(table.FieldAsText("PAGE_ID")), 0);
        rec.SEQUENCE = Trim(table.FieldAsText("SEQUENCE"));
        rec.OBJ_ID = table.FieldAsText("OBJ_ID");
        rec.OBJNAME = table.FieldAsText("OBJNAME");
        rec.OBJTYPE = table.FieldAsText("OBJTYPE");
        rec.US_TYPE = table.FieldAsText("US_TYPE");
        rec.TEXT = table.FieldAsText("TEXT");
        rec.LINE = static_cast<int>(table.FieldAsNumber("LINE"));
        rec.CNTLIN = static_cast<int>(table.FieldAsNumber("CNTLIN"));
        rec.NRRND = static_cast<int>(table.FieldAsNumber("NRRND"));
        rec.FILTRU = table.FieldAsText("FILTRU");
        rec.INS_SPL1 = table.FieldAsText("INS_SPL1");
        rec.INS_SPL2 = table.FieldAsText("INS_SPL2");
        rec.TIP_S = table.FieldAsText("TIP_S");
        rec.TIP_F = table.FieldAsText("TIP_F");
    }
    table.SetActiveIndex(index);
    if (recNo > 0)
        table.SetRecNo(recNo);
    return found;
}

LoaderChoice PickLoader(const Rec_Sel& rec) {
    // The default is the source loader under the hit's own NAME and TIP; only name hits (N) and
    // column hits (C) change the name or the type.
    LoaderChoice c{HitLoader::Source, rec.NAME, rec.TIP};
    if (rec.TIP_S == "N") {
        // A recycle-bin object is loaded by its bin name.
        if (rec.NMOB.rfind("BIN$", 0) == 0)
            c.name = rec.NMOB;
        // The tests run in order: ByKey's keys, the three listings, users, sequences, then stored
        // source. A name hit of any other type only gets a notice line.
        if (auto l = ByKey(rec.TIP))
            c.loader = *l;
        else if (auto t = ListingByTip(rec.TIP))
            c.loader = *t;
        else if (rec.TIP == "USER")
            c.loader = HitLoader::User;
        else if (rec.TIP == "SEQUENCE")
            c.loader = HitLoader::Sequence;
        else if (IsStoredSourceType(rec.TIP))
            c.loader = HitLoader::Source;
        else
            c.loader = HitLoader::Notice;
        return c;
    }
    if (rec.TIP_S == "C") {
        c.name = rec.NMOB;  // the parent object
        // The parent's kind is the first word of TIP: for a TIP of "TABLE COLUMN" the word is
        // "TABLE", and the parent is shown by its table listing. A TIP without a blank is taken
        // whole.
        std::string word = rec.TIP.substr(0, rec.TIP.find(' '));
        if (word == "MAT.")
            word = "MVIEW";
        c.tip = word;
        if (word == "VIEW")
            c.loader = HitLoader::View;
        else if (word == "MVIEW")
            c.loader = HitLoader::MView;
        else if (auto t = ListingByTip(word))
            c.loader = *t;
        else if (IsStoredSourceType(word))
            c.loader = HitLoader::Source;
        else
            c.loader = HitLoader::Notice;
        return c;
    }
    // Other hits keep the source loader under their own name unless TIP is one of ByKey's keys.
    if (auto l = ByKey(rec.TIP))
        c.loader = *l;
    return c;
}

// An attribute the highlighter lacks is skipped. A style of nullopt leaves the attribute's style
// as it is, while 0 clears it.
void SetViewerColours(TSynGR001Syn& syn) {
    auto set = [&](int n, std::uint32_t colour, std::optional<std::uint8_t> style) {
        if (SynHighlighterAttributes* a = syn.Attribute(n)) {
            a->SetForeground(colour);
            if (style)
                a->SetStyle(*style);
        }
    };
    set(0, 0x008000, fsItalic);       // "Comment"
    set(2, 0xFF0000, 0);              // "Data Type"
    set(4, 0x008080, std::nullopt);   // "Delimited Identifier"
    set(10, 0xFF0000, std::nullopt);  // "Reserved Word"
    set(8, 0x000080, std::nullopt);   // "Number"
    set(13, 0x0000FF, std::nullopt);  // "String"
}

std::string HitNotReadNotice(int number) {
    return "Hit " + std::to_string(number) + " could not be read from the hit table; run the search again.";
}

std::string UnknownApexKindNotice(const std::string& tipS) {
    return "No report is known for APEX hits of kind \"" + tipS + "\".";
}

int CompMemoOb_1(AppState& s, Rec_Sel& rec, MemoLines& view, LineParts* parts) {
    // parts is emptied first, whatever loader runs, so a caller never sees lines left over from an
    // earlier hit.
    if (parts)
        parts->clear();
    rec.SavedName = rec.NAME;
    rec.SavedTip = rec.TIP;
    const LoaderChoice c = PickLoader(rec);
    // Only these kinds can load under another name or type, so only they get NAME and TIP back;
    // for the others PickLoader returns both unchanged.
    const bool parentShown = rec.TIP_S == "N" || rec.TIP_S == "C";
    rec.NAME = c.name;
    rec.TIP = c.tip;
    int jobLine = -1;
    switch (c.loader) {
        case HitLoader::View: LoadViewToMemo(s, rec, view); break;
        case HitLoader::MView: LoadMViewToMemo(s, rec, view); break;
        case HitLoader::File: {
            LineParts own;
            // A caller that passes no parts has them written into a local list that is then
            // dropped.
            LoadFileForDisplay(s, rec, kShownLineUnits, view, parts ? *parts : own);
            break;
        }
        case HitLoader::Job: jobLine = LoadJobToMemoE(s, rec, view); break;
        case HitLoader::Program: LoadOJobToMemo(rec, view); break;
        case HitLoader::Table: LoadNmToMemo(s, rec, view); break;
        case HitLoader::Index: LoadIndToMemo(s, rec, view); break;
        case HitLoader::Constraint: LoadConsToMemo(s, rec, view); break;
        case HitLoader::User: LoadUserToMemo(s, rec, view); break;
        case HitLoader::Sequence: LoadSeqToMemo(s, rec, view); break;
        case HitLoader::Source: LoadOraToMemo(s, rec, view); break;
        case HitLoader::Notice:
            view = {"Object: " + (rec.TIP == "MVIEW LOG" ? std::string("Materializad View Log") : rec.TIP) +
                    ", Name: " + rec.NAME};
            break;
    }
    if (parentShown) {
        rec.NAME = rec.SavedName;
        rec.TIP = rec.SavedTip;
    }
    // A job's stored line counts the lines of its code, not of the listing.
    if (c.loader == HitLoader::Job)
        return std::max(jobLine, 0);
    // Every loader but the job one takes its hit line from the stored LINE, read after NAME and
    // TIP are restored.
    return HitLineOfShown(rec, false, view);
}

bool CompMemoOb_2(AppState& s, Rec_Sel& rec, ReportView& view, MemoLines& shown) {
    CapturingView capture(view, shown);
    if (LoadDinApexReport(s, rec, capture))
        return true;
    // The notice also goes through the capture, so shown holds it just as the view does.
    capture.SetReportLines({UnknownApexKindNotice(rec.TIP_S)});
    return false;
}

FindPlan PlanFindTexts(const Rec_Sel& rec, const OptionState& o, const SearchTexts& typed, int suplPass, bool apex) {
    FindPlan plan;
    // The texts are put into the box in order and the last one stays. With INS_SPL1 other than "2"
    // the first typed text comes last, otherwise the second, and its case option and expression go
    // with it. apex picks the P2 options and expressions instead of the P1 ones.
    if (rec.INS_SPL1 != "2") {
        plan.texts = {typed.text2, typed.text1};
        plan.caseSensitive = apex ? o.OptCase_P2T1 : o.OptCase_P1T1;
        plan.expression = apex ? rec.RegexP2T1 : rec.RegexP1T1;
    } else {
        plan.texts = {typed.text1, typed.text2};
        plan.caseSensitive = apex ? o.OptCase_P2T2 : o.OptCase_P1T2;
        plan.expression = apex ? rec.RegexP2T2 : rec.RegexP1T2;
    }
    // A supplementary pass puts the third text last, with its own case option, while the
    // expression stays the second text's.
    if (suplPass > 0) {
        plan.texts.push_back(typed.text3);
        plan.caseSensitive = o.OptCase_T3;
        plan.expression = apex ? rec.RegexP2T2 : rec.RegexP1T2;
    }
    return plan;
}

int HitLineOfShown(const Rec_Sel& rec, bool apex, const MemoLines& shown) {
    if (!apex) {
        // Only source-line and file hits store the line of the text shown; the LINE of
        // a name hit is a mark (2: recycle bin), not a line.
        const bool lineHit = rec.TIP_S == "S" || rec.TIP_S == "F";
        return lineHit && rec.LINE > 1 && rec.LINE <= static_cast<int>(shown.size()) ? rec.LINE - 1 : 0;
    }
    // The report table is picked by the first letter of TIP_S and the hit block by the whole kind;
    // an empty kind, or one without a block, gives 0.
    const ApexReportTable* t = rec.TIP_S.empty() ? nullptr : FindApexReportTable(rec.TIP_S[0]);
    const int idx = t ? ApexHitIndex(*t, rec.TIP_S) : -1;
    if (idx < 0)
        return 0;
    // The hit block opens with the report's one strong separator, titled after the field.
    const std::string opening = FrmLiniei(kReportWidth, t->hitBlocks[static_cast<std::size_t>(idx)].title, true);
    // The first line equal to the separator, character for character, is taken; when the report
    // shows none, the answer is 0.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == opening)
            return static_cast<int>(i);
    return 0;
}

std::size_t LineStartOffset(std::string_view text, int line) {
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) {
        const std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos)
            return text.size();
        at = lf + 1;
    }
    return at;
}

std::optional<std::string> FirstMatch(const TRegExpr& search, const FindPlan& plan, const std::string& text) {
    if (plan.expression.empty())
        return std::nullopt;
    // A fresh engine is built for each call, so the search's compiled expression and its input
    // stay untouched.
    TRegExpr re;
    for (int m = 1; m <= 6; ++m)
        re.SetModifierFlag(m, search.GetModifierFlag(m));
    // Modifier 1 is the case-insensitive one here. It is set from the plan after the copy, so the
    // plan's option wins over the search's.
    re.SetModifierFlag(1, !plan.caseSensitive);
    try {
        re.AssignExpression(plan.expression);
        re.AssignInputView(text);  // text outlives re: a shown file of any size is not copied
        // MatchStart counts from 1, so a match at the first character gives offset 0.
        if (re.Exec())
            return text.substr(static_cast<std::size_t>(re.MatchStart(0) - 1),  // 1-based
                               static_cast<std::size_t>(re.MatchLength(0)));
    } catch (const std::exception&) {
        // an expression that does not compile finds nothing
    }
    return std::nullopt;
}
