// The PL/SQL highlighter's scanner. First byte: the SQL dialect; the rest, line by
// line, is scanned with each line's end state carried into the next.
#include "FuzzTarget.h"

#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static TSynGR001Syn syn;
    syn.SetSQLDialect(static_cast<TSQLDialect>(data[0] % 8));
    const std::string_view input = fuzz::Bytes(data + 1, size - 1);
    TRangeState range = rsUnknown;
    std::vector<TSynGR001Syn::Token> tokens;
    for (std::size_t pos = 0; pos <= input.size();) {
        auto end = input.find('\n', pos);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(pos, end - pos);
        tokens.clear();
        range = syn.ScanLine(line, range, tokens);
        std::size_t covered = 0;
        for (const auto& t : tokens) {
            if (t.start < covered || t.length > line.size() || t.start > line.size() - t.length)
                fuzz::Fail("a token outside its line or out of order");
            covered = t.start + t.length;
        }
        pos = end + 1;
    }
    return 0;
}
