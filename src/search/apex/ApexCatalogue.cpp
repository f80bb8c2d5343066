/*
 * Read-only lookups over the constant kind and code tables of the included file; a kind names its
 * codes as the contiguous slice given by firstCode and codeCount.
 */
#include "search/apex/ApexCatalogue.h"

namespace {
#include "search/apex/ApexCatalogue.inc"
}  // namespace

std::span<const ApexKind> ApexKinds() { return kApexKinds; }

std::span<const ApexCode> ApexCodes() { return kApexCodes; }

std::span<const ApexCode> ApexCodesOf(const ApexKind& kind) {
    // Needs firstCode + codeCount to lie within the code table.
    return ApexCodes().subspan(static_cast<std::size_t>(kind.firstCode), static_cast<std::size_t>(kind.codeCount));
}

const ApexKind* FindApexKind(char letter) {
    for (const auto& k : kApexKinds)
        if (k.letter == letter)
            return &k;
    return nullptr;
}

const ApexCode* FindApexCode(std::string_view code) {
    for (const auto& c : kApexCodes)
        if (code == c.code)
            return &c;
    return nullptr;
}

// 'A' gives 10 and 'C' gives 12; lowercase letters and '0' give 0.
int ApexFieldPosition(char fieldCode) {
    if (fieldCode >= '1' && fieldCode <= '9')
        return fieldCode - '0';
    if (fieldCode >= 'A' && fieldCode <= 'C')
        return fieldCode - 'A' + 10;
    return 0;
}
