/*
 * Binds the SearchPasses interface to the engine's free functions, passing the shared AppState to
 * each. The criteria check takes its search type from which record it receives. The APEX query
 * pass builds its filter from the kind list and the id controls.
 */
#include "search/dispatch/LandedPasses.h"

#include "core/state/AppState.h"
#include "search/apex/ApexPasses.h"
#include "search/code/AndPass.h"
#include "search/code/CodeQueries.h"
#include "search/criteria/TypeLists.h"
#include "search/list/ListWriter.h"

bool LandedPasses::FormCS_UW_CB(Rec_Sel& rec) {
    // Determined by address: SelP2 means APEX (1), and any other record is treated as code (0).
    const int type = &rec == &state_.SelP2 ? 1 : 0;
    // Without a box reader an empty CriteriaBoxes is passed.
    return ::FormCS_UW_CB(state_, rec, type, readBoxes_ ? readBoxes_() : CriteriaBoxes{});
}

std::string LandedPasses::GetLstChkNm(const std::string& file, const std::string& section) {
    return ::GetLstChkNm(file, section);
}

void LandedPasses::FormezLst_01(Rec_Sel& rec, dbf::Table& table) { ::FormezLst_01(state_, rec, table); }
void LandedPasses::FormezLst_And(Rec_Sel& rec, dbf::Table& table) { ::FormezLst_And(state_, rec, table); }

void LandedPasses::FormezLst_02(Rec_Sel& rec, dbf::Table& table) {
    ApexFilter filter;
    filter.kindList = state_.ApexKindList;
    // The ids are read when the pass runs. ApexSearch has already normalised them. Without a
    // reader they keep ApexFilter's defaults.
    if (controlText_) {
        filter.appIds = controlText_("EnterAppId");
        filter.pageIds = controlText_("EnterPageId");
    }
    ::FormezLst_02(state_, rec, table, filter);
}

void LandedPasses::FormezLst_And2(Rec_Sel& rec, dbf::Table& table) { ::FormezLst_And2(state_, rec, table); }

void LandedPasses::FrmLstEcr1(Rec_Sel& rec, dbf::Table& table, int searchType) {
    ::FrmLstEcr1(state_, rec, table, searchType);
}
