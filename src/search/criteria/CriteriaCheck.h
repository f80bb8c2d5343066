// Tested by tests/search/criteria/criteriacheck_test.cpp
#pragma once

#include <functional>
#include <string>

struct AppState;
struct Rec_Sel;

// The criteria controls of both pages as the window reads them when a pass is
// about to run, and the two ways the check shows a change back on them.
struct CriteriaBoxes {
    std::string SrhTxt_P1T1, SrhTxt_P1T2, SrhTxt_P2T1, SrhTxt_P2T2, SrhTxt_T3;
    std::string SchL_P1;
    std::string ObjNm_P1, ObjNm_P2;

    // A LIKE kind read outside 0..2 was reset: its box ("TipLIKE_P1T1" ...) shows kind.
    std::function<void(const std::string& box, int kind)> ShowLikeKind;
    // A text holding a comment marker switched its comments button ("SCom_P1T1" ...) on.
    std::function<void(const std::string& button)> ShowPressed;
};

// Builds and checks the criteria of the record's current text (TextNo), of the
// schemas (code search) and of the object names for search type 0 (code) or 1
// (APEX), logs every refusal, and on success makes the text's own expression
// (TextRegex of TextNo), compiled with the text's pattern, the search expression
// (SearchRegex). True when the pass may run.
bool FormCS_UW_CB(AppState& state, Rec_Sel& rec, int searchType, const CriteriaBoxes& boxes);
