/*
 * Stores confirmed hits in the two hit tables. SalvezInDbf and SalvezInDbfApex hand Store their
 * type's pass number, counter, key function and status display. Store either marks the current row
 * of a walk over stored hits, or looks the key up on Tag1 and appends a new row. Each append
 * widens the record's running column widths, which the list lines read later.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/hits/HitTables.h"
#include "search/load/FileLoader.h"
#include "search/load/SourceLoaders.h"

namespace {

int Chars(const std::string& s) { return static_cast<int>(utf8::Length(s)); }

std::string RightAligned(const std::string& s, std::size_t width) {
    // A value of width bytes or more comes back uncut; e.g. "42" to width 10 gives eight blanks
    // and then "42".
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Tag1 holds the KEY0 tag (see CreareIndex), so the Find calls that follow this look up keys.
void ActivateKeyTag(dbf::Table& table) {
    if (table.ActiveIndex() != "Tag1")
        table.SetActiveIndex("Tag1");
}

void MarkCurrent(dbf::Table& table, const std::string& insSpl2) {
    table.Edit();
    // INS_SPL1 is always set to "3". An empty insSpl2 leaves INS_SPL2 as it was.
    table.SetField("INS_SPL1", "3");
    if (!insSpl2.empty())
        table.SetField("INS_SPL2", insSpl2);
    table.Post();
}

// The columns both hit tables share, written into the row being appended.
void WriteCommonColumns(const Rec_Sel& rec, dbf::Table& table) {
    table.SetField("KEY0", rec.KEY0);
    table.SetFieldNumber("LINE", rec.LINE);
    table.SetFieldNumber("CNTLIN", rec.CNTLIN);
    table.SetFieldNumber("NRRND", rec.NRRND);
    table.SetField("FILTRU", rec.FILTRU);
    table.SetField("INS_SPL1", rec.INS_SPL1);
    table.SetField("INS_SPL2", rec.INS_SPL2);
    table.SetField("WRAPPED", BtoYN(rec.WRAPPED));
    table.SetField("TIP_S", rec.TIP_S);
}

void ShowFound(AppState& state, const Rec_Sel& rec) {
    if (!state.StatusBar)
        return;
    ShowCounts(state, 0);
    ShowObject(state, "Found: " + CodeObjectText(rec), ClrRed);
}

void ShowFoundApex(AppState& state, const Rec_Sel& rec) {
    if (!state.StatusBar)
        return;
    ShowCounts(state, 1);
    ShowObject(state, "Found: " + ApexObjectText(rec), ClrRed);
}

}  // namespace

std::string CodeObjectText(const Rec_Sel& rec) {
    // A FOLDER hit is named by its file, an ownerless one by NAME alone, and any other one by
    // OWNER.NAME; e.g. OWNER "HR", NAME "EMP", TIP "TABLE" gives "HR.EMP (table)".
    const std::string object = rec.TIP == "FOLDER" ? FileOfHit(rec)
                               : rec.OWNER.empty() ? rec.NAME
                                                   : rec.OWNER + "." + rec.NAME;
    return object + " (" + utf8::Lower(rec.TIP) + ")";
}

std::string ApexObjectText(const Rec_Sel& rec) {
    return "App.Id: " + std::to_string(rec.APP_ID) + "  Page Id: " + std::to_string(rec.PAGE_ID) +
           "  Sequence: " + rec.SEQUENCE + " (" + rec.OBJNAME + ")";
}

bool CautInLista(Rec_Sel& rec, dbf::Table& table) {
    ActivateKeyTag(table);
    rec.KEY0 = CodeKey(rec);
    const bool found = table.Find(rec.KEY0);
    // For any TextNo but 2, a source is worth checking only while its key is unstored. For TextNo
    // 2, an unstored key is worth checking unless SnapAndOr is 1, and a stored one only while its
    // INS_SPL1 is still "1".
    if (rec.TextNo != 2)
        return !found;
    if (!found)
        return rec.SnapAndOr != 1;
    return table.FieldAsText("INS_SPL1") == "1";
}

namespace {

// One search type's side of the store: its pass number, counter, key, append and progress.
struct StoreSide {
    int suplPass;
    int& foundCount;
    std::string (*key)(const Rec_Sel&);
    void (*show)(AppState&, const Rec_Sel&);
};

// Marks the row of a known hit, or counts a new one and appends it when the pass keeps new hits.
// True when the hit was counted (and shown).
template <class Append>
bool Store(AppState& state, Rec_Sel& rec, dbf::Table& table, StoreSide side, Append append) {
    // On a supplementary pass or a stored walk the table already sits on the hit's row, so no key
    // lookup happens. The pass number goes into INS_SPL2, while a plain stored walk leaves
    // INS_SPL2 untouched.
    if (side.suplPass > 0 || rec.StoredWalk) {
        // A walk over the stored hits: the current row is the hit.
        MarkCurrent(table, side.suplPass > 0 ? std::to_string(side.suplPass) : "");
        ++side.foundCount;
        side.show(state, rec);
        return true;
    }
    ActivateKeyTag(table);
    rec.KEY0 = side.key(rec);
    if (table.Find(rec.KEY0)) {
        // A key that is already stored is neither counted nor shown again. Only under TextNo 2 is
        // its row marked.
        if (rec.TextNo == 2)
            MarkCurrent(table, "");
        return false;
    }
    ++side.foundCount;
    rec.INS_SPL1 = std::to_string(rec.TextNo);
    // The hit is counted and shown either way, but it is appended only for the first text or when
    // SnapAndOr is 2.
    if (rec.TextNo == 1 || rec.SnapAndOr == 2)
        append();
    side.show(state, rec);
    return true;
}

}  // namespace

bool SalvezInDbf(AppState& state, Rec_Sel& rec, dbf::Table& table) {
    return Store(state, rec, table, {state.SuplPass1, state.FoundCount1, CodeKey, ShowFound},
                 [&] { AddInSel(state, rec, table); });
}

bool SalvezInDbfApex(AppState& state, Rec_Sel& rec, dbf::Table& table) {
    if (state.SuplPass2 == 0 && !rec.StoredWalk)
        rec.SEQUENCE = Trim(rec.SEQUENCE);  // a new row shows its trimmed sequence
    return Store(state, rec, table, {state.SuplPass2, state.FoundCount2, ApexKey, ShowFoundApex},
                 [&] { AddInSelApex(rec, table); });
}

void AddInSel(AppState& state, Rec_Sel& rec, dbf::Table& table) {
    rec.WRAPPED = false;
    // The wrap check runs only for types that IsWrapCheckType accepts and only when a checker is
    // installed. Otherwise WRAPPED stays false.
    if (IsWrapCheckType(rec.TIP) && state.ChkIsWrapped)
        rec.WRAPPED = state.ChkIsWrapped(rec);

    table.Append();
    table.SetField("OWNER", rec.OWNER);
    table.SetField("NAME", rec.NAME);
    table.SetField("TIP", StoredTip(rec.TIP));
    table.SetField("T", rec.T);
    table.SetField("NMOB", rec.NMOB);
    WriteCommonColumns(rec, table);
    table.Post();

    // These widths only grow from append to append, so after a pass they hold each column's
    // longest value in characters, as CodeWidths expects.
    rec.WidthOwner = std::max(rec.WidthOwner, Chars(rec.OWNER));
    rec.WidthName = std::max(rec.WidthName, Chars(rec.NAME));
    rec.WidthTip = std::max(rec.WidthTip, Chars(rec.TIP));
}

void AddInSelApex(Rec_Sel& rec, dbf::Table& table) {
    table.Append();
    // Right-aligning the ids to the ten-character column makes the text order of APP_ID and
    // PAGE_ID in the Tag2 sort expressions follow numeric order for non-negative ids.
    table.SetField("APP_ID", RightAligned(std::to_string(rec.APP_ID), 10));
    table.SetField("PAGE_ID", RightAligned(std::to_string(rec.PAGE_ID), 10));
    table.SetField("SEQUENCE", RightAligned(Trim(rec.SEQUENCE), 10));
    table.SetField("OBJ_ID", rec.OBJ_ID);
    table.SetField("OBJNAME", rec.OBJNAME);
    table.SetField("OBJTYPE", rec.OBJTYPE);
    table.SetField("US_TYPE", rec.US_TYPE);
    table.SetField("TEXT", rec.TEXT);
    table.SetField("TIP_F", rec.TIP_F);
    WriteCommonColumns(rec, table);
    table.Post();

    rec.MaxAppId = std::max(rec.MaxAppId, rec.APP_ID);
    rec.MaxPageId = std::max(rec.MaxPageId, rec.PAGE_ID);
    rec.WidthSequence = std::max(rec.WidthSequence, Chars(rec.SEQUENCE));
    rec.WidthObjName = std::max(rec.WidthObjName, Chars(rec.OBJNAME));
    rec.WidthObjType = std::max(rec.WidthObjType, Chars(rec.OBJTYPE));
    rec.WidthUsType = std::max(rec.WidthUsType, Chars(rec.US_TYPE));
}
