// Tested by tests/search/dispatch/formezlst_test.cpp
#pragma once

#include <functional>
#include <string>

#include "search/criteria/CriteriaCheck.h"
#include "search/dispatch/SearchPasses.h"

struct AppState;

// The passes this build has: the criteria, the APEX passes and the list writer. The query passes
// that are still missing log once per search that they did not run, so a search
// ends with its list (empty) instead of pretending to have looked.
class LandedPasses : public SearchPasses {
public:
    // readBoxes gives the criteria controls as the window shows them now;
    // controlText the text of a control ("EnterAppId", "EnterPageId").
    LandedPasses(AppState& state, std::function<CriteriaBoxes()> readBoxes,
                 std::function<std::string(const char*)> controlText)
        : state_(state), readBoxes_(std::move(readBoxes)), controlText_(std::move(controlText)) {}

    bool FormCS_UW_CB(Rec_Sel& rec) override;
    std::string GetLstChkNm(const std::string& file, const std::string& section) override;
    void FormezLst_01(Rec_Sel& rec, dbf::Table& table) override;
    void FormezLst_And(Rec_Sel& rec, dbf::Table& table) override;
    void FormezLst_02(Rec_Sel& rec, dbf::Table& table) override;
    void FormezLst_And2(Rec_Sel& rec, dbf::Table& table) override;
    void FrmLstEcr1(Rec_Sel& rec, dbf::Table& table, int searchType) override;

private:
    void Missing(const char* pass);

    AppState& state_;
    std::function<CriteriaBoxes()> readBoxes_;
    std::function<std::string(const char*)> controlText_;
};
