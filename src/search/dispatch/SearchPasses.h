// Tested by tests/search/dispatch/formezlst_test.cpp
#pragma once

#include <string>

struct Rec_Sel;
namespace dbf {
class Table;
}

// The passes of a search as the dispatcher calls them: criteria, the code and
// APEX query passes, the AND passes and the list writer. The window binds the
// real ones; tests use fakes.
class SearchPasses {
public:
    virtual ~SearchPasses() = default;
    // Builds and checks the criteria of the record's current text (TextNo); false
    // refuses the pass (the reason is logged).
    virtual bool FormCS_UW_CB(Rec_Sel& rec) = 0;
    // The SQL texts of the ticked entries of a "LISTA OB" section, quoted and joined.
    virtual std::string GetLstChkNm(const std::string& file, const std::string& section) = 0;
    virtual void FormezLst_01(Rec_Sel& rec, dbf::Table& table) = 0;    // code search, one text
    virtual void FormezLst_And(Rec_Sel& rec, dbf::Table& table) = 0;   // code AND and supplementary pass
    virtual void FormezLst_02(Rec_Sel& rec, dbf::Table& table) = 0;    // APEX search, one text
    virtual void FormezLst_And2(Rec_Sel& rec, dbf::Table& table) = 0;  // APEX AND and supplementary pass
    // Writes the result list of a search type (0 code, 1 APEX) from its table.
    virtual void FrmLstEcr1(Rec_Sel& rec, dbf::Table& table, int searchType) = 0;
};
