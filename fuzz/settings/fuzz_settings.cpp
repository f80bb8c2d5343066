// The settings-file layer on files it did not write: the input is the file. Reads a
// few keys and a section, writes a value twice, and checks that the value reads back
// and that the second, equal write leaves the file as the first left it.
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
        const std::string once = ReadAll(path);
        if (ini::Read(path, "S", "K") != "value")
            fuzz::Fail("a written value does not read back");
        ini::Write(path, "S", "K", "value");
        if (ReadAll(path) != once)
            fuzz::Fail("an equal write changed the file");
        ini::ReplaceSection(path, "T", {{"1", "a"}, {"2", "b"}});
        if (ini::Read(path, "T", "2") != "b" || ini::Read(path, "S", "K") != "value")
            fuzz::Fail("a replaced section does not read back");
    } catch (const ini::Error&) {
    }
    return 0;
}
