/*
 * Turns the dialogs' control values into stored settings and state members: the system-schema
 * memo, the numeric limits, the Y/N toggles and the radio-like sort groups. Tables (LimitFields,
 * CodeDialogToggles, SortGroups) pair each key with a pointer to an OptionState member, so one set
 * of functions serves every field of a kind. The Write functions set the member before touching
 * the file. The Shown and Load functions map empty or malformed stored text to a default, so a
 * control starts from a valid choice.
 */
#include "core/dialogs/OptSettings.h"

#include <stdexcept>

#include "core/settings/Options.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"

namespace {

constexpr const char* kSetup = "SETUP";

// Beyond ASCII, a code point counts as a letter when upper- or lower-casing changes it, so digits
// and symbols of other scripts are rejected.
bool IsNameChar(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || cp == '_' ||
               cp == '$' || cp == '#';
    // National letters: those with a case mapping. Undecodable bytes never count.
    if (cp >= 0xDC00 && cp <= 0xDCFF)
        return false;
    return utf8::ToUpper(cp) != cp || utf8::ToLower(cp) != cp;
}

// Any character outside IsNameChar rejects the whole piece; for example, SYS-X is dropped rather
// than split into two names.
bool IsName(std::string_view piece) {
    if (piece.empty())
        return false;
    for (std::size_t pos = 0; pos < piece.size();) {
        std::size_t len = 0;
        if (!IsNameChar(utf8::Decode(piece, pos, len)))
            return false;
        pos += len;
    }
    return true;
}

// Commas and every byte from 0 to space separate. The c >= 0 test keeps bytes above 0x7F out when
// char is signed, so multibyte letters stay inside names.
bool IsSeparator(char c) { return c == ',' || (c >= 0 && c <= ' '); }

bool AllDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string Setup(const AppState& s, const char* key) { return GetValoareIni(s.InstanceIniPath, kSetup, key); }

}  // namespace

// Example: lines {"sys, 'system'", "dbsnmp"} join to ",sys, system,dbsnmp". The pieces sys, system
// and dbsnmp give stored "sys,system,dbsnmp", and quoted is the SqlQuote of SYS, SYSTEM and DBSNMP
// joined by commas. Duplicates are kept.
SysSchemaLists SchemaListFromMemo(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        // The leading comma makes each line start a new piece, even when the line before it ends
        // without a separator.
        text += ',';
        for (char c : line)
            if (c != '\'')
                text += c;
    }
    SysSchemaLists out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const std::string_view piece = std::string_view(text).substr(pos, end - pos);
        pos = end;
        if (!IsName(piece))
            continue;
        // Commas go only between kept names, so skipped pieces leave no empty entries.
        if (!out.stored.empty()) {
            out.stored += ',';
            out.quoted += ',';
        }
        out.stored += piece;
        out.quoted += SqlQuote(utf8::Upper(piece));
    }
    return out;
}

std::string MemoTextFromStored(std::string_view stored) {
    std::string out;
    for (char c : stored)
        if (c != '\'')
            out += c;
    return out;
}

void SaveSysSchemaList(AppState& state, const std::vector<std::string>& lines) {
    const SysSchemaLists lists = SchemaListFromMemo(lines);
    state.SysSchemaList = lists.quoted;
    PutValoareIni(state.InstanceIniPath, "LIST_SYS", "List", lists.stored);
}

std::string LoadSysSchemaMemo(const std::string& settingsPath) {
    return MemoTextFromStored(GetValoareIni(settingsPath, "LIST_SYS", "List"));
}

const std::vector<LimitField>& LimitFields() {
    static const std::vector<LimitField> kFields = {
        {"NrMaxSrch", "NrRndInLst", "400", &OptionState::MaxListRows},
        {"NrMaxStopN", "NrRndStopN", "500", &OptionState::CanStopAnalyzed},
        {"NrMaxStopA", "NrRndStopA", "100", &OptionState::CanStopFound},
    };
    return kFields;
}

// Example: stored " 123 " shows 123, while "12a", "" or a nine-digit value shows def.
std::string ShownLimit(std::string_view stored, std::string_view def) {
    const std::string t = Trim(stored);
    if (!AllDigits(t) || t.size() > static_cast<std::size_t>(kLimitMaxLength))
        return std::string(def);
    return t;
}

// Digits are not checked here; the field's validator does that. A field holding only blanks counts
// as empty.
std::string LimitToStore(std::string_view typed, std::string_view def) {
    const std::string t = Trim(typed);
    return t.empty() ? std::string(def) : t;
}

std::string WriteLimit(AppState& state, const LimitField& field, std::string_view typed) {
    const std::string value = LimitToStore(typed, field.def);
    // Text that StrToIntDef cannot read gives the default's number; for example, default "400"
    // gives 400. The text written is the trimmed input, or def when that is empty.
    state.*(field.member) = StrToIntDef(value, StrToIntDef(field.def, 0));
    PutValoareIni(state.InstanceIniPath, kSetup, field.key, value);
    return value;
}

const std::vector<ToggleField>& CodeDialogToggles() {
    // The buttons' names are their keys; "DelSpSmbOth" is the key start-up reads as
    // "DelSpSmbOTH" (keys ignore case).
    static const std::vector<ToggleField> kToggles = [] {
        std::vector<ToggleField> out;
        for (const char* control : {"InclRecBin", "ExclSpBeg", "FndOnlyCurDir", "DelSpSmbFMB", "DelSpSmbRDF",
                                    "DelSpSmbSQL", "DelSpSmbTXT", "DelSpSmbOth", "DelStrSpace"})
            out.push_back({control, ToggleMember(control)});
        return out;
    }();
    return kToggles;
}

void LoadToggle(AppState& state, const ToggleField& field) {
    state.*(field.member) = Rd_YN(state.InstanceIniPath, field.control);
}

void WriteToggle(AppState& state, const ToggleField& field, bool down) {
    state.*(field.member) = down;
    // Only this toggle raises FolderNoticePending. The flag is set before the file write, so it
    // holds even when the write throws.
    if (std::string_view(field.control) == "FndOnlyCurDir")
        state.FolderNoticePending = true;
    Wr_YNValue(state.InstanceIniPath, field.control, down);
}

const std::vector<SortGroup>& SortGroups() {
    static const std::vector<SortGroup> kGroups = {
        {"SortR_P1", "SortR_P1", 6, &OptionState::OptSortR_P1},
        {"SortO_P1", "SortO_P1", 2, &OptionState::OptSortO_P1},
        {"SortR_P2", "SortR_P2", 6, &OptionState::OptSortR_P2},
        {"SortO_P2", "SortO_P2", 2, &OptionState::OptSortO_P2},
    };
    return kGroups;
}

// Searches the table linearly by key; an unknown key throws std::out_of_range instead of falling
// back to a group.
const SortGroup& SortGroupByKey(std::string_view key) {
    for (const auto& g : SortGroups())
        if (key == g.key)
            return g;
    throw std::out_of_range("no sort group " + std::string(key));
}

// Example for count 6: "3" gives 3, "" gives 1 through NVL1, and "0", "7" or "x" also give 1.
int SortKeyFromSetting(std::string_view stored, int count) {
    int v = 0;
    if (!TryStrToInt(NVL1(stored, "1"), v) || v < 1 || v > count)
        return 1;
    return v;
}

int LoadSortGroup(AppState& state, const SortGroup& group) {
    const int v = SortKeyFromSetting(Setup(state, group.key), group.count);
    state.*(group.member) = v;
    return v;
}

// The value is stored as given; keeping it within 1..count is left to the caller's buttons.
void WriteSortGroup(AppState& state, const SortGroup& group, int value) {
    state.*(group.member) = value;
    PutValoareIni(state.InstanceIniPath, kSetup, group.key, std::to_string(value));
}
