/*
 * Builds comma-joined lists of quoted SQL literals from settings-file sections and from the
 * record's snapshot switches. ListedTexts keeps only the entries of a section whose trimmed value
 * starts with "Y,1" and takes the text after the first four characters. GetLstChkNm and
 * GetLstChkNm2 quote those texts; the second also looks up a display text for each. GetS_YN maps a
 * kind code to its section and reads one tick from it.
 */
#include "search/criteria/TypeLists.h"

#include "core/settings/Settings.h"
#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "platform/settings/IniFile.h"

namespace {

// The SQL texts of the entries that take part in a list, in file order.
std::vector<std::string> ListedTexts(const std::string& file, const std::string& section) {
    std::vector<std::string> texts;
    for (const auto& [key, value] : ini::ReadSection(file, section)) {
        const std::string v = Trim(value);
        // rfind at position 0 is a starts-with test. "Y,1,ALL_SOURCE" gives "ALL_SOURCE". A value
        // that is exactly "Y,1" gives an empty text, and that empty text is still kept.
        if (v.rfind("Y,1", 0) == 0)
            texts.push_back(Trim(v.size() > 4 ? v.substr(4) : std::string()));
    }
    return texts;
}

// The comma goes only between items, so the list never starts with a comma.
void AddItem(std::string& list, const std::string& item) {
    if (!list.empty())
        list += ',';
    list += item;
}

}  // namespace

std::string FormLstOb(const std::string& programIni, const Rec_Sel& rec) {
    std::string list;
    const std::pair<bool, const char*> switches[] = {
        {rec.SnapProc, "PROCEDURE"},    {rec.SnapFunc, "FUNCTION"}, {rec.SnapPkg, "PACKAGE"},
        {rec.SnapPkgB, "PACKAGE BODY"}, {rec.SnapType, "TYPE"},     {rec.SnapTypeB, "TYPE BODY"},
        {rec.SnapTrig, "TRIGGER"},
    };
    for (const auto& [on, type] : switches)
        if (on)
            AddItem(list, SqlQuote(type));
    // The three extra types are added only when the snapshot switch is on, and then each one only
    // if it is ticked in the "OT" section.
    if (rec.SnapOthType)
        for (const char* type : {"JAVA SOURCE", "LIBRARY", "UNDEFINED"})
            if (GetS_YN(programIni, "OT", type))
                AddItem(list, SqlQuote(type));
    return list.empty() ? "'#@#'" : list;
}

std::string GetLstChkNm(const std::string& file, const std::string& section) {
    std::string list;
    for (const auto& text : ListedTexts(file, section))
        AddItem(list, SqlQuote(text));
    return list;
}

std::string GetLstChkNm2(const std::string& file, const std::string& section) {
    std::string list;
    for (const auto& text : ListedTexts(file, section))
        AddItem(list, SqlQuote(text) + "," + SqlQuote(GetValoareIni(file, "LISTA OB COL2", text)));
    return list;
}

bool GetS_YN(const std::string& programIni, std::string_view kind, const std::string& key) {
    const char* section = kind == "NM"   ? "LISTA OB NUME"
                          : kind == "CL" ? "LISTA OB COL"
                          : kind == "OT" ? "LISTA OB OTHER"
                                         : nullptr;
    if (!section)
        return false;
    // An empty or missing value gives false, and so does a lowercase "y".
    return Trim(GetValoareIni(programIni, section, key)).rfind('Y', 0) == 0;
}
