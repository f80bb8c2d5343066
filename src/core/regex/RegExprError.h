// Tested by tests/core/regex/regexpr_test.cpp
#pragma once

namespace regexpr {

// Every code the engine raises (TRegExpr::ErrorText gives each its text). Codes below
// 1000 are compile errors and carry a pattern position; the rest arise while matching
// or from a wrong call. The numbers are the classic engine's and are shown to users.
enum ErrorCode : int {
    kNoError = 0,
    kNullArgument = 100,      // never raised: a missing pattern is kNoExpression
    kRegexpTooBig = 101,      // a program beyond the matcher's node numbering
    kTooManyGroups = 102,     // a fifteenth group opens
    kUnmatchedOpen = 103,     // a group lacks its ")"
    kUnmatchedClose = 104,    // a ")" without its "("
    kJunkOnEnd = 105,         // never raised: only a ")" can be left over (104)
    kEmptyOperand = 106,      // "*", "+" or braces on an atom that can be empty
    kNestedQuantifier = 107,  // a quantifier right after a quantifier
    kBadHexDigit = 108,
    kBadRange = 109,  // a class range whose end is below its start
    kClassTrailingBackslash = 110,
    kNoHexCode = 111,
    kHexCodeTooBig = 112,
    kUnmatchedBracket = 113,  // a class without its "]"
    kInternalUrp = 114,       // an atom starts at "|", ")" or the end
    kQuantifierFollowsNothing = 115,
    kTrailingBackslash = 116,
    kAtomDisaster = 119,  // never raised: kept for its text
    kBracesTooBig = 122,  // a brace count of more than 8 digits
    kBracesMinAboveMax = 124,
    kUnclosedComment = 125,
    kUnknownError = 126,       // never raised: kept for its text
    kBadInlineModifier = 127,  // a bad inline modifier or an unsupported "(?" form
    kBadPairedSeparator = 128,
    kRepeatInappropriate = 1000,  // never raised: repeats are chosen by the compiler
    kMemoryCorruption = 1001,     // an unknown opcode while matching
    kCorruptedPointers = 1002,    // a node sequence ends without the end node
    kNoExpression = 1003,         // compiling or matching without a pattern
    kCorruptedProgram = 1004,     // the program lacks its marker
    kNoInputString = 1005,
    kOffsetBelowOne = 1006,
    kExecNextWithoutExec = 1007,
    kGetInputWithoutInput = 1008,  // never raised: kept for its text
    kCorruptedOpcode = 1011,       // never raised: kept for its text
    // A modifier index outside 1 to 6. The classic engine never gave this code a text
    // (it raised it from a property setter whose text table it did not update), and
    // callers show what ErrorText gives, so it reads " Unknown error" on purpose.
    kBadModifierIndex = 1013,
    kLoopStackExceeded = 1014,  // counted loops nested deeper than 10
    kLoopWithoutEntry = 1015,
    // This engine's own: a match gave up at its work bound. Callers count it as no
    // match and log it; it is never a silent "no hit".
    kStepLimit = 1016,
    kBadPCode = 2000,  // never raised: kept for its text
};

}  // namespace regexpr
