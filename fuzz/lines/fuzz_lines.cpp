// The coloured-line pass and the colour-rule parser. The input up to its first NUL is
// a colour-rule file; the rest, line by line, goes through the pass (with no NUL the
// whole input is lines under the built-in rules).
#include "FuzzTarget.h"

#include "core/lines/CmpParsG.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Bytes(data, size);
    CmpParsLinePass pass;
    if (const auto nul = input.find('\0'); nul != std::string_view::npos) {
        pass.SetRules(ParseColourRules(input.substr(0, nul)));
        input.remove_prefix(nul + 1);
    }
    for (std::size_t pos = 0; pos <= input.size();) {
        auto end = input.find('\n', pos);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(pos, end - pos);
        const StyledLine styled = pass.Process(line);
        std::size_t covered = 0;
        for (const StyledRun& run : styled.runs) {
            if (run.start != covered || run.length > styled.text.size() - run.start)
                fuzz::Fail("runs do not cover the line");
            covered = run.start + run.length;
        }
        if (covered != styled.text.size())
            fuzz::Fail("runs do not cover the line");
        pos = end + 1;
    }
    return 0;
}
