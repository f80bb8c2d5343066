/*
 * Holds the small rules the connection dialogs share: the connect-as choice from a user name, the
 * stored port text, the merged server list and the record values for Cancel.
 */
#include "core/connect/DialogRules.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"

int ConnectAsRule(const std::string& user) {
    // Trimmed and upper-cased first, so " sys " gives 2.
    const std::string u = utf8::Upper(Trim(user));
    return u == "SYS" || u == "SYSTEM" ? 2 : 0;
}

std::string NormalPortText(const std::string& text) {
    constexpr long kDefault = 1521, kMax = 65535;
    const std::string t = Trim(text);
    // Any non-digit, a sign included, falls back to the default: "15a1" and "-5" both give "1521".
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::to_string(kDefault);
    // More digits than a port can have are above the cap whatever they say.
    const std::string digits = t.substr(std::min(t.find_first_not_of('0'), t.size()));
    // Capping at seven or more digits keeps atol from overflowing: "99999999" counts as 65536 and
    // is clamped to "65535".
    const long value = digits.size() > 6 ? kMax + 1 : std::atol(digits.c_str());
    return std::to_string(std::clamp(value, 1L, kMax));
}

std::vector<std::string> MergeAliases(std::vector<std::string> history, const std::vector<std::string>& aliases) {
    // Only the new aliases are checked, so repeats already in the history stay, and a second
    // spelling of an alias, such as "Prod" after "PROD", is dropped.
    std::set<std::string> known;
    for (const auto& h : history)
        known.insert(utf8::Upper(h));
    for (const auto& a : aliases)
        if (known.insert(utf8::Upper(a)).second)
            history.push_back(a);
    return history;
}

void SetCancelled(Rec_Prj& rec) {
    rec.ConResult = kConCancelled;
    rec.OraErrCode = -2;
    rec.ErrMessage = "User clicked \"Cancel\"";
}
