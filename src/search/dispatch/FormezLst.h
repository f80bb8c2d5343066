// Tested by tests/search/dispatch/formezlst_test.cpp
#pragma once

#include <string>
#include <string_view>

#include "core/run/RunControl.h"
#include "search/dispatch/SearchPasses.h"

struct AppState;

// The supplementary passes one search allows: a press after the last runs no pass.
constexpr int kMaxSupplementaryPasses = 9;

// What the dispatcher needs of the main window besides the passes.
class DispatchHost {
public:
    virtual ~DispatchHost() = default;
    // Connects on demand through the connect procedure (ConnParams.ConResult tells how it went).
    virtual void ConectLaOra(bool force) = 0;
    // The text of a control of the pages: "AMsk_P1", "SchL_P1", "SchL_P2", "ObjNm_P1",
    // "AdditBtnSrhFld_P1", "EnterAppId", "EnterPageId".
    virtual std::string ControlText(std::string_view control) = 0;
    virtual void SetControlText(std::string_view control, const std::string& text) = 0;
    // Raises the toggle ExclNmObj_P1 (its key is not rewritten).
    virtual void RaiseExclNmObj_P1() = 0;
    virtual void SetPanP(int searchType) = 0;
    virtual void ShowLogPage() = 0;
    // Reloads the history of the find box of a search type's source page.
    virtual void ReloadFindHistory(int searchType) = 0;
    // The hit table of a search type (0 LSTBL1, 1 LSTBL2).
    virtual dbf::Table& HitTable(int searchType) = 0;
};

// One search, from the Search button to the written list, and the supplementary pass.
class SearchDispatcher {
public:
    SearchDispatcher(AppState& state, DispatchHost& host, SearchPasses& passes)
        : state_(state), host_(host), passes_(passes) {}

    // The Search button: nothing while another search or connect runs.
    void BtnSearchClick();
    // The "Search Suppl." button.
    void BtnSearchSplClick();
    // One search of a type (0 code, 1 APEX; other types only mark the start).
    void FormezLst(int searchType);
    // The APEX pre-checks N01 .. N05 on the schema text; false ends the search.
    bool ApexPreChecks(const std::string& schemaText);

private:
    void CodeSearch();
    void ApexSearch();
    void WriteCodeList();
    void SupplementaryPass(int searchType);
    void Notice(int searchType, const std::string& section, const std::string& key);
    void Log(const std::string& line);

    AppState& state_;
    DispatchHost& host_;
    SearchPasses& passes_;
    PanelsShown panelsBefore_{};  // the status bar when the Search button was pressed
};
