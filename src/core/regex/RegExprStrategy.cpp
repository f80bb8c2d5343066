// The way a compiled pattern is searched, chosen once from its quick-test data.
// Tested by tests/core/regex/regexprmatch_test.cpp and regexpr_pcre_test.cpp
#include "core/regex/RegExprProgram.h"

namespace regexpr {

Strategy ChooseStrategy(const Program& p, MatcherKind wanted, bool plainSeps, bool havePair) {
    Strategy st;
    st.wanted = wanted;
    const bool backtrack = p.nfa.start < 0 || wanted == MatcherKind::Backtrack;
    st.matcher = backtrack ? MatcherKind::Backtrack : wanted;
    st.onlyFrom = p.anchored || p.leadAnyAll;
    // Only line starts can begin a match (with CR and LF as the breaks).
    const bool lines = (p.lineAnchored || p.leadAnyLine) && plainSeps;
    const int a = p.leadChar >= 0 ? p.leadChar : p.firstBytes[0];
    const int b = p.leadChar >= 0 ? -1 : p.firstBytes[1];
    st.byteA = static_cast<std::int16_t>(a);
    st.byteB = static_cast<std::int16_t>(b);

    // The backtracker reads growing starts of the text where no scan of its own reads the
    // whole: no required literal, and one start or starts found by their first byte.
    st.byPrefix = backtrack && !p.pureLiteral && !p.pureFolded && p.mustHave.empty() && p.mustHaveFolded.empty() &&
                  (st.onlyFrom || (!lines && a < 0));

    // The required literal: the linear matcher asks forward only, as its search goes, so
    // that the first match of a long text costs no scan from its end; for the backtracker
    // no match can start after the literal's last occurrence. A literal of the lead byte
    // alone tells the linear matcher nothing its starts do not.
    const bool leadOnly =
        !backtrack && p.mustHave.size() == 1 && p.leadChar == static_cast<unsigned char>(p.mustHave[0]);
    const bool hasLiteral = !leadOnly && (!p.mustHave.empty() || (!p.mustHaveFolded.empty() && !p.pureFolded));
    st.required = !hasLiteral ? Strategy::Required::None
                  : backtrack ? Strategy::Required::LastOccurrence
                              : Strategy::Required::Ahead;

    if (p.pureLiteral)
        st.path = Strategy::Path::Literal;
    else if (a >= 0 && p.pureFolded)
        st.path = Strategy::Path::FoldedWord;
    else
        st.path = Strategy::Path::Matcher;

    // Only starts from which a match can reach the literal's next occurrence; for the
    // backtracker, matches that stay within a line only in lines with the literal.
    if (hasLiteral && !backtrack)
        st.filter = Strategy::Filter::LiteralReach;
    else if (hasLiteral && p.lineBound && plainSeps && !st.onlyFrom)
        st.filter = Strategy::Filter::LiteralLines;

    if (st.onlyFrom)
        st.starts = Strategy::Starts::Offset;
    else if (p.literalLead && hasLiteral)
        st.starts = Strategy::Starts::Literal;
    else if (lines)
        st.starts = Strategy::Starts::Lines;
    else if (a >= 0)
        st.starts = Strategy::Starts::Bytes;
    else if (p.firstAsciiOnly)
        st.starts = Strategy::Starts::AsciiBytes;
    else
        st.starts = Strategy::Starts::Chars;
    // "^" never matches between the CR and LF of a pair; ".*" may start there.
    st.insidePair = !(p.lineAnchored && havePair);
    return st;
}

}  // namespace regexpr
