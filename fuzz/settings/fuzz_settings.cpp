// The settings-file layer on files it did not write: the input is the file. Reads a
// few keys and a section, writes a value three times, and checks that the value reads
// back and that the file settles: the third, equal write leaves it as the second did.
#include "FuzzTarget.h"

#include <fstream>
#include <iterator>

#include "platform/settings/IniFile.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteFile("f.ini", fuzz::Bytes(data, size));
    (void)ini::Read(path, "SETUP", "Path");
    (void)ini::Read(path, "", "A");
    (void)ini::ReadSection(path, "S");
    try {
        ini::Write(path, "S", "K", "value");
        if (ini::Read(path, "S", "K") != "value")
            fuzz::Fail("a written value does not read back");
        // The first rewrite may still lay out blank lines and comments its own way (the
        // library's); from then on an equal write must leave the file as it is.
        ini::Write(path, "S", "K", "value");
        const std::string settled = ReadAll(path);
        ini::Write(path, "S", "K", "value");
        if (ReadAll(path) != settled)
            fuzz::Fail("an equal write keeps changing the file");
        ini::ReplaceSection(path, "T", {{"1", "a"}, {"2", "b"}});
        if (ini::Read(path, "T", "2") != "b" || ini::Read(path, "S", "K") != "value")
            fuzz::Fail("a replaced section does not read back");
    } catch (const ini::Error&) {
    }
    return 0;
}
