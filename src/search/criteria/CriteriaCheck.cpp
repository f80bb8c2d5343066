/*
 * Prepares one search pass from the criteria boxes. The pass's text, then the schemas (code search
 * only), then the object name are built one after another with FormTstRegEx, and each failure is
 * logged and clears the result flag. The three builds share rec.CritInput and the Crit* outputs,
 * so each result is copied into its own fields (TextSql, SchemaSql, ObjNm*) before the next build
 * overwrites them. A NUL check comes before each build, and a final check refuses regular
 * expressions bound for a server with a major version below 10. Only a pass that succeeds
 * publishes its compiled text expression in state.SearchRegex.
 */
#include "search/criteria/CriteriaCheck.h"

#include <algorithm>

#include "core/lines/MarkupLine.h"
#include "core/lines/Templates.h"
#include "core/regex/RegExpr.h"
#include "core/run/RunControl.h"
#include "core/state/AppState.h"
#include "search/criteria/Criteria.h"

namespace {

// The current text of a pass with the options that shape it.
struct TextSlot {
    const std::string* text;
    bool* caseSensitive;
    bool* contains;
    bool* comments;
    bool* whole;
    int* kind;
    const char* kindBox;
    const char* commentsButton;  // none for the supplementary text
    bool trim;
};

// Type 0 takes the code page's boxes and options, any other type the second page's. A text number
// other than 1 or 2 means the supplementary text: it borrows text 2's contains and comments
// options and has no comments button.
TextSlot SlotOf(AppState& s, const CriteriaBoxes& b, int searchType, int textNo) {
    if (searchType == 0) {
        switch (textNo) {
            case 1:
                return {&b.SrhTxt_P1T1,     &s.OptCase_P1T1, &s.OptConBeg_P1T1, &s.OptSCom_P1T1, &s.OptWhole_P1T1,
                        &s.OptTipLIKE_P1T1, "TipLIKE_P1T1",  "SCom_P1T1",       s.OptExclSpBeg};
            case 2:
                return {&b.SrhTxt_P1T2,     &s.OptCase_P1T2, &s.OptConBeg_P1T2, &s.OptSCom_P1T2, &s.OptWhole_P1T2,
                        &s.OptTipLIKE_P1T2, "TipLIKE_P1T2",  "SCom_P1T2",       s.OptExclSpBeg};
            default:
                return {&b.SrhTxt_T3,     &s.OptCase_T3, &s.OptConBeg_P1T2, &s.OptSCom_P1T2, &s.OptWhole_T3,
                        &s.OptTipLIKE_T3, "TipLIKE_T3",  nullptr,           s.OptExclSpBeg};
        }
    }
    switch (textNo) {
        case 1:
            return {&b.SrhTxt_P2T1,     &s.OptCase_P2T1, &s.OptConBeg_P2T1, &s.OptSCom_P2T1, &s.OptWhole_P2T1,
                    &s.OptTipLIKE_P2T1, "TipLIKE_P2T1",  "SCom_P2T1",       s.OptExclSpBeg2};
        case 2:
            return {&b.SrhTxt_P2T2,     &s.OptCase_P2T2, &s.OptConBeg_P2T2, &s.OptSCom_P2T2, &s.OptWhole_P2T2,
                    &s.OptTipLIKE_P2T2, "TipLIKE_P2T2",  "SCom_P2T2",       s.OptExclSpBeg2};
        default:
            return {&b.SrhTxt_T3,     &s.OptCase_T3, &s.OptConBeg_P2T2, &s.OptSCom_P2T2, &s.OptWhole_T3,
                    &s.OptTipLIKE_T3, "TipLIKE_T3",  nullptr,           s.OptExclSpBeg2};
    }
}

void Log(AppState& state, const std::string& line) {
    if (state.LogWriter)
        state.LogWriter->AddLine(line);
}

MarkupLine Stamp(const AppState& state) { return MarkupLine().Stamp(TimePrefix(state.UserFormats)); }

void LogCompileError(AppState& state, const std::string& field, const std::string& text, const Rec_Sel& rec) {
    Log(state, Stamp(state)
                   .Text(Ink::RedBold, "Error")
                   .Text(": Regular expression:")
                   .Text(Ink::Olive, field + " ")
                   .Value(Ink::GreenBold, text)
                   .Text(" ")
                   .Text(Ink::Red, " Compilation error: ")
                   .Value(Ink::RedBold, rec.RegexErrText));
}

// A NUL ends the statement text at the database: every statement of the search would fail.
bool RefuseNul(AppState& state, const std::string& text, const std::string& what) {
    if (text.find('\0') == std::string::npos)
        return false;
    Log(state,
        Stamp(state).Text(Ink::RedBold, "Error:").Text(" ").Text(Ink::RedBold, " " + what + " a NUL character "));
    return true;
}

bool HasCommentMarker(const std::string& text) {
    return text.find("*/") != std::string::npos || text.find("/*") != std::string::npos ||
           text.find("--") != std::string::npos;
}

// A REGEXP_LIKE criterion would reach the server.
bool RegexpReachesServer(const AppState& s, const Rec_Sel& rec, int searchType) {
    // On the second page, the second text counts only while OptAndOrP2 is below 3. The code page
    // also counts the schema and object-name regex options, and nothing reaches the server in the
    // folder-only mode.
    if (searchType == 1)
        return s.OptTipLIKE_P2T1 == CritKindRegexp || (s.OptTipLIKE_T3 == CritKindRegexp && rec.TextNo == 3) ||
               (s.OptTipLIKE_P2T2 == CritKindRegexp && s.OptAndOrP2 < 3);
    if (s.FolderOnly)
        return false;
    return s.OptTipLIKE_P1T1 == CritKindRegexp || (s.OptTipLIKE_T3 == CritKindRegexp && rec.TextNo == 3) ||
           (s.OptTipLIKE_P1T2 == CritKindRegexp && s.OptAndOrP1 < 3) || s.OptRegExSchem_P1 || s.OptRegExOb_P1;
}

// to takes the modifiers of from (the search's: "s" off, "m" on).
void SameModifiers(const TRegExpr& from, TRegExpr& to) {
    // Copies modifier flags 1 to 6.
    for (int flag = 1; flag <= 6; ++flag)
        to.SetModifierFlag(flag, from.GetModifierFlag(flag));
}

}  // namespace

bool FormCS_UW_CB(AppState& state, Rec_Sel& rec, int searchType, const CriteriaBoxes& boxes) {
    bool ok = true;
    // The text's own expression: a pass of the same text again (a further supplementary
    // pass) finds it compiled.
    TRegExpr& searchRegex = *state.TextRegex[static_cast<std::size_t>(std::clamp(rec.TextNo, 1, 3) - 1)];
    rec.TrimOpen.clear();
    rec.TrimClose.clear();
    const bool code = searchType == 0;

    const TextSlot slot = SlotOf(state, boxes, code ? 0 : 1, rec.TextNo);
    rec.CurText = *slot.text;
    rec.CurCase = *slot.caseSensitive;
    rec.CurContains = *slot.contains;
    rec.CurComments = *slot.comments;
    rec.CurWhole = *slot.whole;
    // A kind outside 0 to 2 is reset to plain LIKE in the stored option and shown again through
    // the callback if there is one.
    if (*slot.kind < 0 || *slot.kind > 2) {
        *slot.kind = 0;
        if (boxes.ShowLikeKind)
            boxes.ShowLikeKind(slot.kindBox, 0);
    }
    rec.CurLikeKind = *slot.kind;
    // Trim wrapping applies only when contains is off and the page's option for leading spaces is
    // set.
    if (!rec.CurContains && slot.trim) {
        rec.TrimOpen = "Trim(";
        rec.TrimClose = ")";
    }

    rec.CritInput = rec.CurText;
    // A NUL skips the build and counts as a bad expression, so the pass fails and goes back to
    // waiting.
    const bool hasNul = RefuseNul(state, rec.CurText, "The text to find(" + std::to_string(rec.TextNo) + ") holds");
    // Compiled here with the modifiers it runs with: the pass reuses this compilation.
    searchRegex.SetModifierFlag(1, !rec.CurCase);
    const int r = hasNul ? CritBadRegex
                         : FormTstRegEx(state, rec, searchRegex, rec.CurLikeKind, CritTargetText, rec.CurCase, false);
    if (hasNul) {
        ok = false;
    } else if (r == CritEmpty) {
        ok = false;
        Log(state, Stamp(state)
                       .Text(Ink::RedBold, "Error:")
                       .Text(" ")
                       .Text(Ink::RedBold, " No search string has been specified "));
    } else if (r == CritBadRegex) {
        ok = false;
        LogCompileError(state, "Text to find(" + std::to_string(rec.TextNo) + ")", rec.CurText, rec);
    }
    if (r != CritBuilt) {
        ShowPhase(state, RunPhase::Waiting);
    } else {
        rec.TextRegex = rec.CritRegex;
        rec.TextSql = rec.CritSql;
        // The Trim wrapper goes inside any UPPER: " UPPER(<#>) LIKE ..." becomes "
        // UPPER(Trim(<#>)) LIKE ...".
        const auto p = rec.TextSql.find("<#>");
        if (p != std::string::npos)
            rec.TextSql.replace(p, 3, rec.TrimOpen + "<#>" + rec.TrimClose);
        std::string& kept =
            rec.TextNo == 1 ? (code ? rec.RegexP1T1 : rec.RegexP2T1) : (code ? rec.RegexP1T2 : rec.RegexP2T2);
        kept = rec.TextRegex;
    }
    ProcessPendingEvents(state);

    // Comment markers in the text force comment searching on for this pass. For texts 1 and 2 the
    // stored option and its button are switched on as well.
    if (HasCommentMarker(rec.CurText)) {
        rec.CurComments = true;
        if (slot.commentsButton) {
            *slot.comments = true;
            if (boxes.ShowPressed)
                boxes.ShowPressed(slot.commentsButton);
        }
    }

    if (code) {
        rec.CritInput = boxes.SchL_P1;
        // SchemaStatus first carries the kind and then the build result. The schema criterion is
        // always built case-insensitive and never excluded.
        rec.SchemaStatus = state.OptRegExSchem_P1   ? CritKindRegexp
                           : state.OptUserSchema_P1 ? CritKindEqual
                                                    : CritKindList;
        const bool schemaNul = RefuseNul(state, boxes.SchL_P1, "The schemas to search hold");
        // The schema pattern runs at the server: it is only tested here, apart from the text's.
        TRegExpr schemaRe;
        SameModifiers(searchRegex, schemaRe);
        const int rs = schemaNul ? CritBadRegex
                                 : FormTstRegEx(state, rec, schemaRe, rec.SchemaStatus, CritTargetSchema, false, false);
        rec.SchemaStatus = rs;
        if (schemaNul) {
            ok = false;
        } else if (rs == CritBadRegex) {
            ok = false;
            LogCompileError(state, "(Schemas to search)", boxes.SchL_P1, rec);
        } else {
            // This runs after CritEmpty too, when CritSql was cleared; AddNmObC then finds no
            // "<#>" and falls back to its system-schema rule.
            rec.SchemaSql = rec.CritSql;
        }
    }

    const std::string& objName = code ? boxes.ObjNm_P1 : boxes.ObjNm_P2;
    rec.CritInput = objName;
    rec.ObjNmStatus = (code ? state.OptRegExOb_P1 : state.OptRegExOb_P2) ? CritKindRegexp : CritKindList;
    const bool nameNul = RefuseNul(state, objName, "The object name holds");
    // The name filter's own expression, compiled as the folder search's filter runs it.
    const bool caseOb = code ? state.OptCaseOb_P1 : state.OptCaseOb_P2;
    TRegExpr& nameRe = *state.NameRegex;
    SameModifiers(searchRegex, nameRe);
    // The name expression takes its case from the object-name option, not from the text's case,
    // unlike the schema expression.
    nameRe.SetModifierFlag(1, !caseOb);
    const int ro = nameNul ? CritBadRegex
                           : FormTstRegEx(state, rec, nameRe, rec.ObjNmStatus, CritTargetObjName, caseOb,
                                          code ? state.OptExclNmObj_P1 : state.OptExclNmObj_P2);
    // The code is copied even when the build fails. On success GetNmInOb later reads it together
    // with ObjNmRegex.
    rec.ObjNmCode = rec.CritCode;
    rec.ObjNmStatus = ro;
    if (nameNul) {
        ok = false;
    } else if (ro == CritBadRegex) {
        ok = false;
        LogCompileError(state, "(Object Name)", objName, rec);
    } else {
        rec.ObjNmRegex = rec.CritRegex;
        rec.ObjNmSql = rec.CritSql;
    }

    // Checked only when everything else succeeded, so one pass logs at most this one error on top
    // of the others.
    if (ok && state.SelP1.OraMajorVer < 10 && RegexpReachesServer(state, rec, code ? 0 : 1)) {
        Log(state, Stamp(state)
                       .Text(Ink::RedBold, "Error:")
                       .Text(Ink::RedBold, " Regular Expressions can only be used in Oracle 10g or later. "));
        ShowPhase(state, RunPhase::Waiting);
        ok = false;
    }

    if (ok) {
        // The text's expression and case modifier are assigned once more before publishing, since
        // searchRegex is what the pass will run.
        searchRegex.SetModifierFlag(1, !rec.CurCase);
        searchRegex.AssignExpression(rec.TextRegex);
        state.SearchRegex = &searchRegex;
    }
    ProcessPendingEvents(state);
    return ok;
}
