// The tnsnames.ora reader's alias list. First byte: bit 0 picks a client of version
// 8.1 (which drops the ".WORLD" suffix) instead of 19; the rest is the file's text.
#include "FuzzTarget.h"

#include "core/connect/TnsNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int version = (data[0] & 1) ? 8100 : 19000;
    const std::string_view text = fuzz::Bytes(data + 1, size - 1);
    for (const std::string& alias : TnsAliases(text, version))
        if (alias.empty() || alias.size() > text.size())
            fuzz::Fail("an alias that is not in the text");
    return 0;
}
