// Tested by tests/window/window_ui_test.cpp (the window runs its searches through it)
#pragma once

#include <functional>
#include <string>

#include "search/criteria/CriteriaCheck.h"
#include "search/dispatch/SearchPasses.h"

struct AppState;

// The passes of the search engine as the window binds them: the criteria, the
// code and APEX query passes, their AND passes and the list writer.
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
    AppState& state_;
    std::function<CriteriaBoxes()> readBoxes_;
    std::function<std::string(const char*)> controlText_;
};
