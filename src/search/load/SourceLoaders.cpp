/*
 * Fetches one object's stored text from the dictionary and puts it either into the record's Memo1
 * for search or into a separate view for display. Each loader builds its statement from the
 * record's NAME, TIP and OWNER and runs it through ForEachRow with its own site code. The search
 * forms end in FinishMemo1, which sets the buffer key or locates comment blocks; ReuseMemo1 lets a
 * loader skip the fetch when that key already names the object. The shown forms fill only the view
 * passed in and leave the record as it is.
 */
#include "search/load/SourceLoaders.h"

#include <array>

#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/load/CommentBlocks.h"
#include "search/load/DictRows.h"

namespace {

// Site codes handed to ForEachRow with each statement, which tell these fetches apart when a
// failure is logged.
constexpr int SiteSource = 36;
constexpr int SiteWrapped = 37;
constexpr int SiteView = 38;
constexpr int SiteMView = 39;

// The stored types whose source may be wrapped.
constexpr std::array<std::string_view, 7> WrapCheckTypes = {"PROCEDURE", "FUNCTION",  "PACKAGE", "PACKAGE BODY",
                                                            "TYPE",      "TYPE BODY", "LIBRARY"};

// "NAME = 'x' AND TYPE = 'y'" with the owner predicate outside the current-user form.
std::string NameTypeOwner(const AppState& s, const Rec_Sel& rec) {
    return "NAME = " + SqlQuote(rec.NAME) + " AND TYPE = " + SqlQuote(rec.TIP) + OwnerPredicate(s, rec.OWNER);
}

// The stored source of the record's unit, one line per row; a wrapped unit's rows
// split at their control characters into their non-empty pieces. keepOn (when given)
// is asked before each row; false when it ended the fetch.
bool AppendSourceRows(AppState& s, const Rec_Sel& rec, MemoLines& out, const std::function<bool()>& keepOn) {
    // Set only when keepOn ends the fetch, so that a stopped fetch can be told apart from a unit
    // with no rows.
    bool cut = false;
    ForEachRow(s, SiteSource,
               {"SELECT  LINE, TEXT ", "FROM " + s.DictSource, "WHERE   " + NameTypeOwner(s, rec), "ORDER BY LINE"},
               [&](const db::Query& q) {
                   if (keepOn && !keepOn()) {
                       cut = true;
                       return false;
                   }
                   std::string text = q.FieldByName("TEXT").AsString();
                   // An unwrapped row becomes one line, with trailing blanks and control
                   // characters (such as the row's own line break) cut off.
                   if (!rec.WRAPPED) {
                       out.push_back(TrimRightCtl(text));
                       return true;
                   }
                   // A wrapped row has its control characters turned into LF through CtlToLfTable,
                   // and each non-empty run between them becomes its own line. A row "ab", two
                   // control characters, "cd" gives just "ab" and "cd".
                   ConvertChr(text, CtlToLfTable);
                   std::size_t begin = 0;
                   // The test uses <= so that the piece after the last LF is still taken; begin =
                   // size + 1 then ends the loop.
                   while (begin <= text.size()) {
                       std::size_t end = text.find('\n', begin);
                       if (end == std::string::npos)
                           end = text.size();
                       if (end > begin)
                           out.push_back(text.substr(begin, end - begin));
                       begin = end + 1;
                   }
                   return true;
               });
    return !cut;
}

// The text of the first row's only column, empty when there is none.
std::string FirstRowText(AppState& s, int site, std::vector<std::string> sql) {
    std::string text;
    ForEachRow(s, site, std::move(sql), [&](const db::Query& q) {
        text = q.FieldByName("TEXT").AsString();
        // Returning false stops the fetch after the first row.
        return false;
    });
    return text;
}

std::string ViewText(AppState& s, const Rec_Sel& rec) {
    return FirstRowText(
        s, SiteView,
        {"SELECT TEXT FROM " + s.DictViews, " WHERE VIEW_NAME = " + SqlQuote(rec.NAME) + OwnerPredicate(s, rec.OWNER)});
}

std::string MViewText(AppState& s, const Rec_Sel& rec) {
    return FirstRowText(s, SiteMView,
                        {"SELECT QUERY TEXT ", "FROM " + s.DictMViews,
                         "WHERE   MVIEW_NAME = " + SqlQuote(rec.NAME) + OwnerPredicate(s, rec.OWNER)});
}

MemoLines JobLines(const Rec_Sel& rec) {
    if (rec.T == "OBJECT_NAME")
        return {"Object: " + rec.TIP + ", Name: " + rec.NAME};
    return SplitMemoText(rec.T);
}

}  // namespace

bool IsWrapCheckType(std::string_view tip) {
    for (std::string_view type : WrapCheckTypes)
        if (type == tip)
            return true;
    return false;
}

void FinishMemo1(AppState& s, Rec_Sel& rec) {
    // When comments count, only the key is set and the blocks are marked not located, so
    // ReuseMemo1 can locate them later if they are needed. Otherwise FrmLstCmnt locates them now,
    // pumping events and giving up once StopFlag is set.
    if (rec.CurComments) {
        SetMemoKey(rec);
        rec.CmtBlockCount = CmtBlocksNotLocated;
    } else {
        FrmLstCmnt(rec, s.CmtTabWidth, [&s] {
            ProcessPendingEvents(s);
            return !s.StopFlag;
        });
    }
}

bool ReuseMemo1(AppState& s, Rec_Sel& rec) {
    if (!MemoKeyMatches(rec))
        return false;
    // Located here without a keepOn, so this call cannot be stopped.
    if (!rec.CurComments && rec.CmtBlockCount == CmtBlocksNotLocated)
        FrmLstCmnt(rec, s.CmtTabWidth);
    return true;
}

void LoadOraToMemo(AppState& s, Rec_Sel& rec, const std::function<bool()>& keepOn) {
    rec.Memo1.clear();
    if (!AppendSourceRows(s, rec, rec.Memo1, keepOn)) {
        // A source cut short is no object's text: nothing may reuse it.
        rec.Memo1.clear();
        rec.MemoOwner.clear();
        rec.MemoName.clear();
        rec.MemoTip.clear();
        return;
    }
    FinishMemo1(s, rec);
}

void LoadOraToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    // The shown form opens with a header for column hits and libraries: the saved object's label
    // and name, then the hit's own in lower case.
    if (rec.TIP_S == "C" || rec.SavedTip == "LIBRARY")
        view.push_back("Object: " + rec.SavedTip + ", Name: " + rec.SavedName + " (" +
                       utf8::Lower(rec.TIP + ": " + rec.NAME) + ")");
    // No keepOn is given, so the shown source is always read to its end; the fetch result is not
    // needed.
    AppendSourceRows(s, rec, view, {});
}

bool ChkIsWrapped(AppState& s, const Rec_Sel& rec) {
    bool wrapped = false;
    ForEachRow(s, SiteWrapped,
               {"SELECT  TEXT ", "FROM " + s.DictSource, "WHERE   " + NameTypeOwner(s, rec),
                std::string("AND LINE <= ") + (rec.TIP == "TYPE" ? "2" : "1")},
               [&](const db::Query& q) {
                   // The text is trimmed and upper-cased first, so " wrapped" matches in any case.
                   // Returning !wrapped stops at the first row that holds it.
                   wrapped = utf8::Upper(Trim(q.FieldByName("TEXT").AsString())).find(" WRAPPED") != std::string::npos;
                   return !wrapped;
               });
    return wrapped;
}

void LoadViewToMemo(AppState& s, Rec_Sel& rec) {
    rec.Memo1 = SplitMemoText(ViewText(s, rec));
    FinishMemo1(s, rec);
}

void LoadViewToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) { view = SplitMemoText(ViewText(s, rec)); }

void LoadMViewToMemo(AppState& s, Rec_Sel& rec) {
    rec.Memo1 = SplitMemoText(MViewText(s, rec));
    FinishMemo1(s, rec);
}

void LoadMViewToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view = SplitMemoText(MViewText(s, rec));
    const std::string title = "Object: Materialized View, Name: " + rec.NAME;
    // The rule under the title has as many "-" as the title has characters.
    view.insert(view.begin(), {title, std::string(utf8::Length(title), '-')});
}

void LoadOJobToMemo(AppState& s, Rec_Sel& rec) {
    // When SearchTypeIdx is 1 the buffer is always rebuilt from T, even if its key matches.
    if (s.SearchTypeIdx != 1 && ReuseMemo1(s, rec))
        return;
    rec.Memo1 = JobLines(rec);
    FinishMemo1(s, rec);
}

void LoadOJobToMemo(const Rec_Sel& rec, MemoLines& view) { view = JobLines(rec); }

void LoadTextToMemo(AppState& s, Rec_Sel& rec, std::string_view text) {
    rec.Memo1 = SplitMemoText(text);
    FinishMemo1(s, rec);
}

void BindChkIsWrapped(AppState& s) {
    // The hook keeps s by reference, so s must outlive every call to s.ChkIsWrapped.
    s.ChkIsWrapped = [&s](const Rec_Sel& rec) { return ::ChkIsWrapped(s, rec); };
}
