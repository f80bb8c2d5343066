// Tested by tests/search/apex/apexcatalogue_test.cpp
#pragma once

#include <span>
#include <string_view>

#include "search/apex/ApexInput.h"

// The fixed vocabulary of the APEX search: sixteen component kinds, each read from one
// view of the APEX dictionary, and the searched fields of each, named by two-character
// hit codes (kind letter + field position "1".."9", "A".."C"). The texts are written
// into every APEX hit, so they must never change.
struct ApexKind {
    char letter;
    const char* objType;   // OBJTYPE of the hits
    const char* view;      // view of the APEX schema
    bool pageLevel;        // a page-level kind has a page id and the page filter
    const char* sequence;  // sequence column; nullptr: the kind stores the sequence "0"
    const char* idColumn;  // component id column
    const char* text;      // column stored as TEXT (the region id); nullptr: NULL
    const char* tipF;      // TIP_F of the hits
    int firstCode;         // index of the kind's first code in ApexCodes()
    int codeCount;
};

struct ApexCode {
    const char* code;    // TIP_S
    int position;        // field position 1..12 within the kind
    const char* column;  // searched column
    const char* label;   // US_TYPE of the hits
    const char* name;    // column returned as the component's name, or a fixed text
    bool nameIsText;     // name is a fixed text, not a column
    char tipS1;          // 'C': the value goes to TxtSrc, 'L': to TxtSrc2
    char Letter() const { return code[0]; }
};

// The kinds in the builder's order R, A, I, B, P, S, V, C, L, G, D, E, F, H, Q, T.
std::span<const ApexKind> ApexKinds();
// All 94 codes, grouped by kind in the kinds' order.
std::span<const ApexCode> ApexCodes();
// The codes of one kind.
std::span<const ApexCode> ApexCodesOf(const ApexKind& kind);
// By letter or by code (compared exactly); nullptr when unknown.
const ApexKind* FindApexKind(char letter);
const ApexCode* FindApexCode(std::string_view code);
// The field position a code's second character stands for ("1".."9", "A".."C"); 0 for none.
int ApexFieldPosition(char fieldCode);
